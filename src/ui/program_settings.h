// The program's settings store.
#pragma once

#include <QSettings>

namespace dolmaro::ui {

inline QSettings ProgramSettings() {
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"), QStringLiteral("brelko"));
}

}  // namespace dolmaro::ui
