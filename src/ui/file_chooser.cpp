#include "ui/file_chooser.h"

#include <QFileDialog>

namespace dolmaro::ui {

namespace {
std::function<QString(QFileDialog&)>& Handler() {
    static std::function<QString(QFileDialog&)> handler;
    return handler;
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

void SetFileChooserHandler(std::function<QString(QFileDialog&)> handler) { Handler() = std::move(handler); }

}  // namespace dolmaro::ui
