#include "MCP/MCPHTTPRequest.h"

#include "MCP/MCPHTTPStream.h"

#include <QThread>

namespace duzudevi {

namespace {

// The last holder may let go on any thread; the stream ends on its own.
void deleteOnItsThread(MCPHTTPStream* stream)
{
    if (stream->thread() == QThread::currentThread())
        delete stream;
    else
        stream->deleteLater();
}

} // namespace

MCPHTTPRequest MCPHTTPRequest::start(HttpRequest request, HttpClient& client, MCPTimeouts timeouts,
                                     MCPRedirects redirects, std::vector<QByteArray> credentialHeaders)
{
    const std::shared_ptr<MCPHTTPStream> stream(new MCPHTTPStream(redirects, timeouts, std::move(credentialHeaders)),
                                                deleteOnItsThread);
    MCPHTTPEvents events;
    stream->start(std::move(request), client, events);
    return MCPHTTPRequest{events, [stream] { stream->cancel(); }, [stream](bool hold) { stream->holdIdleLimit(hold); }};
}

} // namespace duzudevi
