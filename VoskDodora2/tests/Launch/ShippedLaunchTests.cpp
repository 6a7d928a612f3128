// The shipped program, started as the desktop starts it, against a model
// server on loopback: the build's own OpenAI API origin names a fixed
// loopback port, so the test runs in a network of its own (bubblewrap), where
// that port is always free, with its own X server, session bus and keyring.

#include "Core/Application/AppResources.h"
#include "Core/Application/ChatWindow.h"
#include "AppShell/LaunchSteps.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "AppShell/OpenWindows.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "ScreenHarness/AgentRoundAnswers.h"
#include "ScreenHarness/HeldModelAnswer.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/PrivateSessionBus.h"
#include "Support/XvfbDisplay.h"
#include "TestLocations.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Foundation/Date.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "BubblewrappedTestCopy.h"
#include "FakeModelServer.h"
#include "RunTask.h"
#include "ScopedHangGuard.h"
#include "TemporaryFolder.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using testsupport::waitUntil;

namespace {

using namespace std::chrono_literals;

// Set in the copy of this program that runs inside the private network.
constexpr char privateNetworkVariable[] = "TARNWICK_LAUNCH_TEST_PRIVATE_NETWORK";
const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");
const QString apiKey = QStringLiteral("sk-launch-test-0123456789abcdef");
const QString projectName = QStringLiteral("Orchard");
const QString prompt = QStringLiteral("When are the pears ripe?");
const QString answer = QStringLiteral("Pick the **pears** on Thursday.");

// The build's OpenAI API origin when it is a loopback http address with a
// port, as scripts/test configures it; none for any other build.
std::optional<QUrl> loopbackOrigin()
{
    const QUrl origin(duzudevi::ChatGPTAuth::buildOpenAIAPIOrigin(), QUrl::StrictMode);
    if (!origin.isValid() || origin.scheme() != QLatin1StringView("http") || origin.port() <= 0 || !origin.path().isEmpty()
        || !QHostAddress(origin.host()).isLoopback())
        return std::nullopt;
    return origin;
}

QString missingProgram()
{
    for (const char* program : {"bwrap", "Xvfb", "xwininfo", "xdotool", "dbus-daemon", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            return QString::fromLatin1(program);
    }
    return {};
}

// The X server's sockets and compiled keymaps go to folders of the
// network's own too: its display number is free only in there, so a socket
// of the same name in the shared folder would take another test's (or the
// person's) display over, and X servers of parallel runs, all of the same
// number, would write over each other's keymap.
const testsupport::BubblewrappedTestCopy copyInPrivateNetwork{
    {QStringLiteral("--dev-bind"), QStringLiteral("/"), QStringLiteral("/"), QStringLiteral("--tmpfs"),
     QStringLiteral("/tmp/.X11-unix"), QStringLiteral("--tmpfs"), QStringLiteral("/var/lib/xkb"),
     QStringLiteral("--unshare-net"), QStringLiteral("--die-with-parent")},
    QString::fromLatin1(privateNetworkVariable), QStringLiteral("in the private network"), 10min};

// Outside the private network: the test again in there, or why this
// machine cannot run it.
void runWhereTheBuildsPortIsFree()
{
    const std::optional<QUrl> origin = loopbackOrigin();
    if (!origin)
        GTEST_SKIP() << "this build's OpenAI API is at " << duzudevi::ChatGPTAuth::buildOpenAIAPIOrigin().toStdString()
                     << ", not on loopback; scripts/test configures -DTARNWICK_OPENAI_API_ORIGIN=http://127.0.0.1:<port>";
    if (const QString missing = missingProgram(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << " is not installed (scripts/setup installs it)";
    if (const QString reason = copyInPrivateNetwork.unavailableReason(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    copyInPrivateNetwork.run();
}

// Inside the private network: the folders, servers and desktop services the
// program finds at its launch, and the program itself.
class ShippedProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Outside the private network the test only starts its copy inside.
        if (!qEnvironmentVariableIsSet(privateNetworkVariable))
            return;
        // Without auto-repeat: a loaded machine may hold a typed key down
        // long enough for the server to repeat it.
        display.emplace(QSize(1280, 800), QStringList{QStringLiteral("-r")});
        if (!display->unavailableReason().isEmpty())
            GTEST_SKIP() << display->unavailableReason().toStdString();
        bus.emplace();
        if (!bus->unavailableReason().isEmpty())
            GTEST_SKIP() << bus->unavailableReason().toStdString();
        useFreshFolders();
        startKeyring();
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        if (keyring.state() != QProcess::NotRunning) {
            keyring.terminate();
            if (!keyring.waitForFinished())
                keyring.kill();
        }
    }

    // Everything the program and the keyring keep lies in the home folder;
    // the settings go where the program keeps them, not to the test run's file.
    void useFreshFolders()
    {
        qputenv("HOME", home.path().toUtf8());
        for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                           std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_STATE_HOME", "state"},
                                           std::pair{"XDG_RUNTIME_DIR", "runtime"}})
            qputenv(name, home.makeFolder(QString::fromLatin1(folder)).toUtf8());
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qunsetenv(duzudevi::UserDefaults::pathVariable);
        duzudevi::UserDefaults::setSharedForTesting(nullptr);
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
    }

    // A login keyring, made and unlocked with a throw-away password, serving
    // the Secret Service on the test's bus.
    void startKeyring()
    {
        keyring.setProcessChannelMode(QProcess::MergedChannels);
        keyring.start(QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")),
                      {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        ASSERT_TRUE(keyring.waitForStarted());
        keyring.write("launch-test");
        keyring.closeWriteChannel();
        QDBusConnection observer = bus->connect(QStringLiteral("observer"));
        ASSERT_TRUE(waitUntil([&] {
            return keyring.state() == QProcess::Running && observer.interface()->isServiceRegistered(secretServiceName).value();
        })) << "the keyring did not serve the Secret Service: "
            << keyring.readAll().toStdString();
    }

    // What a person set up before: the OpenAI provider with their key in the
    // keyring, a project, and a window that showed a new chat of it. Made
    // with the program's own code, on the folders it reads at its launch.
    // The wire format of the model the program chooses from those settings.
    static duzudevi::AIProviderRequestFormat chosenRequestFormat()
    {
        using namespace duzudevi::AIProviderSettings;
        return requestFormat(selectedModel(duzudevi::AIProvider::openAI), duzudevi::AIProvider::openAI);
    }

    QString prepareChat()
    {
        using namespace duzudevi::AIProviderSettings;
        setSelectedProvider(duzudevi::AIProvider::openAI);
        setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
        EXPECT_TRUE(saveAPIKey(apiKey, duzudevi::AIProvider::openAI));
        EXPECT_EQ(duzudevi::AIProviderSettings::apiKey(duzudevi::AIProvider::openAI), apiKey) << "the keyring does not hand the key back";
        // This release's notes were read before, so no sheet stands over the chat.
        duzudevi::UserDefaults::shared()->setValue(vosk::WhatsNew::seenReleaseKey, vosk::WhatsNew::release());

        const std::optional<vosk::LibraryFolders> folders = vosk::LibraryFolders::make();
        if (!folders) {
            ADD_FAILURE() << "the program's folders could not be made";
            return {};
        }
        vosk::LaunchSteps::standard().configureLibrary(*folders);
        projectFolder = QDir(folders->userProjects).filePath(projectName);
        QDir().mkpath(projectFolder);
        duzudevi::ProjectsManager projects(duzudevi::Vidiv::projectsAnywhere(),
                                           duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), duzudevi::ChatStore::shared()});
        const std::shared_ptr<duzudevi::ProjectModel> project = projects.projectNamed(projectName);
        if (!project) {
            ADD_FAILURE() << "the project folder was not taken as a project";
            return {};
        }
        const std::shared_ptr<duzudevi::ChatModel> chat = duzudevi::ChatStore::shared().openBlankChat(project->id());
        const QString sceneID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        vosk::OpenWindows::save({vosk::OpenWindows::Window{sceneID, vosk::ChatWindow{chat->id()}}});
        chatFolder = QDir(folders->chats).filePath(chat->id());
        return chat->id();
    }

    void startProgram(const QList<std::pair<QString, QString>>& extraVariables = {})
    {
        QProcessEnvironment environment = vosk::testing::applicationProcessEnvironment(
            qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"), bus->address());
        for (const auto& [name, value] : extraVariables)
            environment.insert(name, value);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display->name());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The resources an installation puts beside the program, which the
        // build folder does not have.
        environment.insert(QString::fromLatin1(vosk::AppResources::overrideVariable), QStringLiteral(TARNWICK_RESOURCES_FOLDER "/tarnwick"));
        program.setProcessEnvironment(environment);
        // What it logs shows in the test's output when the test fails.
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(TARNWICK_APP_BINARY), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    void activateProgram()
    {
        const QString service = vosk::OpenURLChannel::applicationID;
        QDBusConnection observer = bus->connect(QStringLiteral("observer"));
        ASSERT_TRUE(waitUntil([&] { return observer.interface()->isServiceRegistered(service).value(); }))
            << "the program did not take its name on the session bus";
        QDBusMessage activate = QDBusMessage::createMethodCall(service, vosk::OpenURLChannel::objectPath(service),
                                                               QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        activate << QVariantMap();
        const QDBusMessage reply = observer.call(activate, QDBus::Block, testsupport::hangLimitInMilliseconds);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Input from outside, through the X server's test extension, as a
    // person's keyboard sends it.
    bool xdotool(const QStringList& arguments)
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display->name());
        tool.setProcessEnvironment(environment);
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral("xdotool"), arguments);
        const bool ran = tool.waitForFinished(testsupport::hangLimitInMilliseconds) && tool.exitStatus() == QProcess::NormalExit
            && tool.exitCode() == 0;
        EXPECT_TRUE(ran) << "xdotool " << arguments.join(u' ').toStdString() << ": " << tool.readAll().toStdString();
        return ran;
    }

    // The program started, and the prompt typed into its window's chat and
    // sent with Return, as a person does.
    void startProgramAndTypePrompt()
    {
        startProgram();
        ASSERT_TRUE(waitUntil([&] { return (window = display->applicationWindow()).has_value(); })) << "the program showed no window";
        // The window opens on its chat, whose empty composer takes the focus once
        // the program's event loop runs. Asked to come to the front, as the
        // desktop asks it, the program answers from that loop, so it has run.
        ASSERT_NO_FATAL_FAILURE(activateProgram());
        // The keyboard's focus goes to the window, as a click on it would give it.
        ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window->first}));
        ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), prompt}));
        ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    }

    QByteArray history() const
    {
        QFile file(QDir(chatFolder).filePath(QStringLiteral("history.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The spans of work the chat's resumable request keeps, as stored.
    QJsonArray storedWorkSpans() const
    {
        QFile file(QDir(chatFolder).filePath(QStringLiteral("resumable.json")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("loopSegments")).toArray();
    }

    std::optional<vosk::testing::XvfbDisplay> display;
    std::optional<vosk::testing::PrivateSessionBus> bus;
    testsupport::TemporaryFolder home;
    QProcess keyring;
    QProcess program;
    // The program's window, once it showed one: its id and frame.
    std::optional<std::pair<QString, QRect>> window;
    QString chatFolder;
    QString projectFolder;
};

} // namespace

TEST_F(ShippedProgramTest, APromptTypedIntoTheProgramAndSentWithReturnReachesTheModelAndLandsInTheChatsFile)
{
    if (!qEnvironmentVariableIsSet(privateNetworkVariable)) {
        runWhereTheBuildsPortIsFree();
        return;
    }

    const quint16 port = quint16(loopbackOrigin()->port());
    testsupport::FakeModelServer server(port);
    ASSERT_EQ(server.port(), port) << "the build's port is taken even in a network of the test's own";
    ASSERT_FALSE(prepareChat().isEmpty());
    const duzudevi::AIProviderRequestFormat format = chosenRequestFormat();
    vosk::screens::AgentRoundAnswers answers;
    answers.answerOn(server, format);
    answers.pushText(format, vosk::screens::AgentRoundAnswers::finalAnswer(answer));

    ASSERT_NO_FATAL_FAILURE(startProgramAndTypePrompt());

    const auto agentRounds = [&] {
        QList<testsupport::HttpRequest> rounds = server.requests(testsupport::FakeModelServer::route(format));
        rounds.removeIf([](const testsupport::HttpRequest& request) { return !vosk::screens::AgentRoundAnswers::isAgentRound(request); });
        return rounds;
    };
    ASSERT_TRUE(waitUntil([&] { return !agentRounds().isEmpty(); })) << "no prompt reached the model";
    EXPECT_TRUE(waitUntil([&] {
        const QByteArray stored = history();
        return stored.contains(prompt.toUtf8()) && stored.contains(answer.toUtf8());
    })) << "the chat's file holds: "
        << history().toStdString();
    const QList<testsupport::HttpRequest> rounds = agentRounds();
    ASSERT_EQ(rounds.size(), 1);
    EXPECT_TRUE(rounds[0].body.contains(prompt.toUtf8())) << rounds[0].body.toStdString();
    EXPECT_EQ(rounds[0].header("authorization"), "Bearer " + apiKey.toUtf8()) << "the key from the keyring";
    EXPECT_TRUE(answers.allTaken());
    EXPECT_TRUE(server.unexpectedRequests().isEmpty());

    // A signal quits the program as its Quit would.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds)) << "the program did not quit on SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// The web engine's module takes every name it uses but the engine's own
// from the program that loads it. Loaded before the program's start with
// every name bound at once, one the program lacks ends that start.
TEST_F(ShippedProgramTest, TheProgramHoldsEveryNameItsWebEngineModuleTakesFromIt)
{
    if (!qEnvironmentVariableIsSet(privateNetworkVariable)) {
        runWhereTheBuildsPortIsFree();
        return;
    }

    ASSERT_NO_FATAL_FAILURE(startProgram({{QStringLiteral("LD_BIND_NOW"), QStringLiteral("1")},
                                          {QStringLiteral("LD_PRELOAD"), QStringLiteral(TARNWICK_WEB_ENGINE_MODULE)}}));
    ASSERT_NO_FATAL_FAILURE(activateProgram());
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds)) << "the program did not quit on SIGTERM";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(ShippedProgramTest, CtrlQQuitsTheProgramAndKeepsTheRunningTurnToResume)
{
    if (!qEnvironmentVariableIsSet(privateNetworkVariable)) {
        runWhereTheBuildsPortIsFree();
        return;
    }

    const quint16 port = quint16(loopbackOrigin()->port());
    testsupport::FakeModelServer server(port);
    ASSERT_EQ(server.port(), port) << "the build's port is taken even in a network of the test's own";
    const QString chatID = prepareChat();
    ASSERT_FALSE(chatID.isEmpty());
    const duzudevi::AIProviderRequestFormat format = chosenRequestFormat();
    // The model's answer never ends: the turn still runs when the person quits.
    auto held = std::make_shared<vosk::screens::HeldModelAnswer>();
    vosk::screens::AgentRoundAnswers answers;
    answers.answerOn(server, format);
    answers.push(vosk::screens::HeldModelAnswer::holding(held));

    ASSERT_NO_FATAL_FAILURE(startProgramAndTypePrompt());
    ASSERT_TRUE(waitUntil([&] { return held->isHeld(); })) << "no prompt reached the model";
    const QFile resumable(QDir(chatFolder).filePath(QStringLiteral("resumable.json")));
    ASSERT_TRUE(waitUntil([&] { return resumable.exists(); })) << "the running turn's request is not on disk";

    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds)) << "Ctrl+Q did not quit the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(resumable.exists()) << "the turn that ran at the quit can no longer be resumed";
    EXPECT_EQ(vosk::OpenWindows::load().size(), 1) << "the window opens again at the next launch";

    // The time the program stood closed is no work: the spans kept at the
    // quit end before it, and the next launch, which shows the turn paused,
    // adds nothing to them.
    const double quitAt = duzudevi::Date::now().secondsSinceReference();
    const QJsonArray keptSpans = storedWorkSpans();
    ASSERT_FALSE(keptSpans.isEmpty()) << "the running turn kept no span of its work";
    for (const QJsonValue& span : keptSpans)
        EXPECT_LE(span[QStringLiteral("end")].toDouble(), quitAt) << "a kept span runs past the quit";
    std::this_thread::sleep_for(2s);

    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_TRUE(waitUntil([&] { return (window = display->applicationWindow()).has_value(); })) << "the program showed no window";
    ASSERT_NO_FATAL_FAILURE(activateProgram());
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window->first}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds)) << "Ctrl+Q did not quit the program";
    EXPECT_EQ(storedWorkSpans(), keptSpans) << "the closed time counted as work";
    EXPECT_TRUE(server.unexpectedRequests().isEmpty()) << "the paused turn went on without the person";
}

