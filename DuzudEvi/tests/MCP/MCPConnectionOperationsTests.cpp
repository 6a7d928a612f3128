/*
 * Checks MCPConnection's operations against a fake server whose answers are scripted per method. A
 * test scripts the methods it needs, connects, runs the operation to its end with runTask, and
 * then compares both what the caller got and which calls the server recorded. Scripting a method
 * again replaces its earlier answer, which some tests use to change the server's behaviour in the
 * middle of a connection. The cases centre on limits and odd input: repeated cursors, page and
 * tool caps, input rounds, oversized answers, redirects and refused credentials.
 */
#include "MCPSessionFakeServer.h"

#include "CapturingLogger.h"
#include "MCP/MCPElicitation.h"
#include "MCP/MCPElicitationResponse.h"
#include "MCP/MCPError.h"
#include "MCP/MCPRequestLoop.h"
#include "RunTask.h"

using duzudevi::JSONValue;
using duzudevi::MCPConnection;
using duzudevi::MCPElicitation;
using duzudevi::MCPElicitationResponse;
using duzudevi::MCPError;
using mcpsession::FakeMcpServer;
using mcpsession::WireJson;
using testsupport::runTask;

namespace {

class MCPOperations : public mcpsession::FakeServerTest {
protected:
    // Discovery is scripted before any test body runs, so connecting works without further setup.
    // A test that starts another FakeMcpServer has to script discovery on that one itself.
    MCPOperations() { server->onMethod(QStringLiteral("server/discover"), mcpsession::answersWith(mcpsession::modernDiscovery())); }

    // Runs the task and hands a thrown MCPError back as a value, so that tests can inspect its
    // kind and text. The result of a task that succeeds is discarded and gives nullopt; exceptions
    // of other types pass through and fail the test.
    template<class Value>
    std::optional<MCPError> failureOf(QCoro::Task<Value> task)
    {
        try {
            runTask(std::move(task));
        } catch (const MCPError& error) {
            return error;
        }
        return std::nullopt;
    }
};

// The smallest entry that is listed as usable. An entry with a name but no inputSchema ends up
// among the excluded tools instead.
WireJson toolEntry(const char* name)
{
    return {{"name", name}, {"inputSchema", {{"type", "object"}}}};
}

// Answers each page of a listing from the cursor it was asked with.
FakeMcpServer::MethodScript pagesByCursor(std::map<std::string, WireJson> pages)
{
    // The pages are captured by value because the script outlives this function. A request without
    // a cursor reads as the empty string, so the first page is stored under "". A cursor without a
    // page makes at() throw.
    return [pages](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
        const std::string cursor = call.params.value("cursor", std::string());
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, pages.at(cursor)));
    };
}

QStringList toolNamesOf(const duzudevi::MCPToolsListing& listing)
{
    QStringList names;
    for (const auto& tool : listing.tools)
        names.append(tool.name);
    return names;
}

MCPConnection::ProgressHandler noProgress()
{
    return {};
}

} // namespace

TEST_F(MCPOperations, ToolPagesAreFollowedUntilACursorRepeatsAndComeOutSorted)
{
    // The cursors run "", "p2", "p3" and then "p2" again. Since that page was already asked for,
    // the listing ends after three calls instead of circling for ever.
    server->onMethod(QStringLiteral("tools/list"),
                     pagesByCursor({
                         {"", {{"tools", {toolEntry("b"), WireJson{{"name", "z"}}}}, {"ttlMs", 9000}, {"nextCursor", "p2"}}},
                         // A decomposed "é" orders by its composed form, after "z".
                         {"p2", {{"tools", {toolEntry("a"), WireJson{{"name", "e\xCC\x81"}}, WireJson{{"name", "f"}}}},
                                 {"nextCursor", "p3"}}},
                         {"p3", {{"tools", {toolEntry("c"), WireJson{{"name", "y"}}}}, {"ttlMs", 500}, {"nextCursor", "p2"}}},
                     }));
    auto connection = connect();

    const duzudevi::MCPToolsListing listing = runTask(connection->listTools());

    EXPECT_EQ(toolNamesOf(listing), (QStringList{"a", "b", "c"}));
    QStringList excluded;
    for (const auto& tool : listing.excludedTools)
        excluded.append(tool.name);
    // The last name is "e" followed by a combining accent. Compared unit by unit it would come
    // before "f"; composed, it is U+00E9, which lies after "z" at U+007A.
    EXPECT_EQ(excluded, (QStringList{"f", "y", "z", QString::fromUtf8("e\xCC\x81")}));
    // The pages give 9000, nothing and 500. The first page's longer time must not outlast the
    // shorter one of a later page.
    EXPECT_EQ(listing.ttlMs, 500);
    EXPECT_EQ(server->calls("tools/list").size(), 3);
}

