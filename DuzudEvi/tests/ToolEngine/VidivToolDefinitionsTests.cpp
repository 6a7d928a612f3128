/*
 * Checks the list of tool definitions handed to the model: its order, the shape of its JSON
 * schemas, and the exact texts in it. Each test sets the projects-anywhere flag through
 * definitionsWith, which then builds a fresh list, and looks tools up in it by name. The flag is
 * shared by the whole process, so the fixture resets it after each test. Two functions that call
 * each other walk the schemas to any depth, while the other tests pin down required lists,
 * wordings and whole definitions.
 */
#include "AgentLoop/ContextCompaction.h"
#include "Configuration/Vidiv.h"
#include "ToolEngine/VidivToolDefinitions.h"
#include "Tools/ToolType.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace duzudevi;

namespace {

// Only a part of each path description, since the sentences around it differ from tool to tool. It
// holds the word "computer", which the wording for the other flag value must not contain.
const std::string anywherePathWords = "the whole path of any file on this computer (from ~ too)";

// The exact repository description with the flag off; the text below is its counterpart with the
// flag on. Any change of wording in the library must be made here too.
const std::string projectRepositoryText =
    "The repository to use, by its folder's path from the project root, as the project context lists them: "
    "../<name> for the folder of another project this one uses, or a folder inside a project's folder that holds "
    "several repositories. Paths are then relative to it. Leave it out for the project's own repository.";

const std::string anywhereRepositoryText =
    "The repository to use, as the project context lists them: the path of the folder of another project this one "
    "uses (or of a repository inside it), or a folder inside the project's folder that holds several repositories. "
    "Paths are then relative to it. Leave it out for the project's own repository, or the one its folder is part of.";

class VidivToolDefinitionsTest : public ::testing::Test {
protected:
    // The flag set by definitionsWith would otherwise stay on for whichever test runs next in this
    // process.
    void TearDown() override { Vidiv::resetForTesting(); }

    // Sets the flag before building the list, and leaves it set. The list is returned by value, so
    // a test can hold the lists for both flag values side by side, as a later call does not alter
    // one already built.
    static std::vector<Json> definitionsWith(bool projectsAnywhere)
    {
        Vidiv::setProjectsAnywhere(projectsAnywhere);
        return VidivToolDefinitions::all();
    }

    // The reference points into the list passed in, so that list must outlive it. A temporary list
    // will do only where the result is used up within the same expression.
    static const Json& definitionNamed(const std::vector<Json>& definitions, const std::string& name)
    {
        for (const Json& definition : definitions) {
            if (definition.at("name") == name)
                return definition;
        }
        // There is no definition to refer to here, and the exception fails the test with the name
        // that was looked for.
        throw std::runtime_error("no tool named " + name);
    }

