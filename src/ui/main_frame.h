// The main window: the menu, the accelerators, the toolbar, the status bar
// and the view.  Every command is one action, carrying its command number,
// bound to its handler (mostly the view's); commands without a handler are
// greyed, every other one is available at all times.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <map>

class QLabel;
class QMenu;
class QToolBar;

namespace dolmaro::ui {

class CbrelkoView;

class CMainFrame : public QMainWindow {
    Q_OBJECT

public:
    explicit CMainFrame(QWidget* parent = nullptr);

    CbrelkoView* view() const { return view_; }
    QToolBar* toolBar() const { return toolBar_; }
    // The action of a command, or null.
    QAction* action(int commandId) const;

    // The caption: the document's title, " - ", the window title "Dolmaro".
    void SetDocumentTitle(const QString& title);
    // Rebuilds the recent-file entries of the File menu.
    void SetRecentFiles(const QStringList& files);

signals:
    void aboutRequested();
    void recentFileChosen(const QString& path);

private:
    void CreateActions();
    void BindHandlers();
    void CreateMenus();
    void CreateToolBar();
    void CreateStatusBar();

    CbrelkoView* view_;
    QToolBar* toolBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QAction* exitSeparator_ = nullptr;  // the recent files stand above it
    QList<QAction*> recentActions_;
    std::map<int, QAction*> actions_;
};

}  // namespace dolmaro::ui
