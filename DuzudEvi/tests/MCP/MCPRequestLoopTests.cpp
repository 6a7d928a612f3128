/*
 * Drives MCPRequestLoop::run against a scripted channel and checks what it posts, what it returns
 * and which error it throws. A test fills a ScriptedRequestChannel with replies, and with openings
 * where a session has to be opened, and sends a request through run() or failureOf(). It then
 * reads the channel's records of posted messages, openings, forgotten sessions and cancellations.
 * Replies are used up in order, one per posted message, so a script must be as long as the
 * exchange it stands for. The ids written into scripted answers follow from the starting id that
 * openChannel() sets.
 */
#include "MCPTesting.h"
#include "ScriptedRequestChannel.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include "MCP/MCPError.h"
#include "MCP/MCPRequestLoop.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace duzudevi;
using mcptesting::json;
using mcptesting::ScriptedOpening;
using mcptesting::ScriptedRequestChannel;

namespace {

using Era = MCPConnectionInfo::Era;
using MCPElicitationResponseAction = MCPElicitationResponse::Action;

// The version strings matter: they are expected back in the MCP-Protocol-Version header, and for
// the modern era in the _meta block as well.
const MCPConnectionInfo modern{Era::modern, QStringLiteral("2026-07-28")};
const MCPConnectionInfo legacy{Era::legacy, QStringLiteral("2025-11-25")};

// Gives back the whole response envelope as written, so its id has to fit the post it answers: 10
// for the first post on a channel from openChannel().
ScriptedRequestChannel::Reply answering(const char* response)
{
    // Only the pointer is captured and the text is parsed when the reply is used, so the text must
    // outlive the channel. String literals do.
    return [response] { return MCPExchangeResult{200, {}, json(response), std::nullopt}; };
}

// The answer is matched by the id of the message it answers.
ScriptedRequestChannel::Reply result(const char* value)
{
    // No id is set here, so the same helper fits a first post, a resend or a later input round.
    return [value] { return MCPExchangeResult{200, {}, JSONValue::object({{QStringLiteral("result"), json(value)}}), std::nullopt}; };
}

// An HTTP answer that carries no JSON-RPC message at all. The loop has only the code to go by, and
// the failure text is expected back inside MCPError::http.
ScriptedRequestChannel::Reply status(int code, std::optional<QString> failureText = std::nullopt)
{
    return [code, failureText] { return MCPExchangeResult{code, {}, std::nullopt, failureText}; };
}

// Here the exchange itself throws, whereas status() returns normally with a code.
ScriptedRequestChannel::Reply failing(MCPError error)
{
    // The return type is spelled out because a lambda that only throws would be deduced to return
    // void, which cannot stand in for one that returns MCPExchangeResult.
    return [error]() -> MCPExchangeResult { throw error; };
}

// The params text has to be a JSON object, since objectValue() is dereferenced at once. Fields not
// set here keep their defaults, under which a request may be resent after a broken stream.
MCPRequest request(const QString& method, const char* params = "{}")
{
    MCPRequest made;
    made.method = method;
    made.params = *json(params).objectValue();
    return made;
}

// A channel whose session is open in the given era.
ScriptedRequestChannel openChannel(const MCPConnectionInfo& info, std::optional<QString> sessionID = std::nullopt)
{
    // Marked as described with its era known, the channel lets the loop post without opening
    // first.
    ScriptedRequestChannel channel;
    channel.described = true;
    channel.info = info;
    channel.sessionID = std::move(sessionID);
    // Only the legacy era has a session that must be open; a test can clear this flag to make the
    // loop open one although the era is known.
    channel.legacyOpen = info.era == Era::legacy;
    // The first post takes id 10 and a direct resend 11. An opening in between uses up an id
    // itself, so the post after it is 12.
    channel.nextID = 10;
    return channel;
}

// The loop gets a bare pointer to the channel, so the channel has to live until runTask() is done.
// What the loop throws comes out of this call.
JSONValue run(ScriptedRequestChannel& channel, MCPRequest made, CancellationToken cancellation = {})
{
    return testsupport::runTask(MCPRequestLoop::run(&channel, std::move(made), std::move(cancellation)));
}

// Turns the expected throw into a value that can be compared whole. An exception of another type
// is not caught here and fails the test by itself.
MCPError failureOf(ScriptedRequestChannel& channel, MCPRequest made)
{
    try {
        run(channel, std::move(made));
    } catch (const MCPError& error) {
        return error;
    }
    // The value returned below only satisfies the return type. Without this line, a request that
    // wrongly succeeded would pass wherever streamEnded() is the error expected.
    ADD_FAILURE() << "the request did not fail with an MCPError";
    return MCPError::streamEnded();
}

// Expects the post to carry params, as the optional is dereferenced without a test.
JSONValue paramsOf(const mcptesting::PostedMessage& posted)
{
    return *posted.message[QStringLiteral("params")];
}

// A person who answers every question with the next action and records it.
MCPElicitationHandler person(std::shared_ptr<std::vector<MCPElicitation>> asked, std::vector<MCPElicitationResponseAction> actions)
{
    // The queue is shared because the handler is copied along with its MCPRequest; with a queue
    // per copy, a copy would start again from the first action.
    auto remaining = std::make_shared<std::deque<MCPElicitationResponseAction>>(actions.begin(), actions.end());
    return [asked, remaining](MCPElicitation question) -> QCoro::Task<MCPElicitationResponse> {
        asked->push_back(question);
        // Once the actions are used up, further questions are cancelled instead of reading from an
        // empty queue.
        const MCPElicitationResponseAction action = remaining->empty() ? MCPElicitationResponseAction::cancel : remaining->front();
        if (!remaining->empty())
            remaining->pop_front();
        std::optional<JSONValue> content;
        // Only an accepted question carries content. It repeats the question's own message, so a
        // test can tell which answer belongs to which question.
        if (action == MCPElicitationResponseAction::accept)
            content = JSONValue::object({{QStringLiteral("answer"), question.message()}});
        co_return MCPElicitationResponse{action, content};
    };
}

} // namespace

