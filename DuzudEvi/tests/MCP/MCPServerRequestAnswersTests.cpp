/*
 * Checks how MCPServerRequestAnswers replies to requests that a server sends to the client, and
 * which header fields go along. The fixture's handle() passes a parsed request to
 * handleServerRequest() together with a recording sender, a hold recorder and, if the test wants
 * one, a person. Those callbacks write into records that the fixture shares with them. Answers
 * arrive asynchronously, so a test waits with waitUntil() for a record to change before it looks
 * at the contents. A question that can be read takes the idle-limit hold and gives it back
 * whatever becomes of the answer.
 */
#include "MCPTesting.h"

#include "CapturingLogger.h"
#include "RunTask.h"

#include "MCP/MCPError.h"
#include "MCP/MCPServerMessages.h"
#include "MCP/MCPServerRequestAnswers.h"

#include <QCoroFuture>
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <gtest/gtest.h>

#include <memory>

using namespace duzudevi;
using mcptesting::json;

namespace {

using MCPElicitationResponseAction = MCPElicitationResponse::Action;

// One call of the sender, keeping the message and its headers together so that both can be checked
// for the same answer.
struct SentMessage {
    JSONValue message;
    MCPHeaderFields headers;
};

// Handed to the code under test and expected back unchanged on its messages, which shows that
// answers go out with the fields they were given.
const MCPHeaderFields answerHeaders{{QStringLiteral("MCP-Protocol-Version"), QStringLiteral("2025-11-25")},
                                    {QStringLiteral("Mcp-Session-Id"), QStringLiteral("s-1")}};

// A connection stand-in whose messages are recorded instead of POSTed, and
// whose idle-limit holds are counted; the person answers when the test says.
class ServerRequestAnswers : public ::testing::Test {
protected:
    // An empty pointer, the default, means that sending succeeds. The optional behind the pointer
    // is looked at on each call.
    MCPServerRequestAnswers::MessageSender sender(std::shared_ptr<std::optional<MCPError>> failure = {})
    {
        // The failure is thrown before the message is recorded, so a message that could not be
        // sent does not appear in sent().
        return [sent = m_sent, failure](JSONValue message, MCPHeaderFields headers) -> QCoro::Task<void> {
            if (failure && *failure)
                throw **failure;
            sent->push_back({std::move(message), std::move(headers)});
            co_return;
        };
    }

    // Keeps the order as well as the number of calls: true takes the hold and false releases it,
    // so a balanced question leaves true, false.
    MCPServerRequestAnswers::IdleLimitHold holdCounter()
    {
        return [holds = m_holds](bool hold) { holds->push_back(hold); };
    }

    // A person who answers once the test fulfils the promise.
    MCPElicitationHandler waitingPerson()
    {
        // The question is recorded before the wait, which lets a test see that it was asked while
        // the answer is still open.
        return [asked = m_asked, future = m_answer->future()](MCPElicitation question) -> QCoro::Task<MCPElicitationResponse> {
            asked->push_back(question);
            co_return co_await future;
        };
    }

    // Can be used once per test, because the promise can be finished only once. The task waiting
    // on the future goes on when finish() is called.
    void answer(MCPElicitationResponse response)
    {
        m_answer->start();
        m_answer->addResult(response);
        m_answer->finish();
    }

    // The request must have an id and a method, as both are dereferenced. Params may be missing,
    // as in a ping, and are passed on as an optional.
    void handle(const char* request, MCPElicitationHandler person, MCPServerRequestAnswers::MessageSender send)
    {
        const JSONValue message = json(request);
        MCPServerRequest serverRequest{*message[QStringLiteral("id")],
                                       *message[QStringLiteral("method")]->stringValue(),
                                       message[QStringLiteral("params")]};
        MCPServerRequestAnswers::handleServerRequest(m_connection.get(), std::move(serverRequest), answerHeaders,
                                                     holdCounter(), std::move(person), std::move(send),
                                                     QStringLiteral("mcp.example.com"));
    }

    std::vector<SentMessage>& sent() { return *m_sent; }
    std::vector<bool>& holds() { return *m_holds; }

