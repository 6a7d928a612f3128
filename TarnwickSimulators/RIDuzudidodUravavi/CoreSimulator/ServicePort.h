#pragma once

#include <QString>

namespace riduzudidoduravavi::coresim {

// A service's port in a device's bootstrap namespace: a connected socket the
// caller takes over, and the path it was reached at, so that a peer that goes
// away can be reached again under its name. The listener's own name cannot
// stand in for the path: one longer than a socket address holds is bound
// through the listening process's /proc/self/fd, which names nothing here.
struct ServicePort {
    int descriptor = -1;
    QString path;
};

} // namespace riduzudidoduravavi::coresim
