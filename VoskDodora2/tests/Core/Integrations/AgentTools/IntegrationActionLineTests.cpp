/*
 * Checks the one-line status text shown for an agent's tool call, in its running and its finished
 * form. Each row goes through line, which wraps the name and parameters in an AgentTool and asks
 * actionLine, and the fixture's store turns slugs and tool names into the names people see.
 */
#include "Core/Integrations/AgentTools/IntegrationActionLine.h"

#include "Core/Integrations/AgentTools/IntegrationEntryFixtures.h"

#include "Integrations/IntegrationStore.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_action_line_tests {
namespace {

using duzudevi::AgentTool;
using duzudevi::Json;
using namespace integration_entry_fixtures;

// A store on disk holding a tracker with "Create issue" and a switched-off
// calendar.
class IntegrationActionLine : public ::testing::Test {
protected:
    // The calendar is switched off and has no catalog, so a line that names it shows that neither
    // is needed to find an integration's name.
    IntegrationActionLine()
    {
        duzudevi::IntegrationCatalog catalog;
        catalog.tools = {catalogTool("create_issue", "Create issue"), catalogTool("issue_details", "Issue details")};
        m_store.add(mcpIntegration("tracker", "Tracker"), catalog, std::nullopt);
        duzudevi::Integration calendar = mcpIntegration("calendar", "Calendar");
        calendar.isOn = false;
        m_store.add(calendar, std::nullopt, std::nullopt);
    }

    QString line(const QString& name, const Json& parameters, bool finished)
    {
        return IntegrationTools::actionLine(AgentTool{name, parameters, std::nullopt, QStringLiteral("call-1")}, finished,
                                            m_store)
            .value_or(QStringLiteral("<none>"));
    }

    // Declared before the store, whose initializer uses its path; members are also destroyed in
    // reverse order, so the store goes before its folder.
    const testsupport::TemporaryFolder m_folder;
    duzudevi::IntegrationStore m_store{
        duzudevi::IntegrationStoreSetup{m_folder.filePath(QStringLiteral("ZRIntegrations")), {}, {}}};
};

struct LineCase {
    QString name;
    Json parameters;
    QString running;
    QString finished;
};

TEST_F(IntegrationActionLine, LinesOfTheMetaToolsAndTheServicesTools)
{
    // A query is trimmed and wins over an integration given with it. Integrations are found by
    // slug, so "tracker" gives the name but "Tracker" falls back to the general wording. "Create
    // issue" is inflected to Creating and Created, while "Issue details" has no verb and stays the
    // same in both forms. An unknown slug such as gone leaves the raw tool name.
    const std::vector<LineCase> cases{
        {"search_integration_tools", Json{{"query", " create issue "}},
         "Searching integrations for “create issue”...", "Searched integrations for “create issue”"},
        {"tool_search", Json{{"query", "labels"}, {"integration", "tracker"}},
         "Searching integrations for “labels”...", "Searched integrations for “labels”"},
        {"search_integration_tools", Json{{"integration", "tracker"}}, "Listing Tracker's tools...",
         "Listed Tracker's tools"},
        {"tool_search", Json{{"integration", "calendar"}}, "Listing Calendar's tools...", "Listed Calendar's tools"},
        {"search_integration_tools", Json{{"integration", "Tracker"}}, "Listing an integration's tools...",
         "Listed an integration's tools"},
        {"search_integration_tools", Json::object(), "Listing an integration's tools...",
         "Listed an integration's tools"},
        {"call_integration_tool", Json{{"tool", "tracker__create_issue"}}, "Tracker: Creating issue...",
         "Tracker: Created issue"},
        {"call_integration_tool", Json{{"tool", " "}}, "Calling an integration's tool...", "Called an integration's tool"},
        {"read_integration_output", Json{{"id", "out-1"}}, "Reading an integration's output...",
         "Read an integration's output"},
        {"tracker__create_issue", Json::object(), "Tracker: Creating issue...", "Tracker: Created issue"},
        {"tracker__issue_details", Json::object(), "Tracker: Issue details...", "Tracker: Issue details"},
        {"gone__create_issue", Json::object(), "Calling gone__create_issue...", "Called gone__create_issue"},
        {"add_integration", Json{{"name", "Acme"}}, "Asking to add Acme...", "Asked to add Acme"},
        {"write_file", Json{{"query", "x"}}, "<none>", "<none>"},
    };
    for (const LineCase& test : cases) {
        // Tool names repeat across rows, so the parameters are needed to tell which row failed.
        SCOPED_TRACE(test.name.toStdString() + " " + test.parameters.dump());
        EXPECT_EQ(line(test.name, test.parameters, false), test.running);
        EXPECT_EQ(line(test.name, test.parameters, true), test.finished);
    }
}

} // namespace
} // namespace vosk::integration_action_line_tests