    // Stands for the connection the answers belong to. It is owned apart from the records so that
    // a test can destroy it while a question is still open.
    std::unique_ptr<QObject> m_connection = std::make_unique<QObject>();
    // The records are shared pointers because the callbacks hold them too and can still write
    // after m_connection is gone.
    std::shared_ptr<std::vector<SentMessage>> m_sent = std::make_shared<std::vector<SentMessage>>();
    std::shared_ptr<std::vector<bool>> m_holds = std::make_shared<std::vector<bool>>();
    std::shared_ptr<std::vector<MCPElicitation>> m_asked = std::make_shared<std::vector<MCPElicitation>>();
    std::shared_ptr<QPromise<MCPElicitationResponse>> m_answer = std::make_shared<QPromise<MCPElicitationResponse>>();
};

} // namespace

// The id is a string here and has to come back as one, since the server matches the answer by it.
TEST_F(ServerRequestAnswers, APingIsAnsweredWithItsOwnIdAndAnEmptyResult)
{
    handle(R"({"jsonrpc": "2.0", "id": "ping-7", "method": "ping"})", {}, sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "id": "ping-7", "result": {}})"));
    EXPECT_EQ(sent()[0].headers, answerHeaders);
    // A ping waits for nobody, so the idle limit is left alone.
    EXPECT_TRUE(holds().empty());
}

// A person is available in both calls, so the refusal depends on the method alone. The message
// names the method that was refused, and each answer keeps the id of its request.
TEST_F(ServerRequestAnswers, MethodsTheClientDoesNotTakePartInAreRefused)
{
    handle(R"({"jsonrpc": "2.0", "id": 3, "method": "sampling/createMessage", "params": {}})", waitingPerson(), sender());
    handle(R"({"jsonrpc": "2.0", "id": 4, "method": "roots/list"})", waitingPerson(), sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "id": 3, "error": {"code": -32601,
                                          "message": "Tarnwick does not support sampling/createMessage."}})"));
    EXPECT_EQ(sent()[1].message, json(R"({"jsonrpc": "2.0", "id": 4, "error": {"code": -32601,
                                          "message": "Tarnwick does not support roots/list."}})"));
    EXPECT_TRUE(m_asked->empty());
}

// With no handler the answer is cancel, without content. The hold is still taken and released, and
// the two must balance or the idle limit would stay suspended.
TEST_F(ServerRequestAnswers, WithoutAPersonAtHandAQuestionIsCancelledAndItsHoldReleased)
{
    handle(R"({"jsonrpc": "2.0", "id": 5, "method": "elicitation/create", "params": {"message": "Name?"}})", {}, sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "id": 5, "result": {"action": "cancel"}})"));
    EXPECT_EQ(holds(), (std::vector<bool>{true, false}));
}

// This url question has an ftp address and no message. It is turned down before the hold is taken,
// so unlike the case above there is no true, false pair.
TEST_F(ServerRequestAnswers, AnUnreadableQuestionIsCancelledWithoutAskingOrHolding)
{
    handle(R"({"jsonrpc": "2.0", "id": 6, "method": "elicitation/create",
               "params": {"mode": "url", "url": "ftp://files.example.com/"}})",
           waitingPerson(), sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "id": 6, "result": {"action": "cancel"}})"));
    EXPECT_TRUE(m_asked->empty());
    EXPECT_TRUE(holds().empty());
}

TEST_F(ServerRequestAnswers, TheIdleLimitIsHeldWhileThePersonThinksAndTheirAnswerIsSent)
{
    handle(R"({"jsonrpc": "2.0", "id": 8, "method": "elicitation/create",
               "params": {"message": "Name?", "requestedSchema": {"type": "object"}}})",
           waitingPerson(), sender());
    // Waiting for the question stops the test at the point where the person is thinking; the hold
    // must be taken by then and nothing sent.
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_asked->size() == 1; }));
    EXPECT_EQ(m_asked->front(), (MCPElicitation{MCPElicitation::Form{QStringLiteral("Name?"), json(R"({"type": "object"})")}}));
    EXPECT_EQ(holds(), std::vector<bool>{true});
    EXPECT_TRUE(sent().empty());

    // Completes the promise, after which the hold is released and the content goes out unchanged
    // beside the action.
    answer({MCPElicitationResponseAction::accept, json(R"({"name": "Ana"})")});
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(holds(), (std::vector<bool>{true, false}));
    EXPECT_EQ(sent()[0].message,
              json(R"({"jsonrpc": "2.0", "id": 8, "result": {"action": "accept", "content": {"name": "Ana"}}})"));
    EXPECT_EQ(sent()[0].headers, answerHeaders);
}

