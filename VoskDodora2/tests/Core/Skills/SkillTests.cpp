#include "Core/Application/AppResources.h"
#include "TestLocations.h"
#include "ScopedEnvironmentVariable.h"
#include "Core/Skills/LoadSkillTool.h"
#include "Core/Skills/Skill.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

std::vector<Skill> joined(std::vector<Skill> first, const std::vector<Skill>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class SkillTests : public ::testing::Test {
protected:
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, TARNWICK_FIXTURE_RESOURCES_FOLDER};

    static QString skillFolder(const QString& relative)
    {
        return QStringLiteral(TARNWICK_FIXTURE_RESOURCES_FOLDER "/Skills/") + relative;
    }

    static Skill alpha() { return Skill::load(QStringLiteral("ios")).front(); }
};

TEST_F(SkillTests, LoadsTheGroupsSkillFoldersInCharacterCodeOrder)
{
    const std::vector<Skill> skills = Skill::load(QStringLiteral("ios"));
    ASSERT_EQ(skills.size(), 4);
    EXPECT_EQ(skills[0], (Skill{QStringLiteral("Alpha"), QStringLiteral("Alpha skill"),
                                QStringLiteral("Layouts that \"fit\" every screen"), skillFolder(QStringLiteral("ios/Alpha"))}));
    EXPECT_EQ(skills[1], (Skill{QStringLiteral("beta"), QStringLiteral("beta"), QString(), skillFolder(QStringLiteral("ios/beta"))}));
    // Carriage returns keep the first line from being a fence.
    EXPECT_EQ(skills[2].name, QStringLiteral("crlf"));
    EXPECT_EQ(skills[2].description, QString());
    // An unclosed block runs to the end; an empty name stays empty.
    EXPECT_EQ(skills[3].id, QStringLiteral("open"));
    EXPECT_EQ(skills[3].name, QString());
    EXPECT_EQ(skills[3].description, QStringLiteral("last"));

    EXPECT_EQ(Skill::listing(skills), QStringLiteral("- Alpha: Layouts that \"fit\" every screen\n- beta: \n- crlf: \n- open: last"));
    EXPECT_EQ(Skill::listing({}), QString());
    EXPECT_TRUE(Skill::load(QStringLiteral("game3d")).empty());
    EXPECT_EQ(Skill::load(QStringLiteral("game")).size(), 1);
}

TEST_F(SkillTests, NoSkillsWithoutAResourcesFolder)
{
    testsupport::ScopedEnvironmentVariable missing(AppResources::overrideVariable, "/nonexistent/tarnwick-resources");
    EXPECT_TRUE(Skill::load(QStringLiteral("ios")).empty());
}

TEST_F(SkillTests, FrontMatter)
{
    const QMap<QString, QString> values = Skill::parseFrontMatter(QStringLiteral(
        " \t--- \nurl: a:b\n: empty key\nName: Upper\nname: first\nname: second\nsingle: 'quoted'\nq: \"\"\n---\nafter: no"));
    EXPECT_EQ(values, (QMap<QString, QString>{{QStringLiteral("url"), QStringLiteral("a:b")},
                                              {QString(), QStringLiteral("empty key")},
                                              {QStringLiteral("Name"), QStringLiteral("Upper")},
                                              {QStringLiteral("name"), QStringLiteral("second")},
                                              {QStringLiteral("single"), QStringLiteral("'quoted'")},
                                              {QStringLiteral("q"), QString()}}));
    EXPECT_TRUE(Skill::parseFrontMatter(QStringLiteral("# Title\n---\nname: x\n---")).empty());
}

