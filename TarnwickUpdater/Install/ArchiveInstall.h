#pragma once

#include "Foundation/UpdateFailure.h"
#include "Install/UserInstall.h"

#include <QObject>

#include <functional>
#include <optional>

namespace tarnwick::updater {

// Puts a verified archive (a .tar.gz of a whole install) in place of the
// install: unpacks it in the work folder beside the install, checks that it
// is an install of the program (the marker, the program, executable), then
// swaps the folders by rename. Before the swap the install is untouched;
// after it, the old install lies in the work folder. Main thread; the
// unpacking runs in a process of its own.
class ArchiveInstall : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<UpdateFailure>)>;

    ArchiveInstall(InstallLocation location, QString archivePath, QString workFolder, QObject* parent = nullptr);

    // Reports once, on this thread.
    void start(Done done);

private:
    void unpacked(int exitCode, const QString& errors);
    std::optional<UpdateFailure> swapIn();

    InstallLocation m_location;
    QString m_archivePath;
    QString m_unpackFolder;
    Done m_done;
};

} // namespace tarnwick::updater
