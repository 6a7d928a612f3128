#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace simulatordevicesets {

// The temporary and runtime folders of a device's processes (TMPDIR and
// XDG_RUNTIME_DIR, each a variable and its folder), made private beneath the
// given folder of the device when missing. What its processes make there goes
// with the device: a killed app cannot remove it itself, and nothing of a
// device outlives it in the host's folders.
std::vector<std::pair<QString, QString>> scratchFoldersBeneath(const QString& deviceFolder);

} // namespace simulatordevicesets
