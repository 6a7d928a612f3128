#include "AppShell/VoskDodora2App.h"

#include "AppShell/AppPalette.h"
#include "AppShell/CoreDumps.h"
#include "Core/Accounts/KeyringUnlockWatcher.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "AppShell/GraphicalSession.h"
#include "AppShell/SceneWindow.h"
#include "AppShell/ScenePhaseRefreshes.h"
#include "AppShell/SessionBus.h"
#include "AppShell/WindowScenes.h"
#include "Core/Application/AppDirectories.h"
#include "Core/Application/AppFolderLock.h"
#include "Core/ChatLookup/ChatLookup.h"
#include "Core/DeviceData/DeviceAccessControl.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/LocalSimulators/LocalSimulators.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Shell/CommandWriteRoots.h"
#include "Core/Shell/QuitHandling.h"
#include "Core/Shell/ResolvedRoots.h"
#include "Screens/Browser/WebEngineStartup.h"
#include "Screens/DeviceData/DialogConsentPrompt.h"
#include "Views/Bridges/EngineArguments.h"

#include "Configuration/Vidiv.h"
#include "Foundation/LargeAllocations.h"
#include "Git/RepositoryCreationClaim.h"
#include "Keychain/KeychainManager.h"
#include "Keychain/UnreachableKeychainBackend.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QIcon>
#include <QMessageBox>
#include <QProcessEnvironment>

#include <algorithm>
#include <cstdio>

namespace vosk {

namespace {

QStringList linkArguments(const QStringList& arguments)
{
    QStringList links;
    for (const QString& argument : arguments.mid(1)) {
        if (OpenURLChannel::isAcceptable(argument))
            links.append(argument);
    }
    return links;
}

// Whether another instance holds the application's name and took the links.
bool handedOverToRunningInstance(OpenURLChannel& channel, const QStringList& links)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || channel.exportOn(bus))
        return false;
    if (!bus.interface()->isServiceRegistered(OpenURLChannel::applicationID))
        return false;
    QList<QUrl> urls;
    for (const QString& link : links)
        urls.append(QUrl(link, QUrl::StrictMode));
    QDBusPendingCall handOver = urls.isEmpty()
        ? bus.asyncCall(QDBusMessage::createMethodCall(OpenURLChannel::applicationID, OpenURLChannel::objectPath(OpenURLChannel::applicationID),
                                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Activate"))
                        << QVariantMap())
        : OpenURLChannel::handOver(bus, urls.mid(0, 1));
    handOver.waitForFinished();
    return true;
}

// Asked before QApplication exists: Qt aborts without a display.
bool hasGraphicalSession(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    return GraphicalSession::isAvailable(GraphicalSession::requestedPlatforms(arguments, environment), environment);
}

// Said once; the keychain then finds nothing quietly instead of logging the
// same failure for every item it is asked for.
void workWithoutSessionBus()
{
    std::fprintf(stderr, "%s\n", qPrintable(SessionBus::missingSentence));
    duzudevi::KeychainManager::shared().setBackend(std::make_shared<duzudevi::UnreachableKeychainBackend>());
}

// Nobody would see a window on these platforms, and a dialog there would wait forever.
bool showsWindowsToAPerson()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1StringView("offscreen") && platform != QLatin1StringView("minimal");
}

// Before anything of the launch touches the app folder: the recovery of a
// second copy would remove what the running one is in the middle of writing.
// A lock that cannot be taken may be another copy's as well.
bool anotherCopyMayHoldTheAppFolder()
{
    const QString appFolder = AppDirectories::appFolderPath();
    const AppFolderLock::Outcome outcome = AppFolderLock::take(appFolder);
    if (outcome == AppFolderLock::Outcome::held || outcome == AppFolderLock::Outcome::folderUnavailable)
        return false;
    const QString sentence = outcome == AppFolderLock::Outcome::heldByAnother
        ? AppFolderLock::anotherCopySentence(appFolder)
        : AppFolderLock::unavailableLockSentence(appFolder);
    std::fprintf(stderr, "%s\n", qPrintable(sentence));
    if (showsWindowsToAPerson()) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarnwick"), sentence);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    return true;
}

bool isActive(Qt::ApplicationState state)
{
    return state == Qt::ApplicationActive;
}

} // namespace

int VoskDodora2App::main(int argc, char** argv)
{
    // First, before anything can start a thread.
    EngineArguments arguments(argc, argv);
    CoreDumps::turnOffUnlessAllowed();
    duzudevi::LargeAllocations::keepInOwnMappings();
    // Every log line reaches the output when its newline is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!hasGraphicalSession(argc, argv)) {
        std::fprintf(stderr, "%s\n", qPrintable(GraphicalSession::missingSentence));
        return 1;
    }
    WebEngineStartup::prepare();
    QApplication application(arguments.count(), arguments.values());
    const Launched launched = launch(application, LaunchSteps::standard());
    if (!launched.app)
        return launched.exitCode;
    return QApplication::exec();
}

