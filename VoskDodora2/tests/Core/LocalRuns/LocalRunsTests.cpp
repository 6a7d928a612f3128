/*
 * Drives LocalRuns through real child processes, real ports and temporary repositories, and checks
 * what a start answers, what bar the chat shows and which events are recorded. A typical test
 * writes a launch file, grants its command ahead so that no question comes up, starts the run, and
 * then looks at the outcome together with the state that `runs` keeps. Tests about overlapping
 * work use begin(), wait until the state they need is visible, act on it, and call finished()
 * before they read the value. The starts share `runs`, `recorded` and the approvals, so the order
 * of calls inside a test matters.
 */
#include "Core/AccessRequests/CommandSummary.h"
#include "Core/LocalRuns/LocalRunsFixture.h"
#include "Core/Shell/ShellSessions.h"

namespace vosk::testing {
namespace {

// Whether any process of this computer runs the command line (its words as
// the command gave them).
bool isRunning(const QString& commandLine)
{
    // The kernel ends each argument in /proc/<pid>/cmdline with a NUL byte, so "sleep 6017" has to
    // be searched as "sleep\0" followed by "6017". An argument that itself holds a space would
    // therefore not be found.
    const QByteArray wanted = commandLine.toUtf8().replace(' ', '\0');
    // /proc also has folders that are no process. Those without a cmdline file fail to open below
    // and are passed over, so the names need no filter.
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        // A process may end between the listing and this open, which then fails and counts as not
        // running. The match is on the start of the line: a shell run as `bash -c "echo waiting;
        // sleep 6017"` does not count, because its line begins with bash, but "sleep 60" would
        // also match "sleep 6017".
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(wanted))
            return true;
    }
    // False speaks for the moment of the scan alone, so callers ask again until the answer is the
    // one they wait for.
    return false;
}

// The run's clock passes only once the command line runs: a command that
// printed before it (its shell's echo) has its output in the pipe by then,
// however late a loaded machine started the shell.
QCoro::Task<> passOnceRunning(RunClock::Sleep pass, QString commandLine, std::chrono::milliseconds duration)
{
    // This polls in real time, outside the run's clock, which must stand still meanwhile. The loop
    // has no limit of its own, so the command line must be one that the run really starts. All
    // three parameters are taken by value, so they live in the coroutine's frame across the
    // suspensions.
    while (!isRunning(commandLine))
        co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    // By now the wanted process runs, so the time may pass on the clock that was wrapped.
    co_await pass(duration);
}

// The whole way for a person's run of a declared server: the grant is given first, the start
// answers with the address, a request reaches the served file, and two events are recorded.
TEST_F(LocalRunsTest, launchFileServerRunsInTheSandboxAndIsUpOnItsDeclaredPort)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("hello.txt"), "hello from the site");
    const quint16 port = unusedPorts().first;
    const QString command = launchFile(site, QStringLiteral("python3"),
                                       {QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("--bind"),
                                        QStringLiteral("127.0.0.1"), QString::number(port)},
                                       port);
    // Without a grant the start would stop at a question to the chat, as
    // personAnswersTheQuestionAndAnAllowedCommandIsAllowedAlways shows, and run() would wait for
    // an answer nobody gives.
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);

    // The third argument tells who asks. False is the person, recorded as trigger "run_button";
    // true is the agent, recorded as "agent".
    const RunOutcome outcome = run(site, gardenChat, false);
    EXPECT_EQ(up(outcome).url, localhost(port));
    EXPECT_EQ(up(outcome).what, what(command));
    EXPECT_FALSE(up(outcome).wasRunning);
    EXPECT_FALSE(up(outcome).isServedByApp);
    EXPECT_TRUE(httpGet(QUrl(QStringLiteral("http://localhost:%1/hello.txt").arg(port))).endsWith("hello from the site"));
    // The bar shows a start under way or a failure; a run that is up leaves none.
    EXPECT_EQ(runs.bar(gardenChat), std::nullopt);

    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].event, AnalyticsEvent::localRunStarted);
    EXPECT_EQ(recorded[1].event, AnalyticsEvent::localRunSucceeded);
    EXPECT_EQ(recorded[1].chatID, gardenChat);
    EXPECT_EQ(recorded[1].properties,
              (QVariantMap{{QStringLiteral("source"), QStringLiteral("tarnwick")}, {QStringLiteral("trigger"), QStringLiteral("run_button")}}));
}