    static std::string parameterDescription(const std::vector<Json>& definitions, const std::string& tool,
                                            const std::string& parameter)
    {
        // Each at() throws when its key is absent, so a renamed or dropped parameter fails the
        // test and does not pass as an empty text.
        return definitionNamed(definitions, tool)
            .at("input_schema")
            .at("properties")
            .at(parameter)
            .at("description")
            .get<std::string>();
    }
};

// The shape every property schema must have: a known type, a text
// description, a non-empty list of text values for enums, items for arrays.
void expectValidProperty(const std::string& where, const Json& property);

// Checks an object schema and hands each property to expectValidProperty, which comes back here
// for arrays of objects. The path in "where" grows on the way, as in
// "ask_user.questions[].options", so a failure names the exact spot. An ASSERT leaves only the
// current call; the callers go on with the remaining properties.
void expectValidObjectSchema(const std::string& where, const Json& schema)
{
    ASSERT_TRUE(schema.is_object()) << where;
    EXPECT_EQ(schema.value("type", ""), "object") << where;
    ASSERT_TRUE(schema.contains("properties") && schema.at("properties").is_object()) << where;
    for (const auto& [name, property] : schema.at("properties").items())
        expectValidProperty(where + "." + name, property);
    // A schema without mandatory parameters may leave the list out altogether; an empty list is
    // accepted as well.
    if (!schema.contains("required"))
        return;
    ASSERT_TRUE(schema.at("required").is_array()) << where;
    std::set<std::string> seen;
    for (const Json& name : schema.at("required")) {
        ASSERT_TRUE(name.is_string()) << where;
        // A required name that is not among the properties would demand a parameter the model is
        // never told about.
        EXPECT_TRUE(schema.at("properties").contains(name.get<std::string>())) << where << " requires " << name;
        // insert() reports false in its second part when the name was already in the set, which is
        // how a repeat shows.
        EXPECT_TRUE(seen.insert(name.get<std::string>()).second) << where << " repeats " << name;
    }
}

void expectValidProperty(const std::string& where, const Json& property)
{
    ASSERT_TRUE(property.is_object()) << where;
    // A missing type becomes an empty text, which matches none of the four allowed types and so
    // fails below. "object" is not among them: here objects occur only as a tool's whole input or
    // as the items of an array.
    const std::string type = property.value("type", "");
    EXPECT_TRUE(type == "string" || type == "integer" || type == "boolean" || type == "array") << where;
    ASSERT_TRUE(property.contains("description") && property.at("description").is_string()) << where;
    EXPECT_FALSE(property.at("description").get<std::string>().empty()) << where;
    // An enum is optional, but where there is one it must list at least one value, and only a
    // property of type string may have it.
    if (property.contains("enum")) {
        EXPECT_EQ(type, "string") << where;
        ASSERT_TRUE(property.at("enum").is_array() && !property.at("enum").empty()) << where;
        for (const Json& value : property.at("enum"))
            EXPECT_TRUE(value.is_string()) << where;
    }
    // Comparing the two conditions catches both mistakes at once: an array that does not say what
    // it holds, and items on a property that is no array.
    EXPECT_EQ(type == "array", property.contains("items")) << where;
    if (type != "array")
        return;
    // Items come in two forms: objects, which are checked as full schemas with "[]" added to the
    // path, or plain strings. For strings the comparison is with the whole object, so a further
    // key beside the type fails too.
    const Json& items = property.at("items");
    if (items.value("type", "") == "object")
        expectValidObjectSchema(where + "[]", items);
    else
        EXPECT_EQ(items, Json({{"type", "string"}})) << where;
}

} // namespace

TEST_F(VidivToolDefinitionsTest, EveryDefinitionIsAToolWithAnObjectSchema)
{
    for (bool anywhere : {false, true}) {
        for (const Json& definition : definitionsWith(anywhere)) {
            ASSERT_TRUE(definition.contains("name") && definition.at("name").is_string());
            const std::string name = definition.at("name").get<std::string>();
            // Collecting the keys and comparing whole sets also finds keys that should not be
            // there, which looking up the expected ones would miss.
            std::set<std::string> keys;
            for (const auto& [key, value] : definition.items())
                keys.insert(key);
            std::set<std::string> expectedKeys{"name", "description", "input_schema"};
            // ask_user is the one tool with a fourth key.
            if (name == "ask_user")
                expectedKeys.insert("cache_control");
            EXPECT_EQ(keys, expectedKeys) << name;
            ASSERT_TRUE(definition.at("description").is_string()) << name;
            EXPECT_FALSE(definition.at("description").get<std::string>().empty()) << name;
            expectValidObjectSchema(name, definition.at("input_schema"));
        }
    }
}

TEST_F(VidivToolDefinitionsTest, ListsEveryLibraryToolOnceInCatalogueOrder)
{
    const std::vector<Json> definitions = definitionsWith(true);
    std::vector<std::string> names;
    for (const Json& definition : definitions)
        names.push_back(definition.at("name").get<std::string>());

    // The comparison is of vectors, so a tool in another place, a missing one and a repeated one
    // all fail. A new tool has to be added here at its position.
    const std::vector<std::string> expected{
        "read_file", "modify_file", "create_file", "delete_file", "move_file", "search_files", "list_files",
        "download_file", "web_fetch",
        "git_init", "git_status", "git_diff", "git_log", "git_show", "git_commit", "git_branch", "git_restore",
        "git_merge", "git_remote", "git_fetch", "git_pull", "git_push",
        "github_pr", "github_checks", "github_repo",
        "ask_user", "compact_context",
    };
    EXPECT_EQ(names, expected);

    // The names are also held against the ToolType values, as sets because the order is already
    // checked. A type without a definition fails here, and so does a definition without a type.
    std::set<std::string> toolTypeNames;
    for (ToolType tool : allToolTypes())
        toolTypeNames.insert(toolWireName(tool).toStdString());
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), toolTypeNames);
}

