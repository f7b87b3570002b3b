// The view: the one window that owns the whole state of the running program
// (through its Referee), draws the board and the side panel, takes the
// persons' clicks and handles every program command.  It is the referee's
// host: the referee calls its display operations, message boxes, the league
// dialog and the play timer through it.
#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "referee/referee.h"
#include "ui/player_settings.h"

class QFileDialog;
class QPainter;

namespace dolmaro::ui {

class OptionsDialog;
class PlayLeagueDialog;
class ShowMovesDialog;

class CbrelkoView : public QWidget, public RefereeHost {
    Q_OBJECT

public:
    explicit CbrelkoView(QWidget* parent = nullptr);
    ~CbrelkoView() override;

    // Display geometry, shared by drawing and by the mapping of clicks.
    static constexpr int cellWidth = 40;
    static constexpr int cellHeight = 40;
    static constexpr int boardLeft = 20;
    static constexpr int boardTop = 20;
    static constexpr int labelOffsetX = 20;
    static constexpr int labelOffsetY = 20;
    static constexpr int boardWidth = 320;
    static constexpr int boardHeight = 320;
    static constexpr int movesOriginX = boardLeft + boardWidth + 30;
    static constexpr int movesOriginY = boardTop + 80;
    static constexpr int panelOriginX = boardLeft + boardWidth + 10;
    static constexpr int panelOriginY = boardTop;

    // The square under a point of the view, without any range check.
    static MoveCoord PointToSquare(QPoint point);

    Referee& referee() { return referee_; }
    const Referee& referee() const { return referee_; }
    // What the view shows: tests read its pixels.
    const QImage& surface() const { return surface_; }
    bool timerActive() const { return timer_.isActive(); }
    bool legalMarksShown() const { return legalMarksShown_; }
    // How often the whole view was drawn anew.
    int fullRepaintCount() const { return fullRepaintCount_; }

    // The view's dialogs, each kept for the program's life.
    QFileDialog& positionDialog() { return *positionDialog_; }
    QFileDialog& recordDialog() { return *recordDialog_; }
    QFileDialog& libraryDialog() { return *libraryDialog_; }
    OptionsDialog& optionsDialog() { return *optionsDialog_; }

    // How bots are run (isolated or in process) and their time limits; the
    // limits apply from the next move on.
    void SetPlayerSettings(const PlayerSettings& settings);
    const PlayerSettings& playerSettings() const { return playerSettings_; }
    // A single turn started by a command waits for a bot's answer.
    bool singleTurnWaiting() const { return singleTurnTimer_.isActive(); }

    // RefereeHost.
    void ShowLegalMarks() override;
    void HideLegalMarks() override;
    void ClearHover() override;
    void DrawEvalTexts(bool newestOnly) override;
    void RedrawChangedSquares() override;
    void RepaintAll() override;
    void ShowMessage(const std::string& text) override;
    bool ShowLeagueDialog() override;
    void StartTimer() override;
    void StopTimer() override;
    void ReportForfeit(const ForfeitRecord& forfeit) override;

public slots:
    void OnSelectNewPlayers();
    void OnOpenPosition();
    void OnSaveMatchMoves();
    void OnContinue();
    void OnPause();
    void OnStartTesting();
    void OnPlaySingleMove();
    void OnReloadPosition();
    void OnOptions();
    void OnShowMoves();
    void OnPlayLeague();

signals:
    // A line for the main window's status bar (why a library was refused,
    // why a file could not be written).
    void statusMessage(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Drawing (brelko_view_draw.cpp).  Every operation draws on the surface
    // through its own painter, except the parts of a full repaint, which
    // share the painter of OnDraw.
    void DrawOnSurface(const std::function<void(QPainter&)>& draw);
    void PreparePainter(QPainter& painter) const;
    void OnDraw();
    void PaintBoard(QPainter& painter);
    void DrawSidePanel(QPainter& painter);
    void DrawEvalTexts(QPainter& painter, bool newestOnly);
    void DrawDisc(QPainter& painter, int column, int row, Colour colour);
    void DrawLegalMark(QPainter& painter, int column, int row, Colour colour);
    void DrawHoverMark(QPainter& painter, int column, int row, Colour colour);
    void DrawEllipse(QPainter& painter, int column, int row, int insetX, int insetY, Colour colour);
    void DrawText(QPainter& painter, int x, int y, const QString& text, const QColor& colour);
    void ResizeSurface(QSize size);

    // Human input.
    void UpdateHover(MoveCoord square);

    // Runs a turn outside the tick with the timer held, so that no tick can
    // enter the turn while a message box inside it runs its own loop.
    void PlayTurnWithTimerHeld();
    // The player selection dialog; on OK a new match is laid out and the
    // timer started.  Returns whether it was accepted.
    bool ChooseNewPlayers();
    // Plays one turn of the bot to move, or says in the status bar why none
    // can be played.
    void PlayBotTurn();
    // Reads a position file into the board and side to move, then repaints;
    // false, with the board unchanged and the reason shown, when not read in full.
    bool ReadPositionAndRepaint(const QString& path);
    // Why a library was refused or a file not written: into the status bar
    // and onto standard error.
    void ReportProblem(const QString& reason);

    // Drawing resources, made once with the view.
    QFont font_;
    QColor discColours_[3];
    QPen discPens_[2];
    QBrush discBrushes_[3];
    QColor windowColour_;
    QImage surface_;
    int fullRepaintCount_ = 0;

    bool legalMarksShown_ = false;
    QString positionPath_;  // the path last confirmed in the position dialog

    QTimer timer_;
    // Polls a bot's answer for a turn played by a command ("Play single
    // move", "Reload position and play single turn") while the play timer
    // is held; the play timer is started again afterwards when it ran.
    QTimer singleTurnTimer_;
    bool resumeTimerAfterSingleTurn_ = false;
    void FinishSingleTurn();
    PlayerSettings playerSettings_;
    std::unique_ptr<QFileDialog> positionDialog_;
    std::unique_ptr<QFileDialog> recordDialog_;
    std::unique_ptr<QFileDialog> libraryDialog_;
    std::unique_ptr<OptionsDialog> optionsDialog_;
    std::unique_ptr<ShowMovesDialog> movesDialog_;
    std::unique_ptr<PlayLeagueDialog> leagueDialog_;

    Referee referee_;
};

}  // namespace dolmaro::ui
