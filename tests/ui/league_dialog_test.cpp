// The league dialog, driven offscreen: its table, adding players, saving and
// loading, the quiet switch, its buttons by the running flag, Escape, and the
// league played through it.
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <sstream>

#include "league/league_file.h"
#include "referee/referee.h"
#include "ui/file_chooser.h"
#include "ui/message_box.h"
#include "ui/play_league_dialog.h"
#include "ui_test_support.h"

namespace dolmaro::ui {
namespace {

QString PlayerPath(const char* name) { return QStringLiteral(DOLMARO_PLAYERS_DIR "/%1.so").arg(QLatin1String(name)); }

LeagueEntry Entry(const char* name, int won, int draw, int time) {
    LeagueEntry e;
    e.name = name;
    e.libraryPath = std::string("/nowhere/") + name + ".so";
    e.played = won + draw;
    e.won = won;
    e.draw = draw;
    e.discTotal = 10 * won;
    e.time = time;
    return e;
}

}  // namespace

class LeagueDialogTest : public QObject {
    Q_OBJECT

private:
    League league;
    PlayLeagueDialog* dialog = nullptr;
    QStringList boxes;
    QStringList chooserAnswers;  // "" cancels
    QStringList askedDialogs;

    template <typename Widget>
    Widget* Find(const char* name) {
        auto* widget = dialog->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s", name);
        return widget;
    }
    QTreeWidget* Table() { return Find<QTreeWidget>("leagueTable"); }
    QStringList Row(int row) {
        QStringList cells;
        for (int c = 0; c < Table()->columnCount(); ++c) cells << Table()->topLevelItem(row)->text(c);
        return cells;
    }
    void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
    void Show() {
        dialog->setLeague(&league);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
    }

private slots:
    void init() {
        league = League();
        boxes.clear();
        chooserAnswers.clear();
        askedDialogs.clear();
        SetMessageBoxHandler([this](const QString& text) { boxes << text; });
        SetFileChooserHandler([this](QFileDialog& fileDialog) {
            askedDialogs << fileDialog.objectName();
            return chooserAnswers.isEmpty() ? QString() : chooserAnswers.takeFirst();
        });
        dialog = new PlayLeagueDialog;
    }
    void cleanup() {
        delete dialog;
        SetMessageBoxHandler({});
        SetFileChooserHandler({});
    }

    void opensWithItsTableFocusAndDefaultButton() {
        league.quiet = true;
        league.entries = {Entry("Three and a draw", 3, 1, 59999), Entry("Minute", 0, 0, 60000),
                          Entry("Two minutes", 2, 0, 125000)};
        Show();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
        QVERIFY(qAbs(dialog->width() - 782) <= 2 && qAbs(dialog->height() - 458) <= 2);
        QCOMPARE(dialog->focusWidget(), Find<QWidget>("addPlayer"));
        QVERIFY(Find<QCheckBox>("quietLeague")->isChecked());

        const QStringList headings{"Player name", "Played", "Won", "Draw", "Lost", "All", "Points", "Time"};
        const int widths[] = {390, 45, 40, 40, 40, 40, 70, 90};
        QCOMPARE(Table()->columnCount(), 8);
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(Table()->headerItem()->text(c), headings[c]);
            QCOMPARE(Table()->columnWidth(c), widths[c]);
        }
        QCOMPARE(Table()->topLevelItemCount(), 3);
        QCOMPARE(Row(0), (QStringList{"Three and a draw", "4", "3", "1", "0", "3.5", "30", "60.00 s"}));
        QCOMPARE(Row(1).last(), QStringLiteral("1 m 0.00 s"));
        QCOMPARE(Row(2).last(), QStringLiteral("2 m 5.00 s"));

        // Tab order as the controls stand, from "Add player" to "Close league".
        const char* chain[] = {"addPlayer",   "removePlayer",  "loadLeague",  "saveLeague",
                               "quietLeague", "playNextMatch", "leagueTable", "closeLeague"};
        for (int i = 0; i + 1 < 8; ++i) {
            QCOMPARE(dialog->focusWidget(), Find<QWidget>(chain[i]));
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(dialog->focusWidget(), Find<QWidget>(chain[7]));

        auto* library = Find<QFileDialog>("libraryFileDialog");
        auto* save = Find<QFileDialog>("leagueSaveFileDialog");
        QCOMPARE(library->nameFilters(), QStringList{"Player library (*.so)"});
        QCOMPARE(Find<QFileDialog>("leagueOpenFileDialog")->nameFilters(), QStringList{"League (*.league)"});
        QCOMPARE(save->nameFilters(), QStringList{"League (*.league)"});
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(save->defaultSuffix(), QStringLiteral("league"));
        QVERIFY(!save->testOption(QFileDialog::DontConfirmOverwrite));

        // Away from the push buttons, Enter presses "Play next match".
        Table()->setFocus();
        QVERIFY(Find<QPushButton>("playNextMatch")->isDefault());
        QTest::keyClick(Table(), Qt::Key_Return);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(league.running);
    }

