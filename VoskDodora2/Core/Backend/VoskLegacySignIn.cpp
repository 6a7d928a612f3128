/*
 * Carries a sign-in from its earlier storage places over into SessionStore. adoptLegacySignIn asks
 * in turn whether the keyring can be read, whether there is anything to adopt and whether someone
 * is signed in already, and writes only after that. The earlier items go once they are adopted or
 * a current session makes them needless; the other ways out leave them where they are.
 */
#include "Core/Backend/VoskLegacySignIn.h"

#include "Core/Application/AppNotifications.h"
#include "Core/Identity/VoskAccount.h"
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskSessionStore.h"
#include "Core/Backend/VoskSharedRefresh.h"
#include "Configuration/Vidiv.h"
#include "Json/JsonText.h"
#include "Keychain/KeychainManager.h"
#include "Settings/UserDefaults.h"

namespace vosk::VoskAuth {

namespace {

const QString action = QStringLiteral("voskmobile2_sign_in");

void log(duzudevi::VidivLogLevel level, const QString& message, duzudevi::LogFields fields = {})
{
    fields.insert(QStringLiteral("action"), action);
    duzudevi::Vidiv::logger()->log(level, message, fields);
}

// Absent and undecodable text both give none; the caller keeps hasProfile apart so that its log
// can tell the two cases from each other.
std::optional<VoskDodora2User> readProfile(const std::optional<QString>& json)
{
    if (!json)
        return std::nullopt;
    try {
        return duzudevi::decodeJson<VoskDodora2User>(duzudevi::JsonText::parse(json->toUtf8()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void removeLegacyItems()
{
    duzudevi::KeychainManager::shared().deleteItem(legacyKeychainService, legacyAccessTokenKey);
    duzudevi::KeychainManager::shared().deleteItem(legacyKeychainService, legacyRefreshTokenKey);
    duzudevi::UserDefaults::shared()->remove(legacyUserKey);
}

} // namespace

VoskDodora2User VoskDodora2User::fromJson(const duzudevi::JsonObjectReader& json)
{
    // Only the id is required; a profile without e-mail or full name can still be adopted.
    return {json.get<QString>("id"), json.getOptional<QString>("email"), json.getOptional<QString>("fullName")};
}

bool adoptLegacySignIn()
{
    const auto settings = duzudevi::UserDefaults::shared();
    // A lookup, since its outcome tells a locked keyring from an item that is not there; the value
    // alone would be empty in both cases.
    const duzudevi::KeychainLookup legacyToken =
        duzudevi::KeychainManager::shared().lookup(legacyKeychainService, legacyRefreshTokenKey);
    // A locked keyring hides whether a session is saved already: nothing is
    // adopted over it or removed until a launch that can read both.
    if (legacyToken.outcome == duzudevi::KeychainLookup::Outcome::locked || SessionStore::isLocked()) {
        log(duzudevi::VidivLogLevel::info, QStringLiteral("VoskDodora2's sign-in left for later: the keyring is locked"));
        return false;
    }
    const std::optional<QString>& refreshToken = legacyToken.value;
    const bool hasProfile = settings->contains(legacyUserKey);
    // Nothing to carry over, so nothing is logged. With just one of the two present the code goes
    // on: to the clean-up if someone is signed in, otherwise to the warning.
    if (!refreshToken && !hasProfile)
        return false;
    const std::optional<VoskDodora2User> profile = readProfile(settings->string(legacyUserKey));

    // The current session wins. The earlier items are removed with it in place, or they would be
    // adopted after a later sign-out.
    if (currentAccount()) {
        log(duzudevi::VidivLogLevel::info, QStringLiteral("VoskDodora2's sign-in left: signed in already"));
        removeLegacyItems();
        return false;
    }
    if (!refreshToken || !profile) {
        // The earlier items stay: the next launch tries again.
        log(duzudevi::VidivLogLevel::warning, QStringLiteral("VoskDodora2's sign-in could not be adopted"),
            {{QStringLiteral("has_refresh_token"), refreshToken.has_value()},
             {QStringLiteral("has_profile"), hasProfile},
             {QStringLiteral("profile_readable"), profile.has_value()}});
        return false;
    }

    const VoskAccount account{profile->id, profile->email, profile->fullName};
    // Only the refresh token and the account move; adopt drops any stored access token and expiry,
    // so the next validAccessToken call renews first. If the keyring refuses the save, the earlier
    // items are still there.
    if (!SessionStore::adopt(*refreshToken, QString::fromUtf8(duzudevi::JsonText::compact(account.toJson()))))
        return false;
    SharedRefresh::forget();
    log(duzudevi::VidivLogLevel::info, QStringLiteral("Adopted VoskDodora2's sign-in"));
    // Only after the save: removed sooner, a failed save would lose the sign-in.
    removeLegacyItems();
    AppNotifications::shared().postVoskAuthDidChange();
    return true;
}

} // namespace vosk::VoskAuth