TEST_F(SkillTests, FilesOfASkillSkipHiddenOnesAndPutTheDocumentFirst)
{
    EXPECT_EQ(Skill::files(alpha()), (QStringList{QStringLiteral("SKILL.md"), QStringLiteral("b.md"), QStringLiteral("docs/a.md")}));
    Skill gone = alpha();
    gone.directory = skillFolder(QStringLiteral("ios/gone"));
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
    EXPECT_EQ(Skill::readFile(skill, QStringLiteral(" \n")), Skill::readFile(skill, std::nullopt));
    const QStringList refused{QStringLiteral("../beta/SKILL.md"), QStringLiteral("docs/../../beta/SKILL.md"),
                              QStringLiteral("/../beta/SKILL.md"), QStringLiteral(".."), QStringLiteral("."),
                              QStringLiteral("/etc/passwd"), QStringLiteral("../../../../../../../../etc/passwd"),
                              QStringLiteral("missing.md")};
    for (const QString& path : refused)
        EXPECT_FALSE(Skill::readFile(skill, path)) << path.toStdString();
}

TEST_F(SkillTests, LoadSkillTexts)
{
    const std::vector<Skill> available = joined(Skill::load(QStringLiteral("ios")), Skill::load(QStringLiteral("game")));
    const QString document = *Skill::readFile(available[0], std::nullopt);
    const QString further = QStringLiteral("\n\nFurther files of this skill, for load_skill with file: b.md, docs/a.md");
    const QString ids = QStringLiteral("Alpha, beta, crlf, open, physics");
    const QString alphaFiles = QStringLiteral(". Its files: SKILL.md, b.md, docs/a.md");
    const std::vector<std::pair<const char*, LoadSkillTool::Result>> cases{
        {R"({"skill_id":" Alpha "})", {true, document + further}},
        {R"({"skill_id":"Alpha","file":"SKILL.md"})", {true, document + further}},
        {R"({"skill_id":"Alpha","file":"./SKILL.md"})", {true, document}},
        {R"({"skill_id":"Alpha","file":"  "})", {true, document}},
        {R"({"skill_id":"Alpha","file":7})", {true, document + further}},
        {R"({"skill_id":"Alpha","file":"docs/a.md"})", {true, QStringLiteral("Alpha docs a\n")}},
        {R"({"skill_id":"beta"})", {true, QStringLiteral("# Beta\n\nNo front matter.\n")}},
        {R"({})", {false, QStringLiteral("skill_id is required. Available: ") + ids}},
        {R"({"skill_id":" \n"})", {false, QStringLiteral("skill_id is required. Available: ") + ids}},
        {R"({"skill_id":3})", {false, QStringLiteral("skill_id is required. Available: ") + ids}},
        {R"({"skill_id":"alpha"})", {false, QStringLiteral("No skill named alpha. Available: ") + ids}},
        {R"({"skill_id":"Alpha","file":"../beta/SKILL.md"})",
         {false, QStringLiteral("The skill Alpha has no file ../beta/SKILL.md") + alphaFiles}},
        {R"({"skill_id":"Alpha","file":"/etc/passwd"})",
         {false, QStringLiteral("The skill Alpha has no file /etc/passwd") + alphaFiles}},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(LoadSkillTool::run(Json::parse(input), available), expected) << input;
    EXPECT_EQ(LoadSkillTool::run(Json::parse(R"({"skill_id":"x"})"), std::vector<Skill>()).text,
              QStringLiteral("No skill named x. Available: "));
}

TEST_F(SkillTests, LoadSkillDefinition)
{
    const Json definition = LoadSkillTool::definition(
        joined(Skill::load(QStringLiteral("game")), Skill::load(QStringLiteral("ios"))));
    EXPECT_EQ(definition, Json::parse(R"({
        "name": "load_skill",
        "description": "Load a skill: the full reference document for a subject listed under SKILLS in your instructions. Call it before working on that subject. With file, it returns one of the further files the skill's document names instead.",
        "input_schema": {
            "type": "object",
            "properties": {
                "skill_id": {"type": "string", "enum": ["physics", "Alpha", "beta", "crlf", "open"], "description": "The skill's id, as listed."},
                "file": {"type": "string", "description": "A further file of the skill, by the relative path its document gives. The document itself when omitted."}
            },
            "required": ["skill_id"]
        }
    })"));
}

} // namespace
} // namespace vosk
