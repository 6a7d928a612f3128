/*
 * Checks the app's fixed web links and the filter that decides which text counts as a web address.
 */
#include "Core/Application/AppLinks.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(AppLinks, PolicyAndTermsAreWebPagesOfOneSiteMadeOnce)
{
    const QUrl& privacy = AppLinks::privacyPolicy();
    const QUrl& terms = AppLinks::terms();
    EXPECT_EQ(privacy.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(privacy.host().isEmpty());
    EXPECT_EQ(terms.host(), privacy.host());
    EXPECT_NE(terms.path(), privacy.path());
    // Compares addresses, not values: a second call must return the same object.
    EXPECT_EQ(&AppLinks::privacyPolicy(), &privacy) << "kept for the process";
}

TEST(AppLinks, OnlyWebAddressesWithAHostAreLinks)
{
    // Surrounding blanks and the line break are trimmed before the text is parsed.
    EXPECT_EQ(AppLinks::webAddress(QStringLiteral(" https://chat.example/invite/abc \n")),
              QUrl(QStringLiteral("https://chat.example/invite/abc")));
    EXPECT_EQ(AppLinks::webAddress(QStringLiteral("http://example.org/terms")), QUrl(QStringLiteral("http://example.org/terms")));
    for (const char* text : {"", "javascript:alert(1)", "file:///etc/passwd", "https://", "example.org/terms", "tarnwick://project/x"})
        EXPECT_TRUE(AppLinks::webAddress(QString::fromLatin1(text)).isEmpty()) << text;
    // An invite may be absent, but one that is present has to be a web link.
    const QUrl& invite = AppLinks::communityInvite();
    EXPECT_TRUE(invite.isEmpty() || invite.scheme().startsWith(QStringLiteral("http")));
}

} // namespace
} // namespace vosk
