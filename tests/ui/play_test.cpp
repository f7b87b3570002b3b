// Play through the window: a game between two persons by mouse, the timer
// commands, the turn commands that hold the timer, and the position and
// match record commands.
#include <QStatusBar>

#include "players/player_library.h"
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

namespace {

// Seats a sample player as an artificial side and tells it its colour, as
// a round start would.
void Seat(CbrelkoView& view, int slot, const char* player) {
    PlayerSlot& side = view.referee().players[slot];
    side.player = LoadTestPlayer(view, player);
    side.name = side.player->Name();
    side.player->InitGame(slot == 0 ? RED : GREEN, 1);
}

QString WritePosition(const QTemporaryDir& dir, const QString& name, const QString& text) {
    return WriteFile(dir, name, text.toLatin1());
}

// GREEN to move, the opening of round 0 with D3 red.
const QString kAfterD3 = QStringLiteral(
    "1\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 -1 0 0 0 0\n0 0 0 -1 -1 0 0 0\n"
    "0 0 0 -1 1 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n");

}  // namespace

class PlayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UseTemporarySettings(settingsDir_); }

    // Two persons play a whole game by clicking, each the first legal square
    // of its turn, while the timer drives the game ("Continue").  The tick
    // after the end shows the result.
    void twoPersonsPlayAGameByMouse() {
        MessageRecorder messages;
        Program program;
        MatchState& match = program.match();
        program.Key(Qt::Key_C);
        QTRY_VERIFY(match.gameInProgress);  // the first tick starts the round, which drops earlier clicks
        for (int turn = 0; turn < 200 && messages.texts.isEmpty(); ++turn) {
            const std::vector<MoveCoord> squares = LegalSquares(match);
            const std::size_t movesBefore = match.moveHistory.size();
            if (squares.empty() || match.gameOver) {
                QTest::qWait(10);  // a pass, or the end: the ticks see to it
                continue;
            }
            ClickSquare(program.view(), squares[0].column, squares[0].row);
            QTRY_VERIFY(match.moveHistory.size() > movesBefore || !messages.texts.isEmpty());
        }
        program.Key(Qt::Key_X);
        QCOMPARE(messages.texts.value(0), QStringLiteral(" (green) wins.\n (red) 19 : 45  (green)"));
        QCOMPARE(match.greenPoints, 1.0f);
        QCOMPARE(match.roundCounter, 2);  // the next round started at once
    }

    // "Play single move" and "Reload position and play single turn" hold the
    // timer while their turn runs: no tick runs while the turn's message box
    // is open, and the timer runs again afterwards.
    void turnCommandsHoldTheTimer() {
        MessageRecorder messages;
        bool timerRanDuringBox = false;
        messages.onMessage = [&](const QString&) {
            timerRanDuringBox = timerRanDuringBox || view_->timerActive();
            QTest::qWait(30);  // the box's own loop
        };
        Program program;
        view_ = &program.view();
        program.Key(Qt::Key_C);
        QTRY_VERIFY(program.match().gameInProgress);
        ClickSquare(program.view(), 3, 3);  // D4 is taken
        program.Key(Qt::Key_S);
        QCOMPARE(messages.texts, QStringList{QStringLiteral("Wrong move, please try again!")});
        QVERIFY(!timerRanDuringBox);
        QVERIFY(program.view().timerActive());

        QTemporaryDir dir;
        Seat(program.view(), 1, "illegal");
        FileAnswers files;
        files.answers = {WritePosition(dir, "green.position", kAfterD3)};
        program.Key(Qt::Key_O, Qt::ControlModifier);
        program.Key(Qt::Key_R);
        QCOMPARE(messages.texts.value(1), QStringLiteral("Wrong move, artificial player lost the game!"));
        QVERIFY(!timerRanDuringBox);
        QVERIFY(program.view().timerActive());
        program.Key(Qt::Key_X);
    }

    // After a match has ended, "Continue" neither scores its last game again
    // nor ends the match a second time.
    void continueAfterTheMatchEnds() {
        MessageRecorder messages;
        Program program;
        Seat(program.view(), 0, "greedy");
        Seat(program.view(), 1, "random");
        program.referee().StartNewMatch();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty() && messages.texts.last().startsWith("Match:"), 30000);
        QCOMPARE(messages.texts.size(), 3);  // two results and the summary
        const float red = program.match().redPoints;
        program.Key(Qt::Key_C);
        QTest::qWait(50);
        QCOMPARE(messages.texts.size(), 3);
        QCOMPARE(program.match().redPoints, red);
        QVERIFY(!program.view().timerActive());
    }

    // After a match the bots last chosen stay seated: a position opened then
    // gets its turn from "Reload position and play single turn", and when no
    // bot can play, the status bar says why.  A click then is not kept for
    // the next match.
    void afterAMatchItsBotsStillPlaySingleTurns() {
        MessageRecorder messages;
        FileAnswers files;
        Program program;
        Seat(program.view(), 0, "illegal");
        Seat(program.view(), 1, "greedy");
        program.referee().StartNewMatch();
        QTRY_VERIFY_WITH_TIMEOUT(program.match().MatchEnded(), 30000);
        const qsizetype boxes = messages.texts.size();
        const auto status = [&] { return program.frame()->statusBar()->currentMessage(); };
        program.Key(Qt::Key_R);
        QCOMPARE(status(), QStringLiteral("No position to reload: open a position file first"));

        QTemporaryDir dir;
        files.answers = {WritePosition(dir, "green.position", kAfterD3)};
        program.Key(Qt::Key_O, Qt::ControlModifier);
        const std::size_t movesOfTheMatch = program.match().moveHistory.size();
        program.Key(Qt::Key_R);
        QCOMPARE(program.match().moveHistory.size(), movesOfTheMatch + 1);
        QCOMPARE(program.match().moveHistory.back().colour, GREEN);

        program.referee().players[0].player = MakePerson();
        ClickSquare(program.view(), 2, 2);
        QVERIFY(!program.referee().human.humanMoveReady[0]);
        QVERIFY(!program.referee().human.humanMoveReady[1]);

        const QString kGreenMustPass = QStringLiteral(
            "1\n-1 1 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"
            "0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n");
        const QString kOver = QStringLiteral("1\n") + QStringLiteral("1 1 1 1 1 1 1 1\n").repeated(8);
        const struct {
            QString position;
            bool greenPerson;
            bool greenUnset;
            QString why;
        } cases[] = {
            {kAfterD3, true, false, QStringLiteral("No turn played: GREEN is played by a person")},
            {kAfterD3, false, true, QStringLiteral("No turn played: GREEN has no player library set")},
            {kGreenMustPass, false, false, QStringLiteral("No turn played: GREEN has no legal move")},
            {kOver, false, false, QStringLiteral("No turn played: the game is over, neither side has a legal move")},
        };
        for (const auto& c : cases) {
            Seat(program.view(), 1, "greedy");
            if (c.greenPerson) program.referee().players[1].player = MakePerson();
            if (c.greenUnset) program.referee().players[1].ReleaseBot();
            const std::size_t moves = program.match().moveHistory.size();
            files.answers = {WritePosition(dir, "case.position", c.position)};
            program.Key(Qt::Key_O, Qt::ControlModifier);
            program.Key(Qt::Key_R);
            QCOMPARE(status(), c.why);
            QCOMPARE(program.match().moveHistory.size(), moves);
        }
        QCOMPARE(messages.texts.size(), boxes);
    }

    void openAndReloadPosition() {
        MessageRecorder messages;
        FileAnswers files;
        Program program;
        CbrelkoView& view = program.view();
        MatchState& match = program.match();
        const Board opening = match.board;
        int repaints = view.fullRepaintCount();

        program.Key(Qt::Key_R);  // no file chosen yet: nothing at all
        QCOMPARE(view.fullRepaintCount(), repaints);
        QVERIFY(files.asked.empty());

        program.Key(Qt::Key_O, Qt::ControlModifier);  // cancelled
        QCOMPARE(view.fullRepaintCount(), repaints);
        QCOMPARE(files.asked.size(), std::size_t{1});
        QFileDialog* dialog = files.asked[0];
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Position files (*.position)")});
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);

        QTemporaryDir dir;
        const QString path = WritePosition(dir, "after-d3.position", kAfterD3);
        files.answers = {path};
        program.Key(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(view.fullRepaintCount(), ++repaints);
        QCOMPARE(match.sideToMove, GREEN);
        QCOMPARE(match.board[SquareIndex(3, 2)], RED);
        QCOMPARE(ProbeEllipse(view, 3, 2, kDiscInset).centre, kRed);
        QCOMPARE(files.asked.back(), dialog);  // one dialog for the program's life

        // GREEN is a person: the reload reads the file again and plays no turn.
        match.board = opening;
        program.Key(Qt::Key_R);
        QCOMPARE(match.board[SquareIndex(3, 2)], RED);
        QVERIFY(match.moveHistory.empty());
        QCOMPARE(view.fullRepaintCount(), ++repaints);
        QCOMPARE(files.asked.size(), std::size_t{2});  // the reload asks no dialog

        // GREEN is artificial: the reload plays one turn for it.
        Seat(program.view(), 1, "greedy");
        program.Key(Qt::Key_R);
        QCOMPARE(match.moveHistory.size(), std::size_t{1});
        QCOMPARE(match.moveHistory[0].colour, GREEN);
        QCOMPARE(match.sideToMove, RED);
        QVERIFY(messages.texts.isEmpty());
    }

    // A position file that cannot be read in full changes nothing, says why
    // in the status bar, and a reload of it plays no turn.
    void aBrokenPositionFileKeepsTheBoard() {
        MessageRecorder messages;
        FileAnswers files;
        Program program;
        MatchState& match = program.match();
        QTemporaryDir dir;
        files.answers = {WritePosition(dir, "after-d3.position", kAfterD3)};
        program.Key(Qt::Key_O, Qt::ControlModifier);
        const Board loaded = match.board;
        Seat(program.view(), 1, "greedy");

        const QString broken[] = {WritePosition(dir, "short.position", kAfterD3.left(40)),
                                  WritePosition(dir, "words.position", QStringLiteral("not a position at all")),
                                  dir.filePath(QStringLiteral("missing.position"))};
        for (const QString& path : broken) {
            files.answers = {path};
            program.Key(Qt::Key_O, Qt::ControlModifier);
            QCOMPARE(match.board, loaded);
            QCOMPARE(match.sideToMove, GREEN);
            const QString status = program.frame()->statusBar()->currentMessage();
            QVERIFY2(status.startsWith(path + QStringLiteral(": position not loaded: ")), qPrintable(status));
            program.Key(Qt::Key_R);
            QCOMPARE(match.board, loaded);
            QVERIFY(match.moveHistory.empty());
        }
        QVERIFY(messages.texts.isEmpty());
    }

    // A double click is one click: its second press records nothing for the
    // side that is to move once the first press has been played.
    void doubleClickIsOneMove() {
        MessageRecorder messages;
        Program program;
        ClickSquare(program.view(), 3, 2);  // D3 for RED
        program.Key(Qt::Key_S);
        QTest::mouseDClick(&program.view(), Qt::LeftButton, Qt::NoModifier, SquareCentre(3, 2));
        QVERIFY(!program.referee().human.humanMoveReady[1]);
        program.Key(Qt::Key_S);
        QVERIFY(messages.texts.isEmpty());
        QCOMPARE(program.match().sideToMove, GREEN);
    }

    void saveMatchMoves() {
        MessageRecorder messages;
        FileAnswers files;
        Program program;
        QTemporaryDir dir;
        ClickSquare(program.view(), 3, 2);
        program.Key(Qt::Key_S);

        const QString path = dir.filePath(QStringLiteral("game.position"));
        files.answers = {QString(), path};
        program.Key(Qt::Key_S, Qt::ControlModifier);  // cancelled: nothing written
        QVERIFY(!QFile::exists(path));
        QFileDialog* dialog = files.asked[0];
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Position files (*.position)")});
        QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));  // asks before replacing

        program.Key(Qt::Key_S, Qt::ControlModifier);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.value(0), QByteArray("1\r"));
        QCOMPARE(lines.value(20), QByteArray("-1 3 2\r"));
        QCOMPARE(files.asked.back(), dialog);

        files.answers = {dir.filePath(QStringLiteral("no/such/folder/game.position"))};
        program.Key(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(program.frame()->statusBar()->currentMessage().contains(QStringLiteral("could not be written")));
    }

private:
    QTemporaryDir settingsDir_;
    CbrelkoView* view_ = nullptr;
};

QTEST_MAIN(PlayTest)
#include "play_test.moc"
