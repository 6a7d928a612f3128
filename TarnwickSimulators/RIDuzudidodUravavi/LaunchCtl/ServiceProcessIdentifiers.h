#pragma once

#include <QString>
#include <map>
#include <optional>

namespace riduzudidoduravavi {

// Service name to the pid of its process; -1 for a service without one.
using ServiceProcessIdentifiers = std::map<QString, qint32>;
// Service name to the pid of its process, absent when it has none.
using ServiceListing = std::map<QString, std::optional<qint32>>;

struct ServiceNameAndProcessIdentifier {
    QString serviceName;
    qint32 processIdentifier = 0;

    bool operator==(const ServiceNameAndProcessIdentifier&) const = default;
};

} // namespace riduzudidoduravavi
