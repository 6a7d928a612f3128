/*
 * Gives a test a signed-in fake backend that hands out one fake build machine, a small project,
 * and temporary and cache folders of its own. The constructor scripts the backend's answers, then
 * gives ProjectBuildMachines a context whose sleep only records and whose clock is the fixture's.
 * Machines from newMachine get the same context, so their pauses land in the one slept list. The
 * destructor clears the shared context and puts TMPDIR back.
 */
#pragma once

#include "Core/Build/BuildLayout.h"
#include "Core/Build/ProjectSnapshot.h"
#include "Core/BuildMachines/ProjectBuildMachine.h"
#include "Core/BuildMachines/ProjectBuildMachines.h"
#include "Support/ManualBootClock.h"
#include "Support/VoskBackendFixture.h"

#include "Support/PrivateCopyModes.h"

#include "FakeBuildMachine.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <memory>
#include <vector>

namespace vosk::testing {

// Waits that end at once, each recorded, so a test sees every pause a
// machine took without taking it.
inline QCoro::Task<> recordedSleep(std::shared_ptr<std::vector<std::chrono::milliseconds>> slept,
                                   std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation)
{
    // Recorded before the cancellation check, so a pause that ends in cancellation is in the list
    // too.
    slept->push_back(duration);
    cancellation.throwIfCancelled();
    co_return;
}

// A signed-in account, the runtime service handing out instances of one
// fake build machine, and a project folder with a file and a link.
class BuildMachineFixture : public VoskBackendFixture {
protected:
    // The old TMPDIR is read in the initialiser because the body overwrites it. Members are
    // complete before the body runs, so instanceAnswer can already ask machineServer for its
    // address.
    BuildMachineFixture()
        : m_previousTemporaryFolder(qgetenv("TMPDIR"))
    {
        // The temporary folder and the cache, where a sync body could be
        // written: this test's own, so that files another test program
        // leaves are not counted.
        qputenv("TMPDIR", QFile::encodeName(m_temporaryFolder.path()));
        signIn();
        backend.setStandingAnswer("POST", "runtime/xcode-instances", instanceAnswer("xi-1"));
        backend.setStandingAnswer("PATCH", "runtime/instances/xi-1/last-used", {200, "{}"});
        backend.setStandingAnswer("DELETE", "runtime/xcode-instances/xi-1", {200, R"({"deleted":true})"});
        backend.setStandingAnswer("POST", "runtime/assets", {200, R"({"signed_upload_url":"https://up.example/a"})"});
        project.writeFile("App/main.swift", "print(1)\n");
        project.writeFile("App/App.xcodeproj/project.pbxproj", "{}");
        // The lambda holds its own shared pointer to the list, not the fixture, so recording does
        // not depend on the fixture still existing.
        context.sleep = [slept = slept](std::chrono::milliseconds duration, duzudevi::CancellationToken cancellation) {
            return recordedSleep(slept, duration, cancellation);
        };
        context.clock = clock.source();
        ProjectBuildMachines::setMachineContext(context);
    }
    ~BuildMachineFixture() override
    {
        ProjectBuildMachines::setMachineContext({});
        // qgetenv gives an empty result for both an unset and an empty variable, so either one is
        // restored as unset.
        if (m_previousTemporaryFolder.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previousTemporaryFolder);
    }

    testsupport::FakeVoskBackend::Answer instanceAnswer(const QString& id) const
    {
        // One arg call fills all three places in a single pass, so a percent sign and digit inside
        // a value are not taken for another place.
        return {200, QStringLiteral(R"({"instance_id":"%1","api_url":"%2","token":"%3"})")
                         .arg(id, machineServer.apiUrl(), testsupport::FakeBuildMachine::token)
                         .toUtf8()};
    }

    BuildLayout layout() const { return *BuildLayout::make(duzudevi::AgentScope(project.filePath("App"))); }
    ProjectSnapshot snapshot() const { return ProjectSnapshot::make(layout()); }
    std::shared_ptr<ProjectBuildMachine> newMachine() const
    {
        return std::make_shared<ProjectBuildMachine>(project.filePath("App"), context);
    }

    int syncFilesInTheTemporaryFolder() const
    {
        // Looks at the folder's top level only, hidden files included.
        return int(QDir(m_temporaryFolder.path()).entryList({QStringLiteral("tarnwick-sync-*")}, QDir::Files | QDir::Hidden).size());
    }

    int leftSyncFiles() const
    {
        // In the cache any file counts, whatever its name.
        return syncFilesInTheTemporaryFolder() + int(modesBelow(cacheFolder()).filter(QStringLiteral(" file ")).size());
    }

    QString cacheFolder() const { return m_cacheFolder.path(); }

private:
    testsupport::TemporaryFolder m_temporaryFolder;
    const QByteArray m_previousTemporaryFolder;
    testsupport::TemporaryFolder m_cacheFolder;
    // Declared after m_cacheFolder because it reads that folder's path while being built.
    testsupport::ScopedEnvironmentVariable m_cacheVariable{"XDG_CACHE_HOME", m_cacheFolder.path().toUtf8()};

protected:
    testsupport::FakeBuildMachine machineServer;
    testsupport::TemporaryFolder project;
    std::shared_ptr<std::vector<std::chrono::milliseconds>> slept = std::make_shared<std::vector<std::chrono::milliseconds>>();
    ManualBootClock clock;
    BuildMachineContext context;
};

} // namespace vosk::testing