TEST_F(VidivToolDefinitionsTest, OnlyAskUserCarriesTheCacheMarkAndCompactContextComesLastUnchanged)
{
    const std::vector<Json> definitions = definitionsWith(false);
    // The positions 25 and 26 are read directly below, so the test must stop if the list is
    // shorter. A tool added before them moves both numbers.
    ASSERT_EQ(definitions.size(), 27u);
    // Both sides are booleans: the mark must be present at index 25, the last place but one, and
    // absent at the other 26.
    for (size_t index = 0; index < definitions.size(); ++index)
        EXPECT_EQ(definitions[index].contains("cache_control"), index == 25) << index;
    EXPECT_EQ(definitions[25].at("name"), "ask_user");
    EXPECT_EQ(definitions[25].at("cache_control"), Json({{"type", "ephemeral"}}));
    // The whole definition is compared with the one ContextCompaction gives, so the list may not
    // adapt it in any way.
    EXPECT_EQ(definitions[26], ContextCompaction::compactContextTool());
}

TEST_F(VidivToolDefinitionsTest, RequiredListsNameTheToolsMandatoryParametersInOrder)
{
    struct Case {
        std::string tool;
        // Two kinds of "nothing required" are kept apart. An empty optional means the schema has
        // no "required" key, as for git_status. An optional holding an empty vector means the key
        // is there with an empty list, as for compact_context, whose row spells the vector out
        // because bare braces would make an empty optional.
        std::optional<std::vector<std::string>> required;
    };
    const Case cases[] = {
        {"read_file", {{"file_path"}}},
        {"modify_file", {{"file_path", "new_content", "action"}}},
        {"create_file", {{"file_path", "content"}}},
        {"delete_file", {{"file_path"}}},
        {"move_file", {{"source_path", "destination_path"}}},
        {"search_files", {{"pattern"}}},
        {"list_files", {{"pattern"}}},
        {"download_file", {{"url", "file_path"}}},
        {"web_fetch", {{"url"}}},
        {"git_init", std::nullopt},
        {"git_status", std::nullopt},
        {"git_diff", std::nullopt},
        {"git_log", std::nullopt},
        {"git_show", std::nullopt},
        {"git_commit", {{"message"}}},
        {"git_branch", {{"action"}}},
        {"git_restore", {{"paths"}}},
        {"git_merge", std::nullopt},
        {"git_remote", {{"action"}}},
        {"git_fetch", std::nullopt},
        {"git_pull", std::nullopt},
        {"git_push", std::nullopt},
        {"github_pr", {{"action"}}},
        {"github_checks", std::nullopt},
        {"github_repo", {{"action"}}},
        {"ask_user", {{"questions"}}},
        {"compact_context", {std::vector<std::string>{}}},
    };
    const std::vector<Json> definitions = definitionsWith(true);
    for (const Case& testCase : cases) {
        const Json& schema = definitionNamed(definitions, testCase.tool).at("input_schema");
        if (!testCase.required) {
            EXPECT_FALSE(schema.contains("required")) << testCase.tool;
            continue;
        }
        ASSERT_TRUE(schema.contains("required")) << testCase.tool;
        // JSON arrays are equal only in the same order, so modify_file must list file_path,
        // new_content, action in just that sequence.
        EXPECT_EQ(schema.at("required"), Json(*testCase.required)) << testCase.tool;
    }
}

