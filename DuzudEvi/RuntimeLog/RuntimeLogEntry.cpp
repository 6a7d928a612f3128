#include "RuntimeLog/RuntimeLogEntry.h"

namespace duzudevi {

namespace {

// "scheme://host:port/path?query" shows as "host:port/path": the scheme tells
// the reader nothing and costs room on every line, and a query or fragment
// may carry what the page was given (a token, a search), which the model and
// the logs must not read.
QString sourceAsShown(const QString& source)
{
    const QString withoutQuery = source.section(u'?', 0, 0).section(u'#', 0, 0);
    return withoutQuery.split(QStringLiteral("://")).constLast();
}

} // namespace

QString RuntimeLogEntry::formattedLine() const
{
    QString label = isUncaught ? QStringLiteral("UNCAUGHT") : enumToString(level).toUpper();
    if (source && !source->isEmpty()) {
        label += u' ' + sourceAsShown(*source);
        if (line)
            label += u':' + QString::number(*line);
    }
    return u'[' + label + QStringLiteral("] ") + message;
}

} // namespace duzudevi
