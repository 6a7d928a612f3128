/*
 * Lists the analytics events as a scoped enum, so callers such as ChatAds pass a checked value
 * instead of free text, and declares the lookup that gives an event's text.
 */
#pragma once

#include <QString>

namespace vosk {

// The product-analytics events; each goes out under its wire name.
enum class AnalyticsEvent {
    // The values are implicit and count up from 0, so an insertion shifts those after it; keep the
    // wire name, not the number, in anything stored.
    signOut,
    accountDeleted,
    userAuthenticated,
    userAuthenticationFailed,
    chatGPTSignInStarted,
    chatGPTSignInSucceeded,
    chatGPTSignInFailed,
    chatGPTSignedOut,
    gitHubSignInStarted,
    gitHubSignInSucceeded,
    gitHubSignInFailed,
    aiTrainingSharingAutoOptedIn,
    adFeatureFlagApplied,
    adSkipped,
    appToolCompleted,
    accessRequestShown,
    accessRequestAllowed,
    accessRequestDenied,
    accessRequestTimedOut,
    accessRequestWithdrawn,
    planSwitched,
    xcodeBuildStarted,
    xcodeBuildSucceeded,
    xcodeBuildFailed,
    xcodeCommandStarted,
    xcodeCommandSucceeded,
    xcodeCommandFailed,
    reviewPromptSkipped,
    reviewGateDeferred,
    ratingSheetShown,
    ratingSheetRateTapped,
    reviewPromptRequested,
    ratingSheetWriteReviewTapped,
    ratingSheetFeedbackTapped,
    ratingSheetDismissed,
    notificationTapped,
    notificationPermissionRequested,
    notificationPermissionAnswered,
    chatSubmitted,
    promptSubmitted,
    chatResumed,
    chatPauseDiscarded,
    chatCompleted,
    chatFailed,
    chatPaused,
    chatHandedOff,
    modelLimitReached,
    pauseNotificationDelivered,
    chatCompactionRequested,
    chatCompacted,
    chatCompactionFailed,
    chatSteerSent,
    chatSteerDelivered,
    chatSteerReturned,
    networkRetryStarted,
    networkRetrySucceeded,
};

// An enumerator gets its text through a case of its own in this function, since nothing is derived
// from the identifier.
QString wireName(AnalyticsEvent event);

} // namespace vosk
