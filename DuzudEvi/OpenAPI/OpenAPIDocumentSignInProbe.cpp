#include "OpenAPI/OpenAPIDocument.h"

#include "Foundation/HttpClient.h"
#include "Foundation/HttpRequest.h"
#include "MCP/MCPHTTPRequest.h"

namespace duzudevi {

namespace {

// The probe waits as an MCP session does, and follows no redirect to another origin.
const MCPTimeouts probeTimeouts{.firstByte = 60, .idle = 300};

// The head of the answer, once the whole answer has been read; its body is dropped.
QCoro::Task<std::optional<MCPHTTPEvent>> answerHead(MCPHTTPEvents events)
{
    std::optional<MCPHTTPEvent> head;
    for (;;) {
        std::optional<MCPHTTPEvent> event = co_await events.next();
        if (!event)
            break;
        if (event->kind == MCPHTTPEvent::Kind::response)
            head = std::move(event);
    }
    co_return head;
}

} // namespace

QCoro::Task<OpenAPIDocument::SignInProbe> OpenAPIDocument::signInChallenge(QUrl address, HttpClient* session,
                                                                          CancellationToken cancellation)
{
    HttpRequest request;
    request.url = std::move(address);
    std::optional<MCPHTTPEvent> head;
    try {
        MCPHTTPRequest running = MCPHTTPRequest::start(std::move(request), *session, probeTimeouts, MCPRedirects::sameOrigin);
        const CancellationRegistration cancelling(cancellation, running.cancel);
        head = co_await answerHead(running.events);
    } catch (...) {
        // Whatever stops the probe (the network, a time limit, cancelling) reads as no demand to sign in.
        co_return SignInProbe{};
    }
    if (cancellation.isCancelled() || !head || head->status != 401)
        co_return SignInProbe{};
    const auto header = head->headers.find(QStringLiteral("www-authenticate"));
    SignInProbe probe;
    probe.answered401 = true;
    probe.challenge = MCPAuthChallenge::init(header == head->headers.end() ? std::nullopt
                                                                            : std::optional<QString>(header->second));
    co_return probe;
}

} // namespace duzudevi
