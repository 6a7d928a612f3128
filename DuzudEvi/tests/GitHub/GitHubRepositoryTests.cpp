/*
 * Checks how a remote address becomes an owner and name, and how these and other values are placed
 * into API paths. Reading an address answers nullopt for what it does not accept, while building a
 * path throws a GitHubAPIError. No network is used.
 */
#include "GitHub/GitHubAPI.h"
#include "GitHub/GitHubAPIError.h"
#include "GitHub/GitHubRepository.h"

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

const QString webHost = GitHubRepository::webHost();

// Puts the web host between the two parts, so the addresses follow the host the code itself uses.
QString on(const QString& prefix, const QString& rest)
{
    return prefix + webHost + rest;
}

// The sentence of the GitHubAPIError the body throws.
template<class Body>
QString repositoryRefusalOf(Body body)
{
    try {
        body();
    } catch (const GitHubAPIError& error) {
        return error.description();
    }
    // Reached only when the body did not throw; the empty text returned then fails the caller's
    // comparison too.
    ADD_FAILURE() << "no GitHubAPIError was thrown";
    return {};
}

} // namespace

TEST(GitHubRepository, ReadsOwnerAndNameFromEveryGitHubAddressForm)
{
    const GitHubRepository expected{QStringLiteral("octo"), QStringLiteral("repo")};
    // Surrounding white space, doubled slashes, an upper-case scheme and further path parts after
    // the name are all tolerated.
    for (const QString& address : {on("https://", "/octo/repo.git"), on("https://www.", "/octo/repo.git"),
                                   on("http://", "/octo/repo"), on("git@", ":octo/repo.git"),
                                   on("ssh://git@", "/octo/repo.git"), on("https://", "/octo/repo.git\n"),
                                   on("HTTPS://", "/octo/repo/pulls/3"), on("  https://", "//octo//repo.git")}) {
        EXPECT_EQ(GitHubRepository::fromRemoteURL(address), expected) << qPrintable(address);
    }
    // Letter case is kept, and only a lower-case ".git" is removed from the end.
    const auto kept = GitHubRepository::fromRemoteURL(on("https://", "/Octo-Org/My_repo.v2.GIT"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->fullName(), "Octo-Org/My_repo.v2.GIT");
}

TEST(GitHubRepository, RefusesOtherHostsShortPathsAndNamesGitHubDoesNotAllow)
{
    // "/octo/.git" is refused because nothing is left of the name once the ending is removed.
    // Encoded characters do not get past the rules either: %2E%2E counts as "..". A dot is refused
    // in an owner but allowed in a name.
    for (const QString& address :
         {QStringLiteral("https://example.com/octo/repo.git"), on("https://api.", "/octo/repo"), on("https://", "/octo"),
          on("https://", "/octo/.git"), on("ftp://", "/octo/repo"), on("", "/octo/repo"), on("https://", "/octo/.."),
          on("https://", "/octo/%2E%2E"), on("https://", "/a%2Fb/repo"), on("https://", "/octo/re%3Fpo"),
          on("https://", "/oc.to/repo"), QStringLiteral("not a url at all")}) {
        EXPECT_EQ(GitHubRepository::fromRemoteURL(address), std::nullopt) << qPrintable(address);
    }
}

TEST(GitHubRepository, PathsCarryOnlyValidatedNamesEachAsOneSegment)
{
    EXPECT_EQ((GitHubRepository{QStringLiteral("octo"), QStringLiteral("re.po")}.apiPath(QStringLiteral("x"))),
              "/repos/octo/re.po");
    // The first entry spells out std::pair because the element type is deduced from it; the bare
    // braces after it cannot supply one.
    for (const auto& [owner, name] : {std::pair{"a/b", "repo"}, {"octo", ".."}, {"octo", "."}, {"..", "repo"},
                                      {"octo", "a?b"}, {"", "repo"}, {"octo", "a#b"}}) {
        const GitHubRepository repository{QString::fromUtf8(owner), QString::fromUtf8(name)};
        EXPECT_EQ(repositoryRefusalOf([&] { repository.apiPath(QStringLiteral("the repository")); }),
                  "Could not form a GitHub address for the repository.")
            << owner << " " << name;
    }
}

TEST(GitHubRepository, ValuesInPathsArePercentEncodedAndDotSegmentsRefused)
{
    // The text is encoded as UTF-8 bytes, so é becomes two of them, %C3%A9.
    EXPECT_EQ(GitHubAPI::pathSegment(QStringLiteral("feature/x y#1?é"), QStringLiteral("x")),
              "feature%2Fx%20y%231%3F%C3%A9");
    EXPECT_EQ(GitHubAPI::pathSegment(QStringLiteral("v1.2-rc_3~"), QStringLiteral("x")), "v1.2-rc_3~");
    // Encoding cannot help with these values: dots stay as they are and would be read as path
    // steps, and an empty value would leave no segment at all.
    for (const char* value : {"", ".", ".."}) {
        EXPECT_EQ(repositoryRefusalOf([&] { GitHubAPI::pathSegment(QString::fromUtf8(value), QStringLiteral("branch b")); }),
                  "Could not form a GitHub address for branch b.")
            << value;
    }
}
