#pragma once

#include "Core/DeviceData/DeviceAccess.h"
#include "GitHubAuth/GitHubAccount.h"
#include "Integrations/DeviceIntegrationKind.h"
#include "Integrations/Integration.h"
#include "Integrations/IntegrationState.h"

#include <QString>

#include <optional>
#include <vector>

namespace vosk {

class IntegrationsModel;

// What the Integrations tab shows, worked out from the model, the GitHub
// sign-in and whether every device kind is listed. The widget only draws it.
struct IntegrationsTabState {
    enum class Banner { none, loadFailure, setAside };
    enum class Tone { secondary, orange, red };

    // The trailing text of an integration row.
    struct Status {
        QString text;
        Tone tone = Tone::secondary;
        bool isSemibold = false;
        bool hasMonospacedDigits = false;
        bool operator==(const Status&) const = default;
    };

    struct IntegrationRow {
        duzudevi::Integration integration;
        Status status;
        QString accessibilityLabel;
    };

    struct DeviceRow {
        duzudevi::DeviceIntegrationKind kind;
        QString title;
        QString symbol;
        DeviceAccess access = DeviceAccess::notDetermined;
        // Denied access shows "Open Settings" in place of the switch.
        bool showsOpenSettings = false;
        bool isOn = false;
        bool isSwitchEnabled = true;
        QString accessibilityHint;
    };

    Banner banner = Banner::none;
    QString bannerMessage;
    std::vector<IntegrationRow> mcpServers;
    std::vector<IntegrationRow> httpAPIs;
    bool isAddEnabled = true;
    QString gitHubRowSubtitle;
    QString gitHubRowLabel;
    // Calendar and photos, then the other kinds while every kind is listed.
    std::vector<DeviceRow> devices;
    bool showsEveryDevice = false;
    // "More…" while collapsed, "Less" while every kind is listed.
    QString moreOrLessTitle;

    static IntegrationsTabState make(const IntegrationsModel& model,
                                     const std::optional<duzudevi::GitHubAccount>& gitHubAccount,
                                     bool isGitHubExpired, bool showsEveryDevice);

    // The status of an integration that is on, by its state (none: not known yet).
    static Status rowStatus(const std::optional<duzudevi::IntegrationState>& state, int toolCount);
    // "Off" for one that is off, else rowStatus.
    static Status trailingStatus(bool isOn, const std::optional<duzudevi::IntegrationState>& state, int toolCount);
    static QString rowAccessibilityLabel(const duzudevi::Integration& integration,
                                         const std::optional<duzudevi::IntegrationState>& state, int toolCount);
    // Empty without an account.
    static QString gitHubSubtitle(const std::optional<duzudevi::GitHubAccount>& account, bool isExpired);
    static QString gitHubAccessibilityLabel(const std::optional<duzudevi::GitHubAccount>& account, bool isExpired);
    // The kinds listed only on More: every kind but calendar and photos.
    static const std::vector<duzudevi::DeviceIntegrationKind>& moreDeviceKinds();
    // "More", or "More (n enabled)" when n of moreDeviceKinds are on.
    static QString moreTitle(int enabledCount);
    static QString deviceTitle(duzudevi::DeviceIntegrationKind kind);
    static QString deviceSymbol(duzudevi::DeviceIntegrationKind kind);
    static QString bannerMessageFor(Banner banner, bool didRetryFail);
};

} // namespace vosk
