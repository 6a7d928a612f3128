/*
 * Drives a ProjectBuildMachine against a fake machine server and a fake backend, and checks both
 * the requests that arrive and the outcome the caller gets. A test queues answers on the fakes, or
 * relies on their default ones, then syncs so that the machine has an instance, and only then
 * starts a job or picks an Xcode. Trouble reaches the caller in two ways: as a BuildJobOutcome
 * with a reason why nothing ran, or as a thrown InstanceProviderError. Deletions and cancels may
 * arrive after the call has returned, so they are waited for instead of being read at once.
 */
#include "Core/BuildMachines/BuildMachineSync.h"
#include "Core/BuildMachines/InstanceProviderError.h"
#include "Foundation/Paths.h"
#include "Json/JsonText.h"
#include "Support/BuildMachineFixture.h"

#include <QFile>

#include <unistd.h>

namespace vosk {
namespace {

using duzudevi::Json;
using testing::errorOf;
using testsupport::FakeBuildMachine;
using testsupport::runTask;
using namespace std::chrono_literals;

// In these tests an empty optional from a sync or an Xcode selection means success, so
// EXPECT_FALSE(sync(machine)) asserts that the sync went through. A filled one holds the outcome
// that explains the refusal.
class BuildMachineProtocolTests : public testing::BuildMachineFixture {
protected:
    // The snapshot is taken anew at each call, so a file written between two calls shows up as
    // changed in the second.
    std::optional<BuildJobOutcome> sync(const std::shared_ptr<ProjectBuildMachine>& machine)
    {
        return runTask(machine->syncProject(snapshot(), {}, {}));
    }
    // Runs a job to its end, including any reconnects of its event stream. The machine needs an
    // instance from an earlier sync, or startExec throws.
    BuildJobOutcome run(const std::shared_ptr<ProjectBuildMachine>& machine, duzudevi::CancellationToken cancellation = {})
    {
        return runTask(machine->startExec(Json{{"command", "run"}, {"commandLine", "ls"}}, cancellation));
    }
};

TEST_F(BuildMachineProtocolTests, ASyncSendsTheManifestAndThenOnlyWhatChanged)
{
    // The link target is relative to the App folder, and the manifest must repeat it as it stands
    // and not resolve it to a full path.
    ASSERT_EQ(::symlink("main.swift", QFile::encodeName(project.filePath("App/current.swift")).constData()), 0);
    const auto machine = newMachine();
    EXPECT_FALSE(sync(machine));
    ASSERT_TRUE(machine->instance());
    EXPECT_EQ(machine->instance()->instanceId, "xi-1");
    EXPECT_EQ(machine->instanceAccountID(), QString("7"));

    ASSERT_EQ(machineServer.syncs().size(), 1);
    const testsupport::HttpRequest first = machineServer.syncs()[0];
    EXPECT_EQ(first.header("content-type"), "application/octet-stream");
    const FakeBuildMachine::SyncBody body = FakeBuildMachine::parseSync(first.body);
    EXPECT_EQ(body.manifest["rootName"], duzudevi::Paths::lastComponent(project.path()).toStdString());
    EXPECT_EQ(body.manifest["install"], false);
    EXPECT_TRUE(QString::fromStdString(body.manifest["id"].get<std::string>()).startsWith("sync-"));
    const Json files = body.manifest["files"];
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1], (Json{{"path", "App/current.swift"}, {"link", "main.swift"}}));
    EXPECT_EQ(body.payloads.value("App/main.swift"), "print(1)\n");
    // Three manifest entries but only two payloads: the link travels as a path and a target,
    // without content of its own.
    EXPECT_EQ(body.payloads.size(), 2);
    EXPECT_FALSE(body.payloads.contains("App/current.swift"));

