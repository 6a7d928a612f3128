#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <nlohmann/json.hpp>

#include "RunTask.h"

#include <functional>
#include <vector>

namespace simtest {

// The lines of a stand-in device's guest journal that match, in order, once
// at least the wanted number is there or the hang limit passes.
inline std::vector<nlohmann::ordered_json> guestJournalEntries(const QString& journalFile,
                                                               const std::function<bool(const nlohmann::ordered_json&)>& matches,
                                                               std::size_t atLeast)
{
    std::vector<nlohmann::ordered_json> entries;
    testsupport::blockUntil([&] {
        entries.clear();
        QFile file(journalFile);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
                if (entry.is_object() && matches(entry))
                    entries.push_back(entry);
            }
        }
        return entries.size() >= atLeast;
    });
    return entries;
}

} // namespace simtest
