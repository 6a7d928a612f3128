// The shipped program at rest, as a person who just launched it finds it:
// started on an X server of its own, with fresh folders, a session bus and a
// login keyring of its own, it settles on a scene; then its resident memory
// (VmRSS) is read, and the clock ticks it spends (utime and stime of
// /proc/PID/stat) over an idle window are counted. The screens: the welcome
// scene of a first launch, and, with an API key in the keyring, a project's
// new empty chat and a new empty chat without a project, reopened as the window
// that showed it at the last quit; the last also minimized.
//
// The program is TARNWICK_PROGRAM when set, else the one this build made. The
// web engine refuses to run as root, so run this as a regular user
// (scripts/run-as-regular-user), in a network of its own (bwrap
// --unshare-net) so that nothing it asks reaches the internet.

#include "AppShell/LaunchSteps.h"
#include "AppShell/OpenWindows.h"
#include "Core/Application/ChatWindow.h"
#include "Core/DeepLinks/OpenURLChannel.h"
#include "Core/WhatsNew/WhatsNew.h"
#include "Support/ApplicationProcessEnvironment.h"
#include "Support/PrivateSessionBus.h"
#include "Support/XvfbDisplay.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Projects/ProjectsManager.h"
#include "Settings/UserDefaults.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include "ProcessFigures.h"
#include "TemporaryFolder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

// How long the program is left to settle once its window answers, and the idle window after it.
constexpr auto settling = 10s;
constexpr auto idleWindow = 30s;
constexpr char prepareFlag[] = "--prepare";
const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

enum class Scene { welcome, projectChat, loneChat };
// Whether the window stays on scene, or is minimized as a desktop minimizes it once it answers.
enum class WindowState { shown, minimized };

QString nameOf(Scene scene)
{
    switch (scene) {
    case Scene::welcome:
        return QStringLiteral("welcome");
    case Scene::projectChat:
        return QStringLiteral("projectChat");
    case Scene::loneChat:
        return QStringLiteral("loneChat");
    }
    return {};
}

std::optional<Scene> sceneNamed(const QString& name)
{
    for (Scene scene : {Scene::welcome, Scene::projectChat, Scene::loneChat}) {
        if (nameOf(scene) == name)
            return scene;
    }
    return std::nullopt;
}

QString programPath()
{
    const QString chosen = qEnvironmentVariable("TARNWICK_PROGRAM");
    return chosen.isEmpty() ? QStringLiteral(TARNWICK_APP_BINARY) : chosen;
}

// In a process of its own, whose folders the environment names: what a
// person set up before, written by the program's own code. An API key in the
// keyring (so no welcome scene), this release's notes read, and a window
// that showed a new chat, of a project or of none.
int prepare(Scene scene)
{
    if (scene == Scene::welcome)
        return 0;
    using namespace duzudevi::AIProviderSettings;
    setSelectedProvider(duzudevi::AIProvider::openAI);
    setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    if (!saveAPIKey(QStringLiteral("sk-benchmark-0123456789abcdef"), duzudevi::AIProvider::openAI))
        return 1;
    duzudevi::UserDefaults::shared()->setValue(vosk::WhatsNew::seenReleaseKey, vosk::WhatsNew::release());
    const std::optional<vosk::LibraryFolders> folders = vosk::LibraryFolders::make();
    if (!folders)
        return 1;
    vosk::LaunchSteps::standard().configureLibrary(*folders);
    std::optional<QString> projectID;
    if (scene == Scene::projectChat) {
        const QString name = QStringLiteral("Orchard");
        QDir().mkpath(QDir(folders->userProjects).filePath(name));
        duzudevi::ProjectsManager projects(duzudevi::Vidiv::projectsAnywhere(),
                                           duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), duzudevi::ChatStore::shared()});
        const std::shared_ptr<duzudevi::ProjectModel> project = projects.projectNamed(name);
        if (!project)
            return 1;
        projectID = project->id();
    }
    const std::shared_ptr<duzudevi::ChatModel> chat = duzudevi::ChatStore::shared().openBlankChat(projectID);
    const QString sceneID = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    vosk::OpenWindows::save({vosk::OpenWindows::Window{sceneID, vosk::ChatWindow{chat->id()}}});
    return 0;
}

using processfigures::cpuTicks;
using processfigures::descendantsOf;
using processfigures::statusKilobytes;

// One launch on a scene, from fresh folders to the end of its idle window.
class Launch {
public:
    struct Figures {
        double windowSeconds = 0;
        double residentMegabytes = 0;
        double helpersResidentMegabytes = 0;
        double idleTicks = 0;
        double helpersIdleTicks = 0;
    };

