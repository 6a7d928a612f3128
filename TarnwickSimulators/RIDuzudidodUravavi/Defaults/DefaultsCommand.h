#pragma once

#include <QStringList>
#include <optional>
#include <set>

namespace riduzudidoduravavi {

// One run of the simulator's defaults tool: its arguments and the exit
// codes that count as success (none listed: any code).
struct DefaultsCommand {
    QStringList arguments;
    std::optional<std::set<qint32>> acceptedExitCodes;

    static DefaultsCommand read(const QString& domain, const QString& key);
    static DefaultsCommand write(const QString& domain, const QString& key, const QString& type, const QString& value);
    static DefaultsCommand import(const std::optional<QString>& domain, const QString& file);
    static DefaultsCommand remove(const QString& domain, const QString& key);

    bool accepts(qint32 exitCode) const { return !acceptedExitCodes || acceptedExitCodes->count(exitCode) > 0; }
};

} // namespace riduzudidoduravavi
