#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>

namespace vosk {

class IntegrationServices;

// The folders the agent library is configured with.
struct LibraryFolders {
    QString app;
    QString userProjects;
    QString meta;
    QString chats;

    // The app folder and its sub-folders, each made if needed; none when one
    // could not be made (logged, and written to standard error).
    static std::optional<LibraryFolders> make();
};

// The services the launch sequence calls, one per step. The application
// uses standard(); tests record the calls to see the order.
struct LaunchSteps {
    std::function<void()> installNotificationCenter;
    // Keeps the system awake while agents work in the background.
    std::function<void()> installSleepInhibitor;
    std::function<void()> startCrashReporting;
    std::function<void()> configureGoogle;
    std::function<void(const LibraryFolders&)> configureLibrary;
    // Completes or undoes the changes of project folders that the last run
    // was stopped in, before anything reads projects.
    std::function<void()> finishProjectChanges;
    // Converts what an earlier app left behind, before anything reads projects.
    std::function<void()> runMigration;
    // Removes the private copies of the person's files that the last run
    // left: picked documents, and the temporary copies of a killed run.
    std::function<void()> removePrivateCopies;
    std::function<bool()> isProtectedDataAvailable;
    // Whether an earlier app's sign-in was adopted.
    std::function<bool()> adoptLegacySignIn;
    // Gives the integration services it made for the screens; none where a test records the step.
    std::function<IntegrationServices*()> installTools;
    std::function<void()> loadUpdatePlugin;
    std::function<void()> registerDefaultProvider;
    std::function<void()> startHostedModels;
    std::function<void()> startHostedPrompts;
    // Makes the rating prompt's coordinator, which follows the backend's
    // switch and every sent prompt from then on; before the first
    // configuration answer, so that it hears the switch.
    std::function<void()> startReviewPrompt;
    // One preparation of the hosted-model endpoints.
    std::function<QCoro::Task<>()> prepareProxy;
    std::function<void()> startPremiumSubscription;
    std::function<void()> startAllowance;
    std::function<void()> startAnalytics;
    // Identifies the signed-in account for analytics; nothing when none is.
    std::function<void()> identifyCurrentAccount;
    // Tells the backend, once per installation, which ad campaign brought the person.
    std::function<void()> startInstallAttribution;
    // Sets up the chats' ads and the ad browser's interception of landing pages.
    std::function<void()> configureAds;

    static LaunchSteps standard();
};

} // namespace vosk