    void addsPlayersWhileNotRunningAndSaysWhyNotOtherwise() {
        Show();
        QSignalSpy status(dialog, &PlayLeagueDialog::statusMessage);
        chooserAnswers = {PlayerPath("greedy"),     PlayerPath("greedy"), PlayerPath("noname"),
                          PlayerPath("nomakemove"), PlayerPath("absent"), QString()};
        for (int i = 0; i < 6; ++i) Click("addPlayer");
        QCOMPARE(askedDialogs, QStringList(6, QStringLiteral("libraryFileDialog")));
        QCOMPARE(league.entries.size(), std::size_t{3});
        QCOMPARE(Table()->topLevelItemCount(), 3);
        QCOMPARE(Row(0), (QStringList{"Greedy", "0", "0", "0", "0", "0.0", "0", "0.00 s"}));
        QCOMPARE(Row(1).first(), QStringLiteral("Greedy"));
        QCOMPARE(Row(2).first(), QString());
        QCOMPARE(league.entries[0].libraryPath, PlayerPath("greedy").toStdString());
        QVERIFY(league.entries[2].IsPlayable());
        QVERIFY(boxes.isEmpty());
        // Each added player replaces an old problem in the status bar.
        QCOMPARE(status.count(), 5);
        QCOMPARE(status[0][0].toString(), QStringLiteral("Player added: Greedy"));
        QCOMPARE(status[2][0].toString(), QStringLiteral("Player added: "));
        QVERIFY(status[3][0].toString().contains(QStringLiteral("MakeMove")));
        QVERIFY(status[4][0].toString().contains(QStringLiteral("absent.so")));

        league.running = true;
        chooserAnswers = {PlayerPath("greedy")};
        Click("addPlayer");
        QCOMPARE(askedDialogs.size(), 6);
        QCOMPARE(league.entries.size(), std::size_t{3});
    }

    void removeAndCloseAnswerNotImplementedUnlessRunning() {
        Show();
        Click("removePlayer");
        Click("closeLeague");
        QCOMPARE(boxes, (QStringList{"Not implemented!", "Not implemented!"}));
        QVERIFY(dialog->isVisible());

        league.running = true;
        Click("removePlayer");
        QCOMPARE(boxes.size(), 2);
        Click("closeLeague");
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void savesAndLoadsTheLeague() {
        QTemporaryDir folder;
        league.entries = {Entry("Alpha", 2, 0, 1534), Entry("Beta", 0, 1, 2210)};
        league.firstIndex = 1;
        league.secondIndex = 2;
        Show();
        const QString saved = folder.filePath(QStringLiteral("saved.league"));
        chooserAnswers = {saved};
        Click("saveLeague");
        QCOMPARE(askedDialogs, QStringList{"leagueSaveFileDialog"});
        std::ostringstream expected;
        WriteLeague(expected, league);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), expected.str());

        // Loading replaces the table; each library that cannot be loaded has
        // its box, in entry order; the check box follows the quiet flag read.
        league.entries.clear();
        league.quiet = false;
        Click("quietLeague");
        QVERIFY(league.quiet);
        const QString running = folder.filePath(QStringLiteral("running.league"));
        QFile edited(running);
        QVERIFY(edited.open(QIODevice::WriteOnly));
        edited.write(QByteArray(expected.str().data(), qsizetype(expected.str().size()))
                         .replace("2\r\n1\r\n2\r\n0\r\n0\r\n0\r\n", "2\r\n1\r\n2\r\n0\r\n1\r\n0\r\n"));
        edited.close();
        chooserAnswers = {running};
        Click("loadLeague");
        QCOMPARE(boxes, (QStringList{"Library /nowhere/Alpha.so could not be loaded!",
                                     "Library /nowhere/Beta.so could not be loaded!"}));
        QCOMPARE(Table()->topLevelItemCount(), 2);
        QCOMPARE(Row(1), (QStringList{"Beta", "1", "0", "1", "0", "0.5", "0", "2.21 s"}));
        QVERIFY(!league.quiet);
        QVERIFY(!Find<QCheckBox>("quietLeague")->isChecked());
        QVERIFY(league.running);

        chooserAnswers = {QString()};
        Click("loadLeague");
        QCOMPARE(league.entries.size(), std::size_t{2});  // a cancelled file dialog does nothing
    }

