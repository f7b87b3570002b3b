// The window with bots in their own processes (the default): a bot that
// crashes loses its games with the reason in the status bar, a bot that
// thinks for ever holds nothing, Pause stops the wait, and the settings for
// isolation and time limits come from the command line and are kept.
#include <QStatusBar>

#include "ui/select_players_dialog.h"
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

class IsolatedPlayersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseTemporarySettings(dir_);
        qputenv("XDG_STATE_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("state"))));
    }

    void aCrashingBotForfeitsAndThePlayGoesOn() {
        MessageRecorder messages;
        Program program({QStringLiteral("dolmaro")});
        QVERIFY(!program.view().playerSettings().players.inProcess);
        ChoosePlayers(program, "crash_makemove", "greedy");
        QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty() && messages.texts.last().startsWith("Match:"), 30000);
        QVERIFY2(messages.texts.value(0).startsWith(
                     QStringLiteral("Artificial player crash_makemove crashed (signal 11, SIGSEGV) in MakeMove")),
                 qPrintable(messages.texts.value(0)));
        QCOMPARE(program.match().greenPoints, 2.0f);
        const QString status = program.frame()->statusBar()->currentMessage();
        QVERIFY2(status.startsWith(QStringLiteral("Forfeit: RED crash_makemove, move 2, MakeMove: crashed")),
                 qPrintable(status));
    }

    // A bot that never answers: the window repaints and takes commands while
    // it waits; Pause ends the wait and plays no move.
    void theWindowStaysResponsiveAndPauseStopsTheWait() {
        Program program({QStringLiteral("dolmaro")});
        ChoosePlayers(program, "loop_makemove", "greedy");
        QTRY_VERIFY(program.referee().WaitingForPlayer());
        const int repaints = program.view().fullRepaintCount();
        program.view().RepaintAll();
        QCOMPARE(program.view().fullRepaintCount(), repaints + 1);
        QTest::qWait(100);  // ticks go on while the bot loops
        QVERIFY(program.view().timerActive());
        program.Key(Qt::Key_X);
        QVERIFY(!program.referee().WaitingForPlayer());
        QVERIFY(program.match().moveHistory.empty());
        QVERIFY(!program.view().timerActive());
    }

    // A time limit given on the command line ends a looping bot's game and
    // is kept for the next start.
    void aMoveTimeLimitIsEnforcedAndKept() {
        MessageRecorder messages;
        {
            Program program({QStringLiteral("dolmaro"), QStringLiteral("--move-time"), QStringLiteral("200")});
            QCOMPARE(program.match().timeControl.moveLimitMs, 200);
            ChoosePlayers(program, "loop_makemove", "greedy");
            QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty(), 10000);
            QCOMPARE(messages.texts.value(0),
                     QStringLiteral("Artificial player loop_makemove did not answer within 200 ms in MakeMove and lost "
                                    "the game!"));
            program.Key(Qt::Key_X);
        }
        Program again({QStringLiteral("dolmaro")});
        QCOMPARE(again.match().timeControl.moveLimitMs, 200);
        Program cleared({QStringLiteral("dolmaro"), QStringLiteral("--move-time"), QStringLiteral("0")});
        QCOMPARE(cleared.match().timeControl.moveLimitMs, 0);
    }

    void badOptionsEndTheProgram() {
        for (const QStringList& arguments :
             {QStringList{"dolmaro", "--move-time", "soon"}, QStringList{"dolmaro", "--game-time"},
              QStringList{"dolmaro", "--game-time", "1000+x"}}) {
            CbrelkoApp app;
            QVERIFY(!app.InitInstance(arguments));
            QCOMPARE(app.exitCode(), 2);
        }
        CbrelkoApp help;
        QVERIFY(!help.InitInstance({"dolmaro", "--help"}));
        QCOMPARE(help.exitCode(), 0);
    }

private:
    static void ChoosePlayers(Program& program, const char* red, const char* green) {
        FileAnswers files;
        files.answers = {PlayerPath(red), PlayerPath(green)};
        const bool driven = DriveDialog([&] { program.Key(Qt::Key_N, Qt::ControlModifier); },
                                        [](QDialog& dialog) {
                                            auto* selection = qobject_cast<SelectPlayersDialog*>(&dialog);
                                            QVERIFY(selection);
                                            Click(selection->playerButton(0));
                                            Click(selection->playerButton(1));
                                            Click(Button(selection, "OK"));
                                        });
        QVERIFY2(driven, "the command opened no dialog");
    }

    QTemporaryDir dir_;
};

QTEST_MAIN(IsolatedPlayersTest)
#include "isolated_players_test.moc"
