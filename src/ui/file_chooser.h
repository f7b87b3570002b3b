// Runs the program's file dialogs.  Each dialog object is kept by its owner
// for the program's life, so it remembers the last folder and file.  Tests
// replace the dialog by a handler that answers with a path (or "" for Cancel).
#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace dolmaro::ui {

// A file dialog of the program: caption "Open" or "Save As", one filter such
// as "League (*.league)", the suffix added to a name typed without one.  A
// save dialog asks before it replaces a file.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& filter, const QString& suffix,
                                            QFileDialog::AcceptMode mode);

// Shows the dialog modally; the chosen path, or "" when it was cancelled.
QString ChooseFile(QFileDialog& dialog);

// While a handler is set, ChooseFile asks it instead of showing the dialog; a
// non-empty answer is also selected in the dialog, as a real choice would be.
void SetFileChooserHandler(std::function<QString(QFileDialog&)> handler);

// A path from a dialog as the core takes it: in the file system's encoding.
std::string LocalFilePath(const QString& path);

}  // namespace dolmaro::ui
