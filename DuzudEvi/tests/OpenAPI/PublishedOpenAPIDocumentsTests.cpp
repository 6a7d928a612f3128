/*
 * Reads complete published OpenAPI documents from disk and checks that no operation gets lost on
 * the way to an IntegrationCatalog. The same test body runs once per Published entry: it loads the
 * bytes, reads them, compares the totals with an independent count, builds the catalog, looks
 * closely at two known tools and finally sends the catalog through JSON text and back.
 */
#include "Integrations/IntegrationCatalog.h"
#include "Json/JsonReader.h"
#include "Json/JsonText.h"
#include "OpenAPI/OpenAPIDocument.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace duzudevi;

// GitHub's published OpenAPI documents, pinned by npm (scripts/setup installs them).
namespace {

// A path item also has keys that are not operations, such as parameters, so the count looks for
// these names instead of taking the item's size.
const std::string_view operationMethods[] = {"get", "put", "post", "delete", "options", "head", "patch", "trace"};

// A file that cannot be opened is reported without ending the test. Reading it then gives an empty
// array, and the caller's assertion on that stops the run.
QByteArray publishedDocument(const QString& fileName)
{
    QFile file(QStringLiteral(TARNWICK_OPENAPI_DOCUMENTS "/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing " << file.fileName().toStdString() << ": run scripts/setup";
    return file.readAll();
}

// Operations counted straight from the text, without the reader.
size_t operationCount(const QByteArray& bytes)
{
    const Json document = JsonText::parse(bytes);
    size_t count = 0;
    for (const Json& pathItem : document.at("paths")) {
        for (const std::string_view method : operationMethods)
            count += pathItem.contains(method) ? 1 : 0;
    }
    return count;
}

// Searches the value depth-first. The string check matters because a schema may describe a
// property that is itself called "$ref", whose value is then an object; such a member is searched
// like the others. Scalars end the recursion.
bool holdsLocalReference(const Json& value)
{
    if (value.is_object()) {
        const auto reference = value.find("$ref");
        if (reference != value.end() && reference->is_string() && reference->get_ref<const std::string&>().starts_with("#"))
            return true;
    }
    if (!value.is_structured())
        return false;
    return std::any_of(value.begin(), value.end(), [](const Json& member) { return holdsLocalReference(member); });
}

// Returns null after reporting a missing tool, so callers wrap their checks in an if and the
// checks on other tools still run.
const CatalogTool* toolNamed(const IntegrationCatalog& catalog, const char* name)
{
    const CatalogTool* tool = catalog.tool(QString::fromUtf8(name));
    if (!tool)
        ADD_FAILURE() << "no tool " << name;
    return tool;
}

struct Published {
    const char* fileName;
    std::optional<QUrl> serverURL;
};

class PublishedOpenAPIDocument : public ::testing::TestWithParam<Published> { };

} // namespace

TEST_P(PublishedOpenAPIDocument, ReadsIntoACatalogOfEveryOperation)
{
    const QByteArray bytes = publishedDocument(QString::fromUtf8(GetParam().fileName));
    ASSERT_FALSE(bytes.isEmpty());
    const OpenAPIDocument reading =
        OpenAPIDocument::read(bytes, QUrl("https://example.com/openapi.json"), {QStringLiteral("request")});
    // Both documents are expected to share this title and version, so moving to other pinned
    // documents means updating these values.
    EXPECT_EQ(reading.title, "GitHub's official OpenAPI spec + Octokit extension");
    EXPECT_EQ(reading.version, "23.0.2");
    EXPECT_EQ(reading.serverURL, GetParam().serverURL);
    // An operation must end up either as a tool or as an exclusion; a sum below the raw count
    // means one vanished silently. The lower bound on the next line keeps a reader that excludes
    // nearly everything from passing.
    EXPECT_EQ(reading.tools.size() + reading.excluded.size(), operationCount(bytes));
    EXPECT_GT(reading.tools.size(), 1000u);

    const IntegrationCatalog catalog = OpenAPIDocument::catalog(reading, "GitHub", QUrl("https://api.github.com"));
    QSet<QString> names;
    for (const CatalogTool& tool : catalog.tools) {
        EXPECT_FALSE(names.contains(tool.name)) << tool.name.toStdString();
        names.insert(tool.name);
        // A tool's schema is used apart from the document, where a reference starting with "#"
        // would have nothing to point to.
        EXPECT_FALSE(holdsLocalReference(tool.inputSchema.toJson())) << tool.name.toStdString();
    }

    // The name is the operationId with its slash kept, not one derived from the method and path.
    if (const CatalogTool* getRepository = toolNamed(catalog, "repos/get")) {
        EXPECT_EQ(getRepository->title, "Get a repository");
        EXPECT_TRUE(getRepository->description->startsWith("GET /repos/{owner}/{repo}\n\nGet a repository\n\n"));
        EXPECT_EQ(getRepository->annotations->readOnlyHint, true);
        const std::vector<HTTPOperation::Parameter> parameters{
            {.name = "owner", .location = "path", .argument = "owner"},
            {.name = "repo", .location = "path", .argument = "repo"},
        };
        EXPECT_EQ(getRepository->http, HTTPOperation({.method = "GET", .path = "/repos/{owner}/{repo}", .parameters = parameters, .bodyContentType = std::nullopt}));
        const Json schema = getRepository->inputSchema.toJson();
        EXPECT_EQ(schema.at("required"), Json({"owner", "repo"}));
        EXPECT_EQ(schema.at("properties").at("owner").at("type"), "string");
    }
    if (const CatalogTool* createIssue = toolNamed(catalog, "issues/create")) {
        EXPECT_EQ(createIssue->http->method, "POST");
        EXPECT_EQ(createIssue->http->bodyContentType, "application/json");
        EXPECT_EQ(createIssue->annotations, std::nullopt);
        const Json schema = createIssue->inputSchema.toJson();
        // The required arguments list the path parameters first and the request body last.
        EXPECT_EQ(schema.at("required"), Json({"owner", "repo", "body"}));
        EXPECT_EQ(schema.at("properties").at("body").at("type"), "object");
        EXPECT_TRUE(schema.at("properties").at("body").at("properties").contains("title"));
    }

    // Going through compact text, not just a Json value, also covers what writing and parsing
    // could change.
    const IntegrationCatalog stored = decodeJson<IntegrationCatalog>(JsonText::parse(JsonText::compact(catalog.toJson())));
    EXPECT_EQ(stored.tools, catalog.tools);
    EXPECT_EQ(stored.excludedTools, catalog.excludedTools);
}

INSTANTIATE_TEST_SUITE_P(GitHub, PublishedOpenAPIDocument,
                         ::testing::Values(Published{"api.github.com.json", QUrl("https://api.github.com")},
                                         // Its server is "{protocol}://{hostname}/api/v3" with protocol "http".
                                         Published{"ghes-3.19.json", std::nullopt}),
                         [](const ::testing::TestParamInfo<Published>& info) {
                             // The name follows the position in the list above, so reordering the
                             // values swaps the names. A further entry would need a name of its
                             // own, since GoogleTest requires them to be unique.
                             return info.index == 0 ? std::string("Cloud") : std::string("EnterpriseServer");
                         });
