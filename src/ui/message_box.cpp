#include "ui/message_box.h"

#include <QMessageBox>

namespace dolmaro::ui {

namespace {
std::function<void(const QString&)>& Handler() {
    static std::function<void(const QString&)> handler;
    return handler;
}
}  // namespace

void ShowMessageBox(QWidget* parent, const QString& text) {
    if (Handler()) {
        Handler()(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("brelko"), text, QMessageBox::Ok, parent);
    box.exec();
}

void SetMessageBoxHandler(std::function<void(const QString&)> handler) { Handler() = std::move(handler); }

}  // namespace dolmaro::ui