TEST_F(VidivToolDefinitionsTest, ProjectsAnywhereSwitchesEveryPathAndRepositoryWording)
{
    // move_file stands here twice because both of its paths follow the flag.
    const std::pair<std::string, std::string> pathParameters[] = {
        {"read_file", "file_path"},   {"modify_file", "file_path"},  {"create_file", "file_path"},
        {"delete_file", "file_path"}, {"move_file", "source_path"},  {"move_file", "destination_path"},
        {"search_files", "path"},     {"list_files", "path"},        {"download_file", "file_path"},
    };
    // Both lists are built before anything is compared. The second call leaves the flag on, which
    // does not matter to the first list, as it is already finished.
    const std::vector<Json> inProject = definitionsWith(false);
    const std::vector<Json> anywhere = definitionsWith(true);
    for (const auto& [tool, parameter] : pathParameters) {
        EXPECT_NE(parameterDescription(anywhere, tool, parameter).find(anywherePathWords), std::string::npos)
            << tool << "." << parameter;
        // Looking for the one word "computer" is a wider check than looking for the whole phrase:
        // a reworded promise of access to the computer fails as well.
        EXPECT_EQ(parameterDescription(inProject, tool, parameter).find("computer"), std::string::npos)
            << tool << "." << parameter;
    }
    // One tool is compared in full, to show how the phrase sits in its sentence: the limit to the
    // project at the end goes away when the flag is on.
    EXPECT_EQ(parameterDescription(inProject, "search_files", "path"),
              "Optional directory to search, relative to the project root. Defaults to the whole project. Must stay "
              "inside the project.");
    EXPECT_EQ(parameterDescription(anywhere, "search_files", "path"),
              "Optional directory to search, relative to the project root, or " + anywherePathWords +
                  ". Defaults to the whole project.");

    // Counting the tools compared keeps the loop from passing without having checked any, for
    // instance if the parameter were renamed.
    int repositoryParameters = 0;
    for (size_t index = 0; index < anywhere.size(); ++index) {
        const std::string tool = anywhere[index].at("name").get<std::string>();
        // git_init has a repository text of its own that does not depend on the flag; it is
        // compared after the loop.
        if (tool == "git_init" || !anywhere[index].at("input_schema").at("properties").contains("repository"))
            continue;
        ++repositoryParameters;
        EXPECT_EQ(parameterDescription(anywhere, tool, "repository"), anywhereRepositoryText) << tool;
        EXPECT_EQ(parameterDescription(inProject, tool, "repository"), projectRepositoryText) << tool;
    }
    // The catalogue has 13 git and 3 github tools; without git_init that makes 15.
    EXPECT_EQ(repositoryParameters, 15);
    EXPECT_EQ(parameterDescription(anywhere, "git_init", "repository"),
              parameterDescription(inProject, "git_init", "repository"));

    // Nothing else depends on the flag: the tools' own descriptions are the same.
    for (size_t index = 0; index < anywhere.size(); ++index)
        EXPECT_EQ(anywhere[index].at("description"), inProject[index].at("description"));
}

TEST_F(VidivToolDefinitionsTest, EachCallBuildsTheSameListForTheSameFlag)
{
    for (bool anywhere : {false, true}) {
        std::vector<Json> first = definitionsWith(anywhere);
        const std::vector<Json> second = definitionsWith(anywhere);
        // Equal content for two separate calls shows that building the list leaves nothing behind
        // that alters the next one. The first list is not const because it is edited below.
        EXPECT_EQ(first, second);
        // A caller that edits its copy leaves the next list alone.
        first.front()["description"] = "changed";
        EXPECT_EQ(definitionsWith(anywhere), second);
    }
    // Without this, a list that ignored the flag would pass the loop above.
    EXPECT_NE(definitionsWith(false), definitionsWith(true));
}

TEST_F(VidivToolDefinitionsTest, NoTextNamesAnotherPlatform)
{
    // The word boundaries let words such as "Macro" through, while the other three names are found
    // inside longer words too. Case counts throughout, so "finder" in small letters does not
    // match.
    const std::regex otherPlatform(R"(\bMac\b|NSRegularExpression|Finder|Xcode)");
    for (bool anywhere : {false, true}) {
        // dump() turns the whole definition into one text, so nested descriptions, enum values and
        // keys are searched along with the tool's own description.
        for (const Json& definition : definitionsWith(anywhere))
            EXPECT_FALSE(std::regex_search(definition.dump(), otherPlatform)) << definition.at("name");
    }
}

