/*
 * Decodes a process's raw argument area into a record and gives that record a short text form. The
 * parser walks the bytes once from front to back with a single position that takeString moves
 * along, so the order of the reads is the layout itself.
 */
#include "RADurerirEdad/Process/RunningProcessInfo.h"

#include <cstring>

namespace radureriredad {

QString RunningProcessInfo::processName() const
{
    return Subprocess{launchPath, {}, {}, {}}.displayName();
}

QString RunningProcessInfo::description() const
{
    return QStringLiteral("Process ") + processName() + QStringLiteral(" | PID %1").arg(processIdentifier);
}

namespace {

// The string at the position, up to its NUL or the end; the position moves past the NUL.
QString takeString(const QByteArray& area, qsizetype& position)
{
    qsizetype end = area.indexOf('\0', position);
    if (end < 0)
        end = area.size();
    const QString text = QString::fromUtf8(area.constData() + position, end - position);
    // When no NUL follows, this lands one past the end, so callers must compare with < before
    // reading again.
    position = end + 1;
    return text;
}

} // namespace

std::optional<RunningProcessInfo> parseArgumentArea(qint32 processIdentifier, const QByteArray& area)
{
    if (area.size() < 5)
        return std::nullopt;
    qint32 argc = 0;
    // Copied because the buffer need not be aligned for a qint32.
    std::memcpy(&argc, area.constData(), sizeof argc);
    if (argc < 1)
        return std::nullopt;
    RunningProcessInfo info;
    info.processIdentifier = processIdentifier;
    qsizetype position = 4;
    info.launchPath = takeString(area, position);
    while (position < area.size() && area.at(position) == '\0')
        ++position;
    for (qint32 index = 0; index < argc && position < area.size(); ++index)
        info.arguments.append(takeString(area, position));
    while (position < area.size() && area.at(position) != '\0') {
        // Only the first "=" splits: "A=b=c" gives key "A" and value "b=c".
        const QString entry = takeString(area, position);
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0)
            break;
        info.environment[entry.left(equals)] = entry.mid(equals + 1);
    }
    return info;
}

} // namespace radureriredad
