#include "ui/recent_files.h"

#include <QFileInfo>
#include <QSettings>

#include "ui/program_settings.h"

namespace dolmaro::ui {

namespace {

const QString kGroup = QStringLiteral("Recent File List");

QString Key(int number) { return QStringLiteral("File%1").arg(number); }

}  // namespace

void RecentFileList::Load() {
    QSettings settings = ProgramSettings();
    settings.beginGroup(kGroup);
    files_.clear();
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings.value(Key(i)).toString();
        if (!path.isEmpty()) files_.append(path);
    }
}

void RecentFileList::Add(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    files_.removeAll(full);
    files_.prepend(full);
    while (files_.size() > kSize) files_.removeLast();
    Save();
}

void RecentFileList::Remove(const QString& path) {
    files_.removeAll(path);
    Save();
}

void RecentFileList::Save() const {
    QSettings settings = ProgramSettings();
    settings.beginGroup(kGroup);
    for (int i = 1; i <= kSize; ++i) {
        if (i <= files_.size()) {
            settings.setValue(Key(i), files_[i - 1]);
        } else {
            settings.remove(Key(i));
        }
    }
}

}  // namespace dolmaro::ui
