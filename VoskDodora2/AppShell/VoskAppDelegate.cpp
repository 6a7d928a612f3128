/*
 * Runs the launch steps in a fixed order and keeps them in m_steps, because some run again after
 * launch() has returned. The proxy is prepared anew at each voskAuthDidChange, and the sign-in is
 * adopted late if protected data was not available at launch.
 */
#include "AppShell/VoskAppDelegate.h"

#include "Core/Application/AppNotifications.h"
#include "AppShell/ProtectedData.h"

#include "Foundation/TaskLauncher.h"

#include <cstdio>

namespace vosk {

VoskAppDelegate::VoskAppDelegate(QObject* parent)
    : QObject(parent)
{
}

VoskAppDelegate::~VoskAppDelegate()
{
    if (m_protectedDataObserver)
        disconnect(*m_protectedDataObserver);
}

bool VoskAppDelegate::launch(LaunchSteps steps)
{
    m_steps = std::move(steps);
    m_steps.installNotificationCenter();
    m_steps.installSleepInhibitor();
    m_steps.startCrashReporting();
    m_steps.configureGoogle();
    const std::optional<LibraryFolders> folders = LibraryFolders::make();
    // The four steps above have already run when this fails, so none of them can count on the
    // folders.
    if (!folders) {
        std::fprintf(stderr, "%s\n", directoriesFailure.toUtf8().constData());
        return false;
    }
    m_steps.configureLibrary(*folders);
    m_steps.finishProjectChanges();
    m_steps.runMigration();
    m_steps.removePrivateCopies();
    // The result of the adoption is not needed here, since identifyCurrentAccount() follows
    // further down in either case.
    if (m_steps.isProtectedDataAvailable())
        m_steps.adoptLegacySignIn();
    else
        waitForProtectedData();
    m_integrations = m_steps.installTools();
    m_steps.loadUpdatePlugin();
    m_steps.registerDefaultProvider();
    m_steps.startHostedModels();
    m_steps.startHostedPrompts();
    m_steps.startReviewPrompt();
    duzudevi::launchTask(this, QStringLiteral("prepare_proxy"), m_steps.prepareProxy);
    connect(&AppNotifications::shared(), &AppNotifications::voskAuthDidChange, this,
            [this] { duzudevi::launchTask(this, QStringLiteral("prepare_proxy"), m_steps.prepareProxy); });
    m_steps.startPremiumSubscription();
    m_steps.startAllowance();
    m_steps.startAnalytics();
    m_steps.identifyCurrentAccount();
    m_steps.startInstallAttribution();
    m_steps.configureAds();
    return true;
}

void VoskAppDelegate::waitForProtectedData()
{
    // A repeated call replaces the earlier connection; with two of them, one signal would call the
    // handler twice.
    if (m_protectedDataObserver)
        disconnect(*m_protectedDataObserver);
    m_protectedDataObserver = connect(&ProtectedData::shared(), &ProtectedData::becameAvailable, this,
                                      &VoskAppDelegate::protectedDataBecameAvailable);
}

void VoskAppDelegate::protectedDataBecameAvailable()
{
    if (!m_protectedDataObserver)
        return;
    // The member is emptied before the adoption runs, so a further call returns at the check
    // above. The account is identified again only if a sign-in was adopted, as launch() has its
    // own call for that.
    disconnect(*std::exchange(m_protectedDataObserver, std::nullopt));
    if (m_steps.adoptLegacySignIn())
        m_steps.identifyCurrentAccount();
}

} // namespace vosk
