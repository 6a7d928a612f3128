/*
 * Looks up operations as catalog tools, sends them with HTTPIntegrations::send and checks both the
 * request that reached the server and the outcome handed back. The document is parsed once per
 * process, while each test gets its own server, session and catalog, the catalog built with the
 * server's address as its base. Tests translate parameter names into the tool's argument names
 * before calling. The server answers 200 only to the header value "token stored", so a wrong or
 * absent credential turns into a 401.
 */
#include "FakeWebAPIServer.h"
#include "RunTask.h"
#include "TestLocations.h"

#include "Core/Integrations/WebAPI/RenewableCredentials.h"

#include "Core/Integrations/WebAPI/HTTPIntegrationCall.h"
#include "Foundation/HttpClient.h"
#include "Integrations/IntegrationCatalog.h"
#include "MCP/MCPSharedSession.h"
#include "MCP/StaticMCPCredentials.h"
#include "OpenAPI/OpenAPIDocument.h"
#include "WebAPI/HTTPRequestPreparation.h"

#include <QFile>

#include <gtest/gtest.h>

using duzudevi::CatalogTool;
using duzudevi::HTTPAPI;
using duzudevi::IntegrationCatalog;
using duzudevi::JSONValue;
using duzudevi::MCPAuth;
using duzudevi::OpenAPIDocument;
using testsupport::HttpResponder;
using vosk::PackToolOutcome;
using PublishedRequest = testsupport::HttpRequest;

// GitHub's published OpenAPI document (pinned by npm, installed by
// scripts/setup), its operations called as tools against a loopback API.
namespace {

const OpenAPIDocument& gitHubDocument()
{
    // Parsed on first use and shared by later tests. If the lambda throws, the static stays
    // uninitialised and the next test tries again, so each one fails with the setup message.
    static const OpenAPIDocument document = [] {
        QFile file(QStringLiteral(TARNWICK_OPENAPI_DOCUMENTS "/api.github.com.json"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing " + file.fileName().toStdString() + ": run scripts/setup");
        return OpenAPIDocument::read(file.readAll(), QUrl("https://api.github.com/openapi.json"), {"request"});
    }();
    return document;
}

// The tool's argument for the operation's parameter of that name.
QString argumentFor(const CatalogTool& tool, const QString& parameter)
{
    // An argument's name may differ from the parameter's, so tests ask here instead of writing it
    // out. The tool must be an HTTP operation: http is dereferenced unchecked.
    for (const duzudevi::HTTPOperation::Parameter& candidate : tool.http->parameters) {
        if (candidate.name == parameter)
            return candidate.argument;
    }
    // ADD_FAILURE marks the test failed but does not stop it, so a name still has to be returned.
    ADD_FAILURE() << tool.name.toStdString() << " has no parameter " << parameter.toStdString();
    return parameter;
}

class PublishedOpenAPIOperationCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        server->setFallback([](const PublishedRequest& request, std::shared_ptr<HttpResponder> responder) {
            if (request.header("authorization") != "token stored")
                responder->respond(401, R"({"message":"Requires authentication"})", {{"Content-Type", "application/json"}});
            else
                responder->respond(200, R"({"answered":true})", {{"Content-Type", "application/json; charset=utf-8"}});
        });
        // The base carries a path of its own, which is why the targets expected below begin with
        // /api/v3. It must be set before the catalog, which takes baseURL from it.
        api = HTTPAPI{server->url("/api/v3"), MCPAuth::headers({"Authorization"}), std::nullopt};
        catalog = OpenAPIDocument::catalog(gitHubDocument(), "GitHub", api.baseURL);
    }

    // Throws because ASSERT macros cannot be used in a function that returns a value. Tests hold
    // the reference across calls, so catalog must not be reassigned after SetUp.
    const CatalogTool& tool(const char* name) const
    {
        const CatalogTool* found = catalog.tool(QString::fromUtf8(name));
        if (!found)
            throw std::runtime_error(std::string("no tool ") + name);
        return *found;
    }

    static duzudevi::MCPHeaderFields token(const char* value)
    {
        return {{QStringLiteral("Authorization"), QStringLiteral("token ") + value}};
    }

    // Runs the send to its end and returns the outcome, so requests can be read straight
    // afterwards. Without credentials it uses the key the server accepts.
    PackToolOutcome call(const CatalogTool& called, const JSONValue& arguments,
                         std::shared_ptr<duzudevi::MCPCredentials> credentials = nullptr)
    {
        if (!credentials)
            credentials = std::make_shared<duzudevi::StaticMCPCredentials>(token("stored"));
        duzudevi::Integration integration;
        integration.id = QStringLiteral("0F1E2D3C-0000-4000-8000-00000000C0DE");
        integration.slug = QStringLiteral("github");
        integration.name = QStringLiteral("GitHub");
        integration.kind = duzudevi::IntegrationKind::http(api);
        return testsupport::runTask(vosk::HTTPIntegrations::send(called, arguments, integration, {60, 300}, api,
                                                                 credentials, session.get(), {}, nullptr, {}));
    }

    // Exactly one recorded request is demanded, so an unexpected retry fails the test too. A test
    // that sends twice has to clear the requests in between.
    PublishedRequest onlyRequest() const
    {
        const QList<PublishedRequest> requests = server->requests();
        if (requests.size() != 1)
            throw std::runtime_error("expected one request, saw " + std::to_string(requests.size()));
        return requests.first();
    }

    // Members are destroyed in reverse order, so the session goes before the server it talks to.
    std::unique_ptr<testsupport::FakeWebAPIServer> server = testsupport::FakeWebAPIServer::start();
    std::unique_ptr<duzudevi::HttpClient> session = duzudevi::MCPSharedSession::make();
    HTTPAPI api;
    IntegrationCatalog catalog;
};

} // namespace

