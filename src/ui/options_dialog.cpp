#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ui/dialog_units.h"

namespace dolmaro::ui {

namespace {

QToolButton* MakeArrowButton(QWidget* parent, Qt::ArrowType arrow) {
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return button;
}

}  // namespace

SpinArrows::SpinArrows(QWidget* parent)
    : QWidget(parent), up_(MakeArrowButton(this, Qt::UpArrow)), down_(MakeArrowButton(this, Qt::DownArrow)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(up_);
    layout->addWidget(down_);
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(+1); });
}

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogSize(this, 180, 84);
    // Controls in tab order.
    depthEdit_ = new QLineEdit(this);
    PlaceControl(depthEdit_, 89, 6, 25, 14);
    depthArrows_ = new SpinArrows(this);
    PlaceControl(depthArrows_, 115, 6, 11, 14);
    noEvalTextBox_ = new QCheckBox(QStringLiteral("No eval text"), this);
    PlaceTextControl(noEvalTextBox_, 69, 27, 55, 10);
    fourRoundsBox_ = new QCheckBox(QStringLiteral("Four rounds matches"), this);
    PlaceTextControl(fourRoundsBox_, 55, 45, 83, 10);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    PlaceTextControl(ok, 44, 63, 50, 14);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    PlaceTextControl(cancel, 101, 63, 50, 14);
    auto* depthLabel = new QLabel(QStringLiteral("Depth:"), this);
    PlaceTextControl(depthLabel, 61, 9, 23, 8);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(depthArrows_, &SpinArrows::stepped, this, &OptionsDialog::OnArrows);
    // Every change of the text, typed or set by the arrows, is read back.
    connect(depthEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { optionDepth = LeadingInteger(text); });
    // The boxes act at the moment of the click, also when the dialog is then
    // cancelled.
    connect(noEvalTextBox_, &QCheckBox::clicked, this, [this](bool checked) { optionNoEvalText = checked; });
    connect(fourRoundsBox_, &QCheckBox::clicked, this, [this](bool checked) { optionFourRounds = checked; });
}

void OptionsDialog::showEvent(QShowEvent* event) {
    depthEdit_->setText(QString::number(optionDepth));
    noEvalTextBox_->setChecked(optionNoEvalText);
    fourRoundsBox_->setChecked(optionFourRounds);
    depthEdit_->setFocus();
    depthEdit_->selectAll();
    QDialog::showEvent(event);
}

// Up raises the depth by one, down lowers it by one but never below 1; there
// is no upper limit.
void OptionsDialog::OnArrows(int delta) {
    const long long depth = static_cast<long long>(optionDepth) - delta;
    optionDepth = static_cast<std::int32_t>(std::clamp<long long>(depth, 1, std::numeric_limits<std::int32_t>::max()));
    depthEdit_->setText(QString::number(optionDepth));
}

std::int32_t OptionsDialog::LeadingInteger(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    const long long value = std::strtoll(bytes.constData(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                           std::numeric_limits<std::int32_t>::max()));
}

}  // namespace dolmaro::ui