// The request brings a trace entry, a name and a header of its own, and the expectations show that
// a legacy post drops all but the progress token and the params themselves.
TEST(MCPRequestLoop, TheLegacyFormCarriesOnlyAProgressTokenAndTheSessionFields)
{
    ScriptedRequestChannel channel = openChannel(legacy, QStringLiteral("session-1"));
    channel.replies = {result(R"({"tools": []})")};
    MCPRequest made = request(QStringLiteral("tools/call"), R"({"name": "echo", "_meta": {"trace": "t"}})");
    made.name = QStringLiteral("echo");
    made.headers = {{QStringLiteral("Mcp-Param-Region"), QStringLiteral("eu")}};
    made.progressToken = QStringLiteral("P-1");

    EXPECT_EQ(run(channel, made), json(R"({"tools": []})"));
    ASSERT_EQ(channel.posted.size(), 1u);
    // The caller's _meta is replaced and not merged: trace is gone and progressToken is its only
    // entry, while name stays because it is an ordinary param.
    EXPECT_EQ(channel.posted[0].message, json(R"({"jsonrpc": "2.0", "id": 10, "method": "tools/call",
                                                  "params": {"name": "echo", "_meta": {"progressToken": "P-1"}}})"));
    EXPECT_EQ(channel.posted[0].id, 10);
    EXPECT_EQ(channel.posted[0].headers,
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), QStringLiteral("2025-11-25")},
                               {QStringLiteral("Mcp-Session-Id"), QStringLiteral("session-1")}}));
    // The channel already had an open legacy session, so nothing may be opened on the way.
    EXPECT_EQ(channel.openCount, 0);
}

