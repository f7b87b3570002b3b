#include "ui/select_players_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

#include "ui/dialog_units.h"
#include "ui/file_chooser.h"
#include "ui/message_box.h"

namespace dolmaro::ui {

namespace {

// A name shown on a button: an ampersand in it is a letter, not a mnemonic.
QString ButtonText(const std::string& name) {
    return QString::fromStdString(name).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

SelectPlayersDialog::SelectPlayersDialog(PlayerSlots& players, const PlayerOptions& options,
                                         QFileDialog& libraryDialog, QWidget* parent)
    : QDialog(parent), selection_(players, options), libraryDialog_(libraryDialog) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogSize(this, 369, 75);
    // Controls in tab order: RED's button and box, GREEN's, OK, Cancel.
    const int rows[] = {7, 28};
    for (int s = 0; s < 2; ++s) {
        playerButtons_[s] = new QPushButton(ButtonText(selection_.Slot(s).name), this);
        playerButtons_[s]->setAutoDefault(false);
        PlaceControl(playerButtons_[s], 7, rows[s], 308, 12);
        humanBoxes_[s] = new QCheckBox(QStringLiteral("Human"), this);
        humanBoxes_[s]->setChecked(!selection_.Slot(s).IsArtificial());
        PlaceTextControl(humanBoxes_[s], 324, rows[s] + 1, 38, 10);
        connect(playerButtons_[s], &QPushButton::clicked, this, [this, s] { ChooseLibrary(s); });
        connect(humanBoxes_[s], &QCheckBox::clicked, this,
                [this, s](bool checked) { selection_.SetHuman(s, checked); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    PlaceTextControl(ok, 118, 54, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    PlaceTextControl(cancel, 196, 54, 50, 14);
    connect(ok, &QPushButton::clicked, this, &SelectPlayersDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// A library that is not a player leaves the side unset without a message
// box; the reason goes out through libraryRefused for the status bar, and an
// accepted player replaces it there through libraryAccepted.
void SelectPlayersDialog::ChooseLibrary(int slot) {
    const QString path = ChooseFile(libraryDialog_);
    if (path.isEmpty()) return;
    const std::string reason = selection_.ChooseLibrary(slot, LocalFilePath(path));
    if (reason.empty()) {
        emit libraryAccepted(QStringLiteral("%1 plays %2 (%3)")
                                 .arg(QString::fromStdString(selection_.Slot(slot).name),
                                      slot == 0 ? QStringLiteral("RED") : QStringLiteral("GREEN"), path));
    } else {
        emit libraryRefused(QString::fromStdString(reason));
    }
    playerButtons_[slot]->setText(ButtonText(selection_.Slot(slot).name));
}

// The focus starts on the first tab stop, RED's player button (a dialog
// would otherwise hand it to the default button).
void SelectPlayersDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) playerButtons_[0]->setFocus(Qt::OtherFocusReason);
}

void SelectPlayersDialog::accept() {
    if (!selection_.PlayersSet()) {
        ShowMessageBox(this, QStringLiteral("Artificial players not set!"));
        return;
    }
    QDialog::accept();
}

}  // namespace dolmaro::ui
