// The program's modal message boxes: caption "brelko", warning icon, OK.
// Tests replace the box by a handler that records the text.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace dolmaro::ui {

void ShowMessageBox(QWidget* parent, const QString& text);

// While a handler is set, ShowMessageBox hands it the text instead of showing
// a box.  An empty function restores the real box.
void SetMessageBoxHandler(std::function<void(const QString&)> handler);

}  // namespace dolmaro::ui
