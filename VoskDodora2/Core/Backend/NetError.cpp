/*
 * Maps an HTTP failure to a chain of up to three NetErrors, linked through underlying.
 */
#include "Core/Backend/NetError.h"

#include "Foundation/HttpError.h"
#include "ProviderTransport/ProviderNetworkError.h"

namespace vosk {

NetError NetError::fromHttpError(const duzudevi::HttpError& error)
{
    const duzudevi::ProviderNetworkError mapped = duzudevi::ProviderNetworkError::fromHttpError(error);
    NetError top{urlDomain, mapped.numericCode(), error.message(), {}, nullptr};
    // Without a mapped URL-loading code the top still gets a definite one, unknown.
    if (!mapped.code)
        top.code = qint64(duzudevi::URLErrorCode::unknown);
    // The chain ends here without a network-layer code, since a TLS code is attached only beneath
    // that layer.
    if (!mapped.qtNetworkError)
        return top;
    NetError qtError{networkReplyDomain, *mapped.qtNetworkError, error.message(), {}, nullptr};
    if (mapped.sslErrorCode)
        qtError.underlying = std::make_shared<const NetError>(
            NetError{sslDomain, *mapped.sslErrorCode, QStringLiteral("TLS certificate error"), {}, nullptr});
    // The links point to const objects, so the inner error must be complete, TLS cause included,
    // before it is wrapped.
    top.underlying = std::make_shared<const NetError>(std::move(qtError));
    return top;
}

} // namespace vosk
