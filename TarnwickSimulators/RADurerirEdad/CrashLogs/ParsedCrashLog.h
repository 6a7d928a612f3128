#pragma once

#include <QDateTime>
#include <QString>

namespace radureriredad {

// What a parser found in a report, before it is checked.
struct ParsedCrashLog {
    QString executablePath;
    QString identifier;
    QString processName;
    QString parentProcessName;
    qint32 processIdentifier = -1;
    qint32 parentProcessIdentifier = -1;
    QDateTime date = QDateTime::currentDateTime();
    QString exceptionDescription;
    QString crashedThreadDescription;
    QString coalitionName;
};

// The newer form ("ips"): a header object and a body object. Throws
// duzudevi::JsonDecodeError when they cannot be read.
ParsedCrashLog parseJsonCrashLog(const QString& text);
// The older plain-text form ("crash"): keys on the first 20 lines. Never fails.
ParsedCrashLog parsePlainTextCrashLog(const QString& text);

} // namespace radureriredad
