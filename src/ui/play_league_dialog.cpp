#include "ui/play_league_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <iostream>

#include "league/league.h"
#include "league/league_file.h"
#include "league/league_table.h"
#include "ui/dialog_units.h"
#include "ui/file_chooser.h"
#include "ui/message_box.h"

namespace dolmaro::ui {

namespace {

constexpr int kColumnWidths[kLeagueTableColumns] = {390, 45, 40, 40, 40, 40, 70, 90};

QString Text(const std::string& text) { return QString::fromLocal8Bit(text.data(), qsizetype(text.size())); }

// A button placed by its template's dialog units.
QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, int x, int y, int width, int height) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    PlaceTextControl(button, x, y, width, height);
    return button;
}

// A file dialog kept for the dialog's life, named for the tests.
std::unique_ptr<QFileDialog> MakeNamedFileDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode,
                                                 const char* filter, const char* suffix) {
    auto dialog = MakeFileDialog(parent, QString::fromLatin1(filter), QString::fromLatin1(suffix), mode);
    dialog->setObjectName(QString::fromLatin1(name));
    return dialog;
}

}  // namespace

struct PlayLeagueDialog::Controls {
    QPushButton* addPlayer;
    QPushButton* removePlayer;
    QPushButton* loadLeague;
    QPushButton* saveLeague;
    QCheckBox* quietLeague;
    QPushButton* playNextMatch;
    QTreeWidget* table;
    QPushButton* closeLeague;
    // Kept for the dialog's life, so that each remembers its last folder and file.
    std::unique_ptr<QFileDialog> libraryDialog;
    std::unique_ptr<QFileDialog> leagueOpenDialog;
    std::unique_ptr<QFileDialog> leagueSaveDialog;
};

PlayLeagueDialog::PlayLeagueDialog(QWidget* parent) : QDialog(parent), controls_(new Controls) {
    setWindowTitle(QStringLiteral("Dialog"));
    SetDialogSize(this, 521, 286);
    Controls& c = *controls_;
    // In the order of the tab chain.
    c.addPlayer = MakeButton(this, "addPlayer", "Add player", 7, 265, 50, 14);
    c.removePlayer = MakeButton(this, "removePlayer", "Remove player", 69, 265, 58, 14);
    c.loadLeague = MakeButton(this, "loadLeague", "Load league", 140, 265, 50, 14);
    c.saveLeague = MakeButton(this, "saveLeague", "Save league", 197, 265, 50, 14);
    c.quietLeague = new QCheckBox(QStringLiteral("Quiet league"), this);
    c.quietLeague->setObjectName(QStringLiteral("quietLeague"));
    PlaceTextControl(c.quietLeague, 263, 267, 57, 10);
    c.playNextMatch = MakeButton(this, "playNextMatch", "Play next match", 333, 265, 125, 14);
    c.playNextMatch->setDefault(true);
    c.table = new QTreeWidget(this);
    c.table->setObjectName(QStringLiteral("leagueTable"));
    PlaceControl(c.table, 7, 7, 507, 251);
    c.closeLeague = MakeButton(this, "closeLeague", "Close league", 464, 265, 50, 14);
    QWidget* const chain[] = {c.addPlayer, c.removePlayer, c.loadLeague, c.saveLeague,
                              c.quietLeague, c.playNextMatch, c.table, c.closeLeague};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        QWidget::setTabOrder(chain[i], chain[i + 1]);
    }

    // A report list: eight left-aligned columns, single selection, no sorting.
    c.table->setColumnCount(kLeagueTableColumns);
    QStringList headings;
    for (const char* heading : kLeagueTableHeadings) headings << QString::fromLatin1(heading);
    c.table->setHeaderLabels(headings);
    c.table->header()->setStretchLastSection(false);
    c.table->header()->setSectionsMovable(false);
    c.table->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < kLeagueTableColumns; ++column) c.table->setColumnWidth(column, kColumnWidths[column]);
    c.table->setRootIsDecorated(false);
    c.table->setItemsExpandable(false);
    c.table->setUniformRowHeights(true);
    c.table->setSortingEnabled(false);
    c.table->setSelectionMode(QAbstractItemView::SingleSelection);
    c.table->setAllColumnsShowFocus(true);

    c.libraryDialog = MakeNamedFileDialog(this, "libraryFileDialog", QFileDialog::AcceptOpen, "Player library (*.so)", "so");
    c.leagueOpenDialog =
        MakeNamedFileDialog(this, "leagueOpenFileDialog", QFileDialog::AcceptOpen, "League (*.league)", "league");
    c.leagueSaveDialog =
        MakeNamedFileDialog(this, "leagueSaveFileDialog", QFileDialog::AcceptSave, "League (*.league)", "league");

    connect(c.addPlayer, &QPushButton::clicked, this, &PlayLeagueDialog::AddPlayer);
    connect(c.removePlayer, &QPushButton::clicked, this, &PlayLeagueDialog::RemovePlayer);
    connect(c.loadLeague, &QPushButton::clicked, this, &PlayLeagueDialog::LoadLeague);
    connect(c.saveLeague, &QPushButton::clicked, this, &PlayLeagueDialog::SaveLeague);
    connect(c.quietLeague, &QCheckBox::clicked, this, [this](bool checked) {
        if (league_) league_->quiet = checked;
    });
    connect(c.playNextMatch, &QPushButton::clicked, this, &PlayLeagueDialog::PlayNextMatch);
    connect(c.closeLeague, &QPushButton::clicked, this, &PlayLeagueDialog::CloseLeague);
}

