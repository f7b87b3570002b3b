#include "ui/main_frame.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "ui/bar_images.h"
#include "ui/brelko_view.h"
#include "ui/command_ids.h"

namespace dolmaro::ui {

namespace {

struct Command {
    int id;
    const char* text;  // the menu label; a key text follows a tab
    QList<QKeySequence> keys;
    const char* prompt;  // the status-bar prompt, a newline, the tooltip
};

// Every command of the menu, the accelerator table and the toolbar.  The
// letters S, R, X and C act without a modifier.
// clang-format off
const Command kCommands[] = {
    {ID_FILE_NEW, "&Select new players\tCtrl+N", {QKeySequence(Qt::CTRL | Qt::Key_N)}, "Create a new document\nNew"},
    {ID_FILE_OPEN, "&Open position...\tCtrl+O", {QKeySequence(Qt::CTRL | Qt::Key_O)}, "Open an existing document\nOpen"},
    {ID_FILE_SAVE, "&Save match moves\tCtrl+S", {QKeySequence(Qt::CTRL | Qt::Key_S)}, "Save the active document\nSave"},
    {ID_PLAY_LEAGUE, "Play league\tCtrl+L", {QKeySequence(Qt::CTRL | Qt::Key_L)}, ""},
    {ID_APP_EXIT, "E&xit", {}, "Quit the application; prompts to save documents\nExit"},
    {ID_CONTINUE, "Continue\tC", {QKeySequence(Qt::Key_C)}, ""},
    {ID_PAUSE, "Pause\tX", {QKeySequence(Qt::Key_X)}, ""},
    {ID_START_TESTING, "Start testing\tCtrl+T", {QKeySequence(Qt::CTRL | Qt::Key_T)}, ""},
    {ID_PLAY_SINGLE_MOVE, "Play single move\tS", {QKeySequence(Qt::Key_S)}, ""},
    {ID_RELOAD_POSITION, "Reload position and play single turn\tR", {QKeySequence(Qt::Key_R)}, ""},
    {ID_OPTIONS, "Options\tF10", {QKeySequence(Qt::Key_F10)}, ""},
    {ID_SHOW_MOVES, "Show moves", {}, ""},
    {ID_VIEW_TOOLBAR, "&Toolbar", {}, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "&Status Bar", {}, "Show or hide the status bar\nToggle StatusBar"},
    {ID_APP_ABOUT, "&About brelko...", {}, "Display program information, version number and copyright\nAbout"},
    // Commands without a handler: greyed, their keys do nothing.
    {ID_EDIT_COPY, "Copy", {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)},
     "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut", {QKeySequence(Qt::SHIFT | Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_X)},
     "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Paste", {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
     "Insert Clipboard contents\nPaste"},
    {ID_EDIT_UNDO, "Undo", {QKeySequence(Qt::ALT | Qt::Key_Backspace), QKeySequence(Qt::CTRL | Qt::Key_Z)}, ""},
    {ID_FILE_PRINT, "Print", {}, ""},
    {ID_NEXT_PANE, "Next Pane", {QKeySequence(Qt::Key_F6)}, ""},
    {ID_PREV_PANE, "Previous Pane", {QKeySequence(Qt::SHIFT | Qt::Key_F6)}, ""},
};
// clang-format on

// The view's command table.
const std::pair<int, void (CbrelkoView::*)()> kViewHandlers[] = {
    {ID_FILE_NEW, &CbrelkoView::OnSelectNewPlayers},
    {ID_FILE_OPEN, &CbrelkoView::OnOpenPosition},
    {ID_FILE_SAVE, &CbrelkoView::OnSaveMatchMoves},
    {ID_CONTINUE, &CbrelkoView::OnContinue},
    {ID_PAUSE, &CbrelkoView::OnPause},
    {ID_START_TESTING, &CbrelkoView::OnStartTesting},
    {ID_PLAY_SINGLE_MOVE, &CbrelkoView::OnPlaySingleMove},
    {ID_RELOAD_POSITION, &CbrelkoView::OnReloadPosition},
    {ID_OPTIONS, &CbrelkoView::OnOptions},
    {ID_SHOW_MOVES, &CbrelkoView::OnShowMoves},
    {ID_PLAY_LEAGUE, &CbrelkoView::OnPlayLeague},
};

// The toolbar's buttons; 0 is a separator.
// clang-format off
const int kToolBarLayout[] = {
    ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0,
    ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0,
    ID_FILE_PRINT, ID_APP_ABOUT, 0,
    ID_PLAY_SINGLE_MOVE, ID_CONTINUE, ID_PAUSE, 0,
    ID_START_TESTING, ID_RELOAD_POSITION,
};
// clang-format on

// A toolbar button whose command has no tooltip shows none (Qt would show
// the action's text instead).
class NoToolTip : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), view_(new CbrelkoView(this)) {
    setCentralWidget(view_);
    setWindowIcon(ApplicationIcon());
    CreateActions();
    BindHandlers();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    SetDocumentTitle(QStringLiteral("Untitled"));
    resize(860, 700);
}

QAction* CMainFrame::action(int commandId) const {
    const auto found = actions_.find(commandId);
    return found == actions_.end() ? nullptr : found->second;
}

void CMainFrame::CreateActions() {
    for (const Command& command : kCommands) {
        auto* action = new QAction(QString::fromLatin1(command.text), this);
        action->setData(command.id);
        action->setShortcuts(command.keys);
        const QStringList prompt = QString::fromLatin1(command.prompt).split(QLatin1Char('\n'));
        // A command without a prompt blanks the message pane while pointed at.
        action->setStatusTip(prompt[0].isEmpty() ? QStringLiteral(" ") : prompt[0]);
        if (prompt.size() > 1) action->setToolTip(prompt[1]);
        action->setProperty("noToolTip", prompt.size() < 2);
        action->setIcon(ToolbarImage(command.id));
        action->setIconVisibleInMenu(false);
        action->setEnabled(false);  // until a handler is bound
        addAction(action);          // its keys work wherever the focus is in the window
        actions_[command.id] = action;
    }
}

void CMainFrame::BindHandlers() {
    for (const auto& [id, handler] : kViewHandlers) {
        QAction* command = action(id);
        command->setEnabled(true);
        connect(command, &QAction::triggered, view_, handler);
    }
    action(ID_APP_EXIT)->setEnabled(true);
    connect(action(ID_APP_EXIT), &QAction::triggered, this, &QWidget::close);
    action(ID_APP_ABOUT)->setEnabled(true);
    connect(action(ID_APP_ABOUT), &QAction::triggered, this, &CMainFrame::aboutRequested);
    connect(view_, &CbrelkoView::statusMessage, this, [this](const QString& text) { statusBar()->showMessage(text); });
}

void CMainFrame::CreateMenus() {
    fileMenu_ = menuBar()->addMenu(QStringLiteral("&File"));
    fileMenu_->addAction(action(ID_FILE_NEW));
    fileMenu_->addAction(action(ID_FILE_OPEN));
    fileMenu_->addAction(action(ID_FILE_SAVE));
    fileMenu_->addSeparator();
    fileMenu_->addAction(action(ID_PLAY_LEAGUE));
    fileMenu_->addSeparator();
    exitSeparator_ = fileMenu_->addSeparator();
    fileMenu_->addAction(action(ID_APP_EXIT));
    SetRecentFiles({});

    QMenu* match = menuBar()->addMenu(QStringLiteral("Match"));
    match->addAction(action(ID_CONTINUE));
    match->addAction(action(ID_PAUSE));

    QMenu* test = menuBar()->addMenu(QStringLiteral("Test"));
    test->addAction(action(ID_START_TESTING));
    test->addSeparator();
    test->addAction(action(ID_PLAY_SINGLE_MOVE));
    test->addAction(action(ID_RELOAD_POSITION));

    QMenu* viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu->addAction(action(ID_OPTIONS));
    viewMenu->addSeparator();
    viewMenu->addAction(action(ID_SHOW_MOVES));
    viewMenu->addSeparator();
    viewMenu->addAction(action(ID_VIEW_TOOLBAR));
    viewMenu->addAction(action(ID_VIEW_STATUS_BAR));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(action(ID_APP_ABOUT));
}

// The recent files, "&1 path" and so on; while there is none, a greyed
// "Recent File" stands in their place.
void CMainFrame::SetRecentFiles(const QStringList& files) {
    for (QAction* old : recentActions_) {
        fileMenu_->removeAction(old);
        old->deleteLater();
    }
    recentActions_.clear();
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* entry = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), this);
        entry->setData(ID_FILE_MRU_FILE1 + i);
        entry->setStatusTip(QStringLiteral("Open this document"));
        connect(entry, &QAction::triggered, this, [this, path] { emit recentFileChosen(path); });
        recentActions_.append(entry);
    }
    if (files.isEmpty()) {
        auto* placeholder = new QAction(QStringLiteral("Recent File"), this);
        placeholder->setData(ID_FILE_MRU_FILE1);
        placeholder->setEnabled(false);
        recentActions_.append(placeholder);
    }
    fileMenu_->insertActions(exitSeparator_, recentActions_);
}

void CMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar(QStringLiteral("Toolbar"), this);
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    for (int id : kToolBarLayout) {
        if (id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        toolBar_->addAction(action(id));
        if (action(id)->property("noToolTip").toBool()) {
            toolBar_->widgetForAction(action(id))->installEventFilter(new NoToolTip(toolBar_));
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);

    QAction* toggle = action(ID_VIEW_TOOLBAR);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setEnabled(true);
    connect(toggle, &QAction::triggered, toolBar_, &QWidget::setVisible);
    connect(toolBar_, &QToolBar::visibilityChanged, toggle, &QAction::setChecked);
}

// The message pane ("Ready" while no prompt shows) and the CAP, NUM and SCRL
// indicator panes.  The platform does not tell the state of the lock keys,
// so the indicators stand greyed.
void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->addWidget(new QLabel(QStringLiteral("Ready"), bar), 1);
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator), bar);
        pane->setEnabled(false);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(pane);
    }
    QAction* toggle = action(ID_VIEW_STATUS_BAR);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setEnabled(true);
    connect(toggle, &QAction::triggered, bar, &QWidget::setVisible);
}

void CMainFrame::SetDocumentTitle(const QString& title) { setWindowTitle(title + QStringLiteral(" - Dolmaro")); }

}  // namespace dolmaro::ui
