#pragma once

#include "Foundation/WebAddressPolicy.h"

#include <QCoroTask>
#include <QHostAddress>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

namespace vosk {

// What looking up a host name came to.
struct HostLookupAnswer {
    std::optional<QList<QHostAddress>> addresses; // none when the name was not found
    bool timedOut = false;
};

// Asks the resolver for the host's addresses, waiting at most `wait`: a
// resolver that never answers holds up no one past it. The awaiting
// thread must run an event loop.
QCoro::Task<HostLookupAnswer> lookUpWithin(duzudevi::WebAddressPolicy::Resolver resolve, QString host,
                                           std::chrono::milliseconds wait);

} // namespace vosk