// The same shell line writes one file in the repository and one in a folder that belongs to no
// chat; the first must appear and the second must not.
TEST_F(LocalRunsTest, commandWritesInTheChatsFoldersButNowhereElse)
{
    QTemporaryDir outside(QStringLiteral("/var/tmp/tarnwick-run-test-XXXXXX"));
    // If this folder did not exist, the write to it would fail for that reason, and the missing
    // outside.txt would say nothing about the sandbox.
    ASSERT_TRUE(outside.isValid());
    const ScopedRepository site = repository(QStringLiteral("site"));
    const quint16 port = unusedPorts().first;
    // The last argument is shell text put before the server's command. Its parts end in
    // semicolons, not &&, so the refused write to outside.txt does not keep the server from
    // starting.
    allowedServer(site, port, {},
                  QStringLiteral("echo in > inside.txt; echo out > ") + outside.path() + QStringLiteral("/outside.txt; "));

    EXPECT_EQ(up(run(site, gardenChat, true)).url, localhost(port));
    EXPECT_EQ(read(site, QStringLiteral("inside.txt")), "in\n");
    EXPECT_FALSE(QFile::exists(outside.path() + QStringLiteral("/outside.txt")));
}

TEST_F(LocalRunsTest, busyDeclaredPortIsMovedToTheNextFreeOneWithPortSetAndTheBrowserOff)
{
    QTcpServer otherProgram;
    // otherProgram lives until the test returns, so the declared port stays taken throughout the
    // start.
    const quint16 declared = listenBelowTheSystemsRange(otherProgram);
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("serve.py"), serveScript);
    // The declared port stands in the arguments and in the page's address, and BROWSER is set to a
    // real browser, so that the checks below can tell what the run replaces.
    const QString command = launchFile(
        site, QStringLiteral("python3"), {QStringLiteral("serve.py"), QStringLiteral("--port"), QString::number(declared)},
        declared,
        {{QStringLiteral("url"), QStringLiteral("http://localhost:%1/app").arg(declared)},
         {QStringLiteral("env"), QJsonObject{{QStringLiteral("BROWSER"), QStringLiteral("firefox")}}}});
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    // Worked out while the declared port is taken, with the same probe, to know beforehand where
    // the run should land.
    const std::optional<quint16> free = PortProbes::freePort(declared);
    ASSERT_TRUE(free);

    const RunUp started = up(run(site, gardenChat, true));
    // The declared page /app was on the port that is now another program's, so the run answers
    // with the plain address of the free port instead.
    EXPECT_EQ(started.url, localhost(*free));
    // The script prints what it was given. Were 20000 taken and 20001 free, the line would be
    // "ARG=20001 PORT=20001 BROWSER=none": the argument rewritten, PORT added, and the launch
    // file's firefox overridden.
    EXPECT_EQ(started.output, QStringLiteral("ARG=%1 PORT=%1 BROWSER=none\n").arg(*free));
    // The run's own command, as the person allowed it, names it.
    EXPECT_EQ(started.what, what(command));
}

TEST_F(LocalRunsTest, noFreePortFailsTheStartInsteadOfReportingAnotherProgramsServer)
{
    // From 65535 the search has that one port only.
    QTcpServer otherProgram;
    otherProgram.listen(QHostAddress::LocalHost, 65535);
    // Probed instead of trusting listen(), because the test needs the port to be busy, no matter
    // by whom. It holds as well when another process had the port already.
    ASSERT_TRUE(PortProbes::isListening(65535));
    const ScopedRepository site = repository(QStringLiteral("site"));
    const QString command = allowedServer(site, 65535);

    const RunOutcome outcome = run(site, gardenChat, false);
    // The first false says that the run had not been up when it failed; a run that ends later has
    // true there. The search starts and ends at the last port number, hence the same number twice
    // in the text.
    const RunFailure failure{QStringLiteral("site"), what(command), QStringLiteral("found no free port from 65535 to 65535"),
                             false, QString(), std::nullopt, std::nullopt};
    EXPECT_EQ(outcome, RunOutcome{RunOutcome::Failed{failure}});
    // A failed start is not kept as a run. Just the bar remembers it, with the same failure that
    // the outcome carries.
    EXPECT_FALSE(runs.hasRun(site.url));
    ASSERT_TRUE(runs.bar(gardenChat));
    EXPECT_EQ(runs.bar(gardenChat)->phase, RunBar::Phase(RunBar::Failed{failure}));
}

