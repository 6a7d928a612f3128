#include "ScreenHarness/ScreenSession.h"

#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/Application/AppDirectories.h"
#include "Core/Application/AppResources.h"
#include "AppShell/OpenWindows.h"
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "ScreenHarness/WidgetDriving.h"
#include "TestLocations.h"
#include "Core/Updates/MacUpdates.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "ChatGPTAuth/ChatGPTAuthConfiguration.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"
#include "Core/WhatsNew/WhatsNew.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QThreadPool>

namespace vosk::screens {

ScreenSession::ScreenSession(Options options)
{
    // Everything the application keeps lies in the session's home folder.
    setEnvironment("HOME", m_home.path().toUtf8());
    for (const auto& [name, folder] : {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CONFIG_HOME", "config"},
                                       std::pair{"XDG_CACHE_HOME", "cache"}, std::pair{"XDG_STATE_HOME", "state"}})
        setEnvironment(name, m_home.makeFolder(QString::fromLatin1(folder)).toUtf8());
    // The prompt blocks and skills an installation puts beside the program.
    setEnvironment(AppResources::overrideVariable, QByteArrayLiteral(TARNWICK_RESOURCES_FOLDER "/tarnwick"));
    // The settings go where the program keeps them, not to the test run's file.
    setEnvironment(duzudevi::UserDefaults::pathVariable, std::nullopt);
    duzudevi::UserDefaults::setSharedForTesting(nullptr);
    m_previousKeychain = duzudevi::KeychainManager::shared().setBackend(m_keychain);

    BackendConfiguration backend = BackendConfiguration::fromBuild();
    backend.baseURLText = options.hasBackend ? m_backend.baseURL().toString() : QString();
    setBackendConfiguration(backend);
    // The ChatGPT sign-in and plan usage answer on loopback too; the tokens
    // carry their claims under the API origin the app is given.
    duzudevi::ChatGPTAuthConfiguration openAI = m_openAIAuth.configuration();
    openAI.openAIAPIOrigin = m_modelServer.baseURL(QString());
    openAI.chatGPTOrigin = m_chatGPTBackend.origin();
    m_openAIAuth.setClaimOrigin(openAI.openAIAPIOrigin);
    duzudevi::ChatGPTAuth::setConfiguration(openAI);
    // The provider a person chose in the settings, with their own key; a
    // stored key lets a window past the welcome screen, so only a signed-in
    // session has one.
    duzudevi::AIProviderSettings::setSelectedProvider(duzudevi::AIProvider::openAI);
    duzudevi::AIProviderSettings::setSelectedOpenAIAuthMode(duzudevi::OpenAIAuthMode::apiKey);
    if (options.signedIn) {
        duzudevi::AIProviderSettings::saveAPIKey(apiKey, duzudevi::AIProvider::openAI);
        signIn();
    }
    if (options.prepare)
        options.prepare(*this);
    m_updaterModule = options.updaterModule;

    launch();
}

ScreenSession::~ScreenSession()
{
    end();
    duzudevi::KeychainManager::shared().setBackend(m_previousKeychain);
    duzudevi::UserDefaults::setSharedForTesting(nullptr);
    for (const auto& [name, value] : m_previousEnvironment) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

void ScreenSession::launch()
{
    m_failure.clear();
    VoskDodora2App::Launched launched = VoskDodora2App::launch(*qApp, launchSteps());
    if (!launched.app) {
        m_failure = QStringLiteral("the launch ended with exit code %1").arg(launched.exitCode);
        return;
    }
    m_app = std::move(launched.app);
    if (!waitUntil([] { return !shownWindows().isEmpty(); }))
        m_failure = QStringLiteral("no window of the application was shown");
}

void ScreenSession::end()
{
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProductAnalyticsManager::start(nullptr);
    CompletionNotificationController::shared().stopForTesting();
    QThreadPool::globalInstance()->waitForDone();
}

void ScreenSession::relaunch()
{
    // What the application does as it quits: its open windows come back at the next launch.
    OpenWindows::saveCurrent();
    end();
    // A new process reads the settings from their file again, and starts
    // with none of this run's What's New flags.
    duzudevi::UserDefaults::setSharedForTesting(nullptr);
    WhatsNew::flags() = {};
    launch();
}

QString ScreenSession::dataFolder() const
{
    return m_home.filePath(QStringLiteral("data"));
}

QString ScreenSession::configFolder() const
{
    return m_home.filePath(QStringLiteral("config"));
}

QString ScreenSession::appFolder() const
{
    return QDir(dataFolder()).filePath(AppDirectories::appFolderName);
}

QString ScreenSession::makeProjectFolder(const QString& name) const
{
    const QString folder = QDir(appFolder()).filePath(AppDirectories::userProjects.name + u'/' + name);
    QDir().mkpath(folder);
    return folder;
}

QString ScreenSession::chatsFolder() const
{
    return QDir(appFolder()).filePath(AppDirectories::chats.name);
}

duzudevi::AIProviderRequestFormat ScreenSession::requestFormat() const
{
    using namespace duzudevi::AIProviderSettings;
    return duzudevi::AIProviderSettings::requestFormat(selectedModel(duzudevi::AIProvider::openAI), duzudevi::AIProvider::openAI);
}

void ScreenSession::scriptAnswer(const QList<testsupport::ServerSentEvent>& events)
{
    m_modelServer.script(testsupport::FakeModelServer::route(requestFormat()),
                         testsupport::ScriptedAnswer::whole(200, testsupport::FakeModelServer::eventStreamBody(events),
                                                            testsupport::ScriptedAnswer::eventStreamHeaders()));
}

void ScreenSession::scriptTextAnswer(const QString& text)
{
    scriptAnswer(testsupport::FakeModelServer::textAnswerEvents(requestFormat(), text));
}

void ScreenSession::scriptToolCall(const QString& callID, const QString& toolName, const QByteArray& arguments)
{
    scriptAnswer(testsupport::FakeModelServer::toolCallAnswerEvents(requestFormat(), callID, toolName, arguments));
}

QList<testsupport::HttpRequest> ScreenSession::modelRequests() const
{
    return m_modelServer.requests(testsupport::FakeModelServer::route(requestFormat()));
}

QJsonObject ScreenSession::storedSettings() const
{
    QFile file(QDir(configFolder()).filePath(QStringLiteral("Tarnwick/Tarnwick.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

void ScreenSession::setEnvironment(const char* name, const std::optional<QByteArray>& value)
{
    if (!m_previousEnvironment.contains(name))
        m_previousEnvironment[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

// A session the backend issued, stored as the application stores a sign-in.
void ScreenSession::signIn()
{
    using namespace VoskAuth::SessionStore;
    const testsupport::FakeVoskBackend::Tokens tokens = m_backend.issueTokens();
    m_keychain->putItem(keychainService, accessTokenKey, tokens.accessToken.toUtf8());
    m_keychain->putItem(keychainService, refreshTokenKey, tokens.refreshToken.toUtf8());
    const std::shared_ptr<duzudevi::UserDefaults> settings = duzudevi::UserDefaults::shared();
    settings->setValue(expiresAtKey, duzudevi::Date::now().addingSeconds(3600).secondsSinceReference());
    settings->setValue(accountKey, accountJson);
    // As after a sign-in in the app: this release's What's New is behind them.
    settings->setValue(WhatsNew::seenReleaseKey, WhatsNew::release());
}

LaunchSteps ScreenSession::launchSteps() const
{
    LaunchSteps steps = LaunchSteps::standard();
    // The machine the tests run on is not theirs to keep awake.
    steps.installSleepInhibitor = [] {};
    // The build carries no analytics keys; the tests read what would be sent.
    steps.startAnalytics = [analytics = m_analytics] { ProductAnalyticsManager::start(analytics); };
    if (!m_updaterModule.isEmpty())
        steps.loadUpdatePlugin = [module = m_updaterModule] { MacUpdates::shared().loadPluginForTesting(module); };
    return steps;
}

} // namespace vosk::screens