// Same kind of request in the modern era, where the caller's header fields do go out and no
// session header is expected.
TEST(MCPRequestLoop, TheModernFormCarriesTheMetaBlockTheEraFieldsAndTheRequestsOwn)
{
    ScriptedRequestChannel channel = openChannel(modern);
    channel.replies = {result(R"({"content": []})")};
    MCPRequest made = request(QStringLiteral("tools/call"), R"({"name": "echo"})");
    made.name = QStringLiteral("echo");
    made.headers = {{QStringLiteral("Mcp-Param-Region"), QStringLiteral("eu")},
                    {QStringLiteral("mcp-name"), QStringLiteral("replaced")}};
    made.progressToken = QStringLiteral("P-2");

    run(channel, made);
    ASSERT_EQ(channel.posted.size(), 1u);
    // The params had no _meta, so the whole block comes from the loop.
    const JSONValue meta = *paramsOf(channel.posted[0])[QStringLiteral("_meta")];
    EXPECT_EQ(meta[QStringLiteral("progressToken")], JSONValue("P-2"));
    EXPECT_EQ(meta[QStringLiteral("io.modelcontextprotocol/protocolVersion")], JSONValue("2026-07-28"));
    // Only the presence of these two entries is checked, so their content can change without
    // touching this test.
    EXPECT_TRUE(meta[QStringLiteral("io.modelcontextprotocol/clientInfo")].has_value());
    EXPECT_TRUE(meta[QStringLiteral("io.modelcontextprotocol/clientCapabilities")].has_value());
    // The request's fields go out beside those of the era. The single name field holds the value
    // from made.headers, and none carries echo from made.name.
    EXPECT_EQ(channel.posted[0].headers,
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), QStringLiteral("2026-07-28")},
                               {QStringLiteral("Mcp-Method"), QStringLiteral("tools/call")},
                               {QStringLiteral("Mcp-Param-Region"), QStringLiteral("eu")},
                               {QStringLiteral("mcp-name"), QStringLiteral("replaced")}}));
}

// Covers three ways to start without a usable session: nothing known, a known legacy era whose
// session is closed, and an opening that does not settle an era.
TEST(MCPRequestLoop, AClosedSessionIsOpenedFirstAndTheRequestTakesTheNextId)
{
    ScriptedRequestChannel fresh;
    fresh.openings = {{legacy, QStringLiteral("s-1")}};
    fresh.replies = {result("{}")};
    run(fresh, request(QStringLiteral("tools/list")));
    EXPECT_EQ(fresh.openCount, 1);
    ASSERT_EQ(fresh.posted.size(), 1u);
    // The opening comes before the request and takes an id too, which leaves 2 for the request.
    EXPECT_EQ(fresh.posted[0].id, 2);

    // The era is known here, so the closed flag alone has to bring about the opening. The session
    // header must then hold s-2, the id that opening gave out.
    ScriptedRequestChannel closedLegacy = openChannel(legacy);
    closedLegacy.legacyOpen = false;
    closedLegacy.openings = {{legacy, QStringLiteral("s-2")}};
    closedLegacy.replies = {result("{}")};
    run(closedLegacy, request(QStringLiteral("tools/list")));
    EXPECT_EQ(closedLegacy.openCount, 1);
    EXPECT_EQ(closedLegacy.posted[0].headers.at(QStringLiteral("Mcp-Session-Id")), QStringLiteral("s-2"));

    // Without an era the loop cannot choose a form for the message, so it fails before anything is
    // posted.
    ScriptedRequestChannel unknown;
    unknown.openings = {{std::nullopt, std::nullopt}};
    EXPECT_EQ(failureOf(unknown, request(QStringLiteral("tools/list"))),
              MCPError::invalidResponse(QStringLiteral("The server's revision of MCP is not known.")));
    EXPECT_TRUE(unknown.posted.empty());
}

