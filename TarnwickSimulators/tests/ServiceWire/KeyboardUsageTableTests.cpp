/*
 * Checks the lookups between evdev key codes and HID keyboard usages, first against ten pairs
 * written out by hand, then by walking the usages below 0x100 and mapping each hit back.
 */
#include "ServiceWire/KeyboardUsageTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace servicewire;

TEST(KeyboardUsageTable, KnownKeysBothWays)
{
    struct Case {
        std::uint32_t evdev;
        std::uint32_t usage;
    };
    // a, z, 1, 0, Enter, Escape, Space, left Shift, right Meta, Up
    for (const Case& key : {Case{30, 0x04}, Case{44, 0x1D}, Case{2, 0x1E}, Case{11, 0x27}, Case{28, 0x28}, Case{1, 0x29}, Case{57, 0x2C},
                            Case{42, 0xE1}, Case{126, 0xE7}, Case{103, 0x52}}) {
        EXPECT_EQ(hidKeyboardUsageOfEvdevKey(key.evdev), key.usage) << key.evdev;
        EXPECT_EQ(evdevKeyOfHIDKeyboardUsage(key.usage), key.evdev) << key.usage;
    }
    EXPECT_FALSE(hidKeyboardUsageOfEvdevKey(0));
    EXPECT_FALSE(evdevKeyOfHIDKeyboardUsage(0x03));
}

TEST(KeyboardUsageTable, EveryUsageHasOneKeyAndBack)
{
    std::set<std::uint32_t> keys;
    for (std::uint32_t usage = 0; usage < 0x100; ++usage) {
        const std::optional<std::uint32_t> evdev = evdevKeyOfHIDKeyboardUsage(usage);
        if (!evdev)
            continue;
        // The second member of insert's result is false when the key is already in the set, so two
        // usages that share one key are reported by name here.
        EXPECT_TRUE(keys.insert(*evdev).second) << "two usages for the key " << *evdev;
        EXPECT_EQ(hidKeyboardUsageOfEvdevKey(*evdev), usage);
    }
    EXPECT_EQ(keys.size(), 110u);
}
