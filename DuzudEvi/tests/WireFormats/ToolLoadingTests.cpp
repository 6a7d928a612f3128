/*
 * Checks how deferred tool definitions become request JSON in two shapes: a flat tool list whose
 * entries carry defer_loading, and tool_search items that group loaded tools into namespaces.
 * Small builders make tool dictionaries, tool results and reference lists, and the tests mostly
 * compare whole values, so a changed order or an extra key fails. The shared integrationGroups is
 * constant, and a test that needs other groups copies it first. The later tests build the same
 * tools from schema text and require results equal to those from dictionaries.
 */
#include "WireFormats/DeferredTools.h"
#include "WireFormats/ToolLoading.h"

#include <gtest/gtest.h>

#include <vector>

using namespace duzudevi;

namespace {

// The schema is the same for each name, so a test can take it from any tool, as
// tool("x")["input_schema"] does further down.
Json tool(const QString& name, const QString& description = QStringLiteral("Does things."))
{
    return Json{{"name", name},
                {"description", description},
                {"input_schema", {{"type", "object"}, {"properties", {{"q", {{"type", "string"}}}}}}}};
}

QStringList namesOf(const std::vector<Json>& definitions)
{
    QStringList names;
    for (const Json& definition : definitions)
        names.append(QString::fromStdString(definition.value("name", std::string("<none>"))));
    return names;
}

QStringList namesOf(const std::vector<DeferredToolDefinition>& definitions)
{
    std::vector<Json> dictionaries;
    // Goes through json(), so a definition kept as text and one kept as a dictionary are named by
    // the same rule.
    for (const DeferredToolDefinition& definition : definitions)
        dictionaries.push_back(definition.json());
    return namesOf(dictionaries);
}

// The content is passed on as given, because tests need both forms: a list of blocks and a bare
// text.
Json toolResultMessage(const Json& blockContent)
{
    const Json block = {{"type", "tool_result"}, {"tool_use_id", "t1"}, {"content", blockContent}};
    return Json{{"role", "user"}, {"content", Json::array({block})}};
}

Json referenceList(const QStringList& names)
{
    // Starts as an array, so an empty list of names gives [] and not null. Repeated names stay
    // repeated here; removing them is the tested code's work.
    Json items = Json::array();
    for (const QString& name : names)
        items.push_back(Json{{"type", "tool_reference"}, {"tool_name", name}});
    return items;
}

// The mail group's description is only spaces. The namespace test relies on this: it expects the
// group's name, "mail", in place of the blank description.
const std::vector<DeferredToolGroup> integrationGroups = {
    {"calendar", "Calendar tools", {tool("calendar_list"), tool("calendar_add")}},
    {"mail", "  ", {tool("mail_send", "Sends mail.")}},
};

} // namespace

TEST(ToolLoading, RawValues)
{
    EXPECT_EQ(enumToString(ToolLoading::upFront), "upFront");
    EXPECT_EQ(enumToString(ToolLoading::onDemand), "onDemand");
    EXPECT_EQ(enumFromString<ToolLoading>("onDemand"), ToolLoading::onDemand);
    // Raw values are matched with their case, and an unknown one gives nullopt instead of a
    // default.
    EXPECT_EQ(enumFromString<ToolLoading>("ondemand"), std::nullopt);
    EXPECT_EQ(DeferredTools::toolName, "tool_search");
}

TEST(DeferredTools, NamesAndLimitsOfGroups)
{
    std::vector<DeferredToolGroup> groups = integrationGroups;
    // A name that is not text adds nothing to the set of names, yet the entry itself stays in the
    // group.
    groups[0].tools.push_back(Json{{"name", 5}, {"description", "no text name"}});
    EXPECT_EQ(DeferredTools::deferredToolNames(groups), (QSet<QString>{"calendar_list", "calendar_add", "mail_send"}));

    // No limit at all hands the groups back unchanged, even the entry with the number as its name.
    // An empty set, checked at the end, is the opposite: it lets no tool through.
    EXPECT_EQ(DeferredTools::limitGroups(groups, std::nullopt), groups);
    // calendar keeps one of its tools, while mail loses its only one and disappears instead of
    // staying as an empty group. "read_file" is in no group and adds nothing.
    const std::vector<DeferredToolGroup> limited =
        DeferredTools::limitGroups(groups, QSet<QString>{"calendar_add", "read_file"});
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].name, "calendar");
    EXPECT_EQ(namesOf(limited[0].tools), QStringList{"calendar_add"});
    EXPECT_TRUE(DeferredTools::limitGroups(groups, QSet<QString>{}).empty());
}

