// The recent-file list: up to ten files, newest first, kept in the user's
// settings (organisation "Local AppWizard-Generated Applications",
// application "brelko", group "Recent File List", keys File1 to File10).
#pragma once

#include <QStringList>

namespace dolmaro::ui {

class RecentFileList {
public:
    static constexpr int kSize = 10;

    void Load();
    // Puts the file at the top; the list is saved at once.
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& files() const { return files_; }

private:
    void Save() const;
    QStringList files_;
};

}  // namespace dolmaro::ui