TEST_F(MCPOperations, AnEndlessCursorStopsAtThePageCapKeepingWhatWasRead)
{
    testsupport::ScopedCapturingLogger logger;
    int pages = 0;
    server->onMethod(QStringLiteral("tools/list"),
                     [&pages](const FakeMcpServer::Call& call, std::shared_ptr<testsupport::HttpResponder> responder) {
                         ++pages;
                         // Every page names a cursor not seen before ("next1", "next2" and so on),
                         // so the check for repeated cursors never applies and only the page cap
                         // can end the listing.
                         const std::string name = "tool" + std::to_string(pages);
                         FakeMcpServer::answerJson(
                             *responder, FakeMcpServer::result(*call.id, {{"tools", {toolEntry(name.c_str())}},
                                                                          {"nextCursor", "next" + std::to_string(pages)}}));
                     });
    auto connection = connect();

    const duzudevi::MCPToolsListing listing = runTask(connection->listTools());

    EXPECT_EQ(pages, MCPConnection::maximumListPages);
    EXPECT_EQ(listing.tools.size(), size_t(MCPConnection::maximumListPages));
    // Reaching the cap is not an error for the caller: the tools read so far are returned, and a
    // single log event records the cut.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("list_mcp_pages")).size(), 1);
}

TEST_F(MCPOperations, ToolsPastTheCapAreDroppedAndLogged)
{
    testsupport::ScopedCapturingLogger logger;
    WireJson tools = WireJson::array();
    // The loop includes its upper bound, so it makes one tool more than the cap. Padding to five
    // digits makes text order equal number order; unpadded, "t10" would sort before "t2".
    for (int index = 0; index <= MCPConnection::maximumListedTools; ++index)
        tools.push_back(toolEntry(QStringLiteral("t%1").arg(index, 5, 10, QLatin1Char('0')).toUtf8().constData()));
    server->onMethod(QStringLiteral("tools/list"), mcpsession::answersWith({{"tools", tools}}));
    auto connection = connect();

    const duzudevi::MCPToolsListing listing = runTask(connection->listTools());

    ASSERT_EQ(listing.tools.size(), size_t(MCPConnection::maximumListedTools));
    // The tools run from t00000 to t05000, and the one dropped is the last in sorted order.
    EXPECT_EQ(listing.tools.back().name, QStringLiteral("t04999"));
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("list_mcp_tools")).size(), 1);
}

