/*
 * Downloads a web API's OpenAPI document and parses it in the background. A refusal that a sign-in
 * may overcome becomes an empty result, so the caller can tell "sign in first" from a real
 * failure, which is thrown.
 */
#include "Core/Integrations/Model/WebAPIDocumentFetch.h"

#include "Foundation/BackgroundWork.h"
#include "IntegrationConnections/MCPConnections.h"
#include "IntegrationConnections/WebAPIDocumentDownload.h"
#include "Integrations/HTTPRequestError.h"

#include <functional>

namespace vosk::WebAPIDocumentFetch {

namespace {

using duzudevi::HTTPRequestError;
using duzudevi::OpenAPIDocument;

// A refusal that a sign-in may overcome.
bool documentAsksForSignIn(const HTTPRequestError& error)
{
    return error.kind() == HTTPRequestError::Kind::document && (error.status() == 401 || error.status() == 403);
}

} // namespace

QCoro::Task<std::optional<OpenAPIDocument>> fetch(QUrl documentURL, duzudevi::MCPHeaderFields headers,
                                                  bool allowsSignIn, duzudevi::HttpClient* client,
                                                  duzudevi::CancellationToken cancellation)
{
    std::optional<QByteArray> body;
    try {
        body = co_await duzudevi::WebAPIDocumentDownload::download(documentURL, std::move(headers), client,
                                                                   duzudevi::MCPConnections::timeouts, cancellation);
    } catch (const HTTPRequestError& error) {
        // When neither condition holds, the error is swallowed and body stays empty, which the
        // check below turns into nullopt.
        if (!allowsSignIn || !documentAsksForSignIn(error))
            throw;
    }
    if (!body)
        co_return std::nullopt;
    // A large document takes a while to read; the GUI thread goes on meanwhile.
    std::function<OpenAPIDocument()> read = [body = std::move(*body), documentURL] {
        // The function owns the bytes and a copy of the address, so the background thread shares
        // no data with this coroutine's frame.
        return OpenAPIDocument::read(body, documentURL, QSet<QString>{QStringLiteral("request")});
    };
    OpenAPIDocument document = co_await duzudevi::runInBackground(std::move(read));
    // The parsing is not given the token, so a cancellation that comes during it is noticed only
    // here, and the finished document is dropped.
    cancellation.throwIfCancelled();
    co_return document;
}

} // namespace vosk::WebAPIDocumentFetch
