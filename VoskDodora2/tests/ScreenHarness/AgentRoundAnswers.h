#pragma once

#include "FakeModelServer.h"
#include "ScreenHarness/HeldModelAnswer.h"

#include "ChatGPTAuth/AIProviderSettings.h"

#include <QString>

#include <deque>
#include <memory>

namespace vosk::screens {

// The model's side of a chat the application runs against the fake model
// server: the agent's rounds take the answers scripted here, in order; the
// app's one-shot asks beside them (a new chat's title) get a short answer of
// their own, so that neither takes the other's. A round with nothing left to
// take fails with a status the app reports.
class AgentRoundAnswers {
public:
    // The agent's rounds offer the model its tools; the one-shot asks do not.
    static bool isAgentRound(const testsupport::HttpRequest& request) { return request.body.contains("\"tools\""); }
    // Of requests to the model, the agent's rounds, in order.
    static QList<testsupport::HttpRequest> agentRounds(QList<testsupport::HttpRequest> requests)
    {
        requests.removeIf([](const testsupport::HttpRequest& request) { return !isAgentRound(request); });
        return requests;
    }
    // Model text that ends the agent's turn with this answer.
    static QString finalAnswer(const QString& text) { return QStringLiteral("<quiverbox_final>%1</quiverbox_final>").arg(text); }

    // Answers every request of the wire format that reaches the server from now on.
    void answerOn(testsupport::FakeModelServer& server, duzudevi::AIProviderRequestFormat format,
                  const QString& oneShotAnswer = QStringLiteral("Pears")) const
    {
        server.setStandingAnswer(
            testsupport::FakeModelServer::route(format),
            testsupport::ScriptedAnswer::computed([answers = m_answers, format, oneShotAnswer](
                                                      const testsupport::HttpRequest& request, std::shared_ptr<testsupport::HttpResponder> responder) {
                if (!isAgentRound(request)) {
                    events(format, oneShotAnswer).play(request, responder);
                    return;
                }
                if (answers->empty()) {
                    responder->respond(599, "no scripted answer for the agent's round");
                    return;
                }
                const testsupport::ScriptedAnswer answer = answers->front();
                answers->pop_front();
                answer.play(request, responder);
            }));
    }

    void push(testsupport::ScriptedAnswer answer) { m_answers->push_back(std::move(answer)); }
    // A round that streams the model's text as its whole answer.
    void pushText(duzudevi::AIProviderRequestFormat format, const QString& text) { push(events(format, text)); }
    // A round that calls one tool with the arguments (a JSON object).
    void pushToolCall(duzudevi::AIProviderRequestFormat format, const QString& toolName, const QByteArray& arguments)
    {
        push(testsupport::ScriptedAnswer::whole(
            200,
            testsupport::FakeModelServer::eventStreamBody(testsupport::FakeModelServer::toolCallAnswerEvents(
                format, QStringLiteral("call_") + toolName, toolName, arguments)),
            testsupport::ScriptedAnswer::eventStreamHeaders()));
    }
    // A round whose answer waits for the test, held open.
    std::shared_ptr<HeldModelAnswer> pushHeld()
    {
        auto held = std::make_shared<HeldModelAnswer>();
        push(HeldModelAnswer::holding(held));
        return held;
    }
    bool allTaken() const { return m_answers->empty(); }

private:
    static testsupport::ScriptedAnswer events(duzudevi::AIProviderRequestFormat format, const QString& text)
    {
        return testsupport::ScriptedAnswer::whole(
            200, testsupport::FakeModelServer::eventStreamBody(testsupport::FakeModelServer::textAnswerEvents(format, text)),
            testsupport::ScriptedAnswer::eventStreamHeaders());
    }

    std::shared_ptr<std::deque<testsupport::ScriptedAnswer>> m_answers = std::make_shared<std::deque<testsupport::ScriptedAnswer>>();
};

} // namespace vosk::screens
