#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <mutex>

namespace standinguests {

// The file in which the guests note every message they receive, one JSON
// object a line, so a test reads back what the host sent.
class GuestJournal {
public:
    explicit GuestJournal(QString path);

    void append(const nlohmann::ordered_json& entry);

private:
    std::mutex m_mutex;
    const QString m_path;
};

} // namespace standinguests
