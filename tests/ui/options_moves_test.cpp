// The options dialog, the moves list and "Start testing", each opened
// through its command and driven by clicks and keys.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include "ui/options_dialog.h"
#include "ui/select_players_dialog.h"
#include "ui/show_moves_dialog.h"
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

namespace {

void Options(Program& program, const std::function<void(OptionsDialog&)>& steps) {
    const bool driven = DriveDialog([&] { program.Key(Qt::Key_F10); },
                                    [&](QDialog& dialog) {
                                        auto* options = qobject_cast<OptionsDialog*>(&dialog);
                                        QVERIFY(options);
                                        steps(*options);
                                    });
    QVERIFY2(driven, "the command opened no dialog");
}

void TypeDepth(OptionsDialog& dialog, const QString& text) {
    QVERIFY(dialog.depthEdit()->hasFocus());  // the first tab stop, its text selected
    QTest::keyClicks(dialog.depthEdit(), text);
}

}  // namespace

class OptionsMovesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseTemporarySettings(dir_);
        logPath_ = UseRecorderLog(dir_);
    }

    void init() { QFile::remove(logPath_); }

    // Up raises the depth, down lowers it but never below 1.
    void depthArrows_data() {
        QTest::addColumn<int>("ups");
        QTest::addColumn<int>("downs");
        QTest::addColumn<QString>("shown");
        QTest::newRow("down at 1") << 0 << 1 << "1";
        QTest::newRow("two up") << 2 << 0 << "3";
        QTest::newRow("up, three down") << 1 << 3 << "1";
    }
    void depthArrows() {
        QFETCH(int, ups);
        QFETCH(int, downs);
        QFETCH(QString, shown);
        Program program;
        Options(program, [&](OptionsDialog& dialog) {
            QCOMPARE(dialog.depthEdit()->text(), QStringLiteral("1"));
            QVERIFY(dialog.noEvalTextBox()->isChecked());  // the start-up settings
            for (int i = 0; i < ups; ++i) Click(dialog.depthArrows()->upButton());
            for (int i = 0; i < downs; ++i) Click(dialog.depthArrows()->downButton());
            QCOMPARE(dialog.depthEdit()->text(), shown);
            QTest::keyClick(&dialog, Qt::Key_Return);  // OK is the default button
        });
        QCOMPARE(program.match().searchDepth, shown.toInt());
    }

    // A typed depth is taken as typed on OK: during a game both artificial
    // players are told at once, RED first; abc gives 0; an unchanged depth
    // calls nobody.
    void typedDepth_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("12") << "12" << 12 << QStringList{"InitGame -1 12", "InitGame 1 12"};
        QTest::newRow("abc") << "abc" << 0 << QStringList{"InitGame -1 0", "InitGame 1 0"};
        QTest::newRow(" -3x") << " -3x" << -3 << QStringList{"InitGame -1 -3", "InitGame 1 -3"};
        QTest::newRow("unchanged") << "1" << 1 << QStringList{};
    }
    void typedDepth() {
        QFETCH(QString, typed);
        QFETCH(int, depth);
        QFETCH(QStringList, calls);
        Program program;
        for (int s = 0; s < 2; ++s) {
            PlayerSlot& slot = program.referee().players[s];
            slot.player = LoadTestPlayer(program.view(), "recorder");
        }
        program.referee().StartNewMatch();
        QTRY_VERIFY(!program.match().moveHistory.empty());  // a game in progress
        program.Key(Qt::Key_X);
        QFile::remove(logPath_);
        Options(program, [&](OptionsDialog& dialog) {
            TypeDepth(dialog, typed);
            Click(Button(&dialog, "OK"));
        });
        QCOMPARE(program.match().searchDepth, depth);
        QCOMPARE(ReadLog(logPath_), calls);
    }

    // Between games a changed depth calls nobody; it waits for the next round.
    void depthBetweenGamesWaits() {
        Program program;
        PlayerSlot& red = program.referee().players[0];
        red.player = LoadTestPlayer(program.view(), "recorder");
        Options(program, [&](OptionsDialog& dialog) {
            TypeDepth(dialog, "4");
            Click(Button(&dialog, "OK"));
        });
        QCOMPARE(program.match().searchDepth, 4);
        QVERIFY(ReadLog(logPath_).isEmpty());
    }

    // "Four rounds matches" checked and cancelled: the setting stays off,
    // the next showing shows the box checked, and OK then switches it on.
    void fourRoundsBoxRemembersItsState() {
        Program program;
        Options(program, [](OptionsDialog& dialog) {
            QVERIFY(!dialog.fourRoundsBox()->isChecked());
            Click(dialog.fourRoundsBox());
            Click(Button(&dialog, "Cancel"));
        });
        QVERIFY(!program.match().fourRoundMatches);
        bool shownChecked = false;
        Options(program, [&](OptionsDialog& dialog) {
            shownChecked = dialog.fourRoundsBox()->isChecked();
            Click(dialog.noEvalTextBox());
            Click(Button(&dialog, "OK"));
        });
        QVERIFY(shownChecked);
        QVERIFY(program.match().fourRoundMatches);
        QVERIFY(!program.match().noEvalText);
        QCOMPARE(program.match().roundsPerMatch, 2);  // until the next match reset
    }

    // The moves of the current game in order of play, filled once when the
    // dialog opens; "No moves made yet." for none.
    void movesList() {
        Program program;
        QCOMPARE(ShownMoves(program), QStringList{"No moves made yet."});
        ClickSquare(program.view(), 3, 2);  // RED D3
        program.Key(Qt::Key_S);
        ClickSquare(program.view(), 2, 4);  // GREEN C5
        program.Key(Qt::Key_S);
        QCOMPARE(ShownMoves(program), QStringList({"Red: D3", "Green: C5"}));
    }

    // "Start testing": evaluation texts on and depth 1 first, then Options,
    // Select new players and Open position in turn; cancelling them all
    // keeps the two settings.
    void startTesting() {
        Program program;
        FileAnswers files;
        program.match().searchDepth = 5;
        QStringList shown;
        WhenModalOpens([&](QWidget* first) {
            auto* options = qobject_cast<OptionsDialog*>(first);
            shown << (options ? options->depthEdit()->text() : QStringLiteral("?"))
                  << (options && !options->noEvalTextBox()->isChecked() ? "eval on" : "eval off");
            WhenModalOpens([&](QWidget* second) {
                shown << (qobject_cast<SelectPlayersDialog*>(second) ? "players" : "?");
                second->close();
            });
            first->close();
        });
        program.Key(Qt::Key_T, Qt::ControlModifier);
        QCOMPARE(shown, QStringList({"1", "eval on", "players"}));
        QCOMPARE(files.asked.size(), std::size_t{1});
        QCOMPARE(files.asked[0], &program.view().positionDialog());
        QCOMPARE(program.match().searchDepth, 1);
        QVERIFY(!program.match().noEvalText);
    }

    // "Start testing" with players chosen: the new match does not play while
    // the position dialog is open; the chosen position gets one turn of the
    // bot to move, then play rests.
    void startTestingWaitsForThePosition() {
        Program program;
        QTemporaryDir dir;
        const QString position = WriteFile(dir, QStringLiteral("green.position"),
                                           "1\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 -1 0 0 0 0\n0 0 0 -1 -1 0 0 0\n"
                                           "0 0 0 -1 1 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n");
        bool timerWhileChoosing = true;
        std::size_t movesWhileChoosing = 99;
        SetFileChooserHandler([&](QFileDialog& dialog) -> QString {
            if (&dialog != &program.view().positionDialog()) return PlayerPath("greedy");
            timerWhileChoosing = program.view().timerActive();
            QTest::qWait(30);  // ticks would play now
            movesWhileChoosing = program.match().moveHistory.size();
            return position;
        });
        WhenModalOpens([&](QWidget* options) {
            WhenModalOpens([&](QWidget* selection) {
                auto* dialog = qobject_cast<SelectPlayersDialog*>(selection);
                Click(dialog->playerButton(0));
                Click(dialog->playerButton(1));
                Click(Button(dialog, "OK"));
            });
            options->close();
        });
        program.Key(Qt::Key_T, Qt::ControlModifier);
        SetFileChooserHandler({});
        QVERIFY(!timerWhileChoosing);
        QCOMPARE(movesWhileChoosing, std::size_t{0});
        QCOMPARE(program.match().moveHistory.size(), std::size_t{1});
        QCOMPARE(program.match().moveHistory[0].colour, GREEN);
        QVERIFY(!program.view().timerActive());
    }

private:
    static QStringList ShownMoves(Program& program) {
        QStringList lines;
        const bool driven = DriveDialog([&] { program.action(ID_SHOW_MOVES)->trigger(); },
                                        [&](QDialog& dialog) {
                                            auto* moves = qobject_cast<ShowMovesDialog*>(&dialog);
                                            QVERIFY(moves);
                                            for (int i = 0; i < moves->list()->count(); ++i)
                                                lines << moves->list()->item(i)->text();
                                            QVERIFY(Button(&dialog, "OK")->hasFocus());
                                            Click(Button(&dialog, "OK"));
                                        });
        if (!driven) QTest::qFail("the command opened no dialog", __FILE__, __LINE__);
        return lines;
    }

    QTemporaryDir dir_;
    QString logPath_;
};

QTEST_MAIN(OptionsMovesTest)
#include "options_moves_test.moc"
