/*
 * Checks the prompt text that tells the model which integrations it has, and the definitions of
 * the tools through which it reaches them. Entries built by entryOf go through entryLines for the
 * bare list, or through integrationsBlock, which puts an introduction chosen by the loading mode
 * in front of it. The same loading mode decides which meta tools are offered. Texts are compared
 * in full in most tests, so a changed space or line break fails them. Two tests depend on
 * process-wide settings, a resource override and the default locale, and hold them through scoped
 * objects.
 */
#include "Core/Integrations/AgentTools/IntegrationsBlock.h"

#include "Core/Integrations/AgentTools/MetaToolDefinitions.h"
#include "Support/PromptResources.h"
#include "TestLocations.h"

#include <QLocale>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integrations_block_tests {
namespace {

using duzudevi::Integration;
using duzudevi::Json;
using duzudevi::ToolLoading;
using IntegrationTools::Entry;

// Builds an MCP entry whose slug doubles as its id, with no sign-in. The map's values are the tool
// names as the model sees them, prefix included; its keys do not show in the expected text. Tests
// that need another kind replace integration.kind afterwards.
Entry entryOf(const QString& slug, const QString& name, std::map<QString, QString> names,
              std::optional<QString> serverDescription = std::nullopt, std::optional<QString> instructions = std::nullopt)
{
    Entry entry;
    entry.integration.id = slug;
    entry.integration.slug = slug;
    entry.integration.name = name;
    entry.integration.kind =
        duzudevi::IntegrationKind::mcp({QUrl(QStringLiteral("https://mcp.example.com/")), duzudevi::MCPAuth::none()});
    entry.names = std::move(names);
    // With no description the catalog has no server at all, which is a different case from a
    // server whose description is blank.
    if (serverDescription)
        entry.catalog.server = duzudevi::MCPImplementation{slug, {}, {}, std::move(serverDescription), {}, {}};
    entry.catalog.instructions = std::move(instructions);
    return entry;
}

// Pins the person's locale for one test.
class ScopedLocale {
public:
    // Members are initialised before this body runs, so m_previous already holds the old default
    // when the new one is set.
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }
    // A copy would put the old locale back when it died, while the first object was still meant to
    // hold the new one.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    // A default-constructed QLocale takes the current default locale, so this needs no initialiser
    // but must stay a member that is set before the constructor's body.
    QLocale m_previous;
};

TEST(IntegrationsBlock, EachEntryHasAHeadLineAToolsLineAndItsServersInstructions)
{
    // The names come out in the order of their full text: after "tracker_", the "2" of
    // "tracker_2__odd" sorts before the second "_" of the others. The prefix "tracker__" is then
    // cut, and "tracker_2__odd" stays whole because it does not start with it. Description and
    // instructions are trimmed, and the later lines of the instructions are indented by two spaces
    // to stay within their entry.
    const Entry tracker = entryOf(QStringLiteral("tracker"), QStringLiteral("Tracker"),
                                  {{QStringLiteral("b"), QStringLiteral("tracker__list_issues")},
                                   {QStringLiteral("a"), QStringLiteral("tracker__create_issue")},
                                   {QStringLiteral("c"), QStringLiteral("tracker_2__odd")}},
                                  QStringLiteral("  Issues and plans.\n"), QStringLiteral("\nUse ids.\nNever guess.\n"));
    // A description or instructions of nothing but white space count as absent: the head line ends
    // without a colon and the instructions line is left out.
    const Entry silent = entryOf(QStringLiteral("notes"), QStringLiteral("Notes"), {}, QStringLiteral(" \n "),
                                 QStringLiteral(" \n"));
    EXPECT_EQ(IntegrationTools::entryLines({tracker, silent}),
              QStringLiteral("- Tracker (id tracker): Issues and plans.\n"
                             "  Tools: tracker_2__odd, create_issue, list_issues\n"
                             "  Its server's instructions: Use ids.\n"
                             "  Never guess.\n"
                             "- Notes (id notes)\n"
                             "  Tools: none"));

    // Without a server's description the head line is made from the kind: an HTTP API shows its
    // address, and a device integration has a fixed sentence.
    Entry api = entryOf(QStringLiteral("books"), QStringLiteral("Books"), {});
    api.integration.kind = duzudevi::IntegrationKind::http(
        {QUrl(QStringLiteral("https://api.example.com/")), duzudevi::MCPAuth::none(), std::nullopt});
    Entry calendar = entryOf(QStringLiteral("calendar"), QStringLiteral("Calendar"), {});
    calendar.integration.kind = duzudevi::IntegrationKind::device(duzudevi::DeviceIntegrationKind::calendar);
    EXPECT_EQ(IntegrationTools::entryLines({api, calendar}),
              QStringLiteral("- Books (id books): An HTTP API at https://api.example.com/.\n"
                             "  Tools: none\n"
                             "- Calendar (id calendar): Find your events, and add, change or delete them.\n"
                             "  Tools: none"));
}

