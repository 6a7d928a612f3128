#pragma once

#include "RADurerirEdad/Subprocess/Subprocess.h"

#include <optional>

namespace radureriredad {

// One process as the kernel recorded it at exec time. The environment may
// hold other programs' secrets: it is never logged or put into a message.
struct RunningProcessInfo {
    qint32 processIdentifier = 0;
    QString launchPath;
    QStringList arguments;
    EnvironmentMap environment;

    QString processName() const;
    // "Process <name> | PID <pid>": name and pid only.
    QString description() const;

    bool operator==(const RunningProcessInfo&) const = default;
};

// Reads the kernel's argument area of a process (argc, the executable path,
// padding NULs, the arguments, then the environment); none when it is too
// short or argc is below 1. Environment entries split at their first "=";
// one without "=" ends the environment.
std::optional<RunningProcessInfo> parseArgumentArea(qint32 processIdentifier, const QByteArray& area);

} // namespace radureriredad