TEST_F(MCPOperations, AToolCallSendsItsHeadersAndReportsProgressFromTheStream)
{
    server->onMethod(QStringLiteral("tools/call"), [](const FakeMcpServer::Call& call,
                                                     std::shared_ptr<testsupport::HttpResponder> responder) {
        // Progress is matched by the token the client put into its request, so the script has to
        // read it from the call and repeat it in each notification.
        const WireJson token = call.params["_meta"]["progressToken"];
        auto progress = [&token](WireJson values) {
            values["progressToken"] = token;
            return FakeMcpServer::sseEvent(WireJson{{"jsonrpc", "2.0"}, {"method", "notifications/progress"}, {"params", values}});
        };
        // The stream opens with an event without data, which must be passed over, and carries one
        // notification with a foreign token, whose 9 must not be reported. The event with the
        // result comes last and completes the call.
        FakeMcpServer::answerEvents(
            responder,
            {FakeMcpServer::sseEvent(QByteArray()), progress({{"progress", 3}, {"total", 8}}),
             progress({{"progress", 2.5}}), progress({{"progress", 1}, {"message", "Halfway"}}),
             FakeMcpServer::sseEvent(WireJson{{"jsonrpc", "2.0"}, {"method", "notifications/progress"},
                                          {"params", {{"progressToken", "other"}, {"progress", 9}}}}),
             FakeMcpServer::sseEvent(FakeMcpServer::result(*call.id, {{"content", {{{"type", "text"}, {"text", "done"}}}}}))});
    });
    auto connection = connect();
    QStringList reported;
    MCPConnection::ProgressHandler onProgress = [&reported](const QString& text) { reported.append(text); };
    // Marks the argument "region" to be sent as a header too. The checks below find its value both
    // in mcp-param-region and in the arguments, so the header does not replace the argument.
    const duzudevi::MCPParameterHeaders::Annotations marks{{{"region"}, "Region", "string"}};

    const duzudevi::MCPToolResult result =
        runTask(connection->callTool("echo", JSONValue::object({{"region", "eu-west"}}), marks, false, {}, onProgress));

    // 3 of 8 is 37.5 percent and rounds to 38%. Without a total the bare number is shown, and a
    // message takes the place of the number.
    EXPECT_EQ(reported, (QStringList{"38%", "2.5", "Halfway"}));
    EXPECT_FALSE(result.isError);
    const FakeMcpServer::Call call = server->calls("tools/call")[0];
    EXPECT_EQ(call.http.header("mcp-name"), "echo");
    EXPECT_EQ(call.http.header("mcp-method"), "tools/call");
    EXPECT_EQ(call.http.header("mcp-param-region"), "eu-west");
    EXPECT_EQ(call.params["arguments"]["region"], "eu-west");
    const std::string token = call.params["_meta"]["progressToken"];
    // The token differs from call to call, so only its form can be checked: 36 characters and no
    // lower-case letters.
    EXPECT_EQ(token.size(), 36u);
    EXPECT_EQ(QString::fromStdString(token), QString::fromStdString(token).toUpper());
}

TEST_F(MCPOperations, ProgressTextsFollowTheirNumbers)
{
    struct Case {
        WireJson params;
        std::optional<QString> text;
    };
    // A message wins unless it is empty. 1 of 200 is 0.5 percent and rounds up to 1%. A total of
    // zero or less is treated as absent, which also avoids dividing by zero, and progress that is
    // missing or not a number gives no text.
    const std::vector<Case> cases{
        {{{"progress", 5}, {"total", 10}, {"message", "Copying"}}, QStringLiteral("Copying")},
        {{{"progress", 5}, {"total", 10}, {"message", ""}}, QStringLiteral("50%")},
        {{{"progress", 4.0}}, QStringLiteral("4")},
        {{{"progress", 1}, {"total", 3}}, QStringLiteral("33%")},
        {{{"progress", 1}, {"total", 200}}, QStringLiteral("1%")},
        {{{"progress", 7}, {"total", 0}}, QStringLiteral("7")},
        {{{"progress", 7}, {"total", -2}}, QStringLiteral("7")},
        {{{"progress", "7"}}, std::nullopt},
        {{{"total", 3}}, std::nullopt},
    };
    for (const Case& testCase : cases) {
        WireJson params = testCase.params;
        params["progressToken"] = "T";
        const JSONValue message = JSONValue::fromAny({{"method", "notifications/progress"}, {"params", params}});
        EXPECT_EQ(MCPConnection::progressText(message, "T"), testCase.text) << params.dump();
    }
    // The number 1 and the text "1" are different tokens, so a numeric token must not match even
    // though both print alike.
    const JSONValue numericToken = JSONValue::fromAny(
        {{"method", "notifications/progress"}, {"params", {{"progressToken", 1}, {"progress", 1}}}});
    EXPECT_EQ(MCPConnection::progressText(numericToken, "1"), std::nullopt);
}

