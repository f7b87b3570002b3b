// The league dialog: the table of the league's entries, adding players,
// loading and saving league files, the quiet switch, and starting or
// continuing the league.
#pragma once

#include <QDialog>

#include "players/player_loader.h"

namespace dolmaro {
class League;
}

namespace dolmaro::ui {

class PlayLeagueDialog : public QDialog {
    Q_OBJECT

public:
    explicit PlayLeagueDialog(QWidget* parent = nullptr);
    ~PlayLeagueDialog() override;

    // The league the dialog shows and changes; set before every showing.
    void setLeague(League* league);
    // How the players added or loaded are run.
    void setPlayerOptions(const PlayerOptions& options) { playerOptions_ = options; }

    // Writes the entries into the table: with `rebuild`, all rows anew.
    void FillLeagueTable(bool rebuild);

signals:
    // Why a library was not added (for the main window's status bar).
    void statusMessage(const QString& text);

protected:
    // Each showing sets the check box from the quiet flag, rebuilds the
    // table and puts the focus on "Add player".
    void showEvent(QShowEvent* event) override;

private:
    void AddPlayer();
    void RemovePlayer();
    void LoadLeague();
    void SaveLeague();
    void PlayNextMatch();
    void CloseLeague();
    bool Running() const;

    struct Controls;
    Controls* controls_;
    League* league_ = nullptr;
    PlayerOptions playerOptions_;
};

}  // namespace dolmaro::ui
