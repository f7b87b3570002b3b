#include "ui/file_chooser.h"

#include <QFileDialog>

namespace dolmaro::ui {

namespace {
std::function<QString(QFileDialog&)>& Handler() {
    static std::function<QString(QFileDialog&)> handler;
    return handler;
}
}  // namespace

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
