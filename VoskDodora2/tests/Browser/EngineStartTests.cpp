// How the web engine starts: with the app's switches, so that every page
// goes through the app's proxy whatever engine switches the person gave,
// and without any change of the process's environment, which programs
// started meanwhile on other threads would inherit. The engine starts once
// in a process, so each case runs in a child of this program.

#include "Views/Bridges/WebEngineFirstProfile.h"

#include "BrowserPage.h"
#include "CapturingLogger.h"
#include "RunTask.h"
#include "TestLocations.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace vosk;
using vosk::testing::BrowserPage;

namespace {

// Set in the child: the names of the person's switches it expects the app
// to have dropped, as its log line gives them.
constexpr char expectedDropVariable[] = "TARNWICK_TEST_ENGINE_START_DROPS";
constexpr char personsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

std::set<std::string> environmentNow()
{
    std::set<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        variables.insert(*variable);
    return variables;
}

// Starts `env`, as any program the app starts would inherit the process's
// environment, again and again on a thread of its own, and counts those
// whose environment held the person's variable or the app's proxy switch.
class ProgramStarter {
public:
    ProgramStarter()
        : m_thread([this] { startUntilStopped(); })
    {
    }

    ~ProgramStarter() { stop(); }

    void stop()
    {
        m_stopping = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // Waits until it started more programs than so far.
    void waitForAnother()
    {
        const int before = m_started;
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_started > before; }));
    }

    int started() const { return m_started; }
    int inherited() const { return m_inherited; }

private:
    void startUntilStopped()
    {
        while (!m_stopping) {
            if (const std::optional<std::string> environment = startedProgramsEnvironment()) {
                if (environment->find("--proxy-server=http://127.0.0.1:") != std::string::npos
                    || environment->find(std::string(personsVariable) + '=') != std::string::npos)
                    ++m_inherited;
                ++m_started;
            }
        }
    }

    static std::optional<std::string> startedProgramsEnvironment()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char program[] = "/usr/bin/env";
        char* arguments[] = {program, nullptr};
        pid_t child = 0;
        const int failure = posix_spawn(&child, program, &actions, nullptr, arguments, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string output;
        char buffer[4096];
        for (ssize_t read = 0; failure == 0 && (read = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            output.append(buffer, size_t(read));
        close(pipeEnds[0]);
        int status = 0;
        if (failure != 0 || waitpid(child, &status, 0) != child)
            return std::nullopt;
        return output;
    }

    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_started = 0;
    std::atomic<int> m_inherited = 0;
    std::thread m_thread;
};

// Runs the child below with the person's variable (unset when none) and
// arguments; its exit code.
int childRun(const std::optional<QString>& personsSwitches, const QStringList& arguments, const QString& expectedDrops)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(expectedDropVariable), expectedDrops);
    environment.remove(QString::fromLatin1(personsVariable));
    if (personsSwitches)
        environment.insert(QString::fromLatin1(personsVariable), *personsSwitches);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QStringLiteral("--gtest_filter=EngineStartChild.StartsWithTheAppsSwitchesAlone")} + arguments);
    if (!child.waitForFinished(testsupport::hangLimitInMilliseconds)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// A proxy automatic configuration that sends every page straight to its server.
QString directScript()
{
    return QStringLiteral("data:application/x-ns-proxy-autoconfig;base64,")
        + QString::fromLatin1(QByteArray("function FindProxyForURL(url, host) { return \"DIRECT\"; }").toBase64());
}

} // namespace

// Runs only as the child of the tests below.
TEST(EngineStartChild, StartsWithTheAppsSwitchesAlone)
{
    if (!qEnvironmentVariableIsSet(expectedDropVariable))
        GTEST_SKIP() << "runs only as the child of the EngineStart tests";
    const testsupport::ScopedCapturingLogger log;
    const std::set<std::string> before = environmentNow();
    {
        ProgramStarter starter;
        starter.waitForAnother();
        WebEngineFirstProfile::prepare();
        starter.waitForAnother();
        starter.stop();
        EXPECT_EQ(starter.inherited(), 0) << "of " << starter.started() << " programs started";
    }
    // Only the proxy knows the name, as the suite's names go.
    BrowserPage page;
    page.serve(QStringLiteral("/"), "<title>through the proxy</title>");
    QUrl address = page.server.url();
    address.setHost(QStringLiteral("proxied.test"));
    page.open(address);
    EXPECT_EQ(page.engine->page()->title(), u"through the proxy");
    EXPECT_TRUE(environmentNow() == before) << "the engine changed the process's environment";

    QStringList drops;
    for (const testsupport::CapturedEvent& event : log->eventsWithAction(QStringLiteral("startEngine")))
        drops.append(event.field(QStringLiteral("dropped")));
    const QString expected = qEnvironmentVariable(expectedDropVariable);
    EXPECT_EQ(drops, expected.isEmpty() ? QStringList() : QStringList{expected}) << drops.join(u'/').toStdString();
}

TEST(EngineStart, ProgramsStartedMeanwhileInheritNoSwitchAndTheEnvironmentStaysAsItWas)
{
    EXPECT_EQ(childRun(std::nullopt, {}, QString()), 0);
}

TEST(EngineStart, ThePersonsConnectionSwitchesAreDroppedAndPagesStillGoThroughTheProxy)
{
    struct Case {
        const char* name;
        std::optional<QString> variable;
        QStringList arguments;
        QString drops;
    };
    for (const Case& example : {
             Case{"direct", QStringLiteral("--no-proxy-server"), {}, QStringLiteral("--no-proxy-server")},
             Case{"automatic", QStringLiteral("--proxy-auto-detect"), {}, QStringLiteral("--proxy-auto-detect")},
             Case{"a script", QStringLiteral("--proxy-pac-url=") + directScript(), {}, QStringLiteral("--proxy-pac-url")},
             Case{"one dash", QStringLiteral("-no-proxy-server --lang=de"), {}, QStringLiteral("-no-proxy-server")},
             Case{"the end of the switches", QStringLiteral("--lang=de --"), {}, QStringLiteral("--")},
             Case{"after the marker", std::nullopt, {QStringLiteral("--webEngineArgs"), QStringLiteral("--no-proxy-server")},
                  QStringLiteral("--no-proxy-server")},
         }) {
        SCOPED_TRACE(example.name);
        EXPECT_EQ(childRun(example.variable, example.arguments, example.drops), 0);
    }
}

TEST(EngineStart, AProgramThatDidNotHandTheEngineItsSwitchesEndsBeforeThePage)
{
    for (const char* way : {"none", "apart"}) {
        SCOPED_TRACE(way);
        QProcess program;
        program.start(QStringLiteral(TARNWICK_ENGINE_WITHOUT_ARGUMENTS), {QString::fromLatin1(way)});
        ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds));
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_TRUE(program.readAllStandardError().contains("its pages would not go through the app's proxy"));
    }
}