    Launch(Scene scene, WindowState window)
        : m_scene(scene)
        , m_window(window)
        , m_display(QSize(1280, 800))
    {
    }

    ~Launch()
    {
        for (QProcess* process : {&m_program, &m_keyring}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
    }

    // The figures, or why there are none.
    std::variant<Figures, QString> run()
    {
        if (!m_display.unavailableReason().isEmpty())
            return m_display.unavailableReason();
        if (!m_bus.unavailableReason().isEmpty())
            return m_bus.unavailableReason();
        makeFolders();
        if (const QString failure = startKeyring(); !failure.isEmpty())
            return failure;
        if (const QString failure = prepareFolders(); !failure.isEmpty())
            return failure;
        const auto started = std::chrono::steady_clock::now();
        m_program.setProcessEnvironment(programEnvironment());
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.setStandardOutputFile(QProcess::nullDevice());
        m_program.start(programPath(), {});
        if (!m_program.waitForStarted())
            return QStringLiteral("the program did not start: ") + programPath();
        if (const QString failure = waitForAnsweringWindow(); !failure.isEmpty())
            return failure;
        Figures figures;
        figures.windowSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (m_window == WindowState::minimized && !minimize())
            return QStringLiteral("the window could not be minimized");
        std::this_thread::sleep_for(settling);
        const qint64 pid = m_program.processId();
        const QList<qint64> helpers = descendantsOf(pid);
        const std::optional<long> resident = statusKilobytes(pid, "VmRSS:");
        const std::optional<long> ticksBefore = cpuTicks(pid);
        const long helperTicksBefore = sum(helpers, cpuTicks);
        figures.helpersResidentMegabytes = double(sum(helpers, [](qint64 helper) { return statusKilobytes(helper, "VmRSS:"); })) / 1024.0;
        std::this_thread::sleep_for(idleWindow);
        const std::optional<long> ticksAfter = cpuTicks(pid);
        if (!resident || !ticksBefore || !ticksAfter)
            return QStringLiteral("the program ended while it was measured");
        figures.residentMegabytes = double(*resident) / 1024.0;
        figures.idleTicks = double(*ticksAfter - *ticksBefore);
        figures.helpersIdleTicks = double(sum(helpers, cpuTicks) - helperTicksBefore);
        return figures;
    }

private:
    template <typename Figure>
    static long sum(const QList<qint64>& pids, Figure figure)
    {
        long total = 0;
        for (qint64 pid : pids)
            total += figure(pid).value_or(0);
        return total;
    }

    void makeFolders()
    {
        for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                           std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_STATE_HOME", "state"},
                                           std::pair{"XDG_RUNTIME_DIR", "runtime"}})
            m_folders.insert(QString::fromLatin1(name), m_home.makeFolder(QString::fromLatin1(folder)));
        QFile::setPermissions(m_home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Everything the keyring, the preparation and the program keep lies in the home folder.
    QProcessEnvironment homeEnvironment() const
    {
        QProcessEnvironment environment = vosk::testing::applicationProcessEnvironment(
            m_folders.value(QStringLiteral("XDG_DATA_HOME")), m_folders.value(QStringLiteral("XDG_CONFIG_HOME")), m_bus.address());
        environment.insert(QStringLiteral("HOME"), m_home.path());
        for (auto folder = m_folders.cbegin(); folder != m_folders.cend(); ++folder)
            environment.insert(folder.key(), folder.value());
        return environment;
    }

    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = homeEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), m_display.name());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The resources an installation puts beside the program, which the build folder does not have.
        environment.insert(QStringLiteral("TARNWICK_RESOURCES"), QStringLiteral(TARNWICK_SOURCE_RESOURCES));
        return environment;
    }

    // A login keyring, made and unlocked with a throw-away password, serving the Secret Service on the bus.
    QString startKeyring()
    {
        m_keyring.setProcessEnvironment(homeEnvironment());
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted())
            return QStringLiteral("gnome-keyring-daemon did not start");
        m_keyring.write("benchmark");
        // Without an event loop only a wait hands the password over.
        m_keyring.waitForBytesWritten();
        m_keyring.closeWriteChannel();
        QDBusConnection observer = m_bus.connect(QStringLiteral("keyring-observer"));
        const bool serving = waitUntil([&] {
            return m_keyring.state() == QProcess::Running && observer.interface()->isServiceRegistered(secretServiceName).value();
        });
        return serving ? QString() : QStringLiteral("the keyring did not serve the Secret Service");
    }

    QString prepareFolders()
    {
        QProcess preparation;
        preparation.setProcessEnvironment(homeEnvironment());
        preparation.setProcessChannelMode(QProcess::ForwardedChannels);
        preparation.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(prepareFlag), nameOf(m_scene)});
        if (!preparation.waitForFinished(testsupport::hangLimitInMilliseconds) || preparation.exitStatus() != QProcess::NormalExit
            || preparation.exitCode() != 0)
            return QStringLiteral("the folders could not be prepared");
        return {};
    }

    // The window is shown, and the program's event loop answers the desktop's request to bring it to the front.
    QString waitForAnsweringWindow()
    {
        if (!waitUntil([&] { return programEnded() || m_display.applicationWindow().has_value(); }) || programEnded())
            return QStringLiteral("the program showed no window");
        const QString service = vosk::OpenURLChannel::applicationID;
        QDBusConnection observer = m_bus.connect(QStringLiteral("program-observer"));
        if (!waitUntil([&] { return observer.interface()->isServiceRegistered(service).value(); }))
            return QStringLiteral("the program did not take its name on the session bus");
        QDBusMessage activate = QDBusMessage::createMethodCall(service, vosk::OpenURLChannel::objectPath(service),
                                                               QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"));
        activate << QVariantMap();
        const QDBusMessage reply = observer.call(activate, QDBus::Block, testsupport::hangLimitInMilliseconds);
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorMessage();
    }

    // What a desktop's window manager does as it minimizes a window: it sets
    // the window's WM_STATE to iconic, which the program reads as its minimized state.
    bool minimize()
    {
        const std::optional<std::pair<QString, QRect>> shown = m_display.applicationWindow();
        Display* display = XOpenDisplay(m_display.name().toLocal8Bit().constData());
        if (!shown || !display)
            return false;
        const Atom state = XInternAtom(display, "WM_STATE", False);
        const long iconic[2] = {IconicState, None};
        XChangeProperty(display, shown->first.toULong(nullptr, 16), state, state, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(iconic), 2);
        XCloseDisplay(display);
        return true;
    }

    // Without an event loop the process's state is only brought up to date by a wait.
    bool programEnded() { return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(0); }

    template <typename Condition>
    bool waitUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + testsupport::hangLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    Scene m_scene;
    WindowState m_window;
    testsupport::TemporaryFolder m_home;
    QHash<QString, QString> m_folders;
    vosk::testing::XvfbDisplay m_display;
    vosk::testing::PrivateSessionBus m_bus;
    QProcess m_keyring;
    QProcess m_program;
};

