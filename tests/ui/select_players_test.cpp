// Choosing the players: the dialog of "Select new players" driven by clicks,
// its effect on the player table, the libraries it loads and releases, and
// the match it starts.
#include <dlfcn.h>

#include <QCheckBox>
#include <QFile>
#include <QStatusBar>

#include "ui/select_players_dialog.h"
#include "ui_test_support.h"

using namespace dolmaro;
using namespace dolmaro::ui;
using namespace dolmaro::ui::testing;

namespace {

// Whether the library is loaded in the process (without loading it).
bool Loaded(const QString& path) {
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

}  // namespace

class SelectPlayersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseTemporarySettings(dir_);
        logPath_ = UseRecorderLog(dir_);
    }

    void init() { QFile::remove(logPath_); }

    // Both "Human": a match between two persons named "Player 1" and
    // "Player 2" starts at once, its opening drawn, the timer running.
    void bothSidesHuman() {
        Program program;
        const int repaints = program.view().fullRepaintCount();
        Select(program, [](SelectPlayersDialog& dialog) {
            Click(dialog.humanBox(0));
            Click(dialog.humanBox(1));
            Click(Button(&dialog, "OK"));
        });
        const PlayerSlots& players = program.referee().players;
        for (int s = 0; s < 2; ++s) {
            QVERIFY(!players[s].IsArtificial());
        }
        QCOMPARE(players[0].name, std::string("Player 1"));
        QCOMPARE(players[1].name, std::string("Player 2"));
        QVERIFY(program.view().timerActive());
        QCOMPARE(program.view().fullRepaintCount(), repaints + 1);
        QTRY_COMPARE(program.match().roundCounter, 1);
        program.Key(Qt::Key_X);
    }

    // A library for RED, then its "Human" box: a person plays RED under the
    // library's name, the library stays loaded.
    void libraryThenHuman() {
        Program program;
        FileAnswers files;
        files.answers = {PlayerPath("recorder")};
        Select(program, [](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            QCOMPARE(dialog.playerButton(0)->text(), QStringLiteral("Recorder"));
            Click(dialog.humanBox(0));
            Click(dialog.humanBox(1));
            Click(Button(&dialog, "OK"));
        });
        QVERIFY(program.view().timerActive());
        const PlayerSlot& red = program.referee().players[0];
        QVERIFY(!red.IsArtificial());
        QCOMPARE(red.name, std::string("Recorder"));
        QCOMPARE(files.asked[0]->nameFilters(), QStringList{QStringLiteral("Player library (*.so)")});
        QVERIFY(ReadLog(logPath_).filter("InitGame").isEmpty());  // a person's side is never called
        program.Key(Qt::Key_X);
    }

    // A file that is not a player leaves the side unset without a message
    // box; the reason shows in the status bar; OK is refused until the side
    // is set or made human.
    void fileThatIsNotAPlayer_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a library") << dir_.filePath("text.so") << "text.so";
        QTest::newRow("missing export") << PlayerPath("nomakemove") << "missing export MakeMove";
        QTest::newRow("no such file") << dir_.filePath("missing.so") << "missing.so";
    }
    void fileThatIsNotAPlayer() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QFile text(dir_.filePath("text.so"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just text\n");
        text.close();

        MessageRecorder messages;
        Program program;
        FileAnswers files;
        files.answers = {path, PlayerPath("greedy")};
        const auto status = [&] { return program.frame()->statusBar()->currentMessage(); };
        Select(program, [&](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            QCOMPARE(dialog.playerButton(0)->text(), QStringLiteral("Player 1"));
            QVERIFY(messages.texts.isEmpty());
            QVERIFY2(status().contains(reason), qPrintable(status()));
            // An accepted library replaces the old problem, and so does the new match.
            Click(dialog.playerButton(1));
            QCOMPARE(status(), QStringLiteral("Greedy plays GREEN (%1)").arg(PlayerPath("greedy")));
            Click(Button(&dialog, "OK"));
            QCOMPARE(messages.texts, QStringList{QStringLiteral("Artificial players not set!")});
            QVERIFY(dialog.isVisible());
            Click(dialog.humanBox(0));
            Click(Button(&dialog, "OK"));
            QVERIFY(!dialog.isVisible());
        });
        QCOMPARE(status(), QStringLiteral("New match: Player 1 (red) against Greedy (green)"));
        QCOMPARE(program.referee().players[1].name, std::string("Greedy"));
        program.Key(Qt::Key_X);
    }

    // The same library for both sides: both slots use it, each with its own
    // instance; opening the dialog again releases both, but the library's
    // code stays mapped (a thread a bot left running goes on safely).  A new
    // library for a side releases the old one before it is loaded, and an
    // unacceptable one leaves the side unset.
    void librariesAreReleasedOnce() {
        const QString recorder = PlayerPath("recorder");
        Program program;
        FileAnswers files;
        files.answers = {recorder, recorder};
        Select(program, [](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            Click(dialog.playerButton(1));
            Click(Button(&dialog, "OK"));
        });
        program.Key(Qt::Key_X);
        const PlayerSlots& players = program.referee().players;
        QCOMPARE(players[0].player->LibraryPath(), recorder.toStdString());
        QCOMPARE(players[1].player->LibraryPath(), recorder.toStdString());
        QVERIFY(players[0].player != players[1].player);
        const std::weak_ptr<Player> chosen[] = {players[0].player, players[1].player};

        MessageRecorder messages;
        files.answers = {recorder, PlayerPath("nomakemove")};
        Select(program, [&](SelectPlayersDialog&) {
            QVERIFY(chosen[0].expired() && chosen[1].expired());
            QVERIFY(Loaded(recorder));
        });
        Select(program, [&](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            const std::weak_ptr<Player> again = players[0].player;
            QVERIFY(!again.expired());
            Click(dialog.playerButton(0));  // nomakemove replaces it
            QVERIFY(again.expired());
            QCOMPARE(dialog.playerButton(0)->text(), QStringLiteral("Recorder"));
            Click(dialog.humanBox(1));
            Click(Button(&dialog, "OK"));
            QCOMPARE(messages.texts.size(), 1);  // RED is no longer set
        });
    }

    // Cancel after choosing: the libraries and names stay in the slots; no
    // match is reset or started.
    void cancelAfterChoosing() {
        Program program;
        FileAnswers files;
        files.answers = {PlayerPath("greedy"), PlayerPath("random")};
        program.match().roundCounter = 7;  // a marker a reset would clear
        Select(program, [](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            Click(dialog.playerButton(1));
            Click(Button(&dialog, "Cancel"));
        });
        const PlayerSlots& players = program.referee().players;
        QCOMPARE(players[0].name, std::string("Greedy"));
        QCOMPARE(players[1].name, std::string("Random"));
        QVERIFY(players[0].player && players[1].player);
        QCOMPARE(program.match().roundCounter, 7);
        QVERIFY(!program.view().timerActive());
    }

    // A match between two sample players started through the dialog runs to
    // its summary; each player is told its colour twice before its first move.
    void botsPlayAMatchToItsSummary() {
        MessageRecorder messages;
        Program program;
        FileAnswers files;
        SelectRecorderAndGreedy(program, files);
        QTRY_VERIFY_WITH_TIMEOUT(!messages.texts.isEmpty() && messages.texts.last().startsWith("Match:"), 30000);
        QCOMPARE(messages.texts.size(), 3);
        QVERIFY(messages.texts.last().startsWith(QStringLiteral("Match: Recorder (")));
        QVERIFY(messages.texts.last().endsWith(QStringLiteral(") Greedy.")));
        const QStringList log = ReadLog(logPath_);
        QCOMPARE(log.mid(0, 4), QStringList({"GetPlayerInfo", "InitGame -1 1", "InitGame -1 1", "MakeMove"}));
        QVERIFY(program.referee().players[0].player);  // kept for single turns until new players are chosen
    }

    // While the dialog is open play rests (its libraries are being
    // released), and a match resumed after Cancel never calls a released
    // library: the artificial side without a player just waits.
    void playRestsWhileChoosing() {
        Program program;
        FileAnswers files;
        SelectRecorderAndGreedy(program, files);
        QTRY_VERIFY(program.match().moveHistory.size() >= 2);
        bool timerRanWhileOpen = false;
        std::size_t movesWhenOpened = 0;
        Select(program, [&](SelectPlayersDialog&) {
            timerRanWhileOpen = program.view().timerActive();
            movesWhenOpened = program.match().moveHistory.size();
            QTest::qWait(50);
            QCOMPARE(program.match().moveHistory.size(), movesWhenOpened);
        });
        QVERIFY(!timerRanWhileOpen);
        const qsizetype calls = ReadLog(logPath_).size();
        program.Key(Qt::Key_C);
        QTest::qWait(50);
        QCOMPARE(ReadLog(logPath_).size(), calls);
        QCOMPARE(program.match().moveHistory.size(), movesWhenOpened);
        program.Key(Qt::Key_X);
    }

private:
    static void Select(Program& program, const std::function<void(SelectPlayersDialog&)>& steps) {
        const bool driven = DriveDialog([&] { program.Key(Qt::Key_N, Qt::ControlModifier); },
                                        [&](QDialog& dialog) {
                                            auto* selection = qobject_cast<SelectPlayersDialog*>(&dialog);
                                            QVERIFY(selection);
                                            steps(*selection);
                                        });
        QVERIFY2(driven, "the command opened no dialog");
    }

    // Recorder for RED, Greedy for GREEN, then OK.
    static void SelectRecorderAndGreedy(Program& program, FileAnswers& files) {
        files.answers = {PlayerPath("recorder"), PlayerPath("greedy")};
        Select(program, [](SelectPlayersDialog& dialog) {
            Click(dialog.playerButton(0));
            Click(dialog.playerButton(1));
            Click(Button(&dialog, "OK"));
        });
    }

    QTemporaryDir dir_;
    QString logPath_;
};

QTEST_MAIN(SelectPlayersTest)
#include "select_players_test.moc"
