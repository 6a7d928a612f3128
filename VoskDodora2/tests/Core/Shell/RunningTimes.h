#pragma once

#include <QRegularExpression>
#include <QString>

namespace shelltests {

// The text with each running time it names ("Ran for 3 s.", "ended within
// 0 s.", "After 15 s it runs") written as "<time>": how long a command takes depends on how loaded
// the machine is, and tests do not measure speed.
inline QString withoutRunningTimes(QString text)
{
    static const QRegularExpression runningTime(QStringLiteral("(Ran for|ended within|After) (\\d+ min )?\\d+ (s|min)(?=[. ])"));
    return text.replace(runningTime, QStringLiteral("\\1 <time>"));
}

} // namespace shelltests
