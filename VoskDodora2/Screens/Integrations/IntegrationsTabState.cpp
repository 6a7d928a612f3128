/*
 * Turns the integrations model, the GitHub account and the collapsed or expanded flag into one
 * plain value holding the texts, tones and flags the tab needs. make is the entry point: it reads
 * the model through the helpers above it and passes the results to the static functions below,
 * which depend only on their arguments. Nothing here keeps a link to the model, so a change there
 * shows only after make runs again. An unreadable store affects several parts at once: the banner,
 * the add button and the device switches.
 */
#include "Screens/Integrations/IntegrationsTabState.h"

#include "Core/Integrations/Model/IntegrationsModel.h"

#include <QCoreApplication>

#include <algorithm>

namespace vosk {

namespace {

using DeviceKind = duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;
using duzudevi::IntegrationState;

// The functions here have no tr() of their own, so the translation context is spelled out. Lookups
// are keyed by this context and the source text together; when either has no match, Qt returns the
// English text unchanged.
QString translated(const char* text)
{
    return QCoreApplication::translate("IntegrationsTabView", text);
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 tools" and 3 gives "3 tools".
QString toolCountText(int count)
{
    return count == 1 ? translated("1 tool") : translated("%1 tools").arg(count);
}

// An integration whose catalog the model does not have counts as 0 tools, the same as one with an
// empty catalog.
int toolCount(const IntegrationsModel& model, const Integration& integration)
{
    const std::optional<duzudevi::IntegrationCatalog> catalog = model.catalog(integration);
    return catalog ? static_cast<int>(catalog->tools.size()) : 0;
}

// Builds one row per integration in the order given. The visible status and the spoken label come
// from the same state and count, read once per row, so the two cannot disagree.
std::vector<IntegrationsTabState::IntegrationRow> integrationRows(const IntegrationsModel& model,
                                                                  const std::vector<Integration>& integrations)
{
    std::vector<IntegrationsTabState::IntegrationRow> rows;
    rows.reserve(integrations.size());
    for (const Integration& integration : integrations) {
        const std::optional<IntegrationState> state = model.state(integration.id);
        const int count = toolCount(model, integration);
        rows.push_back({integration, IntegrationsTabState::trailingStatus(integration.isOn, state, count),
                        IntegrationsTabState::rowAccessibilityLabel(integration, state, count)});
    }
    return rows;
}

// A kind for which the model holds no integration counts as off.
bool isDeviceOn(const IntegrationsModel& model, DeviceKind kind)
{
    const std::optional<Integration> integration = model.deviceIntegration(kind);
    return integration && integration->isOn;
}

IntegrationsTabState::DeviceRow deviceRow(const IntegrationsModel& model, DeviceKind kind)
{
    IntegrationsTabState::DeviceRow row;
    row.kind = kind;
    row.title = IntegrationsTabState::deviceTitle(kind);
    row.symbol = IntegrationsTabState::deviceSymbol(kind);
    row.access = model.deviceAccess(kind);
    // Only an explicit denial swaps the switch for the settings button; access that is still
    // undetermined keeps the switch.
    row.showsOpenSettings = row.access == DeviceAccess::denied;
    row.isOn = isDeviceOn(model, kind);
    // This depends on the store alone, not on access: while the saved integrations cannot be read,
    // the switch is disabled for every kind.
    row.isSwitchEnabled = !model.isStoreUnreadable();
    if (row.showsOpenSettings)
        row.accessibilityHint = translated("Tarnwick is not allowed this in its device access settings");
    return row;
}

// The order decides which banner wins: an unreadable store is reported even if integrations were
// also set aside.
IntegrationsTabState::Banner bannerOf(const IntegrationsModel& model)
{
    if (model.isStoreUnreadable())
        return IntegrationsTabState::Banner::loadFailure;
    if (model.didSetAsideIntegrations())
        return IntegrationsTabState::Banner::setAside;
    return IntegrationsTabState::Banner::none;
}

} // namespace

IntegrationsTabState IntegrationsTabState::make(const IntegrationsModel& model,
                                                const std::optional<duzudevi::GitHubAccount>& gitHubAccount,
                                                bool isGitHubExpired, bool showsEveryDevice)
{
    IntegrationsTabState state;
    state.banner = bannerOf(model);
    // Uses the banner chosen on the line above, so the two assignments must stay in this order.
    state.bannerMessage = bannerMessageFor(state.banner, model.didRetryFail());
    state.mcpServers = integrationRows(model, model.mcpServers());
    state.httpAPIs = integrationRows(model, model.webAPIs());
    state.isAddEnabled = !model.isStoreUnreadable();
    state.gitHubRowSubtitle = gitHubSubtitle(gitHubAccount, isGitHubExpired);
    state.gitHubRowLabel = gitHubAccessibilityLabel(gitHubAccount, isGitHubExpired);
    // These two kinds are listed whether or not the section is expanded; moreDeviceKinds leaves
    // them out, so expanding adds no duplicates.
    for (const DeviceKind kind : {DeviceKind::calendar, DeviceKind::photos})
        state.devices.push_back(deviceRow(model, kind));
    state.showsEveryDevice = showsEveryDevice;
    if (showsEveryDevice) {
        for (const DeviceKind kind : moreDeviceKinds())
            state.devices.push_back(deviceRow(model, kind));
        state.moreOrLessTitle = QStringLiteral("Less");
    } else {
        // While collapsed, the hidden kinds that are on are counted for the button's title, so
        // they are not overlooked. Both iterators come from separate calls, which works because
        // moreDeviceKinds returns a reference to one static vector.
        const auto enabled = std::count_if(moreDeviceKinds().begin(), moreDeviceKinds().end(),
                                           [&model](DeviceKind kind) { return isDeviceOn(model, kind); });
        state.moreOrLessTitle = moreTitle(static_cast<int>(enabled));
    }
    return state;
}

// Each result lists text, tone, semibold and monospaced digits, in that order. Only texts with a
// number ask for monospaced digits. The two states that call for a key or a sign-in are orange and
// semibold, while a failed connection is red at normal weight.
IntegrationsTabState::Status IntegrationsTabState::rowStatus(const std::optional<IntegrationState>& state,
                                                             int toolCount)
{
    // An unknown state is shown like a ready one, so a row whose state has not arrived reads, for
    // example, "0 tools" rather than an error.
    if (!state)
        return {toolCountText(toolCount), Tone::secondary, false, true};
    switch (state->kind) {
    case IntegrationState::Kind::ready:
        return {toolCountText(toolCount), Tone::secondary, false, true};
    case IntegrationState::Kind::keyRefused:
        return {translated("Enter Key"), Tone::orange, true, false};
    case IntegrationState::Kind::unreachable:
        return {translated("Can't Connect"), Tone::red, false, false};
    case IntegrationState::Kind::needsSignIn:
        return {translated("Sign In"), Tone::orange, true, false};
    }
    // Reached only if the kind holds none of the listed values. Leaving out a default case lets
    // the compiler warn when a new kind is not handled above.
    return {};
}

IntegrationsTabState::Status IntegrationsTabState::trailingStatus(bool isOn, const std::optional<IntegrationState>& state,
                                                                  int toolCount)
{
    // Being off hides whatever the state says, so an integration that is off shows no key, sign-in
    // or connection problem.
    if (!isOn)
        return {translated("Off"), Tone::secondary, false, false};
    return rowStatus(state, toolCount);
}

// Follows the same order as trailingStatus: off first, then the state, with an unknown state read
// as ready.
QString IntegrationsTabState::rowAccessibilityLabel(const Integration& integration,
                                                    const std::optional<IntegrationState>& state, int toolCount)
{
    if (!integration.isOn)
        return integration.name + QStringLiteral(", off");
    const IntegrationState::Kind kind = state ? state->kind : IntegrationState::Kind::ready;
    switch (kind) {
    case IntegrationState::Kind::ready:
        // The second argument is only the plural ending: a count of 1 gives ", 1 tool" and 4 gives
        // ", 4 tools" after the name.
        return integration.name + QStringLiteral(", %1 tool%2").arg(toolCount).arg(toolCount == 1 ? "" : "s");
    case IntegrationState::Kind::needsSignIn:
        return integration.name + QStringLiteral(", needs sign-in");
    case IntegrationState::Kind::unreachable:
        return integration.name + QStringLiteral(", can't connect");
    case IntegrationState::Kind::keyRefused:
        return integration.name + QStringLiteral(", key not accepted");
    }
    return integration.name;
}

// The account is tested first, so the expired flag has no effect without one. An expired sign-in
// then replaces the login; otherwise a login of "sam" gives "@sam".
QString IntegrationsTabState::gitHubSubtitle(const std::optional<duzudevi::GitHubAccount>& account, bool isExpired)
{
    if (!account)
        return {};
    if (isExpired)
        return translated("Sign-In Expired");
    return QStringLiteral("@") + account->login;
}

// Takes the same three cases in the same order as gitHubSubtitle, but also has words for the
// signed-out case, where the subtitle is empty.
QString IntegrationsTabState::gitHubAccessibilityLabel(const std::optional<duzudevi::GitHubAccount>& account,
                                                       bool isExpired)
{
    if (!account)
        return QStringLiteral("GitHub, not signed in");
    if (isExpired)
        return QStringLiteral("GitHub, sign-in expired");
    return QStringLiteral("GitHub, signed in as ") + account->login;
}

const std::vector<duzudevi::DeviceIntegrationKind>& IntegrationsTabState::moreDeviceKinds()
{
    // Built on the first call and kept for the rest of the run. It filters the full list of kinds,
    // so a kind added there turns up here without a change, in that list's order.
    static const std::vector<DeviceKind> kinds = [] {
        std::vector<DeviceKind> more;
        for (const DeviceKind kind : duzudevi::DeviceIntegrationKinds::all())
            if (kind != DeviceKind::calendar && kind != DeviceKind::photos)
                more.push_back(kind);
        return more;
    }();
    return kinds;
}

// With 2 hidden kinds on, this gives "More (2 enabled)"; with none on, the count is left out.
QString IntegrationsTabState::moreTitle(int enabledCount)
{
    if (enabledCount == 0)
        return QStringLiteral("More");
    return QStringLiteral("More (%1 enabled)").arg(enabledCount);
}

QString IntegrationsTabState::deviceTitle(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::calendar:
        return QStringLiteral("Calendar");
    case DeviceKind::reminders:
        return QStringLiteral("Reminders");
    case DeviceKind::contacts:
        return QStringLiteral("Contacts");
    case DeviceKind::photos:
        return QStringLiteral("Photos");
    case DeviceKind::maps:
        return QStringLiteral("Location and Maps");
    }
    return {};
}

// These are symbol identifiers, not text for people, so they must not be translated or reworded.
QString IntegrationsTabState::deviceSymbol(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::calendar:
        return QStringLiteral("calendar");
    case DeviceKind::reminders:
        return QStringLiteral("checklist");
    case DeviceKind::contacts:
        return QStringLiteral("person.crop.circle");
    case DeviceKind::photos:
        return QStringLiteral("photo.on.rectangle");
    case DeviceKind::maps:
        return QStringLiteral("map");
    }
    return {};
}

// The retry flag changes the wording of the load failure only; the other banners ignore it.
QString IntegrationsTabState::bannerMessageFor(Banner banner, bool didRetryFail)
{
    switch (banner) {
    case Banner::none:
        return {};
    case Banner::loadFailure:
        return didRetryFail ? translated("Your integrations still couldn't be loaded.")
                            : translated("Your integrations couldn't be loaded.");
    case Banner::setAside:
        return translated("Your integrations couldn't be loaded, so they were set aside. Add them again.");
    }
    return {};
}

} // namespace vosk
