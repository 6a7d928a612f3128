/*
 * Checks the step from X11 key codes to HID keyboard usages, and which of those usages count as
 * modifiers.
 */
#include "Core/LocalSimulators/KeyboardUsages.h"

#include <gtest/gtest.h>

namespace vosk::keyboard_usages_tests {
namespace {

TEST(KeyboardUsagesTest, AnX11KeyCodeIsTheKernelsKeyPlusEightAndReadsAsItsHIDUsage)
{
    struct Case {
        const char* key;
        quint32 x11KeyCode;
        std::optional<quint32> usage;
    };
    // Each code is written as kernel key + 8, so "a" is 30 + 8 = 38 and reads as usage 4. Code 3
    // lies below the offset and must give nothing rather than wrap round in the unsigned
    // subtraction.
    const Case cases[] = {
        {"a", 30 + 8, 4},
        {"z", 44 + 8, 29},
        {"1", 2 + 8, 30},
        {"return", 28 + 8, 40},
        {"escape", 1 + 8, 41},
        {"space", 57 + 8, 44},
        {"right arrow", 106 + 8, 79},
        {"left shift", 42 + 8, 225},
        {"right shift", 54 + 8, 229},
        {"left control", 29 + 8, 224},
        {"below the offset", 3, std::nullopt},
        {"a key no keyboard usage names", 240 + 8, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(KeyboardUsages::ofNativeScanCode(test.x11KeyCode), test.usage) << test.key;
}

TEST(KeyboardUsagesTest, OnlyTheEightUsagesFromE0ToE7AreModifiers)
{
    // 0xDF and 0xE8 are the neighbours just outside the range, so an off-by-one at either end
    // shows.
    EXPECT_FALSE(KeyboardUsages::isModifier(0xDF));
    EXPECT_TRUE(KeyboardUsages::isModifier(KeyboardUsages::leftControl));
    EXPECT_TRUE(KeyboardUsages::isModifier(KeyboardUsages::leftShift));
    EXPECT_TRUE(KeyboardUsages::isModifier(0xE7));
    EXPECT_FALSE(KeyboardUsages::isModifier(0xE8));
    EXPECT_FALSE(KeyboardUsages::isModifier(4));
}

} // namespace
} // namespace vosk::keyboard_usages_tests