    // The new text is as long as the old one, nine bytes, so a comparison by size alone would miss
    // this change.
    project.writeFile("App/main.swift", "print(2)\n");
    EXPECT_FALSE(sync(machine));
    const FakeBuildMachine::SyncBody second = FakeBuildMachine::parseSync(machineServer.syncs()[1].body);
    EXPECT_EQ(second.payloads.keys(), QStringList{"App/main.swift"});
    // A sync with nothing changed still sends its request, which carries the manifest and no
    // payloads.
    EXPECT_FALSE(sync(machine));
    EXPECT_TRUE(FakeBuildMachine::parseSync(machineServer.syncs()[2].body).payloads.isEmpty());
    EXPECT_EQ(leftSyncFiles(), 0);
}

TEST_F(BuildMachineProtocolTests, AskedFilesGoOnceMoreThenTheProjectMovesToAFreshMachine)
{
    const auto machine = newMachine();
    EXPECT_FALSE(sync(machine));
    // Status 200 is not enough for success: with ok false the listed files are sent again inside
    // the same sync call. That makes three requests so far, one from the first sync and two from
    // this one.
    machineServer.enqueueSync({200, R"({"ok":false,"needFull":["App/main.swift"]})"});
    EXPECT_FALSE(sync(machine));
    ASSERT_EQ(machineServer.syncs().size(), 3);
    EXPECT_TRUE(FakeBuildMachine::parseSync(machineServer.syncs()[1].body).payloads.isEmpty());
    EXPECT_EQ(FakeBuildMachine::parseSync(machineServer.syncs()[2].body).payloads.keys(), QStringList{"App/main.swift"});

    // Two refusals in a row use up the single resend. The machine then drops instance xi-1 and
    // syncs to a new one, and the caller still sees a plain success.
    machineServer.enqueueSync({409, R"({"needFull":["App/main.swift"]})"});
    machineServer.enqueueSync({409, R"({"needFull":["App/main.swift"],"error":"again"})"});
    EXPECT_FALSE(sync(machine));
    EXPECT_TRUE(logsMention("Sync failed, moving to a fresh machine"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return backend.count("DELETE", "runtime/xcode-instances/xi-1") == 1; }));
    // The fresh machine knew nothing, so every file went again.
    EXPECT_EQ(FakeBuildMachine::parseSync(machineServer.syncs().last().body).payloads.size(), 2);
}

TEST_F(BuildMachineProtocolTests, SyncAnswersAreReadAsTheMachineMeansThem)
{
    // An empty body with status 200 counts as success, so a machine need not send any JSON to
    // accept a sync.
    EXPECT_EQ(BuildMachineSync::answerOf(200, ""), (BuildMachineSync::Answer{true, std::nullopt, std::nullopt}));
    EXPECT_EQ(BuildMachineSync::answerOf(200, R"({"ok":false,"needFull":["a"]})"),
              (BuildMachineSync::Answer{false, QStringList{"a"}, std::nullopt}));
    // A 409 is read as an answer and does not throw. The empty list stays distinct from a missing
    // one, and error wins over message when both are present.
    EXPECT_EQ(BuildMachineSync::answerOf(409, R"({"needFull":[],"error":"e","message":"m"})"),
              (BuildMachineSync::Answer{false, QStringList{}, QString("e")}));
    // Status 500 gives no answer to act on, so it throws, with the status and the body text in the
    // message.
    try {
        BuildMachineSync::answerOf(500, "disk full");
        // Reached only if nothing was thrown; without it the test would pass silently in that
        // case.
        ADD_FAILURE();
    } catch (const InstanceProviderError& error) {
        EXPECT_EQ(error.message(), "Build machine sync failed: HTTP 500: disk full");
    }
}