VoskDodora2App::Launched VoskDodora2App::launch(QApplication& application, LaunchSteps steps)
{
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(OpenURLChannel::applicationID);
    // Compiled in, so that a window shows it even where the desktop's icon theme lacks it.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app.tarnwick.Tarnwick.svg")));
    // Before the first window, so that none is drawn in another scheme.
    AppPalette::followDesktop(application);

    auto app = std::make_unique<VoskDodora2App>();
    const QStringList links = linkArguments(QApplication::arguments());
    if (handedOverToRunningInstance(app->m_links, links))
        return {nullptr, 0};
    if (anotherCopyMayHoldTheAppFolder())
        return {nullptr, 1};
    // Only a copy that runs says what it lacks: a refused one has its own sentence.
    if (!QDBusConnection::sessionBus().isConnected())
        workWithoutSessionBus();
    // Before anything can start a process: a quit, also by a signal, ends them all.
    ShellSessions::installQuitHandling(application);
    // After those processes end: a run that used a simulator leaves none booted.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, [] { LocalSimulators::shared().shutdownAll(); });
    // Before any command can move a temporary folder aside and link another in its place.
    ShellSessions::ResolvedRoots::shared().recordTemporaryRoots();
    // Before the first init or clone: none makes a ".git" where a confined command can write.
    duzudevi::GitManager::useRepositoryCreationGuard(ShellSessions::CommandWriteRoots::shared());
    // Turning on calendars, contacts and the other data of this computer asks the person with our own dialog.
    DeviceAccessControl::shared().setPrompt(std::make_shared<DialogConsentPrompt>());
    if (!app->m_delegate.launch(std::move(steps)))
        return {nullptr, 1};
    // A keyring opened outside the app (a keyring manager) lets it past what stayed locked.
    if (QDBusConnection::sessionBus().isConnected()) {
        IntegrationServices* integrations = app->m_delegate.integrations();
        new KeyringUnlockWatcher(integrations ? &integrations->tokenRefresher() : nullptr, &app->m_delegate);
    }
    // The windows still open when the app quits come back at the next launch.
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &app->m_delegate, [] { OpenWindows::saveCurrent(); });
    app->reopenWindows();
    // Simulators an earlier run of the app left booted are shut down.
    LocalSimulators::startAtLaunch();
    app->routeLinks();
    for (const QString& link : links.mid(0, 1))
        app->m_links.open(QUrl(link, QUrl::StrictMode));
    return {std::move(app), 0};
}

VoskDodora2App::VoskDodora2App() = default;

VoskDodora2App::~VoskDodora2App()
{
    m_windows.clear();
    ChatLookup::setProjectsManager(nullptr);
}

duzudevi::ProjectsManager& VoskDodora2App::projectsManager()
{
    if (!m_projectsManager) {
        m_projectsManager = std::make_unique<duzudevi::ProjectsManager>(
            duzudevi::Vidiv::projectsAnywhere(),
            duzudevi::StoreContext{duzudevi::ProjectLocations::shared(), duzudevi::ChatStore::shared()});
    }
    return *m_projectsManager;
}

void VoskDodora2App::reopenWindows()
{
    const QList<OpenWindows::Window> stored = OpenWindows::load();
    for (const OpenWindows::Window& window : stored)
        openWindow(window);
    if (stored.isEmpty())
        openWindow({});
}

SceneWindow* VoskDodora2App::openWindow(const OpenWindows::Window& stored)
{
    auto hooks = AppCommands::applicationHooks([this] { openWindow({}); });
    auto& window = m_windows.emplace_back(
        std::make_unique<SceneWindow>(projectsManager(), stored.sceneID, stored.chatWindow, std::move(hooks),
                                     m_delegate.integrations()));
    SceneWindow* shown = window.get();
    QObject::connect(shown, &SceneWindow::closed, shown, [this, shown] { windowClosed(shown); });
    QObject::connect(shown, &SceneWindow::newWindowRequested, shown,
        [this](const ChatWindow& chatWindow) { openWindow({QString(), chatWindow}); });
    windowAppeared(shown);
    shown->show();
    return shown;
}

void VoskDodora2App::routeLinks()
{
    WindowScenes& scenes = WindowScenes::shared();
    DeepLinkRouter::shared().setSceneQueries({[&scenes](const QString& sceneID) { return scenes.isSceneConnected(sceneID); },
                                              [&scenes] { return scenes.frontSceneID(); }});
    m_links.setDeepLinkHandler([&scenes](const QUrl& link) { DeepLinkRouter::shared().handleDeepLink(link, scenes.frontSceneID()); });
    QObject::connect(&m_links, &OpenURLChannel::activationRequested, &m_links, [] {
        const std::optional<QString> front = WindowScenes::shared().frontSceneID();
        if (QWidget* window = front ? WindowScenes::shared().window(*front) : nullptr) {
            window->raise();
            window->activateWindow();
        }
    });
}

void VoskDodora2App::windowAppeared(SceneWindow* window)
{
    ChatLookup::setProjectsManager(m_projectsManager.get());
    CompletionNotificationController::shared().start();
    // Each window refreshes on every change of the app's phase, and once for the phase it opens in.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window,
                     [](Qt::ApplicationState state) { scenePhaseChanged(isActive(state), ScenePhaseSteps::standard()); });
    scenePhaseChanged(isActive(QGuiApplication::applicationState()), ScenePhaseSteps::standard());
}

void VoskDodora2App::windowClosed(SceneWindow* window)
{
    // The last window stays until the quit that follows, so it is reopened at the next launch.
    const bool othersShown = std::any_of(m_windows.cbegin(), m_windows.cend(), [window](const auto& other) {
        return other.get() != window && other->isVisible();
    });
    if (!othersShown)
        return;
    const auto closed = std::find_if(m_windows.begin(), m_windows.end(), [window](const auto& other) { return other.get() == window; });
    if (closed == m_windows.end())
        return;
    closed->release()->deleteLater();
    m_windows.erase(closed);
}

} // namespace vosk
