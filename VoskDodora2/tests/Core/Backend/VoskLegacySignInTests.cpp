/*
 * Checks how adoptLegacySignIn turns a refresh token from the legacy keychain service and a JSON
 * profile from defaults into the current session. The fixture holds the keychain, defaults, logger
 * and fake backend, so a test seeds old items, runs the adoption and reads the same stores back.
 * The outcomes covered are an adoption, a session that already exists, incomplete items, nothing
 * to adopt and a failed save. They are told apart by the return value, what is left in the stores,
 * the logged event and the number of change notifications.
 */
#include "Core/Backend/VoskAuth.h"
#include "Core/Backend/VoskLegacySignIn.h"
#include "Support/VoskBackendFixture.h"

namespace vosk {
namespace {

using testsupport::FakeVoskBackend;
using testsupport::runTask;
namespace Store = VoskAuth::SessionStore;

class VoskLegacySignInTests : public testing::VoskBackendFixture {
protected:
    // A nullopt argument leaves that item as it was instead of removing it, so a loop over cases
    // has to clean up between them. The access token is written on every call.
    void putLegacyItems(const std::optional<QString>& refreshToken, const std::optional<QString>& profile)
    {
        if (refreshToken)
            keychain->putItem(VoskAuth::legacyKeychainService, VoskAuth::legacyRefreshTokenKey, refreshToken->toUtf8());
        keychain->putItem(VoskAuth::legacyKeychainService, VoskAuth::legacyAccessTokenKey, "legacy-access");
        if (profile)
            defaults->setValue(VoskAuth::legacyUserKey, *profile);
    }

    // One surviving item is enough for true: expecting false proves that all three are gone, while
    // expecting true proves no more than that something was left.
    bool legacyItemsRemain() const
    {
        return keychain->item(VoskAuth::legacyKeychainService, VoskAuth::legacyRefreshTokenKey).has_value()
               || keychain->item(VoskAuth::legacyKeychainService, VoskAuth::legacyAccessTokenKey).has_value()
               || defaults->contains(VoskAuth::legacyUserKey);
    }