TEST_F(BuildMachineProtocolTests, TheUploadBodyIsThisUsersAloneOutsideTheSharedTemporaryFolder)
{
    // Under this umask a plainly created file would be readable by everyone (0644) and a folder
    // open to everyone (0755). The private modes checked below therefore have to come from the
    // code that writes the body.
    const testing::ScopedUmask umask(022);
    QStringList inCache;
    // Starts at -1 so that an observer that never ran cannot pass for a count of zero files.
    int inTemporaryFolder = -1;
    // The folders are inspected while the request is being served, because the upload body is gone
    // again once the sync has returned.
    machineServer.setSyncObserver([&] {
        inCache = testing::modesBelow(cacheFolder());
        inTemporaryFolder = syncFilesInTheTemporaryFolder();
    });

    EXPECT_FALSE(sync(newMachine()));

    ASSERT_EQ(machineServer.syncs().size(), 1);
    EXPECT_EQ(inTemporaryFolder, 0);
    EXPECT_EQ(inCache.filter(" file ").size(), 1) << inCache.join(", ").toStdString();
    EXPECT_TRUE(testing::notPrivate(inCache).isEmpty()) << inCache.join(", ").toStdString();
    EXPECT_EQ(leftSyncFiles(), 0);
}

TEST_F(BuildMachineProtocolTests, AFileThatChangesAfterTheSnapshotFailsItsUploadAndLeavesNoBody)
{
    const auto machine = newMachine();
    // Syncing without a snapshot gives the machine an instance but sends no files, which is why
    // the server has seen no sync at the end of this test.
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    const ProjectSnapshot taken = snapshot();
    // Same length as the text in the snapshot, so only a check that goes beyond the size can
    // notice the change.
    project.writeFile("App/main.swift", "print(3)\n");
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->syncSnapshot(taken, {})).message(),
              "Build machine sync failed: App/main.swift changed while it was being uploaded.");
    // The second case is a file that has shrunk from nine bytes to one, so the upload finds less
    // than the snapshot promised. It must end in the same message.
    project.writeFile("App/main.swift", "p");
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->syncSnapshot(taken, {})).message(),
              "Build machine sync failed: App/main.swift changed while it was being uploaded.");
    // Both failures come before the server records a sync, so the machine never receives a
    // half-written body.
    EXPECT_TRUE(machineServer.syncs().isEmpty());
    EXPECT_EQ(leftSyncFiles(), 0);
}

TEST_F(BuildMachineProtocolTests, ACutStreamResumesFromItsLastEventWithoutRepeats)
{
    const auto machine = newMachine();
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    // The stream is cut in the middle of its second event, before the blank line that would end
    // it. That event still yields "two", its second data line is dropped, and since it has no id,
    // 7 stays the last one seen. The spaces before "one" are trimmed.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "   one", 7) + "event: stderr\ndata: two\ndata: ignored\n"}, true});
    // The server repeats event 7, which the client has already taken, so "one again" is skipped
    // and reading goes on with 8 and 9.
    machineServer.enqueueEvents({200,
                                 {FakeBuildMachine::event("stdout", "one again", 7), FakeBuildMachine::event("stdout", "three", 8),
                                  FakeBuildMachine::event("exitCode", "1", 9)}});

    const BuildJobOutcome outcome = run(machine);
    // A job with exit code 1 has still finished; notRun is kept for jobs that gave no exit code at
    // all.
    EXPECT_EQ(outcome, BuildJobOutcome::finished(1, {"one", "two", "three"}));
    const QList<testsupport::HttpRequest> connections = machineServer.eventRequests();
    ASSERT_EQ(connections.size(), 2);
    EXPECT_TRUE(connections[0].header("last-event-id").isEmpty());
    EXPECT_EQ(connections[0].header("accept"), "text/event-stream");
    EXPECT_EQ(connections[1].header("last-event-id"), "7");
    // One cut means one pause of two seconds before the second connection. The sleeps are
    // recorded, so the test can compare them exactly.
    EXPECT_EQ(*slept, (std::vector<std::chrono::milliseconds>{2s}));
    EXPECT_EQ(logger->eventsWithAction("exec_events").size(), 1);
}

