/*
 * Words byte counts and numbers the lines of a text. Both work on their argument alone.
 */
#include "Projects/ContextTextFormatting.h"

#include <QStringList>
#include <cmath>

namespace duzudevi {

namespace {

constexpr qint64 kilobyte = 1024;
constexpr qint64 megabyte = 1024 * 1024;

} // namespace

QString formatByteCount(qint64 byteCount)
{
    if (byteCount == 1)
        return QStringLiteral("1 byte");
    if (byteCount < kilobyte)
        return QStringLiteral("%1 bytes").arg(byteCount);
    if (byteCount < megabyte)
        return QStringLiteral("%1 KB").arg(std::llround(double(byteCount) / kilobyte));
    // The unit is chosen before rounding, so 1048575 bytes, just under the limit, still reads
    // "1024 KB".
    return QString::asprintf("%.1f MB", double(byteCount) / megabyte);
}

QString numberedLines(const QString& text)
{
    const QStringList lines = text.split(u'\n');
    QStringList numbered;
    numbered.reserve(lines.size());
    // The line is filled in last, so a "%1" inside it is not taken for a placeholder.
    for (qsizetype index = 0; index < lines.size(); ++index)
        numbered.append(QStringLiteral("%1: %2").arg(index + 1).arg(lines[index]));
    return numbered.join(u'\n');
}

} // namespace duzudevi