TEST(IntegrationsBlock, ServerInstructionsPast2048CharactersAreCut)
{
    // "é" written as e and a combining accent: one character of two code units.
    const QString accented = QStringLiteral("e\u0301");
    // The limit counts characters as a reader sees them. 2048 accented letters are 4096 code units
    // and stay whole; 2049 are cut back to 4096 units plus an ellipsis, so a letter never loses
    // its accent at the cut.
    const struct {
        QString instructions;
        QString shown;
    } cases[] = {
        {QString(2048, u'x'), QString(2048, u'x')},
        {QString(2049, u'x'), QString(2048, u'x') + QChar(0x2026)},
        {accented.repeated(2048), accented.repeated(2048)},
        {accented.repeated(2049), accented.repeated(2048) + QChar(0x2026)},
    };
    for (const auto& each : cases) {
        const Entry entry = entryOf(QStringLiteral("t"), QStringLiteral("T"), {}, std::nullopt, each.instructions);
        EXPECT_EQ(IntegrationTools::entryLines({entry}),
                  QStringLiteral("- T (id t)\n  Tools: none\n  Its server's instructions: ") + each.shown);
    }
}

TEST(IntegrationsBlock, TheBlockTextComesFirstAndABlankOneRemovesTheBlock)
{
    const tests::ScopedPromptResources prompts;
    // One text ends in a line break and the other does not, yet both are followed by exactly one
    // blank line. The two spaces after the colon are kept, so the text is not trimmed.
    prompts.write(QStringLiteral("integrations"), QStringLiteral("INTEGRATIONS (listed):  \n"));
    prompts.write(QStringLiteral("integrations_deferred"), QStringLiteral("INTEGRATIONS (loaded):"));
    const std::vector<Entry> entries{entryOf(QStringLiteral("t"), QStringLiteral("T"), {})};
    EXPECT_EQ(IntegrationTools::integrationsBlock(entries, ToolLoading::upFront),
              QStringLiteral("INTEGRATIONS (listed):  \n\n- T (id t)\n  Tools: none"));
    EXPECT_EQ(IntegrationTools::integrationsBlock(entries, ToolLoading::onDemand),
              QStringLiteral("INTEGRATIONS (loaded):\n\n- T (id t)\n  Tools: none"));
    // This overload takes the introduction itself. A blank one gives an empty result even though
    // there is an entry to list.
    EXPECT_EQ(IntegrationTools::integrationsBlock(QStringLiteral(" \n\t"), entries), QString());
}

TEST(IntegrationsBlock, TheShippedBlocksIntroduceTheList)
{
    // Points the resource lookup at the project's own folder, so the real introductions are read.
    // Just the first word and the list at the end are checked, which leaves the wording between
    // them free to change.
    const testsupport::ScopedEnvironmentVariable shipped{AppResources::overrideVariable, TARNWICK_RESOURCES_FOLDER "/tarnwick"};
    for (const ToolLoading loading : {ToolLoading::upFront, ToolLoading::onDemand}) {
        const QString block = IntegrationTools::integrationsBlock({entryOf(QStringLiteral("t"), QStringLiteral("T"), {})}, loading);
        EXPECT_TRUE(block.startsWith(QStringLiteral("INTEGRATIONS"))) << block.toStdString();
        EXPECT_TRUE(block.endsWith(QStringLiteral("\n\n- T (id t)\n  Tools: none"))) << block.toStdString();
    }
}