TEST(DeferredTools, ReferencedNamesComeFromToolResultsOnly)
{
    // Only the first and the last message give names. Those between are shapes to be passed over
    // without an error: plain text content, a text result, a reference that lacks tool_name, and a
    // reference list inside a block that is no tool result.
    const std::vector<Json> messages = {
        toolResultMessage(referenceList({"mail_send", "calendar_add"})),
        Json{{"role", "assistant"}, {"content", "plain text"}},
        toolResultMessage("a text result"),
        toolResultMessage(Json::array({Json{{"type", "text"}, {"text", "x"}}, Json{{"type", "tool_reference"}}})),
        Json{{"role", "user"},
             {"content", Json::array({Json{{"type", "text"}, {"content", referenceList({"other"})}}})}},
        toolResultMessage(referenceList({"calendar_add", "gone_tool"})),
    };

    // Names keep the order of their first appearance, so the second calendar_add is dropped.
    // gone_tool is listed although no group has it, since the messages alone decide here.
    EXPECT_EQ(DeferredTools::referencedToolNames(messages), (QStringList{"mail_send", "calendar_add", "gone_tool"}));
}

TEST(DeferredTools, MessagesToolsDeferEachNameOnceAndStubTheGoneOnes)
{
    // Both an up-front and a deferred tool get a cache mark, because they are treated differently:
    // the up-front tool goes out untouched, and the deferred one loses the mark.
    Json upFrontRead = tool("read_file");
    upFrontRead["cache_control"] = {{"type", "ephemeral"}};
    Json cachedDeferred = tool("zeta_tool");
    cachedDeferred["cache_control"] = {{"type", "ephemeral"}};
    // Holds three clashes: read_file is also an up-front tool, alpha_tool is in both groups, and
    // one entry has no name. The up-front tool and the first alpha_tool win, and the nameless
    // entry is left out.
    const std::vector<DeferredToolGroup> groups = {
        {"one", "", {cachedDeferred, tool("read_file", "shadowed"), tool("alpha_tool", "first")}},
        {"two", "", {tool("alpha_tool", "second"), Json{{"description", "nameless"}}}},
    };

    const std::vector<Json> tools =
        DeferredTools::messagesTools({upFrontRead}, groups, {"alpha_tool", "gone_tool", "gone_tool"});

    // The up-front tool leads, then the groups' tools sorted by name, then the stubs. gone_tool
    // would sort before zeta_tool, so its last place shows that stubs are added after the sorted
    // part. It was referenced twice and gets one stub.
    EXPECT_EQ(namesOf(tools), (QStringList{"read_file", "alpha_tool", "zeta_tool", "gone_tool"}));
    EXPECT_EQ(tools[0], upFrontRead);
    Json expectedAlpha = tool("alpha_tool", "first");
    expectedAlpha["defer_loading"] = true;
    EXPECT_EQ(tools[1], expectedAlpha);
    EXPECT_FALSE(tools[2].contains("cache_control"));
    EXPECT_EQ(tools[2]["defer_loading"], true);
    // The stub is a complete definition with an object schema that takes no arguments, and it is
    // deferred like the others.
    EXPECT_EQ(tools[3], Json::parse(R"({"name": "gone_tool", "description": "No longer available.",
        "input_schema": {"type": "object", "properties": {}}, "defer_loading": true})"));
}

TEST(DeferredTools, SortByNameUsesCodePointOrderAndNamelessFirst)
{
    std::vector<Json> definitions = {tool("b"), tool("B"), Json{{"description", "none"}}, tool("a_b"), tool("a")};
    DeferredTools::sortByName(definitions);
    // Capitals come before small letters, so "B" (U+0042) precedes "a" (U+0061), and a name
    // precedes the longer ones it begins, so "a" precedes "a_b". An order that follows a locale
    // could put "B" next to "b".
    EXPECT_EQ(namesOf(definitions), (QStringList{"<none>", "B", "a", "a_b", "b"}));
}

