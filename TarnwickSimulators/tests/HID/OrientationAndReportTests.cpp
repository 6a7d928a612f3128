/*
 * Pins the exact bytes, words and numbers that a device orientation turns into, and the values
 * refused on the way. One orientation takes several forms here: a fixed workspace message, a
 * vendor HID report holding a serialized dictionary, a picker word, and a port number that depends
 * on the convention. The expectations are literals, not results computed by the code under test,
 * so a change in layout or numbering shows up as a failure. The tests share no state and can run
 * in any order.
 */
#include "RIDuzudidodUravavi/DeviceControl/SimulatorCoreDeviceError.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorDeviceOrientation.h"
#include "RIDuzudidodUravavi/HID/Orientation/SimulatorOrientationWrite.h"
#include "RIDuzudidodUravavi/HID/Purple/PurpleWorkspaceMessage.h"
#include "RIDuzudidodUravavi/HID/Vendor/HIDReportSerialization.h"
#include "RIDuzudidodUravavi/HID/Vendor/SimulatorVendorHIDTransport.h"

#include "RunTask.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

TEST(PurpleWorkspaceMessage, OrientationAndLockLayouts)
{
    // The slices checked below cover the message without a gap: 24 + 4 + 44 + 8 + 32 = 112 bytes.
    // Its words are little-endian, so 6c000000 at byte 4 reads as 108.
    const QByteArray landscapeLeft = PurpleWorkspaceMessage::orientation(SimulatorHIDDeviceOrientation::landscapeLeft);
    ASSERT_EQ(landscapeLeft.size(), 112);
    EXPECT_EQ(landscapeLeft.left(24).toHex(), QByteArray("130000006c000000000000000000000000000000" "7b000000"));
    EXPECT_EQ(landscapeLeft.mid(24, 4).toHex(), QByteArray("32000200"));
    EXPECT_EQ(landscapeLeft.mid(72, 8).toHex(), QByteArray("0400000004000000"));
    EXPECT_EQ(landscapeLeft.mid(28, 44), QByteArray(44, '\0'));
    EXPECT_EQ(landscapeLeft.mid(80), QByteArray(32, '\0'));

    // The lock message has another word at byte 24 and leaves the eight bytes at 72 zero, where
    // the orientation message holds two words of 4.
    const QByteArray lock = PurpleWorkspaceMessage::lockButton();
    EXPECT_EQ(lock.mid(24, 4).toHex(), QByteArray("f6030200"));
    EXPECT_EQ(lock.mid(72, 8), QByteArray(8, '\0'));

    // Addressing writes the port into bytes 8 to 11 of a separate copy, 0x1234 becoming 34 12 00
    // 00. The copy has 108 bytes, the length stated in the orientation message's second word and
    // four less than that message's 112.
    const QByteArray addressed = PurpleWorkspaceMessage::addressedTo(lock, 0x1234);
    EXPECT_EQ(addressed.size(), 108);
    EXPECT_EQ(addressed.mid(8, 4).toHex(), QByteArray("34120000"));
    EXPECT_EQ(lock.mid(8, 4), QByteArray(4, '\0')) << "the built message keeps no port";
}

TEST(HIDReportSerialization, TheOrientationPickerReportIsPinned)
{
    const IndigoVendorDefinedEvent report =
        SimulatorVendorHIDTransport::report(QStringLiteral("orientation-picker-control"), QStringLiteral("enum"), QStringLiteral("pud"));
    EXPECT_EQ(report.usagePage, 0xFF61);
    EXPECT_EQ(report.usage, 0x5B);
    EXPECT_EQ(report.version, 0u);
    // Each item starts with a little-endian word: the low 24 bits hold a length or count, the top
    // byte holds the kind, and 0x80 in that byte marks the last item of its collection. So
    // 09000008 is a symbol of 9 bytes counting its NUL, 28000009 a string of 40 bytes with no NUL,
    // and 03000089 the closing string of 3 bytes. Padding is not counted in the length.
    const QByteArray expected = QByteArray::fromHex(
        "d3000000" "04000081"                                                    // signature; a dictionary of four pairs, the only item
        "09000008" "70726f766964657200" "000000"                                   // symbol "provider" and its NUL, padded
        "28000009" "636f6d2e6170706c652e5669727475616c697a6174696f6e2e5669727475616c4d616368696e6573"
        "07000008" "736f7572636500" "00"                                         // symbol "source"
        "1a000009" "6f7269656e746174696f6e2d7069636b65722d636f6e74726f6c" "0000"
        "05000008" "7479706500" "000000"                                         // symbol "type"
        "04000009" "656e756d"
        "06000008" "76616c756500" "0000"                                         // symbol "value"
        "03000089" "707564" "00");                                               // the last value ends the dictionary
    EXPECT_EQ(report.data.toHex().toStdString(), expected.toHex().toStdString());
    // With the padding, this report comes to 152 bytes, or 38 whole words.
    EXPECT_EQ(report.data.size() % 4, 0);
    // 0x1000000 characters is one more than a 24-bit length can state, so the result is empty and
    // no shortened length is written.
    EXPECT_FALSE(serializedHIDReportDictionary({{QStringLiteral("source"), QString(0x1000000, QLatin1Char('x'))}}));
}

