// The application shell: caption, command line and recent files, menus,
// accelerators, toolbar, status bar, About box, icon and Exit.
#include <QLabel>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "ui/bar_images.h"
#include "ui/play_league_dialog.h"
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(settingsDir_.isValid());
        UseTemporarySettings(settingsDir_);
    }

    void startsUntitledAndIdle() {
        Program program;
        QVERIFY(program.started);
        QCOMPARE(program.frame()->windowTitle(), QStringLiteral("Untitled - Dolmaro"));
        QVERIFY(!program.view().timerActive());
        QVERIFY(!program.match().gameInProgress);
        QVERIFY(!program.referee().players[0].IsArtificial() && !program.referee().players[1].IsArtificial());
        QCOMPARE(program.match().searchDepth, 1);
        QVERIFY(program.match().noEvalText);
    }

    // A file named on the command line names the window and heads the
    // recent-file list (kept in the settings); it is not read.  A file that
    // cannot be opened is reported and the program does not start.
    void commandLineFileNamesTheWindow() {
        QTemporaryDir dir;
        const QString path = WriteFile(dir, QStringLiteral("opening.position"), "not a position at all");
        {
            Program program({QStringLiteral("dolmaro"), path});
            QVERIFY(program.started);
            QCOMPARE(program.frame()->windowTitle(), QStringLiteral("opening.position - Dolmaro"));
            QCOMPARE(program.app.recentFiles().files().value(0), path);
            const QStringList labels = MenuLabels(program, QStringLiteral("&File"));
            QVERIFY(labels.contains(QStringLiteral("&1 ") + QDir::toNativeSeparators(path)));
        }
        QSettings settings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("brelko"));
        QCOMPARE(settings.value(QStringLiteral("Recent File List/File1")).toString(), path);

        MessageRecorder messages;
        Program missing({QStringLiteral("dolmaro"), dir.filePath(QStringLiteral("missing.position"))});
        QVERIFY(!missing.started);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY(messages.texts[0].contains(QStringLiteral("missing.position")));
    }

    void menusHoldEveryLabelAndKeyText() {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("brelko")).clear();
        Program program;
        const QList<QStringList> expected = {
            {"&File", "&Select new players\tCtrl+N", "&Open position...\tCtrl+O", "&Save match moves\tCtrl+S", "-",
             "Play league\tCtrl+L", "-", "Recent File", "-", "E&xit"},
            {"Match", "Continue\tC", "Pause\tX"},
            {"Test", "Start testing\tCtrl+T", "-", "Play single move\tS", "Reload position and play single turn\tR"},
            {"&View", "Options\tF10", "-", "Show moves", "-", "&Toolbar", "&Status Bar"},
            {"&Help", "&About brelko..."},
        };
        const QList<QAction*> menus = program.frame()->menuBar()->actions();
        QCOMPARE(menus.size(), expected.size());
        for (qsizetype m = 0; m < menus.size(); ++m) {
            QCOMPARE(menus[m]->text(), expected[m][0]);
            QCOMPARE(MenuLabels(program, expected[m][0]), expected[m].mid(1));
        }
        // Only the placeholder of the empty recent-file list is greyed in the menus.
        for (QAction* menu : menus) {
            for (QAction* item : menu->menu()->actions()) {
                if (item->isSeparator()) continue;
                QCOMPARE(item->isEnabled(), item->text() != QStringLiteral("Recent File"));
            }
        }
    }

    // Command, its keys; copy, cut, paste and undo have no handler, so their
    // keys do nothing.
    void acceleratorsAndGreyedCommands() {
        Program program;
        const QList<QPair<int, QList<QKeySequence>>> keys = {
            {ID_FILE_NEW, {QKeySequence(QStringLiteral("Ctrl+N"))}},
            {ID_FILE_OPEN, {QKeySequence(QStringLiteral("Ctrl+O"))}},
            {ID_PLAY_SINGLE_MOVE, {QKeySequence(QStringLiteral("S"))}},
            {ID_RELOAD_POSITION, {QKeySequence(QStringLiteral("R"))}},
            {ID_FILE_SAVE, {QKeySequence(QStringLiteral("Ctrl+S"))}},
            {ID_PAUSE, {QKeySequence(QStringLiteral("X"))}},
            {ID_CONTINUE, {QKeySequence(QStringLiteral("C"))}},
            {ID_START_TESTING, {QKeySequence(QStringLiteral("Ctrl+T"))}},
            {ID_OPTIONS, {QKeySequence(QStringLiteral("F10"))}},
            {ID_PLAY_LEAGUE, {QKeySequence(QStringLiteral("Ctrl+L"))}},
            {ID_EDIT_COPY, {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}},
            {ID_EDIT_CUT, {QKeySequence(QStringLiteral("Shift+Del")), QKeySequence(QStringLiteral("Ctrl+X"))}},
            {ID_EDIT_PASTE, {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}},
            {ID_EDIT_UNDO, {QKeySequence(QStringLiteral("Alt+Backspace")), QKeySequence(QStringLiteral("Ctrl+Z"))}},
        };
        for (const auto& [id, sequences] : keys) QCOMPARE(program.action(id)->shortcuts(), sequences);
        for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_FILE_PRINT, ID_NEXT_PANE})
            QVERIFY(!program.action(id)->isEnabled());

        // The letters act without a modifier, on the real window.
        program.Key(Qt::Key_S);
        QVERIFY(program.view().legalMarksShown());
        program.Key(Qt::Key_C);
        QVERIFY(program.view().timerActive());
        program.Key(Qt::Key_X);
        QVERIFY(!program.view().timerActive());
        program.Key(Qt::Key_X);  // pausing twice changes nothing
        QVERIFY(!program.view().timerActive());
    }

    void toolbarHasItsButtonsInOrder() {
        Program program;
        QList<int> layout;
        for (QAction* action : program.frame()->toolBar()->actions()) {
            layout.append(action->isSeparator() ? 0 : action->data().toInt());
            if (!action->isSeparator()) QVERIFY(!action->icon().isNull());
        }
        const QList<int> expected = {
            ID_FILE_NEW, ID_FILE_OPEN,     ID_FILE_SAVE,      0, ID_EDIT_CUT,         ID_EDIT_COPY, ID_EDIT_PASTE,
            0,           ID_FILE_PRINT,    ID_APP_ABOUT,      0, ID_PLAY_SINGLE_MOVE, ID_CONTINUE,  ID_PAUSE,
            0,           ID_START_TESTING, ID_RELOAD_POSITION};
        QCOMPARE(layout, expected);
        QCOMPARE(program.action(ID_FILE_NEW)->toolTip(), QStringLiteral("New"));
        QCOMPARE(program.action(ID_FILE_NEW)->statusTip(), QStringLiteral("Create a new document"));

        // "&Toolbar" is ticked while the bar shows and toggles it.
        QAction* toggle = program.action(ID_VIEW_TOOLBAR);
        QVERIFY(toggle->isChecked());
        toggle->trigger();
        QVERIFY(!program.frame()->toolBar()->isVisible());
        QVERIFY(!toggle->isChecked());
    }

    void statusBarShowsReadyAndIndicators() {
        Program program;
        QStringList texts;
        for (QLabel* label : program.frame()->statusBar()->findChildren<QLabel*>()) texts.append(label->text());
        QCOMPARE(texts, QStringList({"Ready", "CAP", "NUM", "SCRL"}));
    }

    void aboutBoxShowsTheVersion() {
        Program program;
        QString caption;
        QStringList texts;
        WhenModalOpens([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            for (QLabel* label : dialog->findChildren<QLabel*>()) texts.append(label->text());
            QTest::keyClick(dialog, Qt::Key_Return);  // OK is the default button
        });
        program.action(ID_APP_ABOUT)->trigger();
        QCOMPARE(caption, QStringLiteral("About brelko"));
        QVERIFY(texts.contains(QStringLiteral("brelko Version 1.0")));
    }

    // Green discs at top left and bottom right, red at the other corners, on black.
    void iconShowsTheOpening() {
        const QImage icon = ApplicationIcon().pixmap(32, 32).toImage();
        QCOMPARE(icon.pixel(8, 8) & 0xFFFFFF, kGreen);
        QCOMPARE(icon.pixel(24, 24) & 0xFFFFFF, kGreen);
        QCOMPARE(icon.pixel(24, 8) & 0xFFFFFF, kRed);
        QCOMPARE(icon.pixel(8, 24) & 0xFFFFFF, kRed);
        QCOMPARE(icon.pixel(0, 0) & 0xFFFFFF, kBlack);
    }

    // "Play league" (Ctrl+L) shows the league dialog; closing it restores
    // the league's running flag.
    void playLeagueShowsTheLeagueDialog() {
        Program program;
        program.referee().league.running = true;
        bool runningWhileOpen = true;
        const bool driven = DriveDialog([&] { program.Key(Qt::Key_L, Qt::ControlModifier); },
                                        [&](QDialog& dialog) {
                                            QVERIFY(qobject_cast<PlayLeagueDialog*>(&dialog));
                                            runningWhileOpen = program.referee().league.running;
                                        });
        QVERIFY(driven);
        QVERIFY(!runningWhileOpen);
        QVERIFY(program.referee().league.running);
    }

    void exitEndsWithoutAQuestion() {
        MessageRecorder messages;
        Program program;
        program.Key(Qt::Key_C);  // a match running
        program.action(ID_APP_EXIT)->trigger();
        QVERIFY(!program.frame()->isVisible());
        QVERIFY(messages.texts.isEmpty());
    }

private:
    static QStringList MenuLabels(const Program& program, const QString& title) {
        for (QAction* menu : program.frame()->menuBar()->actions()) {
            if (menu->text() != title) continue;
            QStringList labels;
            for (QAction* item : menu->menu()->actions()) labels.append(item->isSeparator() ? "-" : item->text());
            return labels;
        }
        return {};
    }

    QTemporaryDir settingsDir_;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
