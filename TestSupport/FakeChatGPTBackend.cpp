/*
 * Serves the plan-usage route from a queue of scripted answers, falling back to the standing body
 * when the queue is empty. Stalls and holds are entries in that same queue, so they take effect in
 * the order they were added among ordinary answers. A held request parks its responder until
 * answerHeldUsageRequest() is called.
 */
#include "FakeChatGPTBackend.h"

#include <utility>

namespace testsupport {

// The shape the backend answers with, unknown keys included.
const QByteArray FakeChatGPTBackend::standingUsageBody = R"({
  "plan_type": "plus",
  "rate_limit": {
    "allowed": true,
    "limit_reached": false,
    "primary_window": {"used_percent": 12.5, "limit_window_seconds": 18000, "reset_after_seconds": 600, "reset_at": 1767225600},
    "secondary_window": {"used_percent": 40, "limit_window_seconds": 604800, "reset_after_seconds": 86400, "reset_at": 1767830400}
  },
  "credits": null
})";

FakeChatGPTBackend::FakeChatGPTBackend(QObject* parent)
    : LoopbackHttpServer(parent)
{
    route("GET", usagePath, [this](const HttpRequest& request, std::shared_ptr<HttpResponder> responder) {
        answerUsage(request, std::move(responder));
    });
}

QString FakeChatGPTBackend::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeChatGPTBackend::enqueueUsageAnswer(int status, const QByteArray& body, const HttpResponder::Headers& headers)
{
    m_usageAnswers.append({status, body, headers, false, false});
}

void FakeChatGPTBackend::stallNextUsageRequest()
{
    // Status 0 is never sent: answerUsage() looks at the stall and hold flags first.
    m_usageAnswers.append({0, {}, {}, true, false});
}

void FakeChatGPTBackend::holdNextUsageRequest()
{
    m_usageAnswers.append({0, {}, {}, false, true});
}

bool FakeChatGPTBackend::answerHeldUsageRequest(int status, const QByteArray& body)
{
    if (!m_heldUsageResponder)
        return false;
    // Empties the slot as it answers, so a second call returns false instead of answering the same
    // request twice.
    std::exchange(m_heldUsageResponder, nullptr)->respondJson(status, body);
    return true;
}

void FakeChatGPTBackend::answerUsage(const HttpRequest&, std::shared_ptr<HttpResponder> responder)
{
    const UsageAnswer answer = m_usageAnswers.isEmpty() ? UsageAnswer{200, standingUsageBody, {}, false, false}
                                                        : m_usageAnswers.takeFirst();
    if (answer.stall)
        return;
    if (answer.hold) {
        // There is one slot: holding another request before this one is answered replaces its
        // responder.
        m_heldUsageResponder = std::move(responder);
        return;
    }
    responder->respondJson(answer.status, answer.body, answer.headers);
}

} // namespace testsupport