TEST_F(MCPOperations, InputRequestsAreAnsweredInKeyOrderAndResent)
{
    int rounds = 0;
    server->onMethod(QStringLiteral("tools/call"), [&rounds](const FakeMcpServer::Call& call,
                                                            std::shared_ptr<testsupport::HttpResponder> responder) {
        ++rounds;
        // Only the first call asks for input. The second one, which should carry the answers, gets
        // the final result and ends the exchange.
        if (rounds == 1) {
            const WireJson question = {{"method", "elicitation/create"},
                                   {"params", {{"mode", "form"}, {"message", "Which?"},
                                               {"requestedSchema", {{"type", "object"}}}}}};
            FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"resultType", "input_required"},
                                                                                  {"inputRequests", {{"b", question}, {"a", question}}},
                                                                                  {"requestState", "s1"}}));
            return;
        }
        FakeMcpServer::answerJson(*responder, FakeMcpServer::result(*call.id, {{"content", WireJson::array()}}));
    });
    auto connection = connect();
    int asked = 0;
    duzudevi::MCPElicitationHandler answer = [&asked](MCPElicitation) -> QCoro::Task<MCPElicitationResponse> {
        ++asked;
        // The first question is accepted and the second declined, so the actions found under "a"
        // and "b" reveal the order in which they were asked.
        co_return MCPElicitationResponse{asked == 1 ? MCPElicitationResponse::Action::accept
                                                    : MCPElicitationResponse::Action::decline,
                                         JSONValue::object({{"pick", "x"}})};
    };

    runTask(connection->callTool("ask", JSONValue::object({}), {}, true, answer, noProgress()));

    ASSERT_EQ(server->calls("tools/call").size(), 2);
    const FakeMcpServer::Call resent = server->calls("tools/call")[1];
    EXPECT_EQ(resent.params["inputResponses"]["a"], (WireJson{{"action", "accept"}, {"content", {{"pick", "x"}}}}));
    // The handler returned content with the decline as well, but content is sent only along with
    // an accept.
    EXPECT_EQ(resent.params["inputResponses"]["b"], (WireJson{{"action", "decline"}}));
    // The state belongs to the server and goes back unchanged, while the resent call gets a
    // request ID of its own.
    EXPECT_EQ(resent.params["requestState"], "s1");
    EXPECT_NE(*resent.id, *server->calls("tools/call")[0].id);
}

TEST_F(MCPOperations, AServerThatKeepsAskingForInputIsStoppedAtTheRoundCap)
{
    // Each answer asks for another round but holds no questions, so no handler is needed and the
    // exchange could go on without end.
    server->onMethod(QStringLiteral("tools/call"), mcpsession::answersWith({{"resultType", "input_required"},
                                                                            {"requestState", "again"}}));
    auto connection = connect();

    const std::optional<MCPError> failure =
        failureOf(connection->callTool("loop", JSONValue::object({}), {}, true, {}, noProgress()));

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), MCPError::Kind::invalidResponse);
    EXPECT_EQ(failure->text(), QStringLiteral("The server kept asking for input."));
    // The first sending is not a round of input, so the server sees one call more than the cap.
    EXPECT_EQ(server->calls("tools/call").size(), duzudevi::MCPRequestLoop::maximumInputRounds + 1);
}

TEST_F(MCPOperations, ServerErrorCodesReachTheCaller)
{
    struct Case {
        int code;
        // Counts the tools/call requests and, equally, the discoveries. For -32022 the connection
        // discovers once when opening and once after the error, then sends the call a second time;
        // the second error reaches the caller.
        int sendings;
    };
    // -32020: the tools changed; -32042 without a question handler; -32022 once rediscovers, then fails.
    const std::vector<Case> cases{{-32020, 1}, {-32042, 1}, {-32022, 2}};
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.code);
        // Every row gets its own server and connection, so the counts start at zero and nothing
        // discovered for one code carries over to the next.
        auto fake = FakeMcpServer::start();
        testsupport::ScopedCertificateTrust trustFake(fake->certificate());
        fake->onMethod(QStringLiteral("server/discover"), mcpsession::answersWith(mcpsession::modernDiscovery()));
        fake->onMethod(QStringLiteral("tools/call"), mcpsession::failsWith(testCase.code, "No"));
        MCPConnection connection(fake->url(), credentials, client);

        const std::optional<MCPError> failure =
            failureOf(connection.callTool("t", JSONValue::object({}), {}, true, {}, noProgress()));

        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind(), MCPError::Kind::rpc);
        EXPECT_EQ(failure->rpcCode(), testCase.code);
        EXPECT_EQ(fake->calls("tools/call").size(), testCase.sendings);
        EXPECT_EQ(fake->calls("server/discover").size(), testCase.sendings);
    }
}