// The agent's start comes first on purpose. The person's failure leaves a bar behind, so in the
// other order the check for no bar would meet that one.
TEST_F(LocalRunsTest, failedStartShowsABarOnlyForThePersonsRun)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const QString command = launchFile(site, QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo broken; exit 1")},
                                       std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    // The command prints a line and exits at once, so the failure carries both the exit code and
    // the output up to then.
    const RunFailure failure{QStringLiteral("site"), what(command), QStringLiteral("exited with code 1 before opening a port"),
                             false, QStringLiteral("broken\n"), std::nullopt, std::nullopt};

    EXPECT_EQ(run(site, gardenChat, true), RunOutcome{RunOutcome::Failed{failure}});
    EXPECT_EQ(runs.bar(gardenChat), std::nullopt);
    // The newest event is the failure of the start just made, so it is read before the second
    // start adds its own.
    EXPECT_EQ(recorded.back().properties.value(QStringLiteral("reason")), QStringLiteral("not_started"));
    EXPECT_EQ(recorded.back().properties.value(QStringLiteral("trigger")), QStringLiteral("agent"));

    EXPECT_EQ(run(site, gardenChat, false), RunOutcome{RunOutcome::Failed{failure}});
    ASSERT_TRUE(runs.bar(gardenChat));
    // The bar's key is the repository's path, the same key that hasRun() takes.
    EXPECT_EQ(runs.bar(gardenChat)->key, site.url);
    EXPECT_EQ(runs.bar(gardenChat)->phase, RunBar::Phase(RunBar::Failed{failure}));
    EXPECT_FALSE(runs.hasRun(site.url));
}

// The three minutes pass on a fake clock, yet the process is real, so the clock has to be held
// back until the shell has printed its line and started the sleep.
TEST_F(LocalRunsTest, commandThatNeverListensIsStoppedAfterThreeMinutesOnTheRunsClock)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    // A sleep no other test starts, so that its end shows the run was stopped.
    const QString sleeper = QStringLiteral("sleep 6017");
    const QString command = launchFile(
        site, QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("echo waiting; ") + sleeper}, std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    FakeRunClock fake{{}, std::chrono::seconds(20)};
    RunClock clock = fake.runClock();
    // The capture copies the old sleep before the assignment replaces it; reading clock.sleep
    // inside the body would make the function call itself. The lambda is no coroutine but hands
    // its captures by value to one, so nothing suspended refers back to the lambda.
    clock.sleep = [pass = clock.sleep, sleeper](std::chrono::milliseconds duration) {
        return passOnceRunning(pass, sleeper, duration);
    };
    // A LocalRuns of its own, so that the changed clock affects this start and not the fixture's
    // `runs`. The bar and run checks must ask `timed` accordingly.
    LocalRuns timed{LocalRuns::Services{ChatLookup::scope, clock, {}}};

    const RunOutcome outcome = testsupport::runTask(timed.start(site, gardenChat, true, false));
    EXPECT_EQ(outcome, (RunOutcome{RunOutcome::Failed{RunFailure{
                           QStringLiteral("site"), what(command), QStringLiteral("ran for 3 min without opening a port, and was stopped"),
                           false, QStringLiteral("waiting\n"), std::nullopt, std::nullopt}}}));
    // The outcome can be there a moment before the killed process has left /proc, so its end is
    // waited for.
    EXPECT_TRUE(testsupport::waitUntil([&] { return !isRunning(sleeper); }));
    EXPECT_FALSE(timed.hasRun(site.url));
}

