// The program's file dialogs, run for real: a path typed into the file name
// and Enter leaves no completion pop-up behind, and the dialog opens next
// time in the folder of that path.
#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/file_chooser.h"

namespace dolmaro::ui {

class FileChooserTest : public QObject {
    Q_OBJECT

private slots:
    // The path is typed while its folder is still loading, so the completion
    // finds nothing yet; the folder's entries arrive after Enter closed the
    // dialog, and must not bring the pop-up up then.
    void aTypedPathLeavesNoPopUpAndIsRemembered_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("name");
        QTest::newRow("open") << int(QFileDialog::AcceptOpen) << QStringLiteral("game.position");
        QTest::newRow("save") << int(QFileDialog::AcceptSave) << QStringLiteral("new.position");
    }
    void aTypedPathLeavesNoPopUpAndIsRemembered() {
        QFETCH(int, mode);
        QFETCH(QString, name);
        QTemporaryDir start;
        QTemporaryDir other;
        for (const char* file : {"game.position", "game2.position"}) {
            QFile created(other.filePath(QLatin1String(file)));
            QVERIFY(created.open(QIODevice::WriteOnly));
        }
        const QString typed = other.filePath(name);
        auto dialog = MakeFileDialog(nullptr, QStringLiteral("Position files (*.position)"),
                                     QStringLiteral("position"), QFileDialog::AcceptMode(mode));
        dialog->setDirectory(start.path());
        QCompleter* completer = nullptr;
        QTimer::singleShot(0, dialog.get(), [&] {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit && edit->completer());
            completer = edit->completer();
            completer->setCompletionPrefix(other.path() + QStringLiteral("/g"));  // as typing it does
            completer->complete();
            edit->setText(typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QCOMPARE(ChooseFile(*dialog), typed);

        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model && completer);
        QTRY_COMPARE(model->rowCount(model->index(other.path())), 2);
        QCoreApplication::processEvents();
        QVERIFY(!completer->popup()->isVisible());

        QString openedIn;
        QTimer::singleShot(0, dialog.get(), [&] {
            openedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        QCOMPARE(ChooseFile(*dialog), QString());
        QCOMPARE(openedIn, QDir(other.path()).absolutePath());
    }
};

}  // namespace dolmaro::ui

QTEST_MAIN(dolmaro::ui::FileChooserTest)
#include "file_chooser_test.moc"
