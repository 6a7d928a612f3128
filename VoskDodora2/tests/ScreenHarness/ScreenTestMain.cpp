#include "ScreenHarness/FixtureDescendants.h"
#include "ScreenHarness/FixtureTemporaryFolder.h"
#include "ScreenHarness/ScreenDisplay.h"
#include "ScreenHarness/Screenshot.h"
#include "ScreenHarness/SessionHomes.h"

#include "Core/Browser/WebEngineAvailability.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Views/Bridges/EngineArguments.h"

#include "PrivateRuntimeFolder.h"
#include "ScopedHangGuard.h"
#include "TestLocations.h"
#include "Support/PrivateCopiesInTemporaryFolders.h"
#include "TestRun.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>

namespace {

// Set in the processes that run one fixture's tests.
constexpr char oneFixtureVariable[] = "TARNWICK_SCREEN_TESTS_ONE_FIXTURE";
// Longer than any fixture's tests can take unless something hangs.
constexpr std::chrono::milliseconds fixtureHangLimit = std::chrono::minutes(15);
// Longer than what a fixture left takes to end by itself unless it hangs.
constexpr std::chrono::milliseconds leftProcessesHangLimit = std::chrono::minutes(1);

QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 1; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// Whether the program only lists its tests or says how to use it.
bool runsNoTests(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--gtest_list_tests")) || argument == QStringLiteral("--help") || argument == QStringLiteral("-h"))
            return true;
    }
    return false;
}

// A fixture whose name ends so shows pages of the web engine, whose sandbox
// refuses the root user: where this process may not start the engine, the
// fixture runs as a regular user.
bool runsAsRegularUser(const QString& fixture)
{
    return fixture.endsWith(QStringLiteral("EngineScreenTest.")) && vosk::WebEngineAvailability::refusal().has_value();
}

bool anyRunsAsRegularUser(const std::map<QString, QStringList>& tests)
{
    for (const auto& [fixture, names] : tests)
        if (runsAsRegularUser(fixture))
            return true;
    return false;
}

// A process of the screen tests leaves nothing running and nothing in its
// temporary folder once what it left has ended; true when it did not.
bool leftNothing(const vosk::screens::FixtureTemporaryFolder& temporary, const QString& process)
{
    const QStringList running = vosk::screens::FixtureDescendants::awaitAll(leftProcessesHangLimit);
    if (!running.isEmpty())
        std::fprintf(stderr, "[screen tests] %s left processes running: %s\n", qPrintable(process), qPrintable(running.join(u' ')));
    const QStringList leftovers = temporary.leftovers();
    if (!leftovers.isEmpty())
        std::fprintf(stderr, "[screen tests] %s left in its temporary folder: %s\n", qPrintable(process), qPrintable(leftovers.join(u' ')));
    return running.isEmpty() && leftovers.isEmpty();
}

// The environment of a process that runs one fixture or lists them.
QProcessEnvironment childEnvironment(const vosk::screens::FixtureTemporaryFolder& temporary)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(oneFixtureVariable), QStringLiteral("1"));
    // The screenshots of failed checks stay beside the run, for a person.
    environment.insert(QString::fromLatin1(vosk::screens::Screenshot::folderVariable), QDir::tempPath());
    temporary.setFor(environment);
    return environment;
}

// The tests the arguments choose, by fixture, as the test framework lists them.
std::optional<std::map<QString, QStringList>> chosenTests(const QString& program, const QStringList& arguments,
                                                          const vosk::screens::FixtureTemporaryFolder& temporary)
{
    QProcess listing;
    listing.setProcessEnvironment(childEnvironment(temporary));
    listing.start(program, arguments + QStringList{QStringLiteral("--gtest_list_tests")});
    if (!listing.waitForFinished(testsupport::hangLimitInMilliseconds) || listing.exitCode() != 0)
        return std::nullopt;
    std::map<QString, QStringList> tests;
    QString fixture;
    for (const QString& line : QString::fromUtf8(listing.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // "Fixture." lines, each followed by "  Test" lines; comments follow a space.
        const QString name = line.trimmed().section(u' ', 0, 0);
        if (!line.startsWith(u' '))
            fixture = name;
        else if (!fixture.isEmpty())
            tests[fixture].append(fixture + name);
    }
    return tests;
}

// The application launches once per process, so each fixture (one launch)
// runs in a process of its own when several are chosen. The result is the
// program's exit code, or none when this process runs the tests itself.
std::optional<int> runFixturesApart(int argc, char** argv)
{
    const QStringList arguments = argumentsOf(argc, argv);
    if (qEnvironmentVariableIsSet(oneFixtureVariable) || runsNoTests(arguments))
        return std::nullopt;
    const QString program = QString::fromLocal8Bit(argv[0]);
    const vosk::screens::FixtureTemporaryFolder listingTemporary;
    const std::optional<std::map<QString, QStringList>> tests = chosenTests(program, arguments, listingTemporary);
    if (!tests || (tests->size() <= 1 && !anyRunsAsRegularUser(*tests)))
        return std::nullopt;
    QStringList otherArguments;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(QStringLiteral("--gtest_filter")))
            otherArguments.append(argument);
    }
    int failed = leftNothing(listingTemporary, QStringLiteral("the listing of the tests")) ? 0 : 1;
    vosk::screens::FixtureDescendants::adoptOrphans();
    for (const auto& [fixture, names] : *tests) {
        const vosk::screens::FixtureTemporaryFolder temporary;
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.setProcessEnvironment(childEnvironment(temporary));
        const QStringList fixtureArguments = otherArguments + QStringList{QStringLiteral("--gtest_filter=") + names.join(u':')};
        if (runsAsRegularUser(fixture))
            run.start(QStringLiteral("sh"), QStringList{QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER), program} + fixtureArguments);
        else
            run.start(program, fixtureArguments);
        // A fixture's own waits end its hangs; this only guards them.
        const bool finished = run.waitForStarted() && run.waitForFinished(int(fixtureHangLimit.count()));
        if (!finished) {
            run.kill();
            run.waitForFinished();
        }
        const bool leftNothingBehind = leftNothing(temporary, fixture.chopped(1));
        if (!finished || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0 || !leftNothingBehind) {
            std::fprintf(stderr, "[screen tests] %s failed\n", qPrintable(fixture.chopped(1)));
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

// The screen tests start their own display and session bus before the
// application object, which connects to them.
int main(int argc, char** argv)
{
    // A process that runs each fixture apart starts no engine; it leaves the
    // person's engine switches to the fixtures' processes.
    if (const std::optional<int> result = runFixturesApart(argc, argv))
        return *result;
    vosk::EngineArguments arguments(argc, argv);
    // A listing needs no display, and takes the runtime folder the display
    // would give it.
    std::optional<vosk::screens::ScreenDisplay> display;
    std::optional<testsupport::PrivateRuntimeFolder> runtime;
    if (runsNoTests(argumentsOf(argc, argv))) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        runtime.emplace();
    } else {
        display.emplace();
    }
    // Pages draw without a GPU on the test display.
    arguments.add(QStringLiteral("--disable-gpu"));
    vosk::WebEngineStartup::prepare();
    int status = 0;
    {
        QApplication application(arguments.count(), arguments.values());
        vosk::testing::allowPrivateCopiesInTemporaryFolders();
        status = testsupport::runAllTests(arguments.count(), arguments.values());
    }
    // The web engine has ended with the application object.
    return vosk::screens::SessionHomes::removeAll() ? status : 1;
}