// Resending is limited in three ways: once per request, only if mayResend is set, and only for a
// stream that ended.
TEST(MCPRequestLoop, ABrokenStreamIsSentOnceMoreOnlyWhereTheCallerAllows)
{
    ScriptedRequestChannel channel = openChannel(modern);
    channel.replies = {failing(MCPError::streamEnded()), result(R"({"ok": true})")};
    EXPECT_EQ(run(channel, request(QStringLiteral("tools/list"))), json(R"({"ok": true})"));
    ASSERT_EQ(channel.posted.size(), 2u);
    // The resend is a new message with a new id, 11 after 10, so a late answer to the first cannot
    // be taken for its own.
    EXPECT_EQ(channel.posted[1].id, 11);

    // The second break uses up the allowance: two posts, then the error reaches the caller.
    ScriptedRequestChannel twice = openChannel(modern);
    twice.replies = {failing(MCPError::streamEnded()), failing(MCPError::streamEnded())};
    EXPECT_EQ(failureOf(twice, request(QStringLiteral("tools/list"))), MCPError::streamEnded());
    EXPECT_EQ(twice.posted.size(), 2u);

    // An ended stream does not tell whether the server had already done the work, so a request
    // that must not run twice has to fail after its single post.
    ScriptedRequestChannel notAllowed = openChannel(modern);
    notAllowed.replies = {failing(MCPError::streamEnded())};
    MCPRequest call = request(QStringLiteral("tools/call"));
    call.mayResend = false;
    EXPECT_EQ(failureOf(notAllowed, call), MCPError::streamEnded());
    EXPECT_EQ(notAllowed.posted.size(), 1u);

    // mayResend keeps its default here, so it is the kind of error that rules out the resend.
    ScriptedRequestChannel timedOut = openChannel(modern);
    timedOut.replies = {failing(MCPError::timedOut(QStringLiteral("The connection timed out.")))};
    EXPECT_EQ(failureOf(timedOut, request(QStringLiteral("tools/list"))),
              MCPError::timedOut(QStringLiteral("The connection timed out.")));
    EXPECT_EQ(timedOut.posted.size(), 1u);
}

// A modern session reported lost is forgotten and opened again, but a second report in the same
// request ends it; otherwise a server that always answers so would keep the loop going forever.
TEST(MCPRequestLoop, ALostModernSessionIsOpenedAnewOnlyOncePerRequest)
{
    ScriptedRequestChannel channel = openChannel(modern);
    channel.openings = {{modern, std::nullopt}};
    // Post 10 is refused, the opening takes 11 and post 12 is refused again. The second code is
    // written -32022.0 to show that a whole number in floating form is read as the same code.
    channel.replies = {answering(R"({"id": 10, "error": {"code": -32022, "message": "Session not found"}})"),
                       answering(R"({"id": 12, "error": {"code": -32022.0, "message": "Session not found"}})")};
    EXPECT_EQ(failureOf(channel, request(QStringLiteral("tools/list"))),
              MCPError::rpc(-32022, QStringLiteral("Session not found"), std::nullopt));
    // One forget and one opening for two refusals: the second refusal goes straight to the caller.
    EXPECT_EQ(channel.forgetCount, 1);
    EXPECT_EQ(channel.openCount, 1);
    EXPECT_EQ(channel.posted.size(), 2u);

    // In the legacy era this code has no special meaning to the loop, so the error comes back
    // after one post with its data, [1], intact.
    ScriptedRequestChannel legacyChannel = openChannel(legacy);
    legacyChannel.replies = {answering(R"({"id": 10, "error": {"code": -32022, "message": "m", "data": [1]}})")};
    EXPECT_EQ(failureOf(legacyChannel, request(QStringLiteral("tools/list"))),
              MCPError::rpc(-32022, QStringLiteral("m"), json("[1]")));
    EXPECT_EQ(legacyChannel.forgetCount, 0);
}

