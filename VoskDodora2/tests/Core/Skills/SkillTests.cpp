/*
 * Loads skills from a folder of fixtures and checks their order, their front matter, the listing
 * made of them and the files that can be read from each. The environment variable set by the test
 * class points `AppResources` at the fixtures, so `Skill::load` finds them by group name. Tests of
 * a single skill start from `alpha()`, and expected folders come from `skillFolder`.
 */
#include "Core/Application/AppResources.h"
#include "TestLocations.h"
#include "ScopedEnvironmentVariable.h"
#include "Core/Skills/Skill.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

class SkillTests : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the variable is set before the
    // test's body runs.
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, TARNWICK_FIXTURE_RESOURCES_FOLDER};

    static QString skillFolder(const QString& relative)
    {
        // The macro must expand to a string literal, as it is joined to the next one at compile
        // time.
        return QStringLiteral(TARNWICK_FIXTURE_RESOURCES_FOLDER "/Skills/") + relative;
    }

    // Relies on Alpha sorting first and on the group not being empty, since `front()` of an empty
    // vector is undefined.
    static Skill alpha() { return Skill::load(QStringLiteral("ios")).front(); }
};

TEST_F(SkillTests, LoadsTheGroupsSkillFoldersInCharacterCodeOrder)
{
    const std::vector<Skill> skills = Skill::load(QStringLiteral("ios"));
    // ASSERT ends the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(skills.size(), 4);
    EXPECT_EQ(skills[0], (Skill{QStringLiteral("Alpha"), QStringLiteral("Alpha skill"),
                                QStringLiteral("Layouts that \"fit\" every screen"), skillFolder(QStringLiteral("ios/Alpha"))}));
    EXPECT_EQ(skills[1], (Skill{QStringLiteral("beta"), QStringLiteral("beta"), QString(), skillFolder(QStringLiteral("ios/beta"))}));
    // Carriage returns keep the first line from being a fence.
    EXPECT_EQ(skills[2].name, QStringLiteral("crlf"));
    // With no front matter read, the name is the folder's and the description is empty.
    EXPECT_EQ(skills[2].description, QString());
    // An unclosed block runs to the end; an empty name stays empty.
    EXPECT_EQ(skills[3].id, QStringLiteral("open"));
    EXPECT_EQ(skills[3].name, QString());
    EXPECT_EQ(skills[3].description, QStringLiteral("last"));

    // The listing shows ids, not names: "Alpha" rather than "Alpha skill", and "open" although its
    // name is empty. An empty description still leaves the colon and space, and no newline follows
    // the last entry.
    EXPECT_EQ(Skill::listing(skills), QStringLiteral("- Alpha: Layouts that \"fit\" every screen\n- beta: \n- crlf: \n- open: last"));
    EXPECT_EQ(Skill::listing({}), QString());
    // A group must match whole; "game3d" gets nothing from "game".
    EXPECT_TRUE(Skill::load(QStringLiteral("game3d")).empty());
    EXPECT_EQ(Skill::load(QStringLiteral("game")).size(), 1);
}

TEST_F(SkillTests, NoSkillsWithoutAResourcesFolder)
{
    // Overrides the fixture's value for this body only, and as a local it is destroyed before the
    // fixture's member.
    testsupport::ScopedEnvironmentVariable missing(AppResources::overrideVariable, "/nonexistent/tarnwick-resources");
    EXPECT_TRUE(Skill::load(QStringLiteral("ios")).empty());
}

TEST_F(SkillTests, FrontMatter)
{
    // Spaces and tabs around the opening fence are ignored. A line splits at its first colon, so
    // the url keeps "a:b". Keys are case-sensitive and may be empty, and the later of two equal
    // keys wins. A pair of double quotes is removed while single quotes stay, and nothing after
    // the closing fence is read.
    const QMap<QString, QString> values = Skill::parseFrontMatter(QStringLiteral(
        " \t--- \nurl: a:b\n: empty key\nName: Upper\nname: first\nname: second\nsingle: 'quoted'\nq: \"\"\n---\nafter: no"));
    EXPECT_EQ(values, (QMap<QString, QString>{{QStringLiteral("url"), QStringLiteral("a:b")},
                                              {QString(), QStringLiteral("empty key")},
                                              {QStringLiteral("Name"), QStringLiteral("Upper")},
                                              {QStringLiteral("name"), QStringLiteral("second")},
                                              {QStringLiteral("single"), QStringLiteral("'quoted'")},
                                              {QStringLiteral("q"), QString()}}));
    // The fence must be the first line; a block further down is not looked for.
    EXPECT_TRUE(Skill::parseFrontMatter(QStringLiteral("# Title\n---\nname: x\n---")).empty());
}

TEST_F(SkillTests, FilesOfASkillSkipHiddenOnesAndPutTheDocumentFirst)
{
    EXPECT_EQ(Skill::files(alpha()), (QStringList{QStringLiteral("SKILL.md"), QStringLiteral("b.md"), QStringLiteral("docs/a.md")}));
    Skill gone = alpha();
    gone.directory = skillFolder(QStringLiteral("ios/gone"));
    // The document is named even when the folder does not exist, so a listed name does not prove
    // there is a file.
    EXPECT_EQ(Skill::files(gone), QStringList{QStringLiteral("SKILL.md")});
}

// The path is joined below the skill folder as text and checked after
// normalising: a leading "/" stays inside, ".." never climbs out.
TEST_F(SkillTests, ReadingAFileNeverLeavesTheSkillFolder)
{
    const Skill skill = alpha();
    EXPECT_EQ(Skill::readFile(skill, QStringLiteral("/b.md")), QStringLiteral("Alpha further file b\n"));
    EXPECT_EQ(Skill::readFile(skill, QStringLiteral("docs/../b.md")), QStringLiteral("Alpha further file b\n"));
    EXPECT_TRUE(Skill::readFile(skill, std::nullopt)->startsWith(QStringLiteral("---\nname: Alpha skill")));
    // A blank path means the same as no path: the skill's document, front matter included.
    EXPECT_EQ(Skill::readFile(skill, QStringLiteral(" \n")), Skill::readFile(skill, std::nullopt));
    // "docs/../../beta/SKILL.md" normalises to "../beta/SKILL.md" and is refused, though it starts
    // inside. "." stays inside but names the folder itself, and "missing.md" shows that an absent
    // file gives the same empty result.
    const QStringList refused{QStringLiteral("../beta/SKILL.md"), QStringLiteral("docs/../../beta/SKILL.md"),
                              QStringLiteral("/../beta/SKILL.md"), QStringLiteral(".."), QStringLiteral("."),
                              QStringLiteral("/etc/passwd"), QStringLiteral("../../../../../../../../etc/passwd"),
                              QStringLiteral("missing.md")};
    for (const QString& path : refused)
        EXPECT_FALSE(Skill::readFile(skill, path)) << path.toStdString();
}

} // namespace
} // namespace vosk