PlayLeagueDialog::~PlayLeagueDialog() { delete controls_; }

void PlayLeagueDialog::setLeague(League* league) { league_ = league; }

bool PlayLeagueDialog::Running() const { return league_ && league_->running; }

void PlayLeagueDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;  // the window system showing it again, not a new showing
    controls_->quietLeague->setChecked(league_ && league_->quiet);
    FillLeagueTable(true);
    controls_->addPlayer->setFocus(Qt::OtherFocusReason);
}

void PlayLeagueDialog::FillLeagueTable(bool rebuild) {
    QTreeWidget& table = *controls_->table;
    if (rebuild) table.clear();
    const int count = league_ ? static_cast<int>(league_->entries.size()) : 0;
    // Rows that are missing are added (and rows beyond the list removed), so
    // the table never shows fewer or more rows than there are entries.
    while (table.topLevelItemCount() > count) delete table.takeTopLevelItem(table.topLevelItemCount() - 1);
    while (table.topLevelItemCount() < count) {
        const LeagueEntry& entry = league_->entries[static_cast<std::size_t>(table.topLevelItemCount())];
        table.addTopLevelItem(new QTreeWidgetItem(QStringList{Text(entry.name)}));
    }
    for (int row = 0; row < count; ++row) {
        const auto cells = LeagueTableRow(league_->entries[static_cast<std::size_t>(row)]);
        QTreeWidgetItem* item = table.topLevelItem(row);
        for (int column = 1; column < kLeagueTableColumns; ++column) item->setText(column, Text(cells[column]));
    }
}

// Adds a player from a library while the league is not running.  A library
// that cannot be loaded or is not a player is not added; no box says so, but
// the reason goes to the status bar and to standard error.
void PlayLeagueDialog::AddPlayer() {
    if (!league_ || Running()) return;
    const QString path = ChooseFile(*controls_->libraryDialog);
    if (path.isEmpty()) return;
    std::string error;
    std::optional<LeagueEntry> entry = MakeLeagueEntry(LocalFilePath(path), playerOptions_, &error);
    if (!entry) {
        std::cerr << "Player not added: " << error << '\n';
        emit statusMessage(QStringLiteral("Player not added: ") + Text(error));
        return;
    }
    emit statusMessage(QStringLiteral("Player added: ") + Text(entry->name));
    league_->entries.push_back(std::move(*entry));
    controls_->table->addTopLevelItem(new QTreeWidgetItem(QStringList{Text(league_->entries.back().name)}));
    FillLeagueTable(false);
}

void PlayLeagueDialog::RemovePlayer() {
    if (!Running()) ShowMessageBox(this, QStringLiteral("Not implemented!"));
}

// Reads a league file; every library that cannot be loaded gets a box of its
// own, then the table is rebuilt.  The check box follows the quiet flag that
// was read, so that it always shows the flag it sets.  A file that cannot be
// read or is not a league file changes nothing; the status bar says why.
void PlayLeagueDialog::LoadLeague() {
    if (!league_) return;
    const QString path = ChooseFile(*controls_->leagueOpenDialog);
    if (path.isEmpty()) return;
    const LeagueFileResult result = LoadLeagueFile(LocalFilePath(path), *league_, playerOptions_);
    if (!result.isLeague) {
        emit statusMessage(QStringLiteral("League file %1 not loaded: %2").arg(path, Text(result.problem)));
        return;
    }
    for (const std::string& message : result.unloadedLibraries) ShowMessageBox(this, Text(message));
    if (!result.complete) emit statusMessage(QStringLiteral("League file %1: %2").arg(path, Text(result.problem)));
    FillLeagueTable(true);
    controls_->quietLeague->setChecked(league_->quiet);
}

void PlayLeagueDialog::SaveLeague() {
    if (!league_) return;
    const QString path = ChooseFile(*controls_->leagueSaveDialog);
    if (path.isEmpty()) return;
    std::string reason;
    if (!WriteLeagueFile(LocalFilePath(path), *league_, &reason)) {
        emit statusMessage(QStringLiteral("League file %1 could not be written: %2").arg(path, Text(reason)));
    }
}

// A league whose file could not keep a player's library path is not played.
void PlayLeagueDialog::PlayNextMatch() {
    if (std::string problem; league_ && !LeaguePathsFit(*league_, &problem)) {
        emit statusMessage(QStringLiteral("League not played: ") + Text(problem));
        return;
    }
    if (league_ && !league_->running) league_->StartOver();
    emit statusMessage(QString());  // an old problem is no longer news
    accept();
}

void PlayLeagueDialog::CloseLeague() {
    if (Running()) {
        reject();
    } else {
        ShowMessageBox(this, QStringLiteral("Not implemented!"));
    }
}

}  // namespace dolmaro::ui
