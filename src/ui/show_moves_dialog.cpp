#include "ui/show_moves_dialog.h"

#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

#include "referee/match_state.h"
#include "ui/dialog_units.h"

namespace dolmaro::ui {

ShowMovesDialog::ShowMovesDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogSize(this, 238, 271);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    PlaceTextControl(ok_, 181, 7, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceTextControl(cancel, 181, 26, 50, 14);
    list_ = new QListWidget(this);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceControl(list_, 7, 7, 165, 257);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ShowMovesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window system showing it again, not a new opening
    FillList();
    ok_->setFocus();
}

// The lines stay in the order of play: they are placed by position, never
// sorted.
void ShowMovesDialog::FillList() {
    list_->clear();
    if (moveSource == nullptr || moveSource->moveHistory.empty()) {
        list_->addItem(QStringLiteral("No moves made yet."));
        return;
    }
    for (const MoveRecord& record : moveSource->moveHistory) {
        const QString side = record.colour == RED ? QStringLiteral("Red: ") : QStringLiteral("Green: ");
        list_->addItem(side + QChar('A' + record.column) + QChar('1' + record.row));
    }
}

}  // namespace dolmaro::ui
