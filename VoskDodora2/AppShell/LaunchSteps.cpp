#include "AppShell/LaunchSteps.h"

#include "Core/Application/AppDirectories.h"
#include "AppShell/CrashReporting.h"
#include "AppShell/RemoteSimulatorServices.h"
#include "Core/DeepLinks/DeepLinkRouter.h"
#include "AppShell/SimpleLogger.h"
#include "Core/Accounts/FreeSips.h"
#include "Core/Accounts/PremiumSubscription.h"
#include "Core/Ads/AdLandingLinks.h"
#include "Core/Ads/ChatAds.h"
#include "Core/Analytics/AnalyticsConfiguration.h"
#include "Core/Analytics/ProductAnalyticsManager.h"
#include "Core/AccessRequests/AccessRequestFolderWriteAsker.h"
#include "Core/Approvals/OutsideWriteApprovals.h"
#include "Core/Attribution/AppleAdsAttribution.h"
#include "Core/AppTools/AppToolManager.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Browser/ChatBrowseTool.h"
#include "Core/Browser/WebEngineAvailability.h"
#include "Core/Application/PrivateCopyFolder.h"
#include "Core/Backend/VoskLegacySignIn.h"
#include "Core/Models/VoskProxy.h"
#include "Core/Models/HostedModels.h"
#include "Core/Models/ProviderChoice.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Calls/IntegrationServices.h"
#include "Core/Integrations/IntegrationSignInNotices.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/Notifications/AgentBackgroundTasks.h"
#include "Core/Notifications/CompletionNotificationController.h"
#include "Core/Notifications/DesktopNotificationCenter.h"
#include "Core/Notifications/LogindSleepInhibitor.h"
#include "Core/Notifications/NotificationCenter.h"
#include "Core/InterruptedWork/InterruptedWork.h"
#include "Core/Projects/VoskDodora2Migration.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/Simulators/SimulatorSessionStore.h"
#include "Core/SignIn/GoogleSignInConfiguration.h"
#include "Core/Updates/MacUpdates.h"
#include "Screens/Ads/AdLinkInterceptor.h"
#include "Screens/Browser/BrowserPages.h"

#include "AgentRunner/AgentRunner.h"
#include "Configuration/Vidiv.h"
#include "GitHubAuth/GitHubCredentials.h"
#include "ToolEngine/VidivToolManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QDBusConnection>

namespace vosk {

namespace {

// A tap shows what the notification is about in the window in front.
void installDesktopNotificationCenter()
{
    auto center = std::make_shared<DesktopNotificationCenter>(QDBusConnection::sessionBus());
    center->setTapHandler([](const QVariantMap& userInfo) { DeepLinkRouter::shared().handleNotification(userInfo, std::nullopt); });
    NotificationCenter::setShared(std::move(center));
}

// Let go before the application's bus connections close.
void installLogindSleepInhibitor()
{
    AgentBackgroundTasks::shared().setSleepInhibitor(std::make_shared<LogindSleepInhibitor>(QDBusConnection::systemBus()));
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { AgentBackgroundTasks::shared().setSleepInhibitor(nullptr); });
}

void standardConfigureLibrary(const LibraryFolders& folders)
{
    duzudevi::Vidiv::configure(std::make_shared<SimpleLogger>(), folders.app, folders.userProjects, folders.meta,
                               folders.chats, true);
}

// The step keeps its place in the launch; only builds that ask convert anything.
void standardRunMigration()
{
    if constexpr (TARNWICK_LEGACY_MIGRATION)
        VoskDodora2Migration::run();
}

// The in-app browser, where its engine can run (never for the root user):
// the chats' pages, the hidden captures and the agent's browse tool, which
// the web inspector is offered with.
void installBrowser()
{
    if (WebEngineAvailability::refusal())
        return;
    BrowserPages::install();
    BrowseTool::install(std::make_shared<ChatBrowseTool>(ChatBrowseTool::standardServices()));
}

// From now on every https address the app opens on the ad network's click
// domain opens in the ad browser, where the web engine can run and the build
// names that domain; otherwise every address goes on to the system.
void installAdLandingPages()
{
    const AdLandingLinks& links = AdLandingLinks::configured();
    if (!links.isOn() || WebEngineAvailability::refusal())
        return;
    (new AdLinkInterceptor(links, {}, qApp))->install();
}

// Every analytics event leaves a breadcrumb with it, and sign-ins name the
// user its reports are filed under.
void standardStartCrashReporting()
{
    CrashReporting::start();
    ProductAnalyticsManager::setCrashReporter(CrashReporting::reporter());
}

// Each time the app becomes active the model reads the device permissions
// again and refreshes stale catalogs, once no chat runs.
void refreshIntegrationsOnActivation(IntegrationsModel& model)
{
    if (!qGuiApp)
        return;
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &model, [&model](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            model.refreshOnActivation();
    });
}

