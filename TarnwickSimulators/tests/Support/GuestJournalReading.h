#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QThread>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace simtest {

// The lines of a stand-in device's guest journal that match, in order, once
// at least the wanted number is there (a hang guard only).
inline std::vector<nlohmann::ordered_json> guestJournalEntries(const QString& journalFile,
                                                               const std::function<bool(const nlohmann::ordered_json&)>& matches,
                                                               std::size_t atLeast)
{
    std::vector<nlohmann::ordered_json> entries;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        entries.clear();
        QFile file(journalFile);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                const nlohmann::ordered_json entry = nlohmann::ordered_json::parse(line.toStdString(), nullptr, false);
                if (entry.is_object() && matches(entry))
                    entries.push_back(entry);
            }
        }
        if (entries.size() >= atLeast)
            break;
        QThread::msleep(10);
    }
    return entries;
}

} // namespace simtest
