// The web engine never runs as root, where its sandbox cannot.

#include "Core/Browser/WebEngineAvailability.h"

#include <gtest/gtest.h>

using namespace vosk;

TEST(WebEngineAvailability, RootIsRefusedWithTheReasonAndOtherUsersMayStartTheEngine)
{
    EXPECT_EQ(WebEngineAvailability::refusalFor(0),
        "The in-app browser does not run as the root user. Start Tarnwick as a regular user to use it.");
    EXPECT_FALSE(WebEngineAvailability::refusalFor(1000));
    EXPECT_FALSE(WebEngineAvailability::refusalFor(65534));
}
