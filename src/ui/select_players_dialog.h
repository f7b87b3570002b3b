// The choice of a person or a player library for each colour.  The dialog
// edits the view's player table in place, through a PlayerSelection; on OK
// the view starts a new match between the chosen players.
#pragma once

#include <QDialog>

#include "players/player_selection.h"

class QCheckBox;
class QFileDialog;
class QPushButton;

namespace dolmaro::ui {

class SelectPlayersDialog : public QDialog {
    Q_OBJECT

public:
    // Opening the dialog releases the artificial sides' libraries and marks
    // both sides artificial and not yet set (see PlayerSelection).
    // `libraryDialog` is the view's library file dialog, shared by both
    // player buttons.
    SelectPlayersDialog(PlayerSlots& players, const PlayerOptions& options, QFileDialog& libraryDialog,
                        QWidget* parent = nullptr);

    QPushButton* playerButton(int slot) const { return playerButtons_[slot]; }
    QCheckBox* humanBox(int slot) const { return humanBoxes_[slot]; }

public slots:
    // OK: refused with "Artificial players not set!" while an artificial side
    // has no accepted player.
    void accept() override;

signals:
    // A chosen library was not taken as a player, and why.
    void libraryRefused(const QString& reason);
    // A chosen library was taken as a player: a line for the status bar.
    void libraryAccepted(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ChooseLibrary(int slot);

    PlayerSelection selection_;
    QFileDialog& libraryDialog_;
    QPushButton* playerButtons_[2];
    QCheckBox* humanBoxes_[2];
};

}  // namespace dolmaro::ui
