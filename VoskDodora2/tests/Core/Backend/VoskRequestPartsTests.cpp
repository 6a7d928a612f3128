/*
 * Checks that routeURL joins a base address and a route path without encoding again what the
 * caller has already escaped.
 */
#include "Core/Backend/VoskRequestParts.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(VoskRequestPartsTests, ARoutePathKeepsTheSegmentsItsOwnerEncoded)
{
    struct Case {
        const char* base;
        const char* path;
        const char* address;
    };
    // The base may end in a slash or not. Valid escapes stay, so %2F does not turn into a
    // separator and 100%25 is not doubled. The bare % in "100%/a b" is not followed by two hex
    // digits and becomes %25, while the space becomes %20.
    const std::vector<Case> cases{
        {"http://127.0.0.1:8/", "auth/refresh", "http://127.0.0.1:8/auth/refresh"},
        {"https://api.example.com/v1", "projects/p-1/site", "https://api.example.com/v1/projects/p-1/site"},
        {"https://api.example.com/v1/", "projects/A%2FB/api-keys/..%2Fsite",
            "https://api.example.com/v1/projects/A%2FB/api-keys/..%2Fsite"},
        {"https://api.example.com/", "projects/100%25", "https://api.example.com/projects/100%25"},
        {"https://api.example.com/", "projects/100%/a b", "https://api.example.com/projects/100%25/a%20b"},
        {"https://api.example.com/", "projects/\xc3\xa9t\xc3\xa9", "https://api.example.com/projects/%C3%A9t%C3%A9"},
        {"https://api.example.com/a%20b/", "sites", "https://api.example.com/a%20b/sites"},
    };
    for (const Case& testCase : cases) {
        const std::optional<QUrl> url
            = VoskRequestParts::routeURL(QUrl(QString::fromUtf8(testCase.base)), QString::fromUtf8(testCase.path));
        ASSERT_TRUE(url) << testCase.path;
        // Compared in encoded form, because a decoded one could hide the difference between %2F
        // and a slash.
        EXPECT_EQ(url->toEncoded().toStdString(), testCase.address);
    }
}

} // namespace
} // namespace vosk::testing
