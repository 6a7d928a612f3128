#pragma once

#include "Configuration/Vidiv.h"
#include "Core/ProjectIcons/ProjectIconStore.h"

#include "CapturingLogger.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QString>
#include <QThreadPool>
#include <memory>

namespace vosk::tests {

// The library configured for one test: its folders in a temporary folder, a
// capturing logger, and project folders made under "projects".
class ScopedProjectsEnvironment {
public:
    explicit ScopedProjectsEnvironment(bool projectsAnywhere = false)
    {
        duzudevi::Vidiv::configure(logger, temp.filePath("app"), temp.filePath("app/UserProjects"),
                                   temp.filePath("app/ZRMeta"), temp.filePath("app/ZRChats"), projectsAnywhere);
    }
    ~ScopedProjectsEnvironment()
    {
        // The icon store's worker reads project folders through the library.
        ProjectIconStore::endSharedWork();
        // So do the reads that the test's queued announcements start (a
        // roadmap model reloads on a store change): hear them now and let
        // their background work end while the folders are still there.
        QCoreApplication::sendPostedEvents();
        QThreadPool::globalInstance()->waitForDone(testsupport::hangLimitInMilliseconds);
        duzudevi::Vidiv::resetForTesting();
    }

    ScopedProjectsEnvironment(const ScopedProjectsEnvironment&) = delete;
    ScopedProjectsEnvironment& operator=(const ScopedProjectsEnvironment&) = delete;

    QString projectFolder(const QString& name) const { return temp.makeFolder("projects/" + name); }
    QString stateFolder(const QString& projectName) const { return temp.filePath("app/ZRMeta/" + projectName); }

    testsupport::TemporaryFolder temp;
    std::shared_ptr<testsupport::CapturingLogger> logger = std::make_shared<testsupport::CapturingLogger>();
};

} // namespace vosk::tests
