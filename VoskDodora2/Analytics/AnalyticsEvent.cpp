/*
 * Turns an analytics event into the text that names it outside the program. It is a stateless
 * lookup: one switch picks a fixed string. The strings are written out instead of being derived
 * from the enumerators, so renaming an enumerator leaves its text alone, while editing a string
 * starts a new name for whatever collects the events.
 */
#include "Analytics/AnalyticsEvent.h"

namespace vosk {

QString wireName(AnalyticsEvent event)
{
    switch (event) {
    case AnalyticsEvent::signOut:
        // QStringLiteral lays out the string data at compile time, so returning it allocates
        // nothing.
        return QStringLiteral("sign_out");
    case AnalyticsEvent::accountDeleted:
        return QStringLiteral("account_deleted");
    case AnalyticsEvent::userAuthenticated:
        return QStringLiteral("user_authenticated");
    case AnalyticsEvent::userAuthenticationFailed:
        return QStringLiteral("user_authentication_failed");
    // The product name stays one word, "chatgpt" and not "chat_gpt", so splitting the enumerator
    // at its capitals would not give this text.
    case AnalyticsEvent::chatGPTSignInStarted:
        return QStringLiteral("chatgpt_sign_in_started");
    case AnalyticsEvent::chatGPTSignInSucceeded:
        return QStringLiteral("chatgpt_sign_in_succeeded");
    case AnalyticsEvent::chatGPTSignInFailed:
        return QStringLiteral("chatgpt_sign_in_failed");
    // Distinct from "sign_out" above: the two are separate events and are counted apart.
    case AnalyticsEvent::chatGPTSignedOut:
        return QStringLiteral("chatgpt_signed_out");
    // The three GitHub names share the prefix "github_sign_in_" and differ in the ending, so
    // attempts and results can be matched by prefix.
    case AnalyticsEvent::gitHubSignInStarted:
        return QStringLiteral("github_sign_in_started");
    case AnalyticsEvent::gitHubSignInSucceeded:
        return QStringLiteral("github_sign_in_succeeded");
    case AnalyticsEvent::gitHubSignInFailed:
        return QStringLiteral("github_sign_in_failed");
    case AnalyticsEvent::aiTrainingSharingAutoOptedIn:
        return QStringLiteral("ai_training_sharing_auto_opted_in");
    // ChatAds::applyRemoteFlag captures this for the first switch and for changes, not for
    // repeats.
    case AnalyticsEvent::adFeatureFlagApplied:
        return QStringLiteral("ad_feature_flag_applied");
    case AnalyticsEvent::appToolCompleted:
        return QStringLiteral("app_tool_completed");
    case AnalyticsEvent::accessRequestShown:
        return QStringLiteral("access_request_shown");
    case AnalyticsEvent::accessRequestAllowed:
        return QStringLiteral("access_request_allowed");
    case AnalyticsEvent::accessRequestDenied:
        return QStringLiteral("access_request_denied");
    case AnalyticsEvent::accessRequestTimedOut:
        return QStringLiteral("access_request_timed_out");
    case AnalyticsEvent::accessRequestWithdrawn:
        return QStringLiteral("access_request_withdrawn");
    case AnalyticsEvent::planSwitched:
        return QStringLiteral("plan_switched");
    // Builds and commands have a set of three names each, so a count of one does not include the
    // other.
    case AnalyticsEvent::xcodeBuildStarted:
        return QStringLiteral("xcode_build_started");
    case AnalyticsEvent::xcodeBuildSucceeded:
        return QStringLiteral("xcode_build_succeeded");
    case AnalyticsEvent::xcodeBuildFailed:
        return QStringLiteral("xcode_build_failed");
    case AnalyticsEvent::xcodeCommandStarted:
        return QStringLiteral("xcode_command_started");
    case AnalyticsEvent::xcodeCommandSucceeded:
        return QStringLiteral("xcode_command_succeeded");
    case AnalyticsEvent::xcodeCommandFailed:
        return QStringLiteral("xcode_command_failed");
    case AnalyticsEvent::reviewPromptSkipped:
        return QStringLiteral("review_prompt_skipped");
    case AnalyticsEvent::reviewGateDeferred:
        return QStringLiteral("review_gate_deferred");
    case AnalyticsEvent::ratingSheetShown:
        return QStringLiteral("rating_sheet_shown");
    case AnalyticsEvent::ratingSheetRateTapped:
        return QStringLiteral("rating_sheet_rate_tapped");
    // This name lacks the "rating_sheet_" prefix of its neighbours, so a filter on that prefix
    // misses it.
    case AnalyticsEvent::reviewPromptRequested:
        return QStringLiteral("review_prompt_requested");
    case AnalyticsEvent::ratingSheetWriteReviewTapped:
        return QStringLiteral("rating_sheet_write_review_tapped");
    case AnalyticsEvent::ratingSheetFeedbackTapped:
        return QStringLiteral("rating_sheet_feedback_tapped");
    case AnalyticsEvent::ratingSheetDismissed:
        return QStringLiteral("rating_sheet_dismissed");
    case AnalyticsEvent::notificationTapped:
        return QStringLiteral("notification_tapped");
    }
    return {};
}

} // namespace vosk
