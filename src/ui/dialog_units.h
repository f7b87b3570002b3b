// Dialogs are laid out from their templates' dialog units, converted at 1.5
// pixels per horizontal and 1.6 pixels per vertical unit.
#pragma once

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace dolmaro::ui {

inline int DialogUnitsX(int units) { return static_cast<int>(std::lround(units * 1.5)); }
inline int DialogUnitsY(int units) { return static_cast<int>(std::lround(units * 1.6)); }

inline void PlaceControl(QWidget* control, int x, int y, int width, int height) {
    control->setGeometry(DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(width), DialogUnitsY(height));
}

// A button, box or label whose text needs more room than its template gives
// (fonts differ between platforms) is widened to fit its text.
inline void PlaceTextControl(QWidget* control, int x, int y, int width, int height) {
    const int pixelWidth = std::max(DialogUnitsX(width), control->sizeHint().width());
    control->setGeometry(DialogUnitsX(x), DialogUnitsY(y), pixelWidth, DialogUnitsY(height));
}

inline void SetDialogSize(QWidget* dialog, int width, int height) {
    dialog->setFixedSize(DialogUnitsX(width), DialogUnitsY(height));
}

}  // namespace dolmaro::ui