// Both starts are begun before either is finished, so the second must join the first. The outcomes
// are then equal, and the command ran once.
TEST_F(LocalRunsTest, concurrentStartsShareOneProcessAndThePersonSeesItStarting)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const quint16 port = unusedPorts().first;
    // Each process appends one line to starts.log, which makes the processes countable. The half
    // second holds the start open long enough for the bar to be seen.
    const QString command = allowedServer(site, port, {}, QStringLiteral("echo start >> starts.log; sleep 0.5; "));

    const StartOutcome person = begin(site, gardenChat, false);
    const StartOutcome agent = begin(site, gardenChat, true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs.bar(gardenChat).has_value(); }));
    // The agent has joined the same start by now, and the person's bar is still shown, with the
    // summary of the command.
    EXPECT_EQ(runs.bar(gardenChat)->phase, RunBar::Phase(RunBar::Starting{CommandSummary::of(command)}));
    finished(person);
    finished(agent);
    // Checked before the values are dereferenced; a start that did not finish has none.
    ASSERT_TRUE(person->value && agent->value);
    EXPECT_EQ(*person->value, *agent->value);
    EXPECT_EQ(up(*person->value).url, localhost(port));
    EXPECT_EQ(read(site, QStringLiteral("starts.log")), "start\n");
    EXPECT_EQ(runs.bar(gardenChat), std::nullopt);
}

// Follows one run through four calls: started, found running with new output, found running with
// none, and restarted.
TEST_F(LocalRunsTest, aRunThatIsUpIsReportedWithWhatItPrintedSinceAndRestartStartsItAnew)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const quint16 port = unusedPorts().first;
    allowedServer(site, port, {}, QStringLiteral("echo start >> starts.log; "));

    const RunUp first = up(run(site, gardenChat, false));
    EXPECT_FALSE(first.wasRunning);
    EXPECT_EQ(first.output, QStringLiteral("ARG=%1 PORT=%1 BROWSER=none\n").arg(port));
    // The request makes the server print a log line, which the next report must then carry.
    httpGet(localhost(port));
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(site.url + "/starts.log"); }));

    const RunUp again = up(run(site, gardenChat, true));
    EXPECT_TRUE(again.wasRunning);
    EXPECT_TRUE(again.output.contains(QStringLiteral("\"GET / HTTP/1.0\" 200"))) << again.output.toStdString();
    // Output is handed out once. The report before took the log line, and nothing was printed
    // since, so this one is empty.
    EXPECT_EQ(up(run(site, gardenChat, true)).output, QString());

    // The fourth argument asks for a restart. The new process takes the same port, so the old one
    // has to be gone before it listens.
    const RunUp restarted = up(run(site, gardenChat, true, true));
    EXPECT_FALSE(restarted.wasRunning);
    EXPECT_EQ(restarted.url, localhost(port));
    // Two lines for four calls: the first start and the restart ran the command, the two reports
    // between them did not.
    EXPECT_EQ(read(site, QStringLiteral("starts.log")), "start\nstart\n");
}

TEST_F(LocalRunsTest, theServedAddressIsKnownOnlyWhileTheRunIsUp)
{
    const ScopedRepository waiting = repository(QStringLiteral("waiting"));
    // A sleep never opens a port, so this run stays in its starting phase until it is stopped.
    const QString command = launchFile(waiting, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);
    const StartOutcome starting = begin(waiting, gardenChat, true);
    // The run must exist before servedURL() is asked, otherwise the empty answer could just mean
    // that there is no run.
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs.hasRun(waiting.url); }));
    EXPECT_EQ(runs.servedURL(waiting.url), std::nullopt) << "a run that starts serves nothing yet";
    runs.stop(waiting);
    // Waits for the stopped start to end, so that it does not reach into the second half of the
    // test.
    finished(starting);

    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("index.html"), "<h1>hi</h1>");
    const RunUp served = up(run(site, gardenChat, true));
    EXPECT_EQ(runs.servedURL(site.url), served.url);
    EXPECT_EQ(runs.servedURL(site.url + QStringLiteral("/other")), std::nullopt) << "no run of that key";
    // The repository lies in this folder, so its run is among those that end. The end is not
    // immediate, hence the wait.
    runs.stopRunsInside(gardenFolder);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !runs.hasRun(site.url); }));
    EXPECT_EQ(runs.servedURL(site.url), std::nullopt);
}