// A sanitized build checks the heap for leaks as it ends. The program that
// showed a chat of a git repository with a remote (whose remotes libgit2
// lists by a pattern) ends on Ctrl+Q with no leak report: the status of its
// Quit is 0. Other builds do no check, and quit with 0 as well.
TEST_F(ShippedProgramTest, CtrlQEndsTheProgramWithoutALeakReport)
{
    if (!qEnvironmentVariableIsSet(privateNetworkVariable)) {
        runWhereTheBuildsPortIsFree();
        return;
    }

    ASSERT_FALSE(prepareChat().isEmpty());
    for (const QStringList& step : {QStringList{"init", "-q", "-b", "main"},
                                    QStringList{"remote", "add", "origin", "https://github.com/ada/orchard.git"},
                                    QStringList{"-c", "user.name=Ada", "-c", "user.email=ada@example.com", "commit", "-q",
                                                "--allow-empty", "-m", "Plant the orchard"}}) {
        QProcess git;
        git.setWorkingDirectory(projectFolder);
        git.start(QStringLiteral("git"), step);
        ASSERT_TRUE(git.waitForFinished(testsupport::hangLimitInMilliseconds) && git.exitCode() == 0)
            << "git " << step.join(u' ').toStdString() << ": " << git.readAllStandardError().toStdString();
    }
    // Later options win: the leak check on, whatever the test run turned off.
    const QString leakCheck = qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=1");
    ASSERT_NO_FATAL_FAILURE(startProgram({{QStringLiteral("ASAN_OPTIONS"), leakCheck}}));
    ASSERT_TRUE(waitUntil([&] { return (window = display->applicationWindow()).has_value(); })) << "the program showed no window";
    ASSERT_NO_FATAL_FAILURE(activateProgram());
    ASSERT_TRUE(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window->first}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    ASSERT_TRUE(program.waitForFinished(testsupport::hangLimitInMilliseconds)) << "Ctrl+Q did not quit the program";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << "the program ended with a leak report (above) or a failure";
}
