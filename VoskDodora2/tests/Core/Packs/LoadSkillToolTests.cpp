/*
 * Checks what load_skill answers and how it is offered to the model, using skills read from
 * fixture folders on disk. The fixture redirects the resources folder before a test body runs,
 * which is what lets Skill::load find them. The loaded list is then handed to run and definition
 * as an argument, so a test decides which skills are on offer and in what order. Both tests depend
 * on that order.
 */
#include "Core/Packs/LoadSkillTool.h"

#include "Core/Application/AppResources.h"
#include "Core/Skills/Skill.h"
#include "TestLocations.h"
#include "ScopedEnvironmentVariable.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

using duzudevi::Json;

// Order is kept, with the skills of second after those of first, and duplicates would stay. Taking
// first by value leaves a caller's own list untouched.
std::vector<Skill> joined(std::vector<Skill> first, const std::vector<Skill>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The fixture skills of the test resources, which load_skill offers.
class LoadSkillToolTests : public ::testing::Test {
protected:
    // A member is set up before the test body and lives until the test object is destroyed, so the
    // override holds for the Skill::load calls inside the tests.
    testsupport::ScopedEnvironmentVariable resources{AppResources::overrideVariable, TARNWICK_FIXTURE_RESOURCES_FOLDER};
};

TEST_F(LoadSkillToolTests, Texts)
{
    // ios has to come first: that puts Alpha at index 0, which the next line reads, and physics,
    // from game, at the end of the expected ids.
    const std::vector<Skill> available = joined(Skill::load(QStringLiteral("ios")), Skill::load(QStringLiteral("game")));
    const QString document = *Skill::readFile(available[0], std::nullopt);
    // SKILL.md is left out here because it is the document just returned; the list in a
    // missing-file error does name it.
    const QString further = QStringLiteral("\n\nFurther files of this skill, for load_skill with file: b.md, docs/a.md");
    const QString ids = QStringLiteral("Alpha, beta, crlf, open, physics");
    const QString alphaFiles = QStringLiteral(". Its files: SKILL.md, b.md, docs/a.md");
    // The id is trimmed but its case counts: " Alpha " finds the skill, alpha does not. A file
    // that is not a string (7) is treated as left out. The exact name SKILL.md also brings the
    // line about further files, while ./SKILL.md and a blank name bring the document without it. A
    // path that leaves the skill's folder, or an absolute one, gets the same answer as a file the
    // skill lacks.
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
    // With no skills on offer the message keeps its label and simply ends after it.
    EXPECT_EQ(LoadSkillTool::run(Json::parse(R"({"skill_id":"x"})"), std::vector<Skill>()).text,
              QStringLiteral("No skill named x. Available: "));
}

TEST_F(LoadSkillToolTests, Definition)
{
    // Joined the other way round from the test above, so the enum must follow the list it is
    // given: physics comes before Alpha, which sorting by name would not produce.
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
