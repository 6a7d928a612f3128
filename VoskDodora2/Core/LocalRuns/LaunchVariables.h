#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace vosk {

// A launch file's variables as a run gives them to its command. The agent
// writes launch files without asking, so what the dynamic loader or the C
// library acts on (LoaderVariables.h) is left out, and so is an entry whose
// name is no variable's; BROWSER the run sets itself, and PORT over the
// launch file's where it declares a port.
struct LaunchVariables {
    // What the command gets, inside the sandbox only.
    QMap<QString, QString> passed;
    // Left out, in name order.
    QStringList loaderVariables;
    QStringList notNames;

    static LaunchVariables of(const QMap<QString, QString>& written);

    // What the run's log says of what was left out, one line for each
    // reason; empty when nothing was.
    QString leftOutNote() const;

    bool operator==(const LaunchVariables&) const = default;
};

} // namespace vosk