// stop() ends a run that is still starting and leaves one that is up alone; the two halves check
// one case each.
TEST_F(LocalRunsTest, stopWhileStartingEndsTheStartAndARunThatIsUpStays)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const QString command = launchFile(site, QStringLiteral("sleep"), {QStringLiteral("600")}, std::nullopt);
    MacApprovals::allowAlways(MacApprovals::Grant::command(command), gardenChat);

    const StartOutcome starting = begin(site, gardenChat, false);
    // Without this wait, stop() might come before there is any start to end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs.hasRun(site.url); }));
    runs.stop(site);
    finished(starting);
    ASSERT_TRUE(starting->value);
    // A stop is an outcome of its own, not a failure, which is why no bar is left for the person
    // either.
    EXPECT_EQ(*starting->value, RunOutcome{RunOutcome::Stopped{}});
    EXPECT_FALSE(runs.hasRun(site.url));
    EXPECT_EQ(runs.bar(gardenChat), std::nullopt);

    const ScopedRepository served = repository(QStringLiteral("served"));
    write(served, QStringLiteral("index.html"), "<h1>hi</h1>");
    up(run(served, gardenChat, false));
    runs.stop(served);
    // That nothing happens cannot be waited for as a condition, so the check comes after a
    // settle(), when a stop that did take effect could have shown.
    settle();
    EXPECT_TRUE(runs.hasRun(served.url));
}

TEST_F(LocalRunsTest, plainFilesAreServedByTheAppAndAFolderReachedThroughDotDotSharesTheRun)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("index.html"), "<h1>hi</h1>");
    const RunUp served = up(run(site, gardenChat, false));
    EXPECT_TRUE(served.isServedByApp);
    EXPECT_FALSE(served.wasRunning);
    EXPECT_EQ(served.what, QStringLiteral("The app's own web server"));
    // The port is chosen at run time and taken from the answer itself, so this checks the form of
    // the address: http, localhost and a closing slash.
    EXPECT_EQ(served.url.toString(), QStringLiteral("http://localhost:%1/").arg(served.url.port()));
    EXPECT_TRUE(httpGet(served.url).endsWith("<h1>hi</h1>"));

    ScopedRepository roundabout = site;
    // Only the path is changed, to one that leads to the same folder. Runs are keyed by path, so
    // "other/../site" has to be reduced to "site" before the lookup, or a second server would
    // start.
    roundabout.url = gardenFolder + QStringLiteral("/other/../site");
    const RunUp again = up(run(roundabout, gardenChat, true));
    EXPECT_TRUE(again.wasRunning);
    EXPECT_EQ(again.url, served.url);
    // One event for both calls: the second found the run up and recorded nothing.
    EXPECT_EQ(recorded.size(), 1u);
}

// "Project" begins with the text "Proj" without lying in that folder, so comparing the bare text
// would stop it too. The folder is given with a closing slash and must still match the run at
// "Proj" itself.
TEST_F(LocalRunsTest, stopRunsInsideStopsTheFolderAndWhatLiesInItButNotASiblingWithTheSameStart)
{
    const ScopedRepository project = repository(QStringLiteral("Proj"));
    const ScopedRepository inside = repository(QStringLiteral("Proj/site"));
    const ScopedRepository sibling = repository(QStringLiteral("Project"));
    for (const ScopedRepository& each : {project, inside, sibling}) {
        write(each, QStringLiteral("index.html"), "<p>page</p>");
        up(run(each, gardenChat, true));
    }
    runs.stopRunsInside(gardenFolder + QStringLiteral("/Proj/"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !runs.hasRun(project.url) && !runs.hasRun(inside.url); }));
    // Looked at once the other two are gone, when the same call has had its effect.
    EXPECT_TRUE(runs.hasRun(sibling.url));
}

// Two chats show the run's pages, and the run must last until both have closed them.
TEST_F(LocalRunsTest, theRunStopsWhenTheLastChatShowingItsPageClosesIt)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const quint16 port = unusedPorts().first;
    allowedServer(site, port);
    const RunUp served = up(run(site, gardenChat, false));

    // Another page than the one the run answered with; it belongs to the run because it is served
    // from the same place.
    runs.notePageShown(served.url.resolved(QUrl(QStringLiteral("/about"))), gardenChat);
    runs.notePageShown(served.url, looseChat);
    // A chat that showed nothing must not be counted as one of the two, or the next call would
    // already end the run.
    runs.notePageHidden(QStringLiteral("a chat that never showed it"));
    runs.notePageHidden(gardenChat);
    settle();
    EXPECT_TRUE(runs.hasRun(site.url));
    runs.notePageHidden(looseChat);
    EXPECT_TRUE(testsupport::waitUntil([&] { return !runs.hasRun(site.url); }));
    // No wait here: once the run is no longer listed, its port must be closed already.
    EXPECT_FALSE(PortProbes::isListening(port));
}

