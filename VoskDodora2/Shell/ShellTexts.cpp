/*
 * Turns run times, signal numbers and raw output into the wording of tool answers; the functions
 * are independent and keep no state.
 */
#include "Shell/ShellTexts.h"

#include <cmath>
#include <signal.h>

namespace vosk::ShellSessions {

QString durationText(double seconds)
{
    // Rounding comes before the split into minutes, so 59.6 becomes 60 and reads "1 min", not "60
    // s"; 61.2 reads "1 min 1 s".
    const double rounded = std::round(seconds);
    // Negative times and those under half a second read "0 s".
    const qint64 whole = rounded < 1 ? 0 : static_cast<qint64>(rounded);
    if (whole < 60)
        return QString::number(whole) + QStringLiteral(" s");
    const qint64 minutes = whole / 60;
    const qint64 rest = whole % 60;
    if (rest == 0)
        return QString::number(minutes) + QStringLiteral(" min");
    return QString::number(minutes) + QStringLiteral(" min ") + QString::number(rest) + QStringLiteral(" s");
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGABRT:
        return QStringLiteral("SIGABRT");
    case SIGKILL:
        return QStringLiteral("SIGKILL");
    case SIGBUS:
        return QStringLiteral("SIGBUS");
    case SIGSEGV:
        return QStringLiteral("SIGSEGV");
    case SIGPIPE:
        return QStringLiteral("SIGPIPE");
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    default:
        return QStringLiteral("signal ") + QString::number(signal);
    }
}

QString trimmingTrailingLineBreaks(QString text)
{
    // Takes off LF and CR in any mix, while trailing spaces stay.
    while (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

} // namespace vosk::ShellSessions