    // A file that cannot be read or is not a league file changes nothing, and
    // the status bar says why.
    void keepsTheLeagueWhenTheFileIsNoLeague() {
        QTemporaryDir folder;
        const QString position = testing::WriteFile(folder, QStringLiteral("opening.position"), "-1\n0 0 0 0\n");
        league.entries = {Entry("Alpha", 2, 0, 1534)};
        league.running = true;
        Show();
        const QStringList before = Row(0);
        QSignalSpy status(dialog, &PlayLeagueDialog::statusMessage);
        const QString cases[] = {folder.filePath(QStringLiteral("absent.league")), folder.path(), position};
        for (const QString& path : cases) {
            chooserAnswers = {path};
            Click("loadLeague");
            QCOMPARE(league.entries.size(), std::size_t{1});
            QVERIFY(league.running);
            QCOMPARE(Table()->topLevelItemCount(), 1);
            QCOMPARE(Row(0), before);
            QVERIFY(!status.isEmpty());
            const QString message = status.takeLast().at(0).toString();
            QVERIFY2(message.startsWith(QStringLiteral("League file %1 not loaded: ").arg(path)), qPrintable(message));
        }
        QVERIFY(boxes.isEmpty());
    }

    void playNextMatchStartsOverOnlyWhenNotRunning() {
        for (bool running : {false, true}) {
            league.firstIndex = 2;
            league.secondIndex = 3;
            league.finished = true;
            league.running = running;
            Show();
            QSignalSpy status(dialog, &PlayLeagueDialog::statusMessage);
            Click("playNextMatch");
            QVERIFY(!dialog->isVisible());
            QCOMPARE(dialog->result(), int(QDialog::Accepted));
            QCOMPARE(status.size(), 1);  // the status bar's old problem goes
            QCOMPARE(status[0][0].toString(), QString());
            QCOMPARE(league.firstIndex, running ? 2 : 0);
            QCOMPARE(league.secondIndex, running ? 3 : 0);
            QCOMPARE(league.finished, running);
            QVERIFY(league.running);
        }
    }

    // A player whose library path a league file could not keep: the league
    // is neither played nor saved, and the status bar says why.
    void refusesALibraryPathTheFileCannotKeep() {
        QTemporaryDir folder;
        league.entries = {Entry("Alpha", 0, 0, 0), Entry("Beta", 0, 0, 0)};
        league.entries[1].libraryPath = "/nowhere/" + std::string(300, 'b') + ".so";
        Show();
        QSignalSpy status(dialog, &PlayLeagueDialog::statusMessage);
        Click("playNextMatch");
        QVERIFY(dialog->isVisible());
        QVERIFY(!league.running);
        QCOMPARE(status.size(), 1);
        QVERIFY(status.takeFirst().at(0).toString().startsWith(QStringLiteral("League not played: player 'Beta': ")));

        const QString saved = folder.filePath(QStringLiteral("saved.league"));
        chooserAnswers = {saved};
        Click("saveLeague");
        QVERIFY(!QFile::exists(saved));
        QCOMPARE(status.size(), 1);
        QVERIFY(status.takeFirst().at(0).toString().contains(QStringLiteral("a league file keeps at most 299")));
    }

    void escapeAndTheCloseBoxCancel() {
        Show();
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        Show();
        dialog->close();
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!league.running);
    }

    // The league played through the dialog: "Play next match" in the
    // command's dialog, then Escape in the dialog between matches.
    void playsALeagueThroughTheDialog() {
        struct Host : HeadlessHost {
            PlayLeagueDialog* dialog;
            League* league;
            int showings = 0;
            std::function<void()> inside;
            bool ShowLeagueDialog() override {
                ++showings;
                dialog->setLeague(league);
                QTimer::singleShot(0, dialog, inside);
                return dialog->exec() == QDialog::Accepted;
            }
        } host;
        Referee referee(host);
        host.dialog = dialog;
        host.league = &referee.league;
        // Three players added in the command's dialog, then "Play next match".
        chooserAnswers = {PlayerPath("greedy"), PlayerPath("random"), PlayerPath("alphabeta")};
        host.inside = [&] {
            for (int i = 0; i < 3; ++i) Click("addPlayer");
            Click("playNextMatch");
        };
        referee.PlayLeagueCommand();
        QCOMPARE(host.showings, 1);
        QVERIFY(referee.league.running);
        QVERIFY(host.timerRunning);
        QCOMPARE(referee.players[1].name, std::string("Random"));

        QString playedAfterMatchOne;
        host.inside = [&] {
            playedAfterMatchOne = Table()->topLevelItem(0)->text(1);
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        for (int i = 0; i < 100000 && host.timerRunning; ++i) referee.TimerTick();
        QCOMPARE(host.showings, 2);
        QCOMPARE(playedAfterMatchOne, QStringLiteral("2"));
        QVERIFY(!referee.league.running);
        QVERIFY(referee.league.entries.empty());
        QVERIFY(!referee.league.finished);
    }
};

}  // namespace dolmaro::ui

QTEST_MAIN(dolmaro::ui::LeagueDialogTest)
#include "league_dialog_test.moc"
