/*
 * Converts URLs from and to their JSON text.
 */
#include "Integrations/IntegrationUrl.h"

#include "Json/JsonReader.h"

namespace duzudevi::IntegrationUrl {

QUrl decode(const JsonValueReader& value)
{
    const QUrl url(value.asString(), QUrl::StrictMode);
    // StrictMode does not repair bad text; "example.com/x" is valid but has no scheme, so it fails
    // as relative.
    if (!url.isValid() || url.isRelative())
        value.fail(QStringLiteral("expected an absolute URL"));
    return url;
}

Json encode(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace duzudevi::IntegrationUrl