// When there is no JSON-RPC message, the HTTP code together with the era and the session id
// decides whether the session counts as lost.
TEST(MCPRequestLoop, AnHttpAnswerWithoutAResponseReopensALostSessionOnce)
{
    // A 404 to a legacy post that named a session drops only the legacy session, hence
    // forgetLegacyCount. The resend carries s-2, and the second 404 is reported.
    ScriptedRequestChannel legacyLost = openChannel(legacy, QStringLiteral("s-1"));
    legacyLost.openings = {{legacy, QStringLiteral("s-2")}};
    legacyLost.replies = {status(404), status(404)};
    EXPECT_EQ(failureOf(legacyLost, request(QStringLiteral("tools/list"))), MCPError::http(404, std::nullopt));
    EXPECT_EQ(legacyLost.forgetLegacyCount, 1);
    ASSERT_EQ(legacyLost.posted.size(), 2u);
    EXPECT_EQ(legacyLost.posted[1].headers.at(QStringLiteral("Mcp-Session-Id")), QStringLiteral("s-2"));
    // Only the order is checked, as the new opening may use ids in between.
    EXPECT_GT(*legacyLost.posted[1].id, *legacyLost.posted[0].id);

    // No session id was sent, so a 404 cannot mean that the session is gone and is reported at
    // once.
    ScriptedRequestChannel withoutSession = openChannel(legacy);
    withoutSession.replies = {status(404)};
    EXPECT_EQ(failureOf(withoutSession, request(QStringLiteral("tools/list"))), MCPError::http(404, std::nullopt));
    EXPECT_EQ(withoutSession.posted.size(), 1u);

    // The rediscovered server settles on the legacy era: the resend goes out in its form.
    ScriptedRequestChannel rediscovered = openChannel(modern);
    // For a modern channel a 405 makes the loop forget what it knew of the server, counted in
    // forgetCount, and open again.
    rediscovered.openings = {{legacy, QStringLiteral("s-3")}};
    rediscovered.replies = {status(405), result("{}")};
    run(rediscovered, request(QStringLiteral("tools/list")));
    EXPECT_EQ(rediscovered.forgetCount, 1);
    ASSERT_EQ(rediscovered.posted.size(), 2u);
    // The era has to be read afresh for the resend: a loop that kept the old one would still send
    // Mcp-Method and the modern version.
    EXPECT_EQ(rediscovered.posted[1].headers,
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), QStringLiteral("2025-11-25")},
                               {QStringLiteral("Mcp-Session-Id"), QStringLiteral("s-3")}}));

    // A 500 says nothing about the session, so there is no resend, and the server's text is kept
    // in the error.
    ScriptedRequestChannel serverFault = openChannel(modern);
    serverFault.replies = {status(500, QStringLiteral("Out of memory"))};
    EXPECT_EQ(failureOf(serverFault, request(QStringLiteral("tools/list"))),
              MCPError::http(500, QStringLiteral("Out of memory")));
}

// Malformed errors still end in a definite MCPError, with fallback values for the parts that
// cannot be read.
TEST(MCPRequestLoop, UnreadableResponsesFailWithTheirErrors)
{
    struct Case {
        const char* response;
        MCPError error;
    };
    // A string as error still counts as an error, with code 0 and an empty message. In the second
    // case 1.5 is not a whole number and 7 is not text, so both fall back the same way. A null
    // error counts as absent, just like no error member.
    const Case cases[] = {
        {R"({"id": 10, "error": "broken"})", MCPError::rpc(0, QString(), std::nullopt)},
        {R"({"id": 10, "error": {"code": 1.5, "message": 7}})", MCPError::rpc(0, QString(), std::nullopt)},
        {R"({"id": 10, "error": null})",
         MCPError::invalidResponse(QStringLiteral("A response carried neither a result nor an error."))},
        {R"({"id": 10})", MCPError::invalidResponse(QStringLiteral("A response carried neither a result nor an error."))},
    };
    // A new channel per case puts the id back to 10, which the scripted answers contain.
    for (const Case& c : cases) {
        ScriptedRequestChannel channel = openChannel(modern);
        channel.replies = {answering(c.response)};
        EXPECT_EQ(failureOf(channel, request(QStringLiteral("tools/list"))), c.error) << c.response;
    }
}

