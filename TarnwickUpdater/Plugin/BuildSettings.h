#pragma once

#include "Updater/UpdaterSettings.h"

namespace tarnwick::updater {

// The settings this module was built with.
UpdaterSettings buildSettings();

} // namespace tarnwick::updater
