// The moves of the current game, one line per move in the order of play
// ("Red: D3", "Green: C5"), read once when the dialog opens.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

namespace dolmaro {
struct MatchState;
}

namespace dolmaro::ui {

class ShowMovesDialog : public QDialog {
    Q_OBJECT

public:
    explicit ShowMovesDialog(QWidget* parent = nullptr);

    // Whose moves are listed; set before every showing.
    const MatchState* moveSource = nullptr;

    QListWidget* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillList();

    QPushButton* ok_;
    QListWidget* list_;
};

}  // namespace dolmaro::ui
