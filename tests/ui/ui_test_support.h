// Helpers for the window tests: the real main window on the offscreen
// platform, message boxes and file dialogs answered through their hooks,
// modal dialogs driven from a timer, and the view's pixels.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "referee/referee.h"
#include "rules/legal_moves.h"
#include "ui/brelko_app.h"
#include "ui/brelko_view.h"
#include "ui/command_ids.h"
#include "ui/file_chooser.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"

namespace dolmaro::ui::testing {

inline QString PlayerPath(const char* name) { return QStringLiteral(DOLMARO_PLAYERS_DIR "/%1.so").arg(name); }

// Loads a sample player as the view's settings say, or fails the test.
inline PlayerRef LoadTestPlayer(const CbrelkoView& view, const char* name) {
    std::string error;
    PlayerRef player = LoadPlayer(PlayerPath(name).toStdString(), view.playerSettings().players, &error);
    if (!player) qFatal("%s", error.c_str());
    return player;
}

// Keeps the program's settings (the recent-file list) out of the user's own:
// call before anything reads them.
inline void UseTemporarySettings(const QTemporaryDir& dir) { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }

// The recorder player's call log, in a temporary folder: the path is handed
// to the player through its environment variable.
inline QString UseRecorderLog(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("recorder.log"));
    qputenv("DOLMARO_RECORDER_LOG", QFile::encodeName(path));
    return path;
}

// Writes `bytes` into the file `name` in `dir` and gives its path.
inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The lines of the recorder's log.
inline QStringList ReadLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Records every message box instead of showing it.
class MessageRecorder {
public:
    MessageRecorder() {
        SetMessageBoxHandler([this](const QString& text) {
            texts.append(text);
            if (onMessage) onMessage(text);
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler({}); }
    QStringList texts;
    std::function<void(const QString&)> onMessage;  // runs while the "box" is open
};

// Answers the file dialogs from a queue of paths ("" is Cancel) and keeps
// the dialogs that were asked.
class FileAnswers {
public:
    FileAnswers() {
        SetFileChooserHandler([this](QFileDialog& dialog) {
            asked.push_back(&dialog);
            if (answers.empty()) return QString();
            const QString answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~FileAnswers() { SetFileChooserHandler({}); }
    std::deque<QString> answers;
    std::vector<QFileDialog*> asked;
};

// The program as it starts: the application with its main window, shown
// and active.  The window tests call the sample players in the program's
// own process unless they say otherwise, so that the recorder can write its
// log; the tests of isolated players start the program without this option.
struct Program {
    explicit Program(const QStringList& arguments = {QStringLiteral("dolmaro"), QStringLiteral("--in-process")}) {
        started = app.InitInstance(arguments);
        if (started) {
            QApplication::setActiveWindow(frame());
            (void)QTest::qWaitForWindowActive(frame());
        }
    }
    CMainFrame* frame() const { return app.mainFrame(); }
    CbrelkoView& view() const { return *frame()->view(); }
    Referee& referee() const { return view().referee(); }
    MatchState& match() const { return referee().match; }
    QAction* action(int id) const { return frame()->action(id); }
    // A key pressed in the main window, which is made active first (after a
    // dialog closes it becomes active again only a moment later).
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        if (!frame()->isActiveWindow()) {
            frame()->activateWindow();
            (void)QTest::qWaitForWindowActive(frame());
        }
        QTest::keyClick(frame(), static_cast<Qt::Key>(key), modifiers);
    }
    CbrelkoApp app;
    bool started = false;
};

// Runs `drive` on the modal dialog that the next command opens, as soon as
// it is showing and active.  The command itself must be started after this
// call.
inline void WhenModalOpens(std::function<void(QWidget*)> drive) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [drive = std::move(drive), poll] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible() && dialog->isActiveWindow()) {
            drive(dialog);
            *poll = nullptr;  // break the cycle
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// The push button of a dialog that carries the text, or null.
inline QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

inline void Click(QWidget* control) {
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
}

// Runs the command and drives the modal dialog it opens; a dialog that the
// driver leaves open is cancelled, so a failing test never hangs.  Returns
// whether a dialog was driven.
[[nodiscard]] inline bool DriveDialog(const std::function<void()>& command,
                                      const std::function<void(QDialog&)>& drive) {
    auto driven = std::make_shared<bool>(false);
    WhenModalOpens([drive, driven](QWidget* widget) {
        *driven = true;
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr) {
            widget->close();
            return;
        }
        drive(*dialog);
        if (dialog->isVisible()) dialog->reject();
    });
    command();
    return *driven;
}

inline QPoint SquareCentre(int column, int row) {
    return {CbrelkoView::boardLeft + column * CbrelkoView::cellWidth + CbrelkoView::cellWidth / 2,
            CbrelkoView::boardTop + row * CbrelkoView::cellHeight + CbrelkoView::cellHeight / 2};
}

inline void ClickSquare(CbrelkoView& view, int column, int row) {
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, SquareCentre(column, row));
}

inline QRgb Pixel(const CbrelkoView& view, int x, int y) { return view.surface().pixel(x, y) & 0xFFFFFF; }

inline constexpr QRgb kWhite = 0xFFFFFF;
inline constexpr QRgb kBlack = 0x000000;
inline constexpr QRgb kRed = 0xFF0000;
inline constexpr QRgb kGreen = 0x00FF00;

// The colours a square shows along its middle row: at the left edge of an
// ellipse inset by `inset`, just outside it, and at the square's centre.
struct EllipseProbe {
    QRgb outside, edge, centre;
};
inline EllipseProbe ProbeEllipse(const CbrelkoView& view, int column, int row, int inset) {
    const int left = CbrelkoView::boardLeft + column * CbrelkoView::cellWidth;
    const int middle = CbrelkoView::boardTop + row * CbrelkoView::cellHeight + CbrelkoView::cellHeight / 2;
    return {Pixel(view, left + inset - 1, middle), Pixel(view, left + inset, middle),
            Pixel(view, left + CbrelkoView::cellWidth / 2, middle)};
}
inline constexpr int kDiscInset = 6;
inline constexpr int kLegalMarkInset = 16;
inline constexpr int kHoverInset = 13;

// Whether any pixel of the rectangle has the colour.
inline bool AreaHasColour(const CbrelkoView& view, QRect area, QRgb colour) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Pixel(view, x, y) == colour) return true;
        }
    }
    return false;
}

// The legal squares of the side to move, in scan order.
inline std::vector<MoveCoord> LegalSquares(const MatchState& match) {
    LegalMoveList table;
    GenerateLegalMoves(match.board, match.sideToMove, table);
    std::vector<MoveCoord> squares;
    for (int i = 0; i < table.count; ++i) squares.push_back({table.entries[i].row, table.entries[i].column});
    return squares;
}

}  // namespace dolmaro::ui::testing
