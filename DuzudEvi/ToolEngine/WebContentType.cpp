/*
 * Splits a Content-Type header at its semicolons into a lower-case MIME type and an optional
 * charset, leaving a field unset when its part is missing or empty.
 */
#include "ToolEngine/WebContentType.h"

#include <QStringList>

namespace duzudevi {

namespace {

QString unquotedParameter(const QString& value)
{
    // The size test keeps a lone quote, which both starts and ends the value, from being taken for
    // a pair.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

WebContentType WebContentType::of(const HttpResponse& response)
{
    WebContentType type;
    const std::optional<QByteArray> header = response.header("Content-Type");
    if (!header)
        return type;
    const QStringList parts = QString::fromLatin1(*header).split(u';');
    const QString mimeType = parts.first().trimmed().toLower();
    if (!mimeType.isEmpty())
        type.mimeType = mimeType;
    for (qsizetype index = 1; index < parts.size(); ++index) {
        const QString parameter = parts[index].trimmed();
        const qsizetype equals = parameter.indexOf(u'=');
        // The position must be above 0, so a parameter without a name is skipped. Of several
        // non-empty charsets the last one wins.
        if (equals > 0 && parameter.left(equals).trimmed().compare(QLatin1StringView("charset"), Qt::CaseInsensitive) == 0) {
            const QString charset = unquotedParameter(parameter.mid(equals + 1).trimmed());
            if (!charset.isEmpty())
                type.charset = charset;
        }
    }
    return type;
}

} // namespace duzudevi