// Error -32042 carries questions in its data. If all are accepted the request is sent again, and
// otherwise the error itself is the outcome.
TEST(MCPRequestLoop, QuestionsOfAnElicitationErrorAreAskedInTurnUntilOneIsNotAccepted)
{
    const char* twoQuestions = R"({"id": 10, "error": {"code": -32042, "message": "Visit these",
        "data": {"elicitations": [{"mode": "url", "message": "first", "url": "https://a.example/"},
                                  {"mode": "url", "message": "second", "url": "https://b.example/"}]}}})";
    // The record is shared by the cases below and cleared before it is used again, so the counts
    // do not add up across them.
    auto asked = std::make_shared<std::vector<MCPElicitation>>();
    ScriptedRequestChannel accepted = openChannel(modern);
    accepted.replies = {answering(twoQuestions), result(R"({"done": 1})")};
    MCPRequest made = request(QStringLiteral("tools/call"));
    made.onElicitation = person(asked, {MCPElicitationResponseAction::accept, MCPElicitationResponseAction::accept});
    EXPECT_EQ(run(accepted, made), json(R"({"done": 1})"));
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_EQ((*asked)[0].message(), QStringLiteral("first"));
    EXPECT_EQ((*asked)[1].message(), QStringLiteral("second"));
    // The answers are not sent back on this path: the resend repeats the params unchanged, unlike
    // the input_required rounds tested further down.
    EXPECT_EQ(paramsOf(accepted.posted[1]), paramsOf(accepted.posted[0]));

    asked->clear();
    // Declining the first question ends the round, so the second is not asked. Only one reply is
    // scripted because no resend may follow.
    ScriptedRequestChannel declined = openChannel(modern);
    declined.replies = {answering(twoQuestions)};
    made.onElicitation = person(asked, {MCPElicitationResponseAction::decline});
    EXPECT_EQ(failureOf(declined, made).rpcCode(), -32042);
    EXPECT_EQ(asked->size(), 1u);

    // With no handler set there is nobody to ask, and the server's error reaches the caller.
    ScriptedRequestChannel withoutPerson = openChannel(modern);
    withoutPerson.replies = {answering(twoQuestions)};
    EXPECT_EQ(failureOf(withoutPerson, request(QStringLiteral("tools/call"))).rpcCode(), -32042);

    asked->clear();
    // The data has no elicitations member. An empty round must not count as accepted, so the error
    // comes back as sent and the person is left alone.
    ScriptedRequestChannel withoutQuestions = openChannel(legacy);
    withoutQuestions.replies = {answering(R"({"id": 10, "error": {"code": -32042, "message": "m", "data": {}}})")};
    made.onElicitation = person(asked, {MCPElicitationResponseAction::accept});
    EXPECT_EQ(failureOf(withoutQuestions, made), MCPError::rpc(-32042, QStringLiteral("m"), json("{}")));
    EXPECT_TRUE(asked->empty());
}