TEST_F(BuildMachineProtocolTests, StreamEndingsWithoutAnExitCode)
{
    const auto machine = newMachine();
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    // The third failed connection in a row ends the job as lost. Hence only two pauses are
    // recorded, one between each pair of attempts.
    for (int index = 0; index < 3; ++index)
        machineServer.enqueueEvents({503, {}});
    const BuildJobOutcome lost = run(machine);
    EXPECT_EQ(lost.notRunReason, QString("connection_lost"));
    EXPECT_EQ(lost.failureMessage, QString("Lost the connection to the build machine before the job finished."));
    EXPECT_EQ(*slept, (std::vector<std::chrono::milliseconds>{2s, 2s}));

    // Events without ids reconnect at once, and every connection that brings one starts the count again.
    slept->clear();
    for (int index = 0; index < 4; ++index)
        machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "line")}, true});
    // Status 204 says that there is nothing more to stream, so the client stops reconnecting. The
    // lines gathered over the four earlier connections stay in the outcome.
    machineServer.enqueueEvents({204, {}});
    const BuildJobOutcome ended = run(machine);
    EXPECT_EQ(ended, BuildJobOutcome::notRun("The build machine ended the job without an exit code.", "no_exit_code",
                                              {"line", "line", "line", "line"}));
    EXPECT_TRUE(slept->empty());

    // An exit code that is not a number still ends the job as finished, with -1 in its place.
    machineServer.enqueueEvents({200, {FakeBuildMachine::event("exitCode", "oops")}});
    EXPECT_EQ(run(machine), BuildJobOutcome::finished(-1, {}));
}

TEST_F(BuildMachineProtocolTests, AStreamSilentForHalfAnHourIsLost)
{
    const auto machine = newMachine();
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    // Comments keep the connection busy, but no event comes for half an hour.
    machineServer.enqueueEvents({200, {}, false, true});
    // The task is kept and not awaited, so the test can feed the open stream and move the clock
    // while the job runs.
    auto task = machine->startExec(Json{{"command", "run"}}, {});
    // The stream must be open first, because the comments below go to the connection that the
    // server holds.
    ASSERT_TRUE(testsupport::waitUntil([this] { return machineServer.eventRequests().size() == 1; }));
    machineServer.sendToHeld(":\n");
    // 29 minutes stay within the limit, and 29 + 2 = 31 pass it. If comments counted as events,
    // the half hour would start again at minute 29 and the job would not be lost.
    clock.advance(29min);
    machineServer.sendToHeld(":\n");
    clock.advance(2min);
    machineServer.sendToHeld(":\n");
    const BuildJobOutcome outcome = runTask(std::move(task));
    EXPECT_EQ(outcome.notRunReason, QString("connection_lost"));
    EXPECT_TRUE(outcome.lines.isEmpty());
}

TEST_F(BuildMachineProtocolTests, RefusedStartsAndACancelledJob)
{
    const auto machine = newMachine();
    // No sync has run yet, so there is no instance to send the job to.
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->startExec(Json::object(), {})).message(), "Build machine build failed: No build machine");
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    // Status 200 does not prove that the job started; this answer names no job and is treated as a
    // refusal. Here message wins over error, the reverse of how a sync answer is read.
    machineServer.enqueueExec({200, R"({"message":"busy","error":"x"})"});
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->startExec(Json::object(), {})).message(),
              "Build machine build failed: Build start failed: HTTP 200 — busy");
    // A body that is not JSON goes into the message as it is.
    machineServer.enqueueExec({503, "down"});
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->startExec(Json::object(), {})).message(),
              "Build machine build failed: Build start failed: HTTP 503 — down");

    machineServer.enqueueEvents({200, {FakeBuildMachine::event("stdout", "long job")}, false, true});
    duzudevi::CancellationToken cancellation;
    auto task = machine->startExec(Json{{"command", "run"}}, cancellation);
    // Cancelling only after the stream has opened means that the job has started and has an id to
    // cancel.
    ASSERT_TRUE(testsupport::waitUntil([this] { return machineServer.eventRequests().size() == 1; }));
    cancellation.cancel();
    EXPECT_THROW(runTask(std::move(task)), duzudevi::CancelledError);
    ASSERT_TRUE(testsupport::waitUntil([this] { return machineServer.cancels().size() == 1; }));
    // The two refused starts above count as well, so this job is the third.
    EXPECT_EQ(machineServer.cancels()[0].path, "/exec/exec-3/cancel");
    // The condition is never true, so this simply waits 50 ms. A second cancel request would have
    // time to arrive and break the count below.
    testsupport::waitUntil([] { return false; }, 50ms);
    EXPECT_EQ(machineServer.cancels().size(), 1);
}

