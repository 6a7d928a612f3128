#pragma once

#include <QProcess>

namespace standin {

// Asks a process of a device to end, then kills it when it does not.
void endDeviceProcess(QProcess* process);

} // namespace standin
