// The About box: the application icon, "brelko Version 1.0" and OK.
#pragma once

#include <QDialog>

namespace dolmaro::ui {

class AboutDialog : public QDialog {
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace dolmaro::ui
