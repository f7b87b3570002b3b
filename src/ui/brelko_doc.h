// The document: it holds no data of the game, only the name of the file
// that was opened as a document (the command line or the recent-file list),
// which names the main window.  It is never modified, so nothing ever asks
// to be saved.
#pragma once

#include <QFileInfo>
#include <QString>

namespace dolmaro::ui {

class CbrelkoDoc {
public:
    // A new document: "Untitled".
    void OnNewDocument() { pathName_.clear(); }
    // An opened document: the file is named, never read.
    void SetPathName(const QString& path) { pathName_ = path; }

    const QString& pathName() const { return pathName_; }
    QString title() const { return pathName_.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(pathName_).fileName(); }

private:
    QString pathName_;
};

}  // namespace dolmaro::ui