IntegrationServices* standardInstallTools()
{
    auto approvals = std::make_shared<OutsideWriteApprovals>(std::make_shared<AccessRequestFolderWriteAsker>());
    auto base = std::make_shared<duzudevi::VidivToolManager>(std::make_shared<SimpleLogger>(), approvals);
    // The integration calls' sessions and states live as long as the tool manager.
    auto integrations = std::make_shared<IntegrationServices>(AppIntegrationStore::shared());
    refreshIntegrationsOnActivation(integrations->model());
    announceIntegrationSignIns(integrations->model(), CompletionNotificationController::shared());
    // The tool manager keeps them for the process's life; the screens reach the model through them.
    IntegrationServices* forScreens = integrations.get();
    duzudevi::AgentRunner::shared().configure(std::make_shared<AppToolManager>(base, std::move(integrations)));
    // Git and the GitHub client read the signed-in account's token through it.
    duzudevi::GitHubAuth::install();
    installBrowser();
    // Before a chat's workspace makes the first simulator manager.
    SimulatorSessionStore::setRunServices(remoteSimulatorServices());
    installRemoteSimulatorStreams();
    return forScreens;
}

// Its answer is read from the proxy again when a request needs it.
QCoro::Task<> standardPrepareProxy()
{
    co_await VoskProxy::shared().prepare(false);
}

void standardIdentifyCurrentAccount()
{
    if (const std::optional<VoskAccount> account = VoskAuth::currentAccount())
        ProductAnalyticsManager::identify(*account, std::nullopt);
}

// A run in its waits ends with the app instead of hurrying through its last attempts.
void standardStartInstallAttribution()
{
    AppleAdsAttribution& attribution = AppleAdsAttribution::shared();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &attribution, &AppleAdsAttribution::cancel,
                     Qt::UniqueConnection);
    attribution.start();
}

} // namespace

std::optional<LibraryFolders> LibraryFolders::make()
{
    LibraryFolders folders{AppDirectories::appFolderPath(), {}, {}, {}};
    for (auto [subFolder, path] : {std::pair{AppDirectories::userProjects, &folders.userProjects},
                                   std::pair{AppDirectories::meta, &folders.meta},
                                   std::pair{AppDirectories::chats, &folders.chats}}) {
        const std::optional<QString> made = AppDirectories::ensure(subFolder.name, subFolder.key);
        if (!made)
            return std::nullopt;
        *path = *made;
    }
    return folders;
}

LaunchSteps LaunchSteps::standard()
{
    LaunchSteps steps;
    steps.installNotificationCenter = installDesktopNotificationCenter;
    steps.installSleepInhibitor = installLogindSleepInhibitor;
    steps.startCrashReporting = standardStartCrashReporting;
    steps.configureGoogle = VoskAuth::configureGoogle;
    steps.configureLibrary = standardConfigureLibrary;
    steps.finishProjectChanges = InterruptedWork::finish;
    steps.runMigration = standardRunMigration;
    steps.removePrivateCopies = PrivateCopyFolder::removeLeftovers;
    // A desktop session has no locked-device state: the keyring is open once the session runs.
    steps.isProtectedDataAvailable = [] { return true; };
    steps.adoptLegacySignIn = VoskAuth::adoptLegacySignIn;
    steps.installTools = standardInstallTools;
    steps.loadUpdatePlugin = [] { MacUpdates::shared().loadPlugin(); };
    steps.registerDefaultProvider = ProviderChoice::registerDefault;
    steps.startHostedModels = [] { HostedModels::shared().start(); };
    steps.startHostedPrompts = [] { HostedPrompts::shared().start(); };
    steps.prepareProxy = standardPrepareProxy;
    steps.startPremiumSubscription = [] { PremiumSubscription::shared().start(); };
    steps.startAllowance = [] { FreeSips::shared().start(); };
    steps.startAnalytics = [] { ProductAnalyticsManager::start(AnalyticsConfiguration::fromBuild()); };
    steps.identifyCurrentAccount = standardIdentifyCurrentAccount;
    steps.startInstallAttribution = standardStartInstallAttribution;
    steps.configureAds = [] { ChatAds::shared().configure(installAdLandingPages); };
    return steps;
}

} // namespace vosk