TEST_F(VidivToolDefinitionsTest, TextsTheModelReliesOnAreExact)
{
    // With the flag off, since the file_path and destination_path rows hold the wording for paths
    // inside the project.
    const std::vector<Json> definitions = definitionsWith(false);
    struct Case {
        std::string tool;
        std::string parameter;
        std::string description;
    };
    const Case cases[] = {
        {"read_file", "file_path", "Path to the file, relative to the project root (as shown in the Project Files tree)"},
        {"move_file", "destination_path", "Its new path, relative to the project root, including the name"},
        {"modify_file", "old_content",
         "Required for action 'replace': the exact existing text to swap out. It must match exactly once, so include "
         "enough surrounding context to be unique. Omitting it does NOT rewrite the file — use action 'overwrite' for "
         "that."},
        {"search_files", "pattern",
         "Regular expression matched against each line (ICU syntax). Case-insensitive unless case_sensitive is true."},
        {"download_file", "url", "Direct URL of the file, e.g. https://raw.githubusercontent.com/owner/repo/main/assets/logo.png"},
        {"web_fetch", "url",
         "The full URL, e.g. https://docs.swift.org/swift-book/documentation/the-swift-programming-language/concurrency/"},
        {"git_restore", "paths",
         "Files or directories to restore, relative to the repository's root. [\".\"] restores every tracked file."},
        {"github_pr", "remote", "The git remote whose GitHub repository to use, default origin."},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(parameterDescription(definitions, testCase.tool, testCase.parameter), testCase.description)
            << testCase.tool << "." << testCase.parameter;

    // The description of the tool itself sits beside its name, not under input_schema, so
    // parameterDescription cannot fetch it.
    EXPECT_EQ(definitionNamed(definitions, "git_remote").at("description"),
              "Manage remotes (git remote). list shows each remote's URL. add creates one, e.g. origin pointing at an "
              "https://github.com/owner/repo.git URL, so a repository created with git_init can be pushed. remove "
              "deletes one; set_url re-points one. Only HTTPS remotes can be reached; a GitHub SSH URL is used over "
              "HTTPS automatically.");
    // Compared as a whole, so the values, their order and the explanation of each must change
    // together. In these nested braces a list made up of pairs that each start with a text becomes
    // a JSON object, and any other list, such as the four action names, becomes an array.
    EXPECT_EQ(definitionNamed(definitions, "modify_file").at("input_schema").at("properties").at("action"),
              Json({{"type", "string"},
                    {"enum", {"replace", "overwrite", "append", "prepend"}},
                    {"description",
                     "replace: swap old_content for new_content, leaving the rest of the file intact. overwrite: "
                     "discard the whole file and write new_content in its place. append/prepend: add new_content "
                     "after/before the existing contents."}}));
    EXPECT_EQ(definitionNamed(definitions, "github_pr").at("input_schema").at("properties").at("action").at("enum"),
              Json({"create", "view", "list", "checkout", "comment", "update", "merge"}));
}

TEST_F(VidivToolDefinitionsTest, AskUserDefinitionIsExact)
{
    // The text is parsed before it is compared, so line breaks and indentation between the keys do
    // not matter, while each character inside the quoted texts does.
    const Json expected = Json::parse(R"json({
      "name": "ask_user",
      "description": "Ask the user one or more questions. Each question can be: free text (no options), single-select radio buttons (options array), or multi-select checkboxes (options + multi_select: true). All responses will be returned to continue the conversation. IMPORTANT: All text must be plain text only - do NOT use markdown formatting (no **bold**, *italic*, etc.) in question, description, or options. YOU MUST NOT REPEAT THE QUESTION OR SAY THAT YOU TRIGGERED A FORM IN YOUR SUMMARY RESPONSE. If you do not have anything new to add there other than what you are already putting as input in the tool, do not mention anything in the response summary.",
      "input_schema": {
        "type": "object",
        "properties": {
          "questions": {
            "type": "array",
            "description": "Array of questions to ask the user",
            "items": {
              "type": "object",
              "properties": {
                "question": {"type": "string", "description": "The question to ask. Must be plain text only - no markdown formatting."},
                "description": {"type": "string", "description": "Optional description or context for the question. Must be plain text only - no markdown formatting."},
                "options": {"type": "array", "items": {"type": "string"}, "description": "Optional array of choices. Must be plain text only - no markdown. If provided with multi_select=false (default), shows radio buttons for single selection. If provided with multi_select=true, shows checkboxes for multiple selections. If omitted, user can type free text."},
                "multi_select": {"type": "boolean", "description": "If true and options are provided, allows selecting multiple options via checkboxes. Default is false (single select via radio buttons)."}
              },
              "required": ["question"]
            }
          }
        },
        "required": ["questions"]
      },
      "cache_control": {"type": "ephemeral"}
    })json");
    // The temporary list lives until the end of the comparison, so the reference definitionNamed
    // returns into it is still valid here.
    EXPECT_EQ(definitionNamed(definitionsWith(true), "ask_user"), expected);
}
