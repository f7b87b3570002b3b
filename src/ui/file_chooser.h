// Runs the program's file dialogs.  Each dialog object is kept by its owner
// for the program's life, so it remembers the last folder and file.  Tests
// replace the dialog by a handler that answers with a path (or "" for Cancel).
#pragma once

#include <QString>
#include <functional>

class QFileDialog;

namespace dolmaro::ui {

// Shows the dialog modally; the chosen path, or "" when it was cancelled.
QString ChooseFile(QFileDialog& dialog);

// While a handler is set, ChooseFile asks it instead of showing the dialog; a
// non-empty answer is also selected in the dialog, as a real choice would be.
void SetFileChooserHandler(std::function<QString(QFileDialog&)> handler);

}  // namespace dolmaro::ui
