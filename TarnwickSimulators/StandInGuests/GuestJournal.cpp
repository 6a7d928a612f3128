/*
 * Appends entries to a file as lines of JSON, opening it anew for every entry under a mutex.
 */
#include "StandInGuests/GuestJournal.h"

#include <QFile>

namespace standinguests {

GuestJournal::GuestJournal(QString path)
    : m_path(std::move(path))
{
}

void GuestJournal::append(const nlohmann::ordered_json& entry)
{
    // Invalid UTF-8 is replaced, since dump would otherwise throw.
    const QByteArray line = QByteArray::fromStdString(entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)) + '\n';
    std::scoped_lock lock(m_mutex);
    QFile file(m_path);
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(line);
}

} // namespace standinguests