void programAtRest(benchmark::State& state, Scene scene, WindowState window = WindowState::shown)
{
    Launch::Figures total;
    for (auto _ : state) {
        Launch launch(scene, window);
        const auto outcome = launch.run();
        if (const QString* failure = std::get_if<QString>(&outcome)) {
            // Kept: the library may hold the text until it reports.
            static std::string reason;
            reason = failure->toStdString();
            state.SkipWithError(reason.c_str());
            return;
        }
        const Launch::Figures& figures = std::get<Launch::Figures>(outcome);
        state.SetIterationTime(figures.windowSeconds);
        total.residentMegabytes += figures.residentMegabytes;
        total.helpersResidentMegabytes += figures.helpersResidentMegabytes;
        total.idleTicks += figures.idleTicks;
        total.helpersIdleTicks += figures.helpersIdleTicks;
    }
    state.counters["resident_MB"] = benchmark::Counter(total.residentMegabytes, benchmark::Counter::kAvgIterations);
    state.counters["helpers_resident_MB"] = benchmark::Counter(total.helpersResidentMegabytes, benchmark::Counter::kAvgIterations);
    state.counters["idle_ticks"] = benchmark::Counter(total.idleTicks, benchmark::Counter::kAvgIterations);
    state.counters["helpers_idle_ticks"] = benchmark::Counter(total.helpersIdleTicks, benchmark::Counter::kAvgIterations);
}

void welcomeScreen(benchmark::State& state) { programAtRest(state, Scene::welcome); }
void projectsEmptyChat(benchmark::State& state) { programAtRest(state, Scene::projectChat); }
void emptyChatWithoutProject(benchmark::State& state) { programAtRest(state, Scene::loneChat); }
void minimizedEmptyChatWithoutProject(benchmark::State& state) { programAtRest(state, Scene::loneChat, WindowState::minimized); }

// The iteration's time is the launch's, until its window answers.
BENCHMARK(welcomeScreen)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(projectsEmptyChat)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(emptyChatWithoutProject)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(minimizedEmptyChatWithoutProject)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], prepareFlag) == 0) {
        const std::optional<Scene> scene = sceneNamed(QString::fromLocal8Bit(argv[2]));
        return scene ? prepare(*scene) : 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
