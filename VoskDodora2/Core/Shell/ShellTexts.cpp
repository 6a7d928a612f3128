#include "Core/Shell/ShellTexts.h"

#include <csignal>
#include <cmath>

namespace vosk::ShellSessions {

QString durationText(double seconds)
{
    const double rounded = std::round(seconds);
    // Below one second, not a number, or too long to count: nothing sensible
    // to show but the bounds.
    const qint64 whole = !(rounded >= 1) ? 0 : rounded > 1e15 ? qint64(1e15) : qint64(rounded);
    if (whole < 60)
        return QStringLiteral("%1 s").arg(whole);
    const qint64 minutes = whole / 60;
    const qint64 remainder = whole % 60;
    if (remainder == 0)
        return QStringLiteral("%1 min").arg(minutes);
    return QStringLiteral("%1 min %2 s").arg(minutes).arg(remainder);
}

QString signalName(int signal)
{
    // By this system's numbers: SIGBUS is 7 here, and 10 is SIGUSR1.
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
        return QStringLiteral("signal %1").arg(signal);
    }
}

QString trimmingTrailingLineBreaks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QLatin1Char('\n') || text[end - 1] == QLatin1Char('\r')))
        --end;
    return text.left(end);
}

} // namespace vosk::ShellSessions