// Collects the names in order and checks the shape on the way: three members, with an input schema
// of type object. The checks are EXPECT and not ASSERT, since a fatal assertion cannot be used in
// a function that returns a value.
QStringList namesOf(const std::vector<Json>& definitions)
{
    QStringList names;
    for (const Json& definition : definitions) {
        names.append(QString::fromStdString(definition.at("name").get<std::string>()));
        EXPECT_EQ(definition.size(), 3u);
        EXPECT_EQ(definition.at("input_schema").at("type"), "object");
    }
    return names;
}

TEST(MetaToolDefinitions, TheLoadingModeChoosesTheSearch)
{
    // When tools are loaded on demand there is no call tool, because a loaded tool is called
    // directly. Up front, the search comes with call_integration_tool. The lists are compared in
    // order.
    EXPECT_EQ(namesOf(IntegrationTools::metaToolDefinitions(ToolLoading::onDemand)),
              (QStringList{QStringLiteral("tool_search"), QStringLiteral("read_integration_output")}));
    EXPECT_EQ(namesOf(IntegrationTools::metaToolDefinitions(ToolLoading::upFront)),
              (QStringList{QStringLiteral("search_integration_tools"), QStringLiteral("call_integration_tool"),
                           QStringLiteral("read_integration_output")}));
    // The two searches have different schemas: the loading one insists on a query and refuses
    // unknown properties, while the plain one states neither rule. Their limits share the default
    // of 5 but describe it differently.
    const Json loading = IntegrationTools::searchAndLoadDefinition().at("input_schema");
    EXPECT_EQ(loading.at("required"), Json::array({"query"}));
    EXPECT_EQ(loading.at("additionalProperties"), false);
    EXPECT_EQ(loading.at("properties").at("limit").at("description"),
              "How many tools to load at most when searching by words. Default 5.");
    const Json search = IntegrationTools::searchDefinition().at("input_schema");
    EXPECT_FALSE(search.contains("required") || search.contains("additionalProperties"));
    EXPECT_EQ(search.at("properties").at("limit").at("description"), "How many matches to return. Default 5.");
    EXPECT_EQ(IntegrationTools::callDefinition().at("input_schema").at("properties").at("arguments").at("type"), "object");
}

TEST(MetaToolDefinitions, ThePageSizeFollowsThePersonsLocale)
{
    for (const auto& [language, pageSize] : {std::pair{QLocale::English, "2,000"}, std::pair{QLocale::German, "2.000"}}) {
        // Must be in place before the definition is built, because the page size is formatted at
        // that moment. It ends with the loop's pass, so the German case does not inherit the
        // English one.
        const ScopedLocale locale{QLocale(language)};
        const Json definition = IntegrationTools::readOutputDefinition();
        EXPECT_EQ(definition.at("description"),
                  QStringLiteral("Read an integration tool's result that was too long for the context, by the id the call "
                                 "gave. Returns up to %1 lines from offset, numbered, as read_file does; with pattern, the "
                                 "lines that match it instead.")
                      .arg(QLatin1String(pageSize))
                      .toStdString());
        // The page size is written twice, in the description and in the limit's own text, and both
        // must group the digits alike: "2,000" in English, "2.000" in German.
        EXPECT_EQ(definition.at("input_schema").at("properties").at("limit"),
                  (Json{{"type", "integer"}, {"description", QStringLiteral("Number of lines to read. Default %1.").arg(QLatin1String(pageSize))}}));
        EXPECT_EQ(definition.at("input_schema").at("required"), Json::array({"id"}));
    }
}

} // namespace
} // namespace vosk::integrations_block_tests
