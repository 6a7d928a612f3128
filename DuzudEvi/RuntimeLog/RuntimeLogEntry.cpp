#include "RuntimeLog/RuntimeLogEntry.h"

namespace duzudevi {

namespace {

// "scheme://host:port/path" shows as "host:port/path": the scheme tells the
// reader nothing and costs room on every line.
QString sourceWithoutScheme(const QString& source)
{
    return source.split(QStringLiteral("://")).constLast();
}

} // namespace

QString RuntimeLogEntry::formattedLine() const
{
    QString label = isUncaught ? QStringLiteral("UNCAUGHT") : enumToString(level).toUpper();
    if (source && !source->isEmpty()) {
        label += u' ' + sourceWithoutScheme(*source);
        if (line)
            label += u':' + QString::number(*line);
    }
    return u'[' + label + QStringLiteral("] ") + message;
}

} // namespace duzudevi
