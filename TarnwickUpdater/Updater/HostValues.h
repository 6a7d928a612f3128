#pragma once

#include <QObject>

namespace tarnwick::updater::HostValues {

// The host's Boolean property; false when there is no host, no such
// property or a value that is not a Boolean. Read afresh at every call.
bool readBoolean(const QObject* host, const char* key);

} // namespace tarnwick::updater::HostValues
