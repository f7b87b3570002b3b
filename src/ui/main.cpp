// The desktop program.
#include <QApplication>

#include "ui/bar_images.h"
#include "ui/brelko_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.1"));
    QApplication::setWindowIcon(dolmaro::ui::ApplicationIcon());
    dolmaro::ui::CbrelkoApp app;
    if (!app.InitInstance(QApplication::arguments())) return app.exitCode();
    return QApplication::exec();
}