TEST_F(BuildMachineProtocolTests, AnUnsafeMachineAddressGetsNoToken)
{
    // A standing answer serves every creation in this test, so asking for another instance cannot
    // lead to a usable address.
    backend.setStandingAnswer("POST", "runtime/xcode-instances",
                              {200, R"({"instance_id":"xi-9","api_url":"http://machine.example","token":"t"})"});
    const auto machine = newMachine();
    // Making the instance succeeds even with a plain http address; the address is refused only
    // when a request to the machine is due.
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    EXPECT_EQ(errorOf<InstanceProviderError>(machine->startExec(Json::object(), {})).message(),
              "Build machine build failed: Invalid instance URL");
    // The same bad address that makes startExec throw comes back from selectXcode as an outcome.
    EXPECT_EQ(runTask(machine->selectXcode("16.2"))->notRunReason, QString("machine_unavailable"));
}

TEST_F(BuildMachineProtocolTests, XcodeBindingAndInstanceCreationFailures)
{
    const auto machine = newMachine();
    ASSERT_FALSE(runTask(machine->syncProject(std::nullopt, {}, {})));
    machineServer.enqueueXcode({404, ""});
    const std::optional<BuildJobOutcome> refused = runTask(machine->selectXcode("15.0"));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->failureMessage, QString("Xcode 15.0 could not be selected: HTTP 404"));
    EXPECT_EQ(refused->notRunReason, QString("xcode_unavailable"));
    // After a refusal the same machine can still bind another version, and boundXcodeVersion then
    // names the one that was accepted.
    EXPECT_FALSE(runTask(machine->selectXcode("16.2")));
    EXPECT_EQ(machine->boundXcodeVersion(), QString("16.2"));
    EXPECT_EQ(Json::parse(machineServer.requests("/xcode").last().body.toStdString()), (Json{{"version", "16.2"}}));

    // One sync call uses up both answers: the first creation fails with 500, the second gives an
    // instance without an address. After that it gives up, which makes two logged failures.
    backend.enqueue("POST", "runtime/xcode-instances", 500, "{}");
    backend.enqueue("POST", "runtime/xcode-instances", 200, R"({"instance_id":"x","api_url":"","token":"t"})");
    const std::optional<BuildJobOutcome> unavailable = runTask(newMachine()->syncProject(snapshot(), {}, {}));
    ASSERT_TRUE(unavailable);
    EXPECT_EQ(unavailable->notRunReason, QString("machine_unavailable"));
    EXPECT_EQ(logger->eventsWithAction("create_xcode_instance").size(), 2);
    // The instance made without an address is let go at once.
    EXPECT_TRUE(testsupport::waitUntil([this] { return backend.count("DELETE", "runtime/xcode-instances/x") == 1; }));

    // A snapshot without files is refused with an outcome that names the folder, so an empty
    // project does not look like a successful sync.
    const std::optional<BuildJobOutcome> empty = runTask(newMachine()->syncProject(ProjectSnapshot{"/x", "App", {}}, {}, {}));
    EXPECT_EQ(empty->failureMessage, QString("No files were found to send from App, so nothing was synced."));
}

} // namespace
} // namespace vosk