TEST(SimulatorDeviceOrientation, RawValuesMotionStatesAndRefusals)
{
    EXPECT_EQ(deviceOrientationFromRawValue(QStringLiteral("portraitUpsideDown")), SimulatorDeviceOrientation::portraitUpsideDown);
    // Matching is exact: neither a capital first letter nor the picker's hyphenated spelling is
    // accepted.
    EXPECT_FALSE(deviceOrientationFromRawValue(QStringLiteral("Portrait")));
    EXPECT_FALSE(deviceOrientationFromRawValue(QStringLiteral("landscape-left")));
    EXPECT_EQ(deviceOrientationOfMotionState(0), SimulatorDeviceOrientation::unknown);
    EXPECT_EQ(deviceOrientationOfMotionState(6), SimulatorDeviceOrientation::faceDown);
    // 0 and 6 are accepted above, so 7 and -1 are the nearest numbers outside.
    for (std::int64_t number : {7, -1}) {
        try {
            deviceOrientationOfMotionState(number);
            ADD_FAILURE() << number;
        } catch (const SimulatorCoreDeviceError& error) {
            EXPECT_EQ(error.errorDescription(), QStringLiteral("Simulator CoreDevice service unavailable: Unrecognized device orientation: %1").arg(number));
        }
    }
    try {
        // The first argument is null, so the refusal has to come before anything needs it.
        testsupport::runTask(writeOrientation(nullptr, SimulatorDeviceOrientation::faceUp, duzudevi::CancellationToken()));
        ADD_FAILURE() << "faceUp was written";
    } catch (const SimulatorOrientationError& error) {
        EXPECT_EQ(error.orientation(), SimulatorDeviceOrientation::faceUp);
        EXPECT_EQ(error.message(),
                  QStringLiteral("Device orientation faceUp cannot be set; choose portrait, portraitUpsideDown, landscapeLeft or landscapeRight"));
    }
}

TEST(SimulatorDeviceOrientation, PickerWordsAndPortNumbersPerConvention)
{
    // The two conventions agree on the portrait pair and swap the landscape pair: landscapeRight
    // is 4 as a device orientation and 3 as an interface orientation. A check with portrait alone
    // would not notice the conventions being mixed up.
    struct Case {
        SimulatorHIDDeviceOrientation orientation;
        const char* word;
        int underDevice;
        int underInterface;
    };
    for (const Case& sample : {Case{SimulatorHIDDeviceOrientation::portrait, "portrait", 1, 1},
                               Case{SimulatorHIDDeviceOrientation::portraitUpsideDown, "pud", 2, 2},
                               Case{SimulatorHIDDeviceOrientation::landscapeRight, "landscape-right", 4, 3},
                               Case{SimulatorHIDDeviceOrientation::landscapeLeft, "landscape-left", 3, 4}}) {
        EXPECT_EQ(orientationPickerWord(sample.orientation), QString::fromLatin1(sample.word));
        EXPECT_EQ(int(workspacePortOrientation(sample.orientation, SimulatorOrientationConvention::device)), sample.underDevice) << sample.word;
        EXPECT_EQ(int(workspacePortOrientation(sample.orientation, SimulatorOrientationConvention::interface)), sample.underInterface) << sample.word;
    }
}
