/*
 * Header lookup is a linear scan that stops at the first match; an empty value still counts as
 * present.
 */
#include "ProviderTransport/ProviderHttpResponse.h"

namespace duzudevi {

std::optional<QByteArray> ProviderHttpResponse::header(const QByteArray& name) const
{
    for (const auto& [headerName, value] : headers) {
        if (headerName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

} // namespace duzudevi
