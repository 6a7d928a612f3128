/*
 * Turns timeouts given in seconds into milliseconds for timers and into English wording for the
 * messages.
 */
#include "MCP/MCPTimeouts.h"

#include <QLocale>

#include <cmath>

namespace duzudevi {

std::chrono::milliseconds MCPTimeouts::asDuration(double seconds)
{
    // Rounds to the nearest millisecond: 1.2346 seconds becomes 1235.
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

QString MCPTimeouts::durationText(double seconds)
{
    // Only whole minutes are worded as such: 120 gives "2 minutes", while 90 leaves a remainder of
    // 30 and gives "90 seconds".
    if (seconds >= 60 && std::fmod(seconds, 60) == 0) {
        const double minutes = seconds / 60;
        if (minutes == 1)
            return QStringLiteral("a minute");
        return QLocale::c().toString(minutes, 'f', 0) + QStringLiteral(" minutes");
    }
    if (seconds == 1)
        return QStringLiteral("a second");
    // Keeps fractions without padding, as in "0.5 seconds".
    return QLocale::c().toString(seconds, 'g', QLocale::FloatingPointShortest) + QStringLiteral(" seconds");
}

QString MCPTimeouts::firstByteMessage() const
{
    return QStringLiteral("The server did not start answering within %1.").arg(durationText(firstByte));
}

QString MCPTimeouts::idleMessage() const
{
    return QStringLiteral("The server sent nothing for %1.").arg(durationText(idle));
}

} // namespace duzudevi
