// The application: start-up, the document, the main window and the
// recent-file list.
#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

#include "ui/brelko_doc.h"
#include "ui/recent_files.h"

namespace dolmaro::ui {

class CMainFrame;

class CbrelkoApp : public QObject {
    Q_OBJECT

public:
    CbrelkoApp();
    ~CbrelkoApp() override;

    // Start-up: the recent-file list, the main window with its view, then the
    // command line: a file named there is opened as the document (named, not
    // read).  Returns false when that file cannot be opened; the program
    // then ends.  Shows the main window.
    // Options for the players (see player_settings.h) are taken first; a
    // bad one, or --help, ends the program with exitCode().
    bool InitInstance(const QStringList& arguments);
    int exitCode() const { return exitCode_; }

    CMainFrame* mainFrame() const { return frame_.get(); }
    const CbrelkoDoc& document() const { return document_; }
    const RecentFileList& recentFiles() const { return recentFiles_; }

    // Opens a file as the document: names the window after it and puts it
    // at the top of the recent-file list; play is not touched.  A file that
    // cannot be opened is reported, leaves the list, and gives false.
    bool OpenDocumentFile(const QString& path);
    void OnAppAbout();

private:
    CbrelkoDoc document_;
    RecentFileList recentFiles_;
    std::unique_ptr<CMainFrame> frame_;
    int exitCode_ = 1;
};

}  // namespace dolmaro::ui
