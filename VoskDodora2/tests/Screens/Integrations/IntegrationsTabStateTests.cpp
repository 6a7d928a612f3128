/*
 * Checks the wording rules of the integrations tab as plain functions, without building the view.
 * Tables of cases feed in a switch, a state, a tool count or an account, and compare the visible
 * text with the accessibility label. The two are worded separately, so both are pinned for each
 * case.
 */
#include "Screens/Integrations/IntegrationsTabState.h"

#include "Core/Integrations/Offers/StoredIntegrations.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integrations_tab_state_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::IntegrationState;
using Tone = IntegrationsTabState::Tone;

// The switch wins over the state, and the state wins over the tool count. The first case shows it:
// off, with a refused key and 3 tools, gives just "Off" in the secondary tone.
TEST(IntegrationsTabStateTest, RowTextsFollowTheSwitchThenTheStateThenTheToolCount)
{
    struct Case {
        const char* what;
        bool isOn;
        std::optional<IntegrationState> state;
        int tools;
        QString text;
        Tone tone;
        bool isSemibold;
        QString label;
    };
    // A missing state reads like a ready one and shows the count. The problem cases have 4 tools,
    // which must not appear. Orange and semibold go with what the person can fix from the row, a
    // key or a sign-in, while a failed connection is red and not semibold. One tool is the
    // singular: "1 tool", but "0 tools".
    const std::vector<Case> cases{
        {"off, whatever its state", false, IntegrationState::keyRefused(), 3, "Off", Tone::secondary, false,
         "R&D <b>Tools</b>, off"},
        {"no state yet", true, std::nullopt, 12, "12 tools", Tone::secondary, false, "R&D <b>Tools</b>, 12 tools"},
        {"ready without a catalog", true, IntegrationState::ready(), 0, "0 tools", Tone::secondary, false,
         "R&D <b>Tools</b>, 0 tools"},
        {"exactly one tool", true, IntegrationState::ready(), 1, "1 tool", Tone::secondary, false,
         "R&D <b>Tools</b>, 1 tool"},
        {"key refused", true, IntegrationState::keyRefused(), 4, "Enter Key", Tone::orange, true,
         "R&D <b>Tools</b>, key not accepted"},
        {"needs sign-in", true, IntegrationState::needsSignIn(QStringList{"read"}), 4, "Sign In", Tone::orange, true,
         "R&D <b>Tools</b>, needs sign-in"},
        {"unreachable", true, IntegrationState::unreachable("timed out"), 4, "Can't Connect", Tone::red, false,
         "R&D <b>Tools</b>, can't connect"},
    };
    duzudevi::Integration integration = mcpIntegration("tools", "https://tools.example/mcp");
    // Markup in the name has to come through unchanged in the labels.
    integration.name = "R&D <b>Tools</b>";
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // The label takes the switch from the integration while trailingStatus() takes it as an
        // argument, so both must be given the same value.
        integration.isOn = each.isOn;
        const IntegrationsTabState::Status status =
            IntegrationsTabState::trailingStatus(each.isOn, each.state, each.tools);
        EXPECT_EQ(status.text, each.text);
        EXPECT_EQ(status.tone, each.tone);
        EXPECT_EQ(status.isSemibold, each.isSemibold);
        EXPECT_EQ(IntegrationsTabState::rowAccessibilityLabel(integration, each.state, each.tools), each.label);
    }
}

// Expiry counts only when there is an account: signed out with the flag set reads the same as
// signed out without it.
TEST(IntegrationsTabStateTest, GitHubTextsFollowTheAccountAndItsExpiry)
{
    const duzudevi::GitHubAccount account{7, "octo-cat", std::nullopt};
    struct Case {
        const char* what;
        std::optional<duzudevi::GitHubAccount> account;
        bool isExpired;
        QString subtitle;
        QString label;
    };
    // The subtitle writes the login with "@" and the label without it: "@octo-cat" against "signed
    // in as octo-cat". Signed out, the subtitle is empty and only the label says so.
    const std::vector<Case> cases{
        {"signed out", std::nullopt, false, "", "GitHub, not signed in"},
        {"signed out, expiry ignored", std::nullopt, true, "", "GitHub, not signed in"},
        {"expired", account, true, "Sign-In Expired", "GitHub, sign-in expired"},
        {"signed in", account, false, "@octo-cat", "GitHub, signed in as octo-cat"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(IntegrationsTabState::gitHubSubtitle(each.account, each.isExpired), each.subtitle);
        EXPECT_EQ(IntegrationsTabState::gitHubAccessibilityLabel(each.account, each.isExpired), each.label);
    }
}

// Calendar and photos are not in this list because they have rows of their own outside More.
TEST(IntegrationsTabStateTest, MoreListsTheOtherKindsInDeclarationOrderAndCountsThoseOn)
{
    EXPECT_EQ(IntegrationsTabState::moreDeviceKinds(),
              (std::vector{DeviceIntegrationKind::reminders, DeviceIntegrationKind::contacts,
                           DeviceIntegrationKind::maps}));
    // With nothing on, the count is left out instead of showing zero.
    EXPECT_EQ(IntegrationsTabState::moreTitle(0), "More");
    EXPECT_EQ(IntegrationsTabState::moreTitle(2), "More (2 enabled)");
    // Pairs each kind with its title and symbol name. Calendar and photos are included here, since
    // their rows need both texts too.
    const std::vector<std::pair<DeviceIntegrationKind, std::pair<QString, QString>>> kinds{
        {DeviceIntegrationKind::calendar, {"Calendar", "calendar"}},
        {DeviceIntegrationKind::reminders, {"Reminders", "checklist"}},
        {DeviceIntegrationKind::contacts, {"Contacts", "person.crop.circle"}},
        {DeviceIntegrationKind::photos, {"Photos", "photo.on.rectangle"}},
        {DeviceIntegrationKind::maps, {"Location and Maps", "map"}},
    };
    for (const auto& [kind, texts] : kinds) {
        EXPECT_EQ(IntegrationsTabState::deviceTitle(kind), texts.first);
        EXPECT_EQ(IntegrationsTabState::deviceSymbol(kind), texts.second);
    }
}

} // namespace
} // namespace vosk::testing::integrations_tab_state_tests
