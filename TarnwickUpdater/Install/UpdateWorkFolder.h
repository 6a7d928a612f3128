#pragma once

#include "Install/UserInstall.h"

#include <QString>

#include <functional>
#include <memory>

namespace tarnwick::updater {

// The folder beside an install, on its file system, that holds one update's
// download and unpacked files, and after the swap the old install:
// "<install>.update-XXXXXX", holding the file ".tarnwick-update-work". The
// object holds a lock on the folder for its life and removes the folder when
// it ends. A process killed meanwhile leaves the folder; the next launch or
// check removes it (`removeLeftBehind`), and nothing else. Main thread.
class UpdateWorkFolder {
public:
    static inline const QString marker = QStringLiteral(".tarnwick-update-work");

    // None when the folder could not be made.
    static std::shared_ptr<UpdateWorkFolder> make(const InstallLocation& location);
    ~UpdateWorkFolder();
    UpdateWorkFolder(const UpdateWorkFolder&) = delete;
    UpdateWorkFolder& operator=(const UpdateWorkFolder&) = delete;

    const QString& path() const { return m_path; }

    // Removes the work folders beside the install that no process holds:
    // those holding the marker, those as the updater left them before it
    // wrote one (only "update.tar.gz" and "unpacked" inside), and empty ones,
    // each a folder of this user under exactly that name. Links are removed,
    // never followed; a folder of any other name or content stays. Gives how
    // many it removed.
    static int removeLeftBehind(const InstallLocation& location);

    // Called at each step of making and removing a folder (the tests kill the
    // process there); none by default.
    static void setStepHookForTesting(std::function<void()> hook);

private:
    UpdateWorkFolder(QString path, int lock);

    QString m_path;
    int m_lock;
};

} // namespace tarnwick::updater