// Follows one request through two input rounds and a final result, checking what each post carries
// over from the answer before it.
TEST(MCPRequestLoop, InputRequestsAreAnsweredInKeyOrderAndSentBackWithTheState)
{
    auto asked = std::make_shared<std::vector<MCPElicitation>>();
    ScriptedRequestChannel channel = openChannel(modern);
    // The keys are sent as b, a, c, so questions asked as A, B, C show that the order comes from
    // the keys and not from the text. The second round has a state but no questions.
    channel.replies = {
        result(R"({"resultType": "input_required", "requestState": {"step": 1}, "inputRequests": {
            "b": {"method": "elicitation/create", "params": {"message": "B"}},
            "a": {"method": "elicitation/create", "params": {"message": "A"}},
            "c": {"method": "elicitation/create", "params": {"message": "C"}}}})"),
        result(R"({"resultType": "input_required", "requestState": "s2", "inputRequests": {}})"),
        result(R"({"resultType": "done", "value": 3})"),
    };
    // The stale inputResponses stands for a value the caller left in the params; no later round
    // may send it.
    MCPRequest made = request(QStringLiteral("tools/call"), R"({"name": "form", "inputResponses": "stale"})");
    // The actions meet the questions in key order, giving accept to a, decline to b and cancel to
    // c.
    made.onElicitation = person(asked, {MCPElicitationResponseAction::accept, MCPElicitationResponseAction::decline, MCPElicitationResponseAction::cancel});

    EXPECT_EQ(run(channel, made), json(R"({"resultType": "done", "value": 3})"));
    ASSERT_EQ(asked->size(), 3u);
    EXPECT_EQ((*asked)[0].message(), QStringLiteral("A"));
    EXPECT_EQ((*asked)[1].message(), QStringLiteral("B"));
    EXPECT_EQ((*asked)[2].message(), QStringLiteral("C"));

    ASSERT_EQ(channel.posted.size(), 3u);
    const JSONValue second = paramsOf(channel.posted[1]);
    // A declined or cancelled question does not end the round here. All three answers go back
    // under their keys, and only the accepted one has content.
    EXPECT_EQ(second[QStringLiteral("inputResponses")],
              json(R"({"a": {"action": "accept", "content": {"answer": "A"}}, "b": {"action": "decline"},
                       "c": {"action": "cancel"}})"));
    // The state goes back exactly as received, an object in this round and a string in the next.
    EXPECT_EQ(second[QStringLiteral("requestState")], json(R"({"step": 1})"));
    EXPECT_EQ(second[QStringLiteral("name")], JSONValue("form"));
    const JSONValue third = paramsOf(channel.posted[2]);
    // A round without questions leaves the member out altogether, so neither the caller's stale
    // value nor the first round's answers may show up.
    EXPECT_FALSE(third[QStringLiteral("inputResponses")].has_value());
    EXPECT_EQ(third[QStringLiteral("requestState")], JSONValue("s2"));
    // Each round is a message of its own: 10, 11, then 12.
    EXPECT_EQ(*channel.posted[2].id, 12);
}

// An input_required result that cannot be answered becomes MCPError::inputRequired() without a
// further post.
TEST(MCPRequestLoop, InputThatCannotBeGivenFailsAsInputRequired)
{
    const char* formRequest = R"({"resultType": "input_required", "inputRequests": {
        "q": {"method": "elicitation/create", "params": {"message": "Q"}}}})";
    ScriptedRequestChannel withoutPerson = openChannel(modern);
    withoutPerson.replies = {result(formRequest)};
    EXPECT_EQ(failureOf(withoutPerson, request(QStringLiteral("tools/call"))), MCPError::inputRequired());

    auto asked = std::make_shared<std::vector<MCPElicitation>>();
    // Respectively a method other than elicitation/create, a url question that lacks its url, and
    // an entry that is not an object. The legacy channel shows that such results are recognised in
    // that era too.
    for (const char* inputRequests : {R"({"q": {"method": "sampling/createMessage", "params": {}}})",
                                      R"({"q": {"method": "elicitation/create", "params": {"mode": "url"}}})",
                                      R"({"q": "elicitation/create"})"}) {
        ScriptedRequestChannel channel = openChannel(legacy);
        // The text is built anew in each pass, so the lambda keeps the byte array by value.
        // result() would hold a pointer into memory that is gone after the pass.
        const QByteArray answer = QByteArray(R"({"resultType": "input_required", "inputRequests": )") + inputRequests + "}";
        channel.replies = {[answer] {
            return MCPExchangeResult{200, {}, JSONValue::object({{QStringLiteral("result"), json(answer.constData())}}),
                                     std::nullopt};
        }};
        MCPRequest made = request(QStringLiteral("tools/call"));
        made.onElicitation = person(asked, {MCPElicitationResponseAction::accept});
        EXPECT_EQ(failureOf(channel, made), MCPError::inputRequired()) << inputRequests;
    }
    // A person was at hand in all three cases, so the requests were rejected before anyone was
    // asked.
    EXPECT_TRUE(asked->empty());
}

