/*
 * Checks what a GitHubRepository derives from its plain fields: whether a search text matches it,
 * which access label its permissions give, which homepage address can be opened and how its
 * summary reads. The fields are set directly, with no JSON or network in between. Most checks run
 * over a table of inputs and expected answers, where an absent optional stands for "nothing to
 * show".
 */
#include "Core/Repositories/GitHubRepository.h"

#include <gtest/gtest.h>

using vosk::GitHubRepository;

namespace {

GitHubRepository repository(const QString& fullName, std::optional<QString> summary = std::nullopt,
                            std::optional<QStringList> topics = std::nullopt)
{
    GitHubRepository repository;
    repository.fullName = fullName;
    // Derived from the full name, as "octo/bare" gives "bare", so the two fields agree in each
    // test.
    repository.name = fullName.section(u'/', 1);
    repository.summary = std::move(summary);
    repository.topics = std::move(topics);
    return repository;
}

} // namespace

TEST(GitHubRepositorySearch, MatchesFullNameSummaryOrTopicIgnoringCase)
{
    // The table searches for one part in each field: the owner, the summary and a topic. "g/to"
    // matches only across the slash of "octo-org/tool", so the full name is searched as one text.
    // Blank text matches, and spaces around "things" are ignored, but the line break in "tool\n"
    // counts as part of the search.
    const GitHubRepository tool = repository(QStringLiteral("octo-org/tool"), QStringLiteral("Builds Things"),
                                             QStringList{QStringLiteral("Qt6"), QStringLiteral("cli")});
    const struct {
        QString search;
        bool matches;
    } cases[] = {
        {QStringLiteral(""), true},           {QStringLiteral("   \t"), true},
        {QStringLiteral("OCTO-ORG"), true},   {QStringLiteral("g/to"), true},
        {QStringLiteral(" things "), true},   {QStringLiteral("qt6"), true},
        {QStringLiteral("tool\n"), false},    {QStringLiteral("rust"), false},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(tool.matches(entry.search), entry.matches) << entry.search.toStdString();

    // With neither summary nor topics set, only the full name is left to search.
    EXPECT_FALSE(repository(QStringLiteral("octo/bare")).matches(QStringLiteral("cli")));
}

TEST(GitHubRepositoryTexts, AccessLabelIsTheHighestRightHeld)
{
    using Permissions = GitHubRepository::Permissions;
    const struct {
        std::optional<Permissions> permissions;
        std::optional<QString> label;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {Permissions{}, std::nullopt},
        {Permissions{false, false, false, false, false}, std::nullopt},
        {Permissions{true, true, true, true, true}, QStringLiteral("Admin")},
        {Permissions{std::nullopt, true, true, std::nullopt, true}, QStringLiteral("Maintain")},
        {Permissions{false, std::nullopt, true, std::nullopt, true}, QStringLiteral("Write")},
        {Permissions{false, false, false, true, true}, QStringLiteral("Triage")},
        {Permissions{std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}, QStringLiteral("Read")},
    };
    // Rights are read from the highest down, and an unknown one counts as not held: with admin
    // unknown and maintain true the label is "Maintain".
    for (const auto& entry : cases) {
        GitHubRepository subject = repository(QStringLiteral("octo/tool"));
        subject.permissions = entry.permissions;
        EXPECT_EQ(subject.accessLabel(), entry.label) << entry.label.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(GitHubRepositoryTexts, HomepageIsAnHttpAddressWithAHost)
{
    const struct {
        std::optional<QString> homepage;
        std::optional<QUrl> url;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral(" \n "), std::nullopt},
        {QStringLiteral(" tool.example/docs\n"), QUrl(QStringLiteral("https://tool.example/docs"))},
        {QStringLiteral("HTTP://tool.example"), QUrl(QStringLiteral("HTTP://tool.example"))},
        {QStringLiteral("ftp://tool.example"), std::nullopt},
        {QStringLiteral("https://"), std::nullopt},
    };
    for (const auto& entry : cases) {
        GitHubRepository subject = repository(QStringLiteral("octo/tool"));
        subject.homepage = entry.homepage;
        EXPECT_EQ(subject.homepageURL(), entry.url) << entry.homepage.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(GitHubRepositoryTexts, SummaryIsTrimmedAndEmptyIsNone)
{
    EXPECT_EQ(repository(QStringLiteral("a/b"), QStringLiteral("\n  Tool \t")).trimmedSummary(), u"Tool");
    EXPECT_EQ(repository(QStringLiteral("a/b"), QStringLiteral(" \n")).trimmedSummary(), std::nullopt);
    EXPECT_EQ(repository(QStringLiteral("a/b")).trimmedSummary(), std::nullopt);
}