// The server is made to exit after it came up, which is a different failure from a start that
// never got that far.
TEST_F(LocalRunsTest, runThatEndsByItselfShowsAFailedBarInTheChatThatLastAskedForIt)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    const quint16 port = unusedPorts().first;
    const QString command = allowedServer(site, port, {QStringLiteral("--exit-after"), QStringLiteral("1")});

    up(run(site, gardenChat, false));
    // No bar is shown while the run is up, so the appearance of one marks its end.
    ASSERT_TRUE(testsupport::waitUntil([&] { return runs.bar(gardenChat).has_value(); }));
    // What it printed before it was up went to that start.
    const RunFailure failure{QStringLiteral("site"), what(command), QStringLiteral("stopped by itself, with exit code 2"), true,
                             QString(), std::nullopt, std::nullopt};
    EXPECT_EQ(runs.bar(gardenChat)->phase, RunBar::Phase(RunBar::Failed{failure}));
    EXPECT_FALSE(runs.hasRun(site.url));
}

// Takes one command through a refusal and then a permission, and a second command through a grant
// that was there before.
TEST_F(LocalRunsTest, personAnswersTheQuestionAndAnAllowedCommandIsAllowedAlways)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("serve.py"), serveScript);
    const quint16 port = unusedPorts().first;
    const QString command = launchFile(site, QStringLiteral("python3"),
                                       {QStringLiteral("serve.py"), QStringLiteral("--port"), QString::number(port)}, port);
    // The permission for a run is kept apart from Grant::command, the one that the other tests
    // give directly; this test must find the first kind.
    const MacApprovals::Grant grant = MacApprovals::Grant::runCommand(command);

    const StartOutcome declined = begin(site, gardenChat, true);
    // The start is suspended at its question, so the answer can be given only once the question is
    // there.
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(gardenChat).has_value(); }));
    EXPECT_EQ(question(gardenChat), (Target{Target::RunCommand{command, QStringLiteral(".tarnwick/launch.json"), QString()}}));
    shared->answer(gardenChat, false);
    finished(declined);
    ASSERT_TRUE(declined->value);
    EXPECT_EQ(*declined->value, RunOutcome{RunOutcome::NotAllowed{
                                    QStringLiteral("The user did not allow running `") + command
                                    + QStringLiteral("`. That stands until they write again: do not ask again before, and "
                                                     "carry on without it or tell them what it was for.")}});
    EXPECT_FALSE(runs.hasRun(site.url));
    // A refusal stores no grant, so a later start has to ask again.
    EXPECT_FALSE(MacApprovals::isAllowed(grant, gardenChat));

    // The refusal stands until it is forgotten. Without this line the next start would be held to
    // it instead of asking.
    shared->forgetDeclinedTargets(gardenChat);
    const StartOutcome allowed = begin(site, gardenChat, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(gardenChat).has_value(); }));
    shared->answer(gardenChat, true);
    finished(allowed);
    ASSERT_TRUE(allowed->value);
    EXPECT_EQ(up(*allowed->value).url, localhost(port));
    EXPECT_TRUE(MacApprovals::isAllowed(grant, gardenChat));

    // Once allowed, the next start asks nothing.
    const RunUp restarted = up(run(site, gardenChat, true, true));
    EXPECT_FALSE(restarted.wasRunning);

    const ScopedRepository other = repository(QStringLiteral("other"));
    write(other, QStringLiteral("serve.py"), serveScript);
    // The first repository's server still holds its port, so this one needs another.
    const quint16 otherPort = unusedPorts().second;
    const QString otherCommand = launchFile(
        other, QStringLiteral("python3"), {QStringLiteral("serve.py"), QStringLiteral("--port"), QString::number(otherPort)},
        otherPort);
    // A command among the project's standing grants starts without a question.
    MacApprovals::allowAlways(MacApprovals::Grant::command(otherCommand), gardenChat);
    EXPECT_EQ(up(run(other, gardenChat, true)).url, localhost(otherPort));
    EXPECT_EQ(question(gardenChat), std::nullopt);
}