TEST_F(MCPOperations, AnOversizedEventLineFailsAsTooLarge)
{
    server->onMethod(QStringLiteral("tools/list"),
                     [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         // Nine pieces of one mebibyte follow "data: " without any line break, so
                         // the line never ends. The reader has to give up because of the size and
                         // cannot wait for a complete event.
                         QList<QByteArray> pieces{QByteArray("data: ")};
                         const QByteArray megabyte(1024 * 1024, 'x');
                         for (int piece = 0; piece < 9; ++piece)
                             pieces.append(megabyte);
                         FakeMcpServer::answerEvents(responder, pieces);
                     });
    auto connection = connect();

    const std::optional<MCPError> failure = failureOf(connection->listTools());

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), MCPError::Kind::invalidResponse);
    EXPECT_EQ(failure->text(), QStringLiteral("The answer was too large."));
}

TEST_F(MCPOperations, ARedirectToAnotherOriginArrivesWithoutCredentials)
{
    // A second server has a different origin, which is what makes the redirect cross origins. Its
    // certificate must be trusted as well, or the redirected request would fail before any header
    // could be checked.
    auto elsewhere = FakeMcpServer::start();
    testsupport::ScopedCertificateTrust trustElsewhere(elsewhere->certificate());
    elsewhere->onMethod(QStringLiteral("server/discover"), mcpsession::answersWith(mcpsession::modernDiscovery()));
    const QUrl target = elsewhere->url();
    server->route("POST", QStringLiteral("/moved"),
                  [target](const testsupport::HttpRequest&, std::shared_ptr<testsupport::HttpResponder> responder) {
                      // Status 307 keeps the method and body, so the discovery request arrives at
                      // the target as the same POST.
                      FakeMcpServer::answerRedirect(*responder, 307, target);
                  });

    auto connection = connect(std::nullopt, server->url(QStringLiteral("/moved")));
    runTask(connection->open());

    ASSERT_EQ(elsewhere->calls().size(), 1);
    EXPECT_TRUE(elsewhere->calls()[0].http.header("authorization").isEmpty());
    EXPECT_EQ(elsewhere->calls()[0].method, QStringLiteral("server/discover"));
    // The first hop did carry the token. This shows that it was removed for the redirect and was
    // not missing from the start.
    EXPECT_EQ(server->requests(QStringLiteral("/moved"))[0].header("authorization"), mcpsession::bearerToken.toUtf8());
}

TEST_F(MCPOperations, A401IsRenewedOnceAndAnInsufficientScopeIsItsOwnFailure)
{
    server->onMethod(QStringLiteral("tools/list"),
                     [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         // The server refuses every attempt, even one with a renewed token, so the
                         // test would not end if each 401 led to another renewal.
                         responder->respond(401, {}, {{"WWW-Authenticate", "Bearer error=\"invalid_token\""}});
                     });
    credentials->renewable = true;
    auto connection = connect();
    const std::optional<MCPError> unauthorized = failureOf(connection->listTools());
    ASSERT_TRUE(unauthorized);
    EXPECT_EQ(unauthorized->kind(), MCPError::Kind::unauthorized);
    // One renewal, two attempts: the second refusal is handed to the caller as unauthorized.
    EXPECT_EQ(credentials->renewals, 1);
    const QList<FakeMcpServer::Call> attempts = server->calls("tools/list");
    ASSERT_EQ(attempts.size(), 2);
    EXPECT_EQ(attempts[1].http.header("authorization"), "Bearer renewed");

    // The same connection is used again, so a failed call must not leave it unusable. A 403 that
    // names insufficient_scope is kept apart from unauthorized.
    server->onMethod(QStringLiteral("tools/list"),
                     [](const FakeMcpServer::Call&, std::shared_ptr<testsupport::HttpResponder> responder) {
                         responder->respond(403, {}, {{"WWW-Authenticate", "Bearer error=\"insufficient_scope\", scope=\"write\""}});
                     });
    const std::optional<MCPError> scope = failureOf(connection->listTools());
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->kind(), MCPError::Kind::insufficientScope);
}

