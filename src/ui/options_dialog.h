// The options: the search depth handed to every artificial player, the "No
// eval text" switch and four-round matches.  The view copies its values in,
// shows the dialog and on OK copies them back.  The dialog is kept for the
// view's life, so "Four rounds matches" shows the state it was last left in.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QToolButton;

namespace dolmaro::ui {

// An up and a down arrow without a range: each click reports a change of -1
// (up) or +1 (down), whatever was clicked before.
class SpinArrows : public QWidget {
    Q_OBJECT

public:
    explicit SpinArrows(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(int delta);

private:
    QToolButton* up_;
    QToolButton* down_;
};

class OptionsDialog : public QDialog {
    Q_OBJECT

public:
    explicit OptionsDialog(QWidget* parent = nullptr);

    std::int32_t optionDepth = 3;  // always replaced before a showing
    bool optionNoEvalText = false;
    bool optionFourRounds = false;

    QLineEdit* depthEdit() const { return depthEdit_; }
    SpinArrows* depthArrows() const { return depthArrows_; }
    QCheckBox* noEvalTextBox() const { return noEvalTextBox_; }
    QCheckBox* fourRoundsBox() const { return fourRoundsBox_; }

    // The decimal integer at the start of a text, as typed into the depth
    // edit: leading blanks skipped, an optional sign, digits up to the first
    // other character; no digit gives 0.  Values beyond 32 bits are clamped.
    static std::int32_t LeadingInteger(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnArrows(int delta);

    QLineEdit* depthEdit_;
    SpinArrows* depthArrows_;
    QCheckBox* noEvalTextBox_;
    QCheckBox* fourRoundsBox_;
};

}  // namespace dolmaro::ui