// A run's permission covers the command in the sandbox. The same text given to Bash with
// "unconfined" must bring up its own question, and a no to that must not take the run's permission
// back.
TEST_F(LocalRunsTest, allowingARunLeavesBashToAskBeforeRunningTheSameTextOutsideTheSandbox)
{
    const ScopedRepository site = repository(QStringLiteral("site"));
    write(site, QStringLiteral("serve.py"), serveScript);
    const quint16 port = unusedPorts().first;
    const QString page = QStringLiteral("http://localhost:%1/app").arg(port);
    const QString command = launchFile(site, QStringLiteral("python3"),
                                       {QStringLiteral("serve.py"), QStringLiteral("--port"), QString::number(port)}, port,
                                       {{QStringLiteral("url"), page}});

    // The question names the page the run opens.
    const StartOutcome started = begin(site, gardenChat, true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return question(gardenChat).has_value(); }));
    EXPECT_EQ(question(gardenChat), (Target{Target::RunCommand{command, QStringLiteral(".tarnwick/launch.json"), page}}));
    shared->answer(gardenChat, true);
    finished(started);
    ASSERT_TRUE(started->value);
    EXPECT_EQ(up(*started->value).url, QUrl(page));

    duzudevi::AgentTool bash;
    bash.name = QStringLiteral("bash");
    bash.parameters = {{"command", command.toStdString()}, {"unconfined", true}, {"reason", "Starts the server"}};
    bash.invocationID = QStringLiteral("call-bash");
    const std::shared_ptr<TaskOutcome<PackToolOutcome>> outside =
        startTask(ShellSessions::execute(bash, gardenChat, ChatLookup::scope(gardenChat), {}));
    // Ends also when the call finishes unasked, so that such a mistake fails at the next check
    // instead of using up the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outside->finished || question(gardenChat).has_value(); }));
    // The target is Command with the stated reason, not RunCommand, although the text is the same.
    EXPECT_EQ(question(gardenChat), (Target{Target::Command{command, QStringLiteral("Starts the server")}}));
    shared->answer(gardenChat, false);
    finished(outside);
    ASSERT_TRUE(outside->value);
    EXPECT_FALSE(outside->value->success);
    // The two grants for one text end up different: refused for Bash, still allowed for the run.
    EXPECT_FALSE(MacApprovals::isAllowed(MacApprovals::Grant::command(command), gardenChat));
    EXPECT_TRUE(MacApprovals::isAllowed(MacApprovals::Grant::runCommand(command), gardenChat));
}

// The first request is dropped without a trace. The second is kept although nothing runs on port
// 3000, so it is the address that decides, not a run behind it.
TEST_F(LocalRunsTest, aRequestToOpenAPageElsewhereIsNeverSet)
{
    runs.setOpenRequest(RunOpenRequest{QUuid::createUuid(), gardenChat, QUrl(QStringLiteral("https://example.com/")),
                                       RepoType::webApp});
    EXPECT_EQ(runs.openRequest(), std::nullopt);
    const RunOpenRequest local{QUuid::createUuid(), gardenChat, QUrl(QStringLiteral("http://localhost:3000/")), RepoType::game};
    runs.setOpenRequest(local);
    EXPECT_EQ(runs.openRequest(), local);
}

// The folder has neither a launch file nor a page, just notes. That is no failed start: there is
// no run and no event.
TEST_F(LocalRunsTest, repositoryWithNothingToRunNeedsACommandAndRecordsNothing)
{
    const ScopedRepository empty = repository(QStringLiteral("empty"));
    write(empty, QStringLiteral("notes.md"), "# notes");
    EXPECT_EQ(run(empty, gardenChat, false), RunOutcome{RunOutcome::NeedsCommand{}});
    EXPECT_FALSE(runs.hasRun(empty.url));
    EXPECT_TRUE(recorded.empty());
}

} // namespace
} // namespace vosk::testing