TEST_F(PublishedOpenAPIOperationCall, PathParametersFillOneSegmentEachUnderTheBase)
{
    const CatalogTool& getContent = tool("repos/get-content");
    const JSONValue arguments = JSONValue::object({
        {argumentFor(getContent, "owner"), "octo-org"},
        {argumentFor(getContent, "repo"), "hello world"},
        {argumentFor(getContent, "path"), "docs/README.md"},
        {argumentFor(getContent, "ref"), "main"},
    });
    const PackToolOutcome outcome = call(getContent, arguments);
    EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
    const PublishedRequest sent = onlyRequest();
    EXPECT_EQ(sent.method, "GET");
    // The slash in docs/README.md becomes %2F, which keeps the value a single segment, and the
    // space becomes %20. ref has no place in the path and goes to the query.
    EXPECT_EQ(sent.target, "/api/v3/repos/octo-org/hello%20world/contents/docs%2FREADME.md?ref=main");
    EXPECT_EQ(sent.header("authorization"), "token stored");
    // The target has to be filled in last: its %20 would be taken for a place marker by a later
    // arg().
    const QString address = QStringLiteral("https://127.0.0.1:%1%2").arg(server->port()).arg(QString::fromLatin1(sent.target));
    EXPECT_TRUE(outcome.message.startsWith("GET " + address + "\nHTTP 200\n")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("\n\n{\"answered\":true}"));
    EXPECT_FALSE(duzudevi::HTTPIntegrations::changesData(getContent, arguments));
}