TEST_F(MCPOperations, ResourcesComeWithTemplatesOnTheFirstPageOnly)
{
    // The first page mixes a resource without a name, an entry without a uri and a plain number.
    // Only the first of these is kept, and it takes its uri as its name.
    server->onMethod(QStringLiteral("resources/list"),
                     pagesByCursor({{"", {{"resources", {{{"uri", "file:///a"}}, {{"name", "no uri"}}, 3}}, {"nextCursor", "n"}}},
                                    {"n", {{"resources", {{{"uri", "file:///b"}, {"name", "B"}}}}}}}));
    server->onMethod(QStringLiteral("resources/templates/list"),
                     mcpsession::answersWith({{"resourceTemplates", {{{"uriTemplate", "file:///{x}"}}}}}));
    auto connection = connect();

    const duzudevi::MCPResourcesPage first = runTask(connection->listResources(std::nullopt));
    const duzudevi::MCPResourcesPage second = runTask(connection->listResources(QStringLiteral("n")));

    ASSERT_EQ(first.resources.size(), 1u);
    EXPECT_EQ(first.resources[0].name, QStringLiteral("file:///a"));
    ASSERT_EQ(first.resourceTemplates.size(), 1u);
    EXPECT_EQ(first.resourceTemplates[0].name, QStringLiteral("file:///{x}"));
    EXPECT_EQ(first.nextCursor, QStringLiteral("n"));
    ASSERT_EQ(second.resources.size(), 1u);
    EXPECT_TRUE(second.resourceTemplates.empty());
    // Two pages were read but templates were requested once, with the page that had no cursor.
    // Asking again on later pages would repeat the same templates.
    EXPECT_EQ(server->calls("resources/templates/list").size(), 1);

    // A server may not know the templates method at all; that failure must not cost the caller the
    // resources themselves.
    server->onMethod(QStringLiteral("resources/templates/list"), mcpsession::failsWith(-32601, "No"));
    EXPECT_EQ(runTask(connection->listResources(std::nullopt)).resources.size(), 1u);
}

TEST_F(MCPOperations, ReadContentsKeepTextBeforeBlobAndSkipWhatDoesNotRead)
{
    // Of five entries two remain. The first has both text and blob and is read as text; the second
    // lacks a uri and is kept with an empty one. "abcde" is skipped because five characters cannot
    // be complete base64, and the last two hold neither text nor blob.
    server->onMethod(QStringLiteral("resources/read"),
                     mcpsession::answersWith({{"contents",
                                               {{{"uri", "u1"}, {"text", "hello"}, {"blob", "aGk="}},
                                                {{"blob", "aGk="}, {"mimeType", "text/plain"}},
                                                {{"uri", "u3"}, {"blob", "abcde"}},
                                                WireJson::object(),
                                                {{"uri", "u5"}}}}}));
    auto connection = connect();

    const auto contents = runTask(connection->readResource("u1", {}));

    ASSERT_EQ(contents.size(), 2u);
    EXPECT_EQ(std::get<duzudevi::MCPResourceContents::Text>(contents[0].value).text, QStringLiteral("hello"));
    const auto blob = std::get<duzudevi::MCPResourceContents::Blob>(contents[1].value);
    EXPECT_EQ(blob.uri, QString());
    EXPECT_EQ(blob.data, QByteArray("hi"));
    // For a read, the mcp-name header carries the resource's URI, where a tool call puts the
    // tool's name.
    EXPECT_EQ(server->calls("resources/read")[0].http.header("mcp-name"), "u1");
}

TEST_F(MCPOperations, PromptsAreSortedAndGettingOneAlwaysSendsArguments)
{
    // The prompt with the empty name is left out, and the remaining two arrive in reverse order to
    // show the sorting.
    server->onMethod(QStringLiteral("prompts/list"),
                     mcpsession::answersWith({{"prompts", {{{"name", "b"}}, {{"name", ""}}, {{"name", "a"}}}}}));
    server->onMethod(QStringLiteral("prompts/get"),
                     mcpsession::answersWith({{"messages", {{{"role", "user"}, {"content", {{"type", "text"}, {"text", "hi"}}}}}}}));
    auto connection = connect();

    const auto prompts = runTask(connection->listPrompts());
    runTask(connection->getPrompt("a", {}, {}));

    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].name, QStringLiteral("a"));
    EXPECT_EQ(prompts[1].name, QStringLiteral("b"));
    // No arguments were given, yet the request must hold an empty object and not leave the key
    // out.
    EXPECT_EQ(server->calls("prompts/get")[0].params["arguments"], WireJson::object());
}
