/*
 * Sets up one repository, Garden, that can be built and launched with fake developer tools, and
 * clears the process-wide state a run leaves behind. The constructor scripts the answers to the
 * scheme and build settings queries; a test then writes the app's script, may set how long the
 * build takes, and calls start(), which blocks until the run has an outcome. The launch entries,
 * bars, clock and access request store are shared by the whole process, so the destructor has to
 * reset them for the next test.
 */
#pragma once

#include "Core/AccessRequests/AccessRequestStore.h"
#include "Core/Approvals/MacApprovals.h"
#include "Core/LocalRuns/IOSBuildFolders.h"
#include "Core/LocalRuns/IOSBuildPlan.h"
#include "Core/LocalRuns/IOSLaunch.h"
#include "Core/LocalRuns/IOSRunEntries.h"
#include "Core/LocalRuns/LocalIOSRuns.h"
#include "Core/LocalRuns/LocalRuns.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Core/LocalSimulators/DeviceSetFixture.h"

#include "Support/AccessRequestStoreFixture.h"

#include "RunTask.h"
#include "ScopedEnvironmentVariable.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace vosk::tests {

// A ready Xcode whose build "makes" an app bundle the test writes, whose
// "run" program the fake simulator tool becomes at launch.
class IOSLaunchFixture : public testing::AccessRequestStoreFixture {
protected:
    IOSLaunchFixture()
    {
        AccessRequestStore::setSharedForTesting(std::move(store));
        const QString garden = environment.temp.filePath("app/UserProjects/Garden");
        repository = ScopedRepository{QStringLiteral("."), garden, garden, QStringLiteral(".")};
        key = LocalRuns::runKey(repository);
        QDir().mkpath(garden + QStringLiteral("/Garden.xcodeproj"));
        RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), garden);
        MacApprovals::allowAlways(
            MacApprovals::Grant::runCommand(QStringLiteral("xcodebuild -project Garden.xcodeproj -scheme Garden")), gardenChat);
        plan.container = QDir::cleanPath(garden) + QStringLiteral("/Garden.xcodeproj");
        plan.scheme = QStringLiteral("Garden");
        // Set before buildArguments(plan) is called below, since the settings reply is registered
        // under the exact arguments made from this plan.
        plan.derivedData = LocalIOSRuns::derivedDataFolder(LocalIOSRuns::repositoryKey(repository));
        app = devices.fake.folder.makeFolder(QStringLiteral("products/Garden.app"));
        tools().reply({"xcodebuild", "-list"}, {0, "{\"project\": {\"schemes\": [\"Garden\"]}}", {}, 0});
        // TARGET_BUILD_DIR is the app's path without its last part, so ".../products" joined with
        // WRAPPER_NAME "Garden.app" leads back to the bundle in app.
        tools().reply(LocalIOSRuns::buildArguments(plan) + QStringList{"-showBuildSettings"},
                      {0, "[{\"buildSettings\": {\"WRAPPER_NAME\": \"Garden.app\", \"TARGET_BUILD_DIR\": \""
                              + app.left(app.lastIndexOf(u'/')).toUtf8()
                              + "\", \"PRODUCT_BUNDLE_IDENTIFIER\": \"com.acme.garden\", \"EXECUTABLE_NAME\": \"Garden\"}}]",
                       {}, 0});
    }
    ~IOSLaunchFixture() override
    {
        if (const std::shared_ptr<LocalIOSRuns::RunEntry> entry = LocalIOSRuns::RunEntries::shared().entry(key)) {
            // Marked before terminate(), so whatever handles the end of the process already finds
            // the run flagged as being stopped.
            entry->isStopping = true;
            entry->process->terminate();
            LocalIOSRuns::RunEntries::shared().remove(key);
        }
        LocalIOSRuns::forgetChat(gardenChat);
        LocalIOSRuns::setLaunchClock(RunClock::boot());
        LocalRuns::shared().setBar(gardenChat, std::nullopt);
        AccessRequestStore::setSharedForTesting(nullptr);
    }

    testsupport::FakeDeveloperTools& tools() { return devices.fake.tools; }
    void writeApp(const QByteArray& script) const
    {
        QFile run(app + QStringLiteral("/run"));
        // Truncate lets a test write a second, shorter script without leaving the tail of the
        // first.
        ASSERT_TRUE(run.open(QIODevice::WriteOnly | QIODevice::Truncate));
        run.write("#!/bin/bash\n" + script);
        run.close();
        run.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The build's answer, after a sleep; one that is not set before the
    // first start succeeds at once.
    void replyToBuild(double sleepSeconds)
    {
        tools().reply({"xcodebuild"}, {0, "** BUILD SUCCEEDED **\n", {}, sleepSeconds});
        buildReplied = true;
    }
    LocalIOSRuns::Outcome start(bool restart = false, bool fromAgent = true)
    {
        // Keeps a build time the test has already chosen from being replaced by the instant
        // answer.
        if (!buildReplied)
            replyToBuild(0);
        return testsupport::runTask(LocalIOSRuns::start(repository, gardenChat, fromAgent, restart));
    }
    int builds()
    {
        const QList<QStringList> calls = tools().xcrunCalls();
        // A build is told from the other recorded tool calls by its last argument, "build".
        return int(std::count_if(calls.begin(), calls.end(), [](const QStringList& call) { return call.last() == QStringLiteral("build"); }));
    }

    tests::DeviceSetFixture devices;
    // Declared after devices, whose folder it names. Both exist before the constructor's body
    // runs, so everything there sees the temporary HOME.
    testsupport::ScopedEnvironmentVariable home{"HOME", devices.fake.folder.path().toUtf8()};
    ScopedRepository repository;
    QString key;
    QString app;
    LocalIOSRuns::BuildPlan plan;
    bool buildReplied = false;
};

} // namespace vosk::tests