TEST_F(PublishedOpenAPIOperationCall, PlaceholdersThatClimbOrAreMissingAreRefused)
{
    const CatalogTool& getRepository = tool("repos/get");
    const PackToolOutcome climbing = call(
        getRepository, JSONValue::object({{argumentFor(getRepository, "owner"), ".."}, {argumentFor(getRepository, "repo"), ".."}}));
    // Under /api/v3, /repos/../.. resolves to /api/, outside the base. The refusal quotes the path
    // as filled in, before it is resolved.
    EXPECT_EQ(climbing, PackToolOutcome::failure("/repos/../.. is not under " + api.baseURL.toString()
                                                 + ", the only address this API's requests go to."));
    const PackToolOutcome missing = call(getRepository, JSONValue::object({{argumentFor(getRepository, "owner"), "o"}}));
    EXPECT_EQ(missing, PackToolOutcome::failure(argumentFor(getRepository, "repo") + " is required."));
    // Both refusals must come before anything is sent.
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(PublishedOpenAPIOperationCall, QueryParametersGoInTheOperationsOrder)
{
    const CatalogTool& search = tool("search/repos");
    // per_page is given before sort but expected after it, so the order cannot come from the
    // caller's object.
    const PackToolOutcome outcome = call(search, JSONValue::object({{argumentFor(search, "q"), "tarnwick language:c++ &x=1"},
                                                                    {argumentFor(search, "per_page"), 5},
                                                                    {argumentFor(search, "sort"), "stars"}}));
    EXPECT_TRUE(outcome.success);
    // An unescaped & would start a second parameter named x, and a bare + is often read as a
    // space. The colon may stay as it is, and the number 5 is written as plain digits.
    EXPECT_EQ(onlyRequest().target, "/api/v3/search/repositories?q=tarnwick%20language:c%2B%2B%20%26x%3D1&sort=stars&per_page=5");
}

TEST_F(PublishedOpenAPIOperationCall, BodiesGoAsTheOperationsContentType)
{
    const CatalogTool& createIssue = tool("issues/create");
    const PackToolOutcome created = call(
        createIssue, JSONValue::object({{argumentFor(createIssue, "owner"), "o"},
                                        {argumentFor(createIssue, "repo"), "r"},
                                        {"body", JSONValue::object({{"title", "Crash"}, {"labels", JSONValue::array({"bug"})}})}}));
    EXPECT_TRUE(created.success);
    PublishedRequest sent = onlyRequest();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, "/api/v3/repos/o/r/issues");
    EXPECT_EQ(sent.header("content-type"), "application/json");
    // The keys arrive sorted, labels before title, although title was given first.
    EXPECT_EQ(sent.body, R"({"labels":["bug"],"title":"Crash"})");

    // onlyRequest would otherwise count the issue's request as well and throw.
    server->clearRequests();
    const CatalogTool& renderRaw = tool("markdown/render-raw");
    // Asserted, not merely expected, because the optional is dereferenced below.
    ASSERT_TRUE(renderRaw.http->bodyContentType);
    const PackToolOutcome rendered = call(renderRaw, JSONValue::object({{"body", "# Hello"}}));
    EXPECT_TRUE(rendered.success);
    sent = onlyRequest();
    EXPECT_EQ(sent.target, "/api/v3/markdown/raw");
    EXPECT_EQ(sent.header("content-type"), renderRaw.http->bodyContentType->toUtf8());
    // A string body for this content type goes out as it is, without JSON quotes.
    EXPECT_EQ(sent.body, "# Hello");
}

TEST_F(PublishedOpenAPIOperationCall, TheCatalogsRequestToolRefusesCredentialsAndOtherOrigins)
{
    const CatalogTool& request = tool("request");
    // The name is given in lower case while api lists Authorization, so the refusal must not
    // depend on case.
    EXPECT_EQ(call(request, JSONValue::object({{"path", "/rate_limit"}, {"headers", JSONValue::object({{"authorization", "token mine"}})}})),
              PackToolOutcome::failure("authorization is set by Tarnwick, which signs the request itself: leave it out."));
    // The document's own host is refused as well: only the base given to the catalog counts, here
    // the loopback server.
    EXPECT_EQ(call(request, JSONValue::object({{"path", "https://api.github.com/rate_limit"}})),
              PackToolOutcome::failure("https://api.github.com/rate_limit is not under " + api.baseURL.toString()
                                       + ", the only address this API's requests go to."));
    EXPECT_TRUE(server->requests().isEmpty());

    // A path without a leading slash is still joined below the base, giving /api/v3/rate_limit.
    const PackToolOutcome limits = call(request, JSONValue::object({{"path", "rate_limit"}}));
    EXPECT_TRUE(limits.success);
    EXPECT_EQ(onlyRequest().target, "/api/v3/rate_limit");
}

TEST_F(PublishedOpenAPIOperationCall, ARefusedKeyThatRenewsIsSentOnceMore)
{
    const CatalogTool& getRepository = tool("repos/get");
    // The first key draws a 401, the refresh swaps in the second, and the repeated request gets
    // the 200 that becomes the outcome.
    const auto credentials = std::make_shared<RenewableCredentials>(token("expired"), token("stored"));
    const PackToolOutcome outcome = call(
        getRepository, JSONValue::object({{argumentFor(getRepository, "owner"), "o"}, {argumentFor(getRepository, "repo"), "r"}}),
        credentials);
    EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.endsWith("\n\n{\"answered\":true}"));
    const QList<PublishedRequest> requests = server->requests();
    // Stops here on any other count, since both entries are indexed below.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].header("authorization"), "token expired");
    EXPECT_EQ(requests[1].header("authorization"), "token stored");
    EXPECT_EQ(requests[1].target, "/api/v3/repos/o/r");
    // One refusal must lead to one refresh; a second would add another challenge.
    EXPECT_EQ(credentials->challenges.size(), 1u);
}