TEST_F(ServerRequestAnswers, AnAnswerForAConnectionThatIsGoneIsDroppedButItsHoldReleased)
{
    // Empty params still make a question that can be asked; waiting for it makes sure the
    // connection goes away in the middle of one.
    handle(R"({"jsonrpc": "2.0", "id": 9, "method": "elicitation/create", "params": {}})", waitingPerson(), sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_asked->size() == 1; }));
    // From here on the pointer given to handleServerRequest() no longer refers to a living object,
    // so the answer must be dropped without using it.
    m_connection.reset();
    answer({MCPElicitationResponseAction::decline, std::nullopt});
    // No message will come, so the release of the hold is the only sign that the task has ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return holds().size() == 2; }));
    EXPECT_EQ(holds(), (std::vector<bool>{true, false}));
    EXPECT_TRUE(sent().empty());
}

// Both messages fail to send. The lost pong is passed over in silence, while a person's lost
// answer is worth a warning.
TEST_F(ServerRequestAnswers, OnlyAnAnswerToAQuestionThatCouldNotBeSentIsLogged)
{
    testsupport::ScopedCapturingLogger logger;
    auto failure = std::make_shared<std::optional<MCPError>>(MCPError::network(QStringLiteral("The network is down.")));
    handle(R"({"jsonrpc": "2.0", "id": 1, "method": "ping"})", {}, sender(failure));
    handle(R"({"jsonrpc": "2.0", "id": 2, "method": "elicitation/create", "params": {}})", {}, sender(failure));
    // Nothing reaches sent() when sending fails, so the test waits for the log entry.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return logger->eventsWithAction(QStringLiteral("answer_integration_question")).size() == 1; }));
    const auto event = logger->eventsWithAction(QStringLiteral("answer_integration_question")).front();
    EXPECT_EQ(event.level, VidivLogLevel::warning);
    EXPECT_EQ(event.message, QStringLiteral("A server's question was answered, but the answer could not be sent"));
    EXPECT_EQ(event.field(QStringLiteral("host")), QStringLiteral("mcp.example.com"));
    // The field holds the kind of error, not the text given to MCPError::network above.
    EXPECT_EQ(event.field(QStringLiteral("error")), QStringLiteral("MCPError.network"));
    // A single event in total is what proves that the failed ping left none.
    EXPECT_EQ(logger->events().size(), 1);
    // The one pair belongs to the question: its hold is released although the send failed.
    EXPECT_EQ(holds(), (std::vector<bool>{true, false}));
}

// The notice has no id of its own, which in JSON-RPC marks a notification that gets no answer. The
// stopped request is named by requestId, here 41.
TEST_F(ServerRequestAnswers, AStoppedRequestIsAnnouncedWithItsIdAndTheReason)
{
    MCPServerRequestAnswers::cancelRequest(m_connection.get(), 41, answerHeaders, sender());
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "method": "notifications/cancelled",
                                          "params": {"requestId": 41, "reason": "The user stopped the request."}})"));
    EXPECT_EQ(sent()[0].headers, answerHeaders);
}

// A value that is missing leaves its field out, so no header goes out empty, and with both missing
// the set itself is empty.
TEST(MCPServerMessages, AnswersAndNoticesCarryOnlyTheVersionAndSessionFields)
{
    const QString version = QStringLiteral("2026-07-28");
    const QString session = QStringLiteral("abc");
    EXPECT_EQ(MCPServerMessages::applyHeaders(version, std::nullopt),
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), version}}));
    EXPECT_EQ(MCPServerMessages::applyHeaders(version, session),
              (MCPHeaderFields{{QStringLiteral("MCP-Protocol-Version"), version},
                               {QStringLiteral("Mcp-Session-Id"), session}}));
    EXPECT_EQ(MCPServerMessages::applyHeaders(std::nullopt, std::nullopt), MCPHeaderFields{});
}

TEST_F(ServerRequestAnswers, AQuestionFromAnExchangeThatOffersNoHoldIsStillAnswered)
{
    MCPServerRequest question{JSONValue(12), QStringLiteral("elicitation/create"), json(R"({"message": "Q"})")};
    // Called directly because handle() always passes a hold callback. Here both the hold and the
    // person are empty functions, which must be checked before a call: calling an empty
    // std::function throws.
    MCPServerRequestAnswers::handleServerRequest(m_connection.get(), std::move(question), answerHeaders, {}, {},
                                                 sender(), QStringLiteral("mcp.example.com"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent()[0].message, json(R"({"jsonrpc": "2.0", "id": 12, "result": {"action": "cancel"}})"));
}
