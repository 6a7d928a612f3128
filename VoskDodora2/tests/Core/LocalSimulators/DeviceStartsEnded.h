#pragma once

#include "Core/LocalSimulators/LocalSimulators.h"

#include "RunTask.h"

#include <gtest/gtest.h>

namespace vosk::tests {

// A run that ends before its device is up leaves the device's start to go
// on alone, with the fake developer tools, which write in the test's
// folders: a test that may leave one lets it end before they go.
inline void letDeviceStartsEnd()
{
    EXPECT_TRUE(testsupport::waitUntil([] { return !LocalSimulators::shared().isStartingDevices(); }))
        << "a device start did not end";
}

} // namespace vosk::tests
