/*
 * Checks the small value types the backend code rests on: the configured base address and app
 * version, the account read from JSON, and the text of an HTTP error.
 */
#include "Core/Backend/BackendConfiguration.h"
#include "Core/Identity/VoskAccount.h"
#include "Core/Backend/VoskAuthError.h"
#include "Json/JsonText.h"
#include "Support/ScopedBackendConfiguration.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

// The scoped configuration is in force only until this function returns, so the address has to be
// read while it is alive.
std::optional<QUrl> baseURLFor(const QString& text)
{
    BackendConfiguration configuration;
    configuration.baseURLText = text;
    testing::ScopedBackendConfiguration scoped(configuration);
    return VoskAPI::baseURL();
}

TEST(BackendConfigurationTests, BaseURLIsTrimmedAndBlankMeansNotConfigured)
{
    // Blanks and the line break around the address go, but its closing slash stays.
    EXPECT_EQ(baseURLFor(QStringLiteral("  https://api.example.test/v1/\n")),
              QUrl(QStringLiteral("https://api.example.test/v1/")));
    for (const QString& text : {QString(), QStringLiteral("   "), QStringLiteral("\n"), QStringLiteral("not a url")})
        EXPECT_FALSE(baseURLFor(text).has_value()) << text.toStdString();
}

TEST(BackendConfigurationTests, AppVersionIsTheProjectsVersion)
{
    EXPECT_EQ(VoskAPI::appVersion(), BackendConfiguration::fromBuild().appVersion);
    // Without this check, two empty versions would pass the comparison above.
    EXPECT_FALSE(BackendConfiguration::fromBuild().appVersion.isEmpty());
}

TEST(VoskAccountTests, ReadsIntegerOrTextIdsAndWritesOnlyPresentFields)
{
    // A numeric id of 42 becomes the text "42" and is written back as text. The absent email and
    // name are left out, not written as null.
    const auto numeric = VoskAccount::fromJson(duzudevi::JsonText::parse(R"({"id": 42})"));
    ASSERT_TRUE(numeric);
    EXPECT_EQ(numeric->id, QStringLiteral("42"));
    EXPECT_EQ(duzudevi::JsonText::compact(numeric->toJson()), QByteArray(R"({"id":"42"})"));

    const auto full = VoskAccount::fromJson(duzudevi::JsonText::parse(R"({"id":"u1","email":"a@b.test","name":"A"})"));
    ASSERT_TRUE(full);
    EXPECT_EQ(*full, (VoskAccount{QStringLiteral("u1"), QStringLiteral("a@b.test"), QStringLiteral("A")}));

    // No id, a Boolean id, a numeric email and a top-level array each give no account instead of
    // an exception.
    for (const char* text : {R"({})", R"({"id": true})", R"({"id":"x","email":3})", R"([1])"})
        EXPECT_FALSE(VoskAccount::fromJson(duzudevi::JsonText::parse(text))) << text;
}

TEST(VoskAuthErrorTests, HttpErrorShowsTheDetailOrTheGenericSentence)
{
    // A missing detail and a null string are treated alike: both fall back to the sentence with
    // the status.
    EXPECT_EQ(VoskAuthError::http(500, std::nullopt).message(), QStringLiteral("The Tarnwick backend failed (HTTP 500)."));
    EXPECT_EQ(VoskAuthError::http(503, QString()).message(), QStringLiteral("The Tarnwick backend failed (HTTP 503)."));
    EXPECT_EQ(VoskAuthError::http(400, QStringLiteral("Name taken")).message(), QStringLiteral("Name taken"));
    EXPECT_EQ(VoskAuthError::http(400, QStringLiteral("x")).status(), 400);
}

} // namespace
} // namespace vosk
