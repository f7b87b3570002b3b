#include "ui/file_chooser.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace dolmaro::ui {

namespace {
std::function<QString(QFileDialog&)>& Handler() {
    static std::function<QString(QFileDialog&)> handler;
    return handler;
}
// After the dialog closed: the folder of the chosen file, typed or picked, is
// where it opens next time; the completion pop-up of a typed path goes and is
// not shown again by a folder that finishes loading later (it would stay on
// screen and take the next click or key).
void TidyUpAfterChoice(QFileDialog& dialog, const QString& chosen) {
    if (!chosen.isEmpty()) dialog.setDirectory(QFileInfo(chosen).absolutePath());
    for (QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        completer->setCompletionPrefix(QString());
        if (completer->popup()) completer->popup()->hide();
    }
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& filter, const QString& suffix,
                                            QFileDialog::AcceptMode mode) {
    const QString caption = mode == QFileDialog::AcceptSave ? QStringLiteral("Save As") : QStringLiteral("Open");
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(suffix);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    return dialog;  // a save dialog asks before it replaces a file (Qt's default)
}

QString ChooseFile(QFileDialog& dialog) {
    if (Handler()) {
        const QString path = Handler()(dialog);
        if (!path.isEmpty()) dialog.selectFile(path);
        return path;
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const QString path = chosen ? dialog.selectedFiles().constFirst() : QString();
    TidyUpAfterChoice(dialog, path);
    return path;
}

void SetFileChooserHandler(std::function<QString(QFileDialog&)> handler) { Handler() = std::move(handler); }

std::string LocalFilePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace dolmaro::ui
