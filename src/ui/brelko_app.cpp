#include "ui/brelko_app.h"

#include <QDir>
#include <QFile>
#include <iostream>

#include "ui/about_dialog.h"
#include "ui/brelko_view.h"
#include "ui/main_frame.h"
#include "ui/message_box.h"
#include "ui/player_settings.h"

namespace dolmaro::ui {

namespace {

// The first argument after the program's name that is not an option.
QString FileArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-'))) return arguments[i];
    }
    return QString();
}

QString Usage() {
    return QStringLiteral(
               "usage: dolmaro [OPTIONS] [FILE]\n"
               "The desktop referee for player libraries.  FILE names the document.\n"
               "  -h, --help              this text\n") +
           PlayerArgumentsUsage();
}

}  // namespace

CbrelkoApp::CbrelkoApp() = default;

CbrelkoApp::~CbrelkoApp() = default;

bool CbrelkoApp::InitInstance(const QStringList& arguments) {
    PlayerSettings playerSettings = LoadPlayerSettings();
    const PlayerArguments parsed = ApplyPlayerArguments(arguments, playerSettings);
    if (!parsed.error.isEmpty()) {
        std::cerr << "dolmaro: " << parsed.error.toStdString() << " (dolmaro --help lists the options)\n";
        exitCode_ = 2;
        return false;
    }
    if (parsed.rest.contains(QStringLiteral("--help")) || parsed.rest.contains(QStringLiteral("-h"))) {
        std::cout << Usage().toStdString();
        exitCode_ = 0;
        return false;
    }
    if (parsed.changed) SavePlayerSettings(playerSettings);
    recentFiles_.Load();
    frame_ = std::make_unique<CMainFrame>();
    frame_->SetRecentFiles(recentFiles_.files());
    connect(frame_.get(), &CMainFrame::aboutRequested, this, &CbrelkoApp::OnAppAbout);
    connect(frame_.get(), &CMainFrame::recentFileChosen, this, &CbrelkoApp::OpenDocumentFile);
    frame_->view()->SetPlayerSettings(playerSettings);

    const QString file = FileArgument(parsed.rest);
    if (file.isEmpty()) {
        document_.OnNewDocument();
    } else if (!OpenDocumentFile(file)) {
        return false;
    }
    frame_->show();
    return true;
}

bool CbrelkoApp::OpenDocumentFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("%1\nThe file could not be opened: %2.")
                                 .arg(QDir::toNativeSeparators(path), file.errorString());
        std::cerr << text.toStdString() << '\n';
        ShowMessageBox(frame_.get(), text);
        recentFiles_.Remove(path);
        frame_->SetRecentFiles(recentFiles_.files());
        return false;
    }
    document_.SetPathName(path);
    frame_->SetDocumentTitle(document_.title());
    recentFiles_.Add(path);
    frame_->SetRecentFiles(recentFiles_.files());
    return true;
}

void CbrelkoApp::OnAppAbout() {
    AboutDialog about(frame_.get());
    about.exec();
}

}  // namespace dolmaro::ui
