#include "Git/GitTesting.h"
#include "TemporaryFolder.h"

#include "ToolEngine/GitToolInputError.h"
#include "ToolEngine/VidivToolManager.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using gittesting::qs;

namespace {

// A repository folder "repo" and a link "via-link" that leads to it.
class GitToolArguments : public ::testing::Test {
protected:
    GitToolArguments()
    {
        repository = folder.makeFolder(QStringLiteral("repo"));
        link = folder.path() + QStringLiteral("/via-link");
        QFile::link(repository, link);
    }

    // The relative path, "(whole)" for the repository itself, or the refusal.
    static QString relative(const QString& path, const QString& inRepository)
    {
        try {
            return VidivToolManager::repositoryRelativePath(path, inRepository).value_or(QStringLiteral("(whole)"));
        } catch (const GitToolInputError& error) {
            return error.description();
        }
    }

    // The paths joined with "|", or the refusal.
    QString paths(const Json& value) const
    {
        try {
            return VidivToolManager::repositoryPaths(&value, repository).join(u'|');
        } catch (const GitToolInputError& error) {
            return error.description();
        }
    }

    testsupport::TemporaryFolder folder;
    QString repository;
    QString link;
};

} // namespace

TEST_F(GitToolArguments, PathsBecomeRelativeToTheRepositoryAndNeverLeaveIt)
{
    const QString elsewhere = folder.path() + QStringLiteral("/elsewhere/file");
    const std::pair<QString, QString> rows[] = {
        {qs("./src//a.txt"), qs("src/a.txt")},
        {qs("src/../README.md"), qs("README.md")},
        {qs("  docs/guide.md \n"), qs("docs/guide.md")},
        {qs("."), qs("(whole)")},
        {qs(""), qs("(whole)")},
        {qs("src/.."), qs("(whole)")},
        {qs("../x"), qs("'../x' is outside the repository.")},
        {qs("src/../../x"), qs("'src/../../x' is outside the repository.")},
        {repository + qs("/src/a.txt"), qs("src/a.txt")},
        {repository, qs("(whole)")},
        {repository + qs("/"), qs("(whole)")},
        {repository + qs("/../elsewhere/file"),
         qs("'") + repository + qs("/../elsewhere/file' is outside the repository.")},
        {repository + qs("ish/a.txt"), qs("'") + repository + qs("ish/a.txt' is outside the repository.")},
        {elsewhere, qs("'") + elsewhere + qs("' is outside the repository.")},
        // The refusal quotes the path as given, blanks and all.
        {qs(" ../x "), qs("' ../x ' is outside the repository.")},
    };
    for (const auto& [path, expected] : rows) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(relative(path, repository), expected);
    }
}

TEST_F(GitToolArguments, AnAbsolutePathMatchesTheRepositoryAsReachedOrWithItsLinksResolved)
{
    // The chat reached the repository through the link; the model may name
    // files by either path.
    EXPECT_EQ(relative(link + qs("/src/a.txt"), link), qs("src/a.txt"));
    EXPECT_EQ(relative(repository + qs("/src/a.txt"), link), qs("src/a.txt"));
    EXPECT_EQ(relative(repository, link), qs("(whole)"));
    EXPECT_EQ(relative(folder.path() + qs("/via-linked/a.txt"), link),
              qs("'") + folder.path() + qs("/via-linked/a.txt' is outside the repository."));
}

TEST_F(GitToolArguments, PathsAreTextOrAListOfTextsAndAWholeRepositoryEntryMeansEverything)
{
    const std::pair<Json, QString> rows[] = {
        {Json("src"), qs("src")},
        {Json::array({"src", "docs/guide.md"}), qs("src|docs/guide.md")},
        {Json::array({"a", "./a"}), qs("a|a")},
        {Json::array({"."}), qs("")},
        {Json::array({"src", "."}), qs("")},
        {Json::array(), qs("")},
        {Json(), qs("")},
        // An entry that leaves the repository is refused even after a whole-repository one.
        {Json::array({".", "../x"}), qs("'../x' is outside the repository.")},
        {Json::array({1}), qs("paths must be an array of strings.")},
        {Json::array({"src", true}), qs("paths must be an array of strings.")},
        {Json(5), qs("paths must be an array of strings.")},
        {Json{{"path", "src"}}, qs("paths must be an array of strings.")},
    };
    for (const auto& [value, expected] : rows) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(paths(value), expected);
    }
    EXPECT_TRUE(VidivToolManager::repositoryPaths(nullptr, repository).isEmpty());
}

TEST(GitToolScalarArguments, TextsFlagsAndCountsAcceptOnlyTheirOwnType)
{
    const Json main(" main \n");
    const Json blank(" \t\n");
    const Json five(5);
    const Json fiveAsDouble(5.0);
    const Json half(2.5);
    const Json fiveAsText("5");
    const Json on(true);
    const Json off(false);
    const Json onAsText("true");
    const Json one(1);

    EXPECT_EQ(VidivToolManager::trimmedGitParameter(&main), qs("main"));
    EXPECT_EQ(VidivToolManager::trimmedGitParameter(&blank), std::nullopt);
    EXPECT_EQ(VidivToolManager::trimmedGitParameter(&five), std::nullopt);
    EXPECT_EQ(VidivToolManager::trimmedGitParameter(&on), std::nullopt);
    EXPECT_EQ(VidivToolManager::trimmedGitParameter(nullptr), std::nullopt);

    EXPECT_TRUE(VidivToolManager::gitFlagParameter(&on));
    EXPECT_FALSE(VidivToolManager::gitFlagParameter(&off));
    EXPECT_FALSE(VidivToolManager::gitFlagParameter(&onAsText));
    EXPECT_FALSE(VidivToolManager::gitFlagParameter(&one));
    EXPECT_FALSE(VidivToolManager::gitFlagParameter(nullptr));

    EXPECT_EQ(VidivToolManager::gitIntegerParameter(&five), 5);
    EXPECT_EQ(VidivToolManager::gitIntegerParameter(&fiveAsDouble), 5);
    EXPECT_EQ(VidivToolManager::gitIntegerParameter(&half), std::nullopt);
    EXPECT_EQ(VidivToolManager::gitIntegerParameter(&fiveAsText), std::nullopt);
    EXPECT_EQ(VidivToolManager::gitIntegerParameter(&on), std::nullopt);
    EXPECT_EQ(VidivToolManager::gitIntegerParameter(nullptr), std::nullopt);
}

TEST(GitToolOutputCut, AnswersAreCutAt60000CharactersNotAtCodeUnits)
{
    const QString hint = qs("pass paths to see less");
    const QString closingLine = qs("\n... output truncated at 60000 characters; pass paths to see less.");

    // Each "é" is an "e" and a combining accent: two code units, one character.
    const QString exactly = qs("e\u0301").repeated(60000);
    EXPECT_EQ(VidivToolManager::truncatedOutput(exactly, hint), exactly);
    EXPECT_EQ(VidivToolManager::truncatedOutput(exactly + qs("x"), hint), exactly + closingLine);

    // A flag emoji is four code units and one character.
    EXPECT_EQ(VidivToolManager::truncatedOutput(qs("🇩🇪").repeated(60001), hint), qs("🇩🇪").repeated(60000) + closingLine);

    EXPECT_EQ(VidivToolManager::truncatedOutput(QString(60001, u'a'), hint), QString(60000, u'a') + closingLine);
    EXPECT_EQ(VidivToolManager::truncatedOutput(qs("short"), hint), qs("short"));
}