TEST(DeferredTools, ResponsesToolSearchForms)
{
    const Json definition = tool("tool_search", "Find tools.");
    // input_schema goes out under the key "parameters", and the definition's name is not carried
    // over as a key of its own.
    EXPECT_EQ(DeferredTools::responsesToolSearchTool(definition),
              (Json{{"type", "tool_search"}, {"execution", "client"}, {"description", "Find tools."},
                    {"parameters", definition["input_schema"]}}));

    EXPECT_EQ(DeferredTools::emptyToolSearchTool(), Json::parse(R"({
        "type": "tool_search", "execution": "client",
        "description": "Searches for tools that are not loaded yet. There are none to find now.",
        "parameters": {"type": "object",
            "properties": {"query": {"type": "string", "description": "What the tool should do."}},
            "required": ["query"], "additionalProperties": false}})"));
}

TEST(DeferredTools, HasToolSearchItemsLooksForEarlierSearchItems)
{
    // Puts a message with plain text content before the one that holds the item, so the search has
    // to get past content that is not a list of blocks.
    const auto withItem = [](const Json& item) {
        const Json block = {{"type", "tool_use"}, {"openai_responses_item", item}};
        return std::vector<Json>{Json{{"role", "assistant"}, {"content", "text"}},
                                 Json{{"role", "assistant"}, {"content", Json::array({block})}}};
    };
    EXPECT_TRUE(DeferredTools::hasToolSearchItems(withItem({{"type", "tool_search_call"}})));
    EXPECT_TRUE(DeferredTools::hasToolSearchItems(withItem({{"type", "tool_search_output"}})));
    EXPECT_FALSE(DeferredTools::hasToolSearchItems(withItem({{"type", "function_call"}})));
    // The item is a bare text here. It equals a type that counts, but only an object's "type" is
    // looked at.
    EXPECT_FALSE(DeferredTools::hasToolSearchItems(withItem("tool_search_call")));
    EXPECT_FALSE(DeferredTools::hasToolSearchItems({}));
}

TEST(DeferredTools, ToolReferencesListEachNameOnceOrNothing)
{
    // No names give nullopt and not an empty list, so a caller can tell that there is nothing to
    // refer to.
    EXPECT_EQ(DeferredTools::toolReferences({}), std::nullopt);
    EXPECT_EQ(DeferredTools::toolReferences({"b", "a", "b"}), referenceList({"b", "a"}));
}

TEST(DeferredTools, ToolSearchOutputGroupsLoadedToolsIntoNamespaces)
{
    // A second group shares the name "calendar", so tools of two groups must end up in one
    // namespace.
    std::vector<DeferredToolGroup> groups = integrationGroups;
    groups.push_back({"calendar", "Second calendar group", {tool("calendar_share"), Json{{"name", "bare"}}}});

    // The order of loading decides the order of the output: mail_send comes first, so mail is the
    // first namespace, and calendar lists share, list, bare. The second mail_send is dropped, and
    // so is read_file, which no group has.
    const Json output = DeferredTools::toolSearchOutput(
        "call_7", {"mail_send", "calendar_share", "read_file", "calendar_list", "mail_send", "bare"}, groups);

    const auto entry = [](const QString& name, const QString& description, const Json& parameters) {
        return Json{{"type", "function"}, {"name", name},      {"description", description},
                    {"parameters", parameters}, {"strict", false}, {"defer_loading", true}};
    };
    const Json schema = tool("x")["input_schema"];
    // "bare" has neither a description nor a schema, and it is expected with an empty description
    // and this schema without arguments.
    const Json emptySchema = {{"type", "object"}, {"properties", Json::object()}};
    const Json expected = {
        {"type", "tool_search_output"},
        {"call_id", "call_7"},
        {"status", "completed"},
        {"execution", "client"},
        {"tools",
         Json::array({
             Json{{"type", "namespace"}, {"name", "mail"}, {"description", "mail"},
                  {"tools", Json::array({entry("mail_send", "Sends mail.", schema)})}},
             Json{{"type", "namespace"}, {"name", "calendar"}, {"description", "Second calendar group"},
                  {"tools", Json::array({entry("calendar_share", "Does things.", schema),
                                         entry("calendar_list", "Does things.", schema),
                                         entry("bare", "", emptySchema)})}},
         })},
    };
    EXPECT_EQ(output, expected);

    // With nothing loaded, the item still has its tools as an empty array, and the empty call id
    // is passed through as it is.
    const Json nothingLoaded = DeferredTools::toolSearchOutput("", {}, groups);
    EXPECT_EQ(nothingLoaded["tools"], Json::array());
    EXPECT_EQ(nothingLoaded["call_id"], "");
}