// The replies hold a state but no questions, so no person is needed and only the limit on rounds
// can end the exchange.
TEST(MCPRequestLoop, AServerThatKeepsAskingForInputIsStoppedAfterTheLastRound)
{
    testsupport::ScopedCapturingLogger logger;
    ScriptedRequestChannel channel = openChannel(modern);
    // The first post is not an input round, so the script needs one reply more than the limit,
    // hence <= in the condition. With a limit of 3 that would be 4 replies and 4 posts.
    for (int round = 0; round <= MCPRequestLoop::maximumInputRounds; ++round)
        channel.replies.push_back(result(R"({"resultType": "input_required", "requestState": "again"})"));
    EXPECT_EQ(failureOf(channel, request(QStringLiteral("tools/call"))),
              MCPError::invalidResponse(QStringLiteral("The server kept asking for input.")));
    EXPECT_EQ(channel.posted.size(), size_t(MCPRequestLoop::maximumInputRounds + 1));
    // Giving up is logged once, not once per round.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("mcp_request")).size(), 1);
}

// Cancellation leaves the loop as CancelledError in both eras; they differ in whether the server
// is told.
TEST(MCPRequestLoop, AStoppedRequestIsAnnouncedOnlyToAnOpenLegacySession)
{
    ScriptedRequestChannel legacyChannel = openChannel(legacy, QStringLiteral("s-1"));
    legacyChannel.replies = {[]() -> MCPExchangeResult { throw CancelledError(); }};
    EXPECT_THROW(run(legacyChannel, request(QStringLiteral("tools/call"))), CancelledError);
    // The notice names the id of the post that was under way, the first one.
    EXPECT_EQ(legacyChannel.cancelled, std::vector<qint64>{10});

    ScriptedRequestChannel modernChannel = openChannel(modern);
    modernChannel.replies = {[]() -> MCPExchangeResult { throw CancelledError(); }};
    EXPECT_THROW(run(modernChannel, request(QStringLiteral("tools/call"))), CancelledError);
    EXPECT_TRUE(modernChannel.cancelled.empty());

    // The token is cancelled before the loop starts, so nothing is posted and no reply needs to be
    // scripted.
    ScriptedRequestChannel stoppedBefore = openChannel(modern);
    CancellationToken cancellation;
    cancellation.cancel();
    EXPECT_THROW(run(stoppedBefore, request(QStringLiteral("tools/list")), cancellation), CancelledError);
    EXPECT_TRUE(stoppedBefore.posted.empty());
}

// Errors the loop has no remedy for keep their code, message and data, and cost neither a resend
// nor the session.
TEST(MCPRequestLoop, OtherErrorsReachTheCallerAsSentWithoutAResend)
{
    struct Case {
        const char* response;
        MCPError error;
    };
    // The last case has the code for questions but an empty list, which counts the same as no
    // questions at all.
    const Case cases[] = {
        {R"({"id": 10, "error": {"code": -32020, "message": "Tool list changed", "data": {"tools": "stale"}}})",
         MCPError::rpc(-32020, QStringLiteral("Tool list changed"), json(R"({"tools": "stale"})"))},
        {R"({"id": 10, "error": {"code": -32601, "message": "Method not found"}})",
         MCPError::rpc(-32601, QStringLiteral("Method not found"), std::nullopt)},
        {R"({"id": 10, "error": {"code": -32042, "message": "Visit", "data": {"elicitations": []}}})",
         MCPError::rpc(-32042, QStringLiteral("Visit"), json(R"({"elicitations": []})"))},
    };
    for (const Case& c : cases) {
        ScriptedRequestChannel channel = openChannel(modern);
        channel.replies = {answering(c.response)};
        MCPRequest made = request(QStringLiteral("tools/call"));
        // A willing person is present, so the -32042 case cannot fail merely for lack of a
        // handler.
        made.onElicitation = person(std::make_shared<std::vector<MCPElicitation>>(), {MCPElicitationResponseAction::accept});
        EXPECT_EQ(failureOf(channel, made), c.error) << c.response;
        EXPECT_EQ(channel.posted.size(), 1u) << c.response;
        EXPECT_EQ(channel.forgetCount, 0) << c.response;
    }
}