    // Filters by action, so events that other parts of the sign-in code log do not upset the
    // counts.
    QList<testsupport::CapturedEvent> adoptionLogs() const
    {
        return logger->eventsWithAction(QStringLiteral("voskmobile2_sign_in"));
    }
};

const QString readableProfile = QStringLiteral(R"({"id":"u-9","email":"old@b.test","fullName":"Old Name"})");

TEST_F(VoskLegacySignInTests, AnEarlierSignInBecomesTheSessionAndRefreshesOnFirstUse)
{
    const FakeVoskBackend::Tokens legacy = backend.issueTokens();
    putLegacyItems(legacy.refreshToken, readableProfile);

    EXPECT_TRUE(VoskAuth::adoptLegacySignIn());
    EXPECT_EQ(storedRefreshToken(), legacy.refreshToken);
    // The old access token is dropped and no expiry is stored, which leaves the refresh token as
    // the sole credential carried over.
    EXPECT_FALSE(storedAccessToken());
    EXPECT_FALSE(defaults->contains(Store::expiresAtKey));
    // Compared as text, so the stored form is fixed too: keys in alphabetical order, and the old
    // fullName saved under name.
    EXPECT_EQ(defaults->string(Store::accountKey), QStringLiteral(R"({"email":"old@b.test","id":"u-9","name":"Old Name"})"));
    EXPECT_EQ(VoskAuth::currentAccount(), (VoskAccount{QStringLiteral("u-9"), QStringLiteral("old@b.test"), QStringLiteral("Old Name")}));
    EXPECT_FALSE(legacyItemsRemain());
    ASSERT_EQ(adoptionLogs().size(), 1);
    EXPECT_EQ(adoptionLogs()[0].message, QStringLiteral("Adopted VoskDodora2's sign-in"));
    EXPECT_EQ(adoptionLogs()[0].level, duzudevi::VidivLogLevel::info);
    EXPECT_EQ(changeNotifications(), 1);
    EXPECT_EQ(changesOnMainThread, 1);

    // With no access token stored, this first call has to go through auth/refresh with the adopted
    // token, and the backend must see exactly one such request.
    const QString token = runTask(VoskAuth::validAccessToken(60));
    EXPECT_TRUE(backend.isValidAccessToken(token));
    const QList<testsupport::HttpRequest> refreshes = backend.requests("POST", "auth/refresh");
    ASSERT_EQ(refreshes.size(), 1);
    EXPECT_EQ(refreshes[0].body, R"({"refresh_token":")" + legacy.refreshToken.toUtf8() + R"("})");
    EXPECT_FALSE(logsMention(legacy.refreshToken));
}

TEST_F(VoskLegacySignInTests, WhileSignedInTheEarlierItemsAreOnlyRemoved)
{
    const FakeVoskBackend::Tokens current = signIn();
    putLegacyItems(QStringLiteral("legacy-refresh"), readableProfile);

    EXPECT_FALSE(VoskAuth::adoptLegacySignIn());
    EXPECT_EQ(storedRefreshToken(), current.refreshToken);
    EXPECT_EQ(storedAccessToken(), current.accessToken);
    // The id is still the one from signIn and not u-9, so the old profile did not overwrite the
    // account.
    EXPECT_EQ(VoskAuth::currentAccount()->id, QStringLiteral("7"));
    EXPECT_FALSE(legacyItemsRemain());
    ASSERT_EQ(adoptionLogs().size(), 1);
    EXPECT_EQ(adoptionLogs()[0].message, QStringLiteral("VoskDodora2's sign-in left: signed in already"));
    EXPECT_EQ(adoptionLogs()[0].level, duzudevi::VidivLogLevel::info);
    EXPECT_EQ(changeNotifications(), 0);
}

TEST_F(VoskLegacySignInTests, IncompleteEarlierItemsStayAndAreReported)
{
    struct Case {
        std::optional<QString> refreshToken;
        std::optional<QString> profile;
        bool hasProfile;
        bool profileReadable;
    };
    // A profile needs an id that is a string: one without an id and one with the number 5 both
    // count as present but unreadable. The last case turns it round, with a good profile and no
    // refresh token.
    const Case cases[] = {
        {QStringLiteral("legacy-refresh"), std::nullopt, false, false},
        {QStringLiteral("legacy-refresh"), QStringLiteral(R"({"email":"a@b.test"})"), true, false},
        {QStringLiteral("legacy-refresh"), QStringLiteral(R"({"id":5})"), true, false},
        {QStringLiteral("legacy-refresh"), QStringLiteral("not json"), true, false},
        {std::nullopt, readableProfile, true, true},
    };
    for (const Case& test : cases) {
        // Without this the events of earlier cases would add up and the size check below would
        // fail from the second case on.
        logger->clear();
        putLegacyItems(test.refreshToken, test.profile);
        EXPECT_FALSE(VoskAuth::adoptLegacySignIn());
        const QList<testsupport::CapturedEvent> logged = adoptionLogs();
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
        EXPECT_EQ(logged[0].message, QStringLiteral("VoskDodora2's sign-in could not be adopted"));
        EXPECT_EQ(logged[0].fields.value(QStringLiteral("has_refresh_token")), QVariant(test.refreshToken.has_value()));
        EXPECT_EQ(logged[0].fields.value(QStringLiteral("has_profile")), QVariant(test.hasProfile));
        EXPECT_EQ(logged[0].fields.value(QStringLiteral("profile_readable")), QVariant(test.profileReadable));
        // A refused adoption leaves the old items exactly as seeded, in contrast to the signed-in
        // case, which deletes them.
        EXPECT_EQ(keychain->item(VoskAuth::legacyKeychainService, VoskAuth::legacyRefreshTokenKey).has_value(),
                  test.refreshToken.has_value());
        EXPECT_EQ(defaults->contains(VoskAuth::legacyUserKey), test.hasProfile);
        EXPECT_FALSE(storedRefreshToken());
        // The next case must not inherit these. The last one, for example, would find the token of
        // the case before it next to a readable profile and be adopted.
        keychain->remove({VoskAuth::legacyKeychainService, VoskAuth::legacyRefreshTokenKey});
        defaults->remove(VoskAuth::legacyUserKey);
    }
    EXPECT_EQ(changeNotifications(), 0);
}

TEST_F(VoskLegacySignInTests, NothingEarlierOrAKeyringThatWillNotSaveChangesNothingSilently)
{
    // With no old items there is no event at all, not even the warning that incomplete items
    // cause.
    EXPECT_FALSE(VoskAuth::adoptLegacySignIn());
    EXPECT_TRUE(logger->events().isEmpty());

    putLegacyItems(QStringLiteral("legacy-refresh"), readableProfile);
    // Armed after the seeding, so the add that fails is the one by which the adoption saves the
    // token.
    keychain->failNext(testsupport::InMemoryKeychainBackend::Operation::add,
                       duzudevi::KeychainStatus::failure(-1, QStringLiteral("locked")));
    EXPECT_FALSE(VoskAuth::adoptLegacySignIn());
    EXPECT_TRUE(adoptionLogs().isEmpty());
    // A failed save must not lose the old sign-in or leave half a new one: the old items stay, and
    // neither token nor account appears in the session store.
    EXPECT_TRUE(legacyItemsRemain());
    EXPECT_FALSE(storedRefreshToken());
    EXPECT_FALSE(defaults->contains(Store::accountKey));
    EXPECT_EQ(changeNotifications(), 0);
}

} // namespace
} // namespace vosk