namespace {

std::shared_ptr<const WrittenInputSchema> written(const QByteArray& text)
{
    return std::make_shared<const WrittenInputSchema>(text);
}

// The tool() dictionaries as the app keeps them: name, description and the schema's text.
DeferredToolDefinition writtenTool(const QString& name, const QString& description = QStringLiteral("Does things."))
{
    // This text must describe the same schema as tool() does, or the comparisons of the two forms
    // below fail. The order of its keys doesn't matter to them.
    return DeferredToolDefinition(name, description, written(R"({"properties":{"q":{"type":"string"}},"type":"object"})"));
}

// The innermost {} is a level too, so the text has depth + 1 nested objects: a depth of 2 gives
// {"p":{"p":{}}}, which is three.
QByteArray nestedText(int depth)
{
    return QByteArray(R"({"p":)").repeated(depth) + "{}" + QByteArray(depth, '}');
}

} // namespace

TEST(DeferredTools, ADefinitionKeptAsTextReadsAsItsDictionary)
{
    EXPECT_EQ(writtenTool("alpha_tool", "first").json(), tool("alpha_tool", "first"));
    // Equality goes by what a definition says, not by the form it is kept in. The tests that
    // compare whole groups depend on this.
    EXPECT_EQ(writtenTool("alpha_tool", "first"), DeferredToolDefinition(tool("alpha_tool", "first")));
    EXPECT_NE(writtenTool("alpha_tool", "first"), DeferredToolDefinition(tool("alpha_tool", "second")));
    EXPECT_EQ(writtenTool("alpha_tool").name(), "alpha_tool");
    EXPECT_EQ(DeferredToolDefinition(Json{{"name", 5}}).name(), std::nullopt);

    // A text that is no readable object offers the tool without arguments.
    const Json emptySchema = {{"type", "object"}, {"properties", Json::object()}};
    const int limit = WrittenInputSchema::maxDepth;
    // The third text has limit + 1 levels, one more than is read. The other two are no JSON at
    // all, and JSON that is no object.
    for (const QByteArray& text : {QByteArray("not json"), QByteArray("[1]"), nestedText(limit)}) {
        // The nested text is long, so the trace shows only its start.
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_EQ(DeferredToolDefinition("t", "d", written(text)).json()["input_schema"], emptySchema);
    }
    // The other side of the boundary: this text has exactly limit levels and is read in full.
    EXPECT_EQ(DeferredToolDefinition("t", "d", written(nestedText(limit - 1))).json()["input_schema"],
              Json::parse(nestedText(limit - 1).toStdString()));
}

TEST(DeferredTools, DefinitionsKeptAsTextReachTheModelAsDictionariesDo)
{
    // alpha_tool is in both groups with different descriptions, so the two forms must also agree
    // on which definition wins.
    const std::vector<DeferredToolGroup> dictionaries = {
        {"one", "", {tool("zeta_tool"), tool("alpha_tool", "first")}},
        {"two", "Two", {tool("alpha_tool", "second"), tool("beta_tool")}},
    };
    const std::vector<DeferredToolGroup> written = {
        {"one", "", {writtenTool("zeta_tool"), writtenTool("alpha_tool", "first")}},
        {"two", "Two", {writtenTool("alpha_tool", "second"), writtenTool("beta_tool")}},
    };
    const QStringList referenced = {"gone_tool"};
    EXPECT_EQ(DeferredTools::messagesTools({tool("read_file")}, written, referenced),
              DeferredTools::messagesTools({tool("read_file")}, dictionaries, referenced));
    const QStringList loaded = {"beta_tool", "alpha_tool", "zeta_tool"};
    EXPECT_EQ(DeferredTools::toolSearchOutput("call_1", loaded, written),
              DeferredTools::toolSearchOutput("call_1", loaded, dictionaries));
    EXPECT_EQ(DeferredTools::limitGroups(written, QSet<QString>{"beta_tool"}),
              DeferredTools::limitGroups(dictionaries, QSet<QString>{"beta_tool"}));
}
