#include "AppShell/VoskDodora2App.h"

#include "AppShell/DeepLinkRouter.h"
#include "AppShell/ScenePhaseRefreshes.h"
#include "ChatLookup/ChatLookup.h"
#include "Home/ProjectListView.h"
#include "Symbols/SystemSymbols.h"

#include "Configuration/Vidiv.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMainWindow>
#include <QUuid>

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

} // namespace

int VoskDodora2App::main(int argc, char** argv)
{
    // Every log line reaches the output when its newline is written.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    QApplication::setDesktopFileName(OpenURLChannel::applicationID);

    VoskDodora2App app;
    const QStringList links = linkArguments(QApplication::arguments());
    if (handedOverToRunningInstance(app.m_links, links))
        return 0;
    if (!app.m_delegate.launch(LaunchSteps::standard()))
        return 1;
    SystemSymbols::registerIconTheme();
    app.openWindow();
    for (const QString& link : links.mid(0, 1))
        app.m_links.open(QUrl(link, QUrl::StrictMode));
    return QApplication::exec();
}

VoskDodora2App::VoskDodora2App() = default;

VoskDodora2App::~VoskDodora2App()
{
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

std::optional<QString> VoskDodora2App::frontSceneID() const
{
    if (!m_home)
        return std::nullopt;
    return m_home->sceneID();
}

QMainWindow* VoskDodora2App::openWindow()
{
    m_window = std::make_unique<QMainWindow>();
    m_window->setWindowTitle(QStringLiteral("Tarnwick"));
    m_home = new ProjectListView(projectsManager(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    m_window->setCentralWidget(m_home);
    m_window->resize(1280, 820);
    DeepLinkRouter::shared().setSceneQueries(
        {[this](const QString& sceneID) { return frontSceneID() == sceneID; }, [this] { return frontSceneID(); }});
    windowAppeared();
    m_window->show();
    return m_window.get();
}

void VoskDodora2App::windowAppeared()
{
    ChatLookup::setProjectsManager(m_projectsManager.get());
    m_links.setDeepLinkHandler([this](const QUrl& link) { DeepLinkRouter::shared().handleDeepLink(link, frontSceneID()); });
    QObject::connect(&m_links, &OpenURLChannel::activationRequested, m_window.get(), [window = m_window.get()] {
        window->raise();
        window->activateWindow();
    });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, m_window.get(), [](Qt::ApplicationState state) {
        scenePhaseChanged(state == Qt::ApplicationActive, ScenePhaseSteps::standard());
    });
    scenePhaseChanged(QGuiApplication::applicationState() == Qt::ApplicationActive, ScenePhaseSteps::standard());
}

} // namespace vosk
