#include "ui/brelko_view.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QResizeEvent>
#include <iostream>

#include "files/match_record.h"
#include "files/position_file.h"
#include "ui/file_chooser.h"
#include "ui/message_box.h"
#include "ui/options_dialog.h"
#include "ui/play_league_dialog.h"
#include "ui/select_players_dialog.h"
#include "ui/show_moves_dialog.h"

namespace dolmaro::ui {

namespace {

// The play timer's period in milliseconds.
constexpr int kTimerPeriodMs = 5;

// Texts are drawn in one fixed small font: the application's family at 11
// pixels, whose line height (13 pixels) fits the 13-pixel spacing of the
// evaluation lines, without antialiasing, so every text pixel has exactly
// the text's colour.
QFont DisplayFont() {
    QFont font = QApplication::font();
    font.setPixelSize(11);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}


}  // namespace

CbrelkoView::CbrelkoView(QWidget* parent)
    : QWidget(parent),
      font_(DisplayFont()),
      discColours_{QColor(255, 0, 0), QColor(0, 255, 0), QColor(255, 255, 255)},
      discPens_{QPen(Qt::white, 0), QPen(Qt::black, 0)},
      discBrushes_{QBrush(discColours_[0]), QBrush(discColours_[1]), QBrush(discColours_[2])},
      windowColour_(palette().color(QPalette::Base)),
      positionDialog_(MakeFileDialog(this, QStringLiteral("Position files (*.position)"), QStringLiteral("position"),
                                     QFileDialog::AcceptOpen)),
      recordDialog_(MakeFileDialog(this, QStringLiteral("Position files (*.position)"), QStringLiteral("position"),
                                   QFileDialog::AcceptSave)),
      libraryDialog_(
          MakeFileDialog(this, QStringLiteral("Player library (*.so)"), QStringLiteral("so"), QFileDialog::AcceptOpen)),
      optionsDialog_(std::make_unique<OptionsDialog>(this)),
      movesDialog_(std::make_unique<ShowMovesDialog>(this)),
      leagueDialog_(std::make_unique<PlayLeagueDialog>(this)),
      referee_(*this) {
    setMouseTracking(true);  // the hover disc follows the pointer without a button held
    setAttribute(Qt::WA_OpaquePaintEvent);
    timer_.setInterval(kTimerPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { referee_.TimerTick(); });
    singleTurnTimer_.setInterval(kTimerPeriodMs);
    connect(&singleTurnTimer_, &QTimer::timeout, this, [this] {
        referee_.PlayTurn();
        if (!referee_.WaitingForPlayer()) FinishSingleTurn();
    });
    connect(leagueDialog_.get(), &PlayLeagueDialog::statusMessage, this, &CbrelkoView::statusMessage);
    ResizeSurface(size());
}

CbrelkoView::~CbrelkoView() = default;

void CbrelkoView::resizeEvent(QResizeEvent* event) { ResizeSurface(event->size()); }

// --- The referee's host --------------------------------------------------

void CbrelkoView::ShowMessage(const std::string& text) { ShowMessageBox(this, QString::fromStdString(text)); }

bool CbrelkoView::ShowLeagueDialog() {
    leagueDialog_->setLeague(&referee_.league);
    return leagueDialog_->exec() == QDialog::Accepted;
}

// Starting the timer while it runs only restarts its period.
void CbrelkoView::StartTimer() { timer_.start(); }

void CbrelkoView::StopTimer() { timer_.stop(); }

void CbrelkoView::ReportForfeit(const ForfeitRecord& forfeit) {
    ReportProblem(QStringLiteral("Forfeit: ") + QString::fromStdString(forfeit.Describe()));
}

void CbrelkoView::SetPlayerSettings(const PlayerSettings& settings) {
    playerSettings_ = settings;
    referee_.match.timeControl = settings.time;
    leagueDialog_->setPlayerOptions(settings.players);
}

// --- Commands ------------------------------------------------------------

// Play rests while the players are being chosen: the dialog releases the
// libraries of the artificial sides as it opens, so the timer is stopped
// first and only a new match (on OK) starts it again.  After Cancel play
// stays paused; "Continue" resumes it, and a side then marked artificial
// without an accepted player is never called: its turn waits (in a league it
// forfeits).  No entry point of a released library is ever reached.  A
// league match on the board stops being one: its players are being replaced,
// so nothing more of it goes into the league table.
void CbrelkoView::OnSelectNewPlayers() { ChooseNewPlayers(); }

bool CbrelkoView::ChooseNewPlayers() {
    OnPause();
    referee_.LeaveLeagueMatch();
    SelectPlayersDialog dialog(referee_.players, playerSettings_.players, *libraryDialog_, this);
    connect(&dialog, &SelectPlayersDialog::libraryRefused, this, &CbrelkoView::ReportProblem);
    connect(&dialog, &SelectPlayersDialog::libraryAccepted, this, &CbrelkoView::statusMessage);
    if (dialog.exec() != QDialog::Accepted) return false;
    referee_.StartNewMatch();
    const PlayerSlots& players = referee_.players;
    emit statusMessage(QStringLiteral("New match: %1 (red) against %2 (green)")
                           .arg(QString::fromStdString(players[0].name), QString::fromStdString(players[1].name)));
    return true;
}

void CbrelkoView::OnOpenPosition() {
    const QString path = ChooseFile(*positionDialog_);
    if (path.isEmpty()) return;
    positionPath_ = path;
    ReadPositionAndRepaint(path);
}

// The bots last chosen stay seated after their match, so this plays a turn
// on the reloaded position also then; the status bar says when none can be
// played.
void CbrelkoView::OnReloadPosition() {
    if (positionPath_.isEmpty()) {
        emit statusMessage(QStringLiteral("No position to reload: open a position file first"));
        return;
    }
    if (ReadPositionAndRepaint(positionPath_)) PlayBotTurn();
}

void CbrelkoView::PlayBotTurn() {
    const std::string why = referee_.WhyNoBotTurn();
    if (!why.empty()) {
        emit statusMessage(QString::fromStdString(why));
        return;
    }
    PlayTurnWithTimerHeld();
}

// A file that cannot be read in full changes nothing; the status bar says why.
bool CbrelkoView::ReadPositionAndRepaint(const QString& path) {
    std::string reason;
    if (!LoadPositionFile(LocalFilePath(path), referee_.match.board, referee_.match.sideToMove, &reason)) {
        ReportProblem(QStringLiteral("%1: position not loaded: %2").arg(path, QString::fromLocal8Bit(reason)));
        return false;
    }
    RepaintAll();
    return true;
}

// The record is written to a temporary file and renamed over the chosen one,
// so a failed save leaves no half-written file; the failure shows in the
// status bar.
void CbrelkoView::OnSaveMatchMoves() {
    const QString path = ChooseFile(*recordDialog_);
    if (path.isEmpty()) return;
    std::string reason;
    if (!WriteMatchRecordFile(LocalFilePath(path), referee_.match, referee_.players, &reason)) {
        ReportProblem(QStringLiteral("%1: the match moves could not be written (%2)")
                          .arg(path, QString::fromStdString(reason)));
    }
}

void CbrelkoView::OnContinue() { StartTimer(); }

// Pause also stops waiting for a bot: its answer is discarded, and the same
// side is asked again when play goes on.
void CbrelkoView::OnPause() {
    StopTimer();
    singleTurnTimer_.stop();
    referee_.StopWaiting();
}

void CbrelkoView::OnPlaySingleMove() { PlayTurnWithTimerHeld(); }

// A bot that does not answer at once is polled on the single-turn timer, so
// the window stays responsive while it thinks.
void CbrelkoView::PlayTurnWithTimerHeld() {
    if (singleTurnTimer_.isActive()) return;  // the last command's turn is still waiting
    resumeTimerAfterSingleTurn_ = timer_.isActive();
    timer_.stop();
    referee_.PlayTurn();
    if (referee_.WaitingForPlayer()) {
        singleTurnTimer_.start();
        return;
    }
    FinishSingleTurn();
}

void CbrelkoView::FinishSingleTurn() {
    singleTurnTimer_.stop();
    if (std::exchange(resumeTimerAfterSingleTurn_, false)) timer_.start();
}

// Evaluation texts on and depth 1, then the three dialogs in turn; cancelling
// one does not stop the next.  A new match from the selection waits for the
// position: its timer stays stopped while the position dialog is open.  A
// position chosen is laid out and the bot to move plays one turn on it (as
// "Reload position and play single turn" does), then play rests; with the
// position dialog cancelled the new match plays as after "Select new players".
void CbrelkoView::OnStartTesting() {
    referee_.match.noEvalText = false;
    referee_.match.searchDepth = 1;
    OnOptions();
    const bool newMatch = ChooseNewPlayers();
    StopTimer();
    const QString path = ChooseFile(*positionDialog_);
    if (path.isEmpty()) {
        if (newMatch) StartTimer();
        return;
    }
    positionPath_ = path;
    if (ReadPositionAndRepaint(path)) PlayBotTurn();
}

void CbrelkoView::OnOptions() {
    OptionsDialog& dialog = *optionsDialog_;
    MatchState& match = referee_.match;
    dialog.optionDepth = match.searchDepth;
    dialog.optionNoEvalText = match.noEvalText;
    if (dialog.exec() != QDialog::Accepted) return;
    referee_.ChangeSearchDepth(dialog.optionDepth);
    match.fourRoundMatches = dialog.optionFourRounds;
    match.noEvalText = dialog.optionNoEvalText;
}

void CbrelkoView::OnShowMoves() {
    movesDialog_->moveSource = &referee_.match;
    movesDialog_->exec();
}

void CbrelkoView::OnPlayLeague() { referee_.PlayLeagueCommand(); }

void CbrelkoView::ReportProblem(const QString& reason) {
    std::cerr << reason.toStdString() << '\n';
    emit statusMessage(reason);
}

}  // namespace dolmaro::ui
