#include "ui/about_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "ui/bar_images.h"
#include "ui/dialog_units.h"

namespace dolmaro::ui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About brelko"));
    SetDialogSize(this, 235, 55);
    auto* icon = new QLabel(this);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    icon->setGeometry(DialogUnitsX(11), DialogUnitsY(17), 32, 32);
    auto* text = new QLabel(QStringLiteral("brelko Version 1.0"), this);
    PlaceTextControl(text, 40, 10, 119, 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    PlaceTextControl(ok, 178, 7, 50, 16);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace dolmaro::ui
