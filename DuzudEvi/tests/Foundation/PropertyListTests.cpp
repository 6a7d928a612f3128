/*
 * Checks reading and writing of property lists in XML and binary form, and what is refused. Values
 * made by everyKind go through a round trip, while the binary helpers assemble small lists byte by
 * byte, so that tests can hand the reader contents that no writer here would produce. Refusal
 * shows as nullopt from read and as empty bytes from xml and binary.
 */
#include "Foundation/PropertyList.h"

#include "TemporaryFolder.h"
#include "ScopedHangGuard.h"

#include <QProcess>
#include <QtEndian>

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

namespace duzudevi {
namespace {

// Builds one value with the awkward cases of each kind: text that XML must escape, a negative
// integer, bytes that start with NUL and an empty inner dictionary. The bytes need their explicit
// length, or they would end at the first NUL. The ratio 1.5 is exact in binary, so comparing for
// equality after a trip through text is sound.
PropertyList everyKind()
{
    return PropertyList(PropertyList::Dictionary{
        {"text", "a & <b>"},
        {"flag", true},
        {"count", qint64(42)},
        {"below", qint64(-3)},
        {"ratio", 1.5},
        {"bytes", QByteArray("\x00\x01\xff", 3)},
        {"when", PropertyList::Date{700000000}},
        {"list", PropertyList::Array{"one", false}},
        {"nested", PropertyList::Dictionary{{"empty", PropertyList::Dictionary{}}}},
    });
}

TEST(PropertyListTest, EveryKindComesBackFromItsXml)
{
    const PropertyList value = everyKind();
    const std::optional<PropertyList> read = PropertyList::read(value.xml());
    // Asserted, not just expected, because the next line dereferences the optional.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);
    const QByteArray xml = value.xml();
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                               "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n"));
    // Members are written in key order.
    EXPECT_LT(xml.indexOf("<key>below</key>"), xml.indexOf("<key>text</key>"));
}

TEST(PropertyListTest, TheBinaryFormIsReadToo)
{
    testsupport::TemporaryFolder folder;
    const QString xml = folder.writeFile("in.plist", everyKind().xml());
    QProcess plistutil;
    plistutil.start("plistutil", {"-i", xml, "-o", folder.filePath("out.plist"), "-f", "bin"});
    ASSERT_TRUE(plistutil.waitForFinished(testsupport::hangLimitInMilliseconds));
    if (plistutil.exitCode() != 0)
        GTEST_SKIP() << "plistutil is not installed";
    const QByteArray binary = folder.readFile("out.plist");
    // Without this check the test could pass on XML, which read accepts as well.
    EXPECT_TRUE(binary.startsWith("bplist00"));
    EXPECT_EQ(PropertyList::read(binary), everyKind());
}

TEST(PropertyListTest, AnythingElseIsNoPropertyList)
{
    // The third text is XML that leaves its dictionary open and its key without a value; the last
    // is JSON.
    for (const char* bytes : {"", "not a plist", "<plist version=\"1.0\"><dict><key>a</key></plist>", "{\"a\": 1}"})
        EXPECT_EQ(PropertyList::read(bytes), std::nullopt) << bytes;
}

// A binary property list of the objects (the first at the top), with
// offsets and references of one byte.
QByteArray binaryListOf(const std::vector<QByteArray>& objects)
{
    // The layout is header, objects, offset table, trailer. Offsets, object count and table
    // position are each stored in a single byte, so the list must stay small: the table has to
    // start below 256.
    QByteArray bytes("bplist00");
    QByteArray offsets;
    for (const QByteArray& object : objects) {
        // The offset is taken before the object is appended, so it points at the object's first
        // byte. The first object gets 8, right after the header.
        offsets.append(char(bytes.size()));
        bytes.append(object);
    }
    const qsizetype tableOffset = bytes.size();
    bytes.append(offsets);
    // Multi-byte trailer fields are big-endian, so setting the last byte of a zeroed field is
    // enough for small numbers. The index of the top object stays 0, which makes the first object
    // the top one.
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = char(objects.size());
    trailer[31] = char(tableOffset);
    return bytes + trailer;
}

// A dictionary of one key and one value, objects 1 and 2.
QByteArray binaryDictionaryOf(const QByteArray& key, const QByteArray& value)
{
    return binaryListOf({QByteArray::fromHex("d10102"), key, value});
}

// Encodes a date object: a marker byte, then the eight bytes of the double in big-endian order.
// The double is copied into an integer first because the byte swap works on its bits; a cast would
// convert the number instead.
QByteArray binaryDate(double seconds)
{
    QByteArray object(9, '\0');
    object[0] = '\x33';
    quint64 bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    qToBigEndian(bits, object.data() + 1);
    return object;
}

TEST(PropertyListTest, AStringOrKeyHoldingUPlus0000IsRefusedBeforeTheSystemLibrarySeesIt)
{
    const QByteArray asciiA = QByteArray::fromHex("5161");
    const QByteArray xmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key><string>";
    // The refused cases stand beside close neighbours that must be read, so a check that is too
    // broad fails too. In U+0100 one byte is zero but the character is not, so UTF-16 has to be
    // judged by whole units. Both long ASCII strings hold 16 characters; in the refused one, 15
    // letters and a NUL make up that length.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {
        // The library stopped the whole process on this one.
        {"a UTF-16 string holding U+0000",
         QByteArray::fromBase64("YnBsaXN0MDDRAQJRYWMA6QAAAHkICw0AAAAAAAABAQAAAAAAAAADAAAAAAAAAAAAAAAAAAAAFA=="), false},
        {"a UTF-16 key holding U+0000", binaryDictionaryOf(QByteArray::fromHex("6200610000"), asciiA), false},
        {"an ASCII string holding NUL", binaryDictionaryOf(asciiA, QByteArray::fromHex("53610062")), false},
        {"a long ASCII string holding NUL", binaryDictionaryOf(asciiA, QByteArray::fromHex("5f1010") + QByteArray(15, 'x') + '\0'), false},
        {"a string whose length runs past the objects", binaryDictionaryOf(asciiA, QByteArray::fromHex("5f10ff") + "xy"), false},
        {"a length that is no integer", binaryDictionaryOf(asciiA, QByteArray::fromHex("5f2010") + "xy"), false},
        {"XML holding a NUL byte", xmlHead + QByteArray("x\0y", 3) + "</string></dict></plist>", false},
        {"XML holding a NUL byte in CDATA", xmlHead + QByteArray("<![CDATA[x\0y]]>", 16) + "</string></dict></plist>", false},
        {"a UTF-16 string without U+0000", binaryDictionaryOf(asciiA, QByteArray::fromHex("6200e90079")), true},
        {"U+0100 in UTF-16, a zero byte but no U+0000", binaryDictionaryOf(asciiA, QByteArray::fromHex("610100")), true},
        {"a long ASCII string", binaryDictionaryOf(asciiA, QByteArray::fromHex("5f1010") + QByteArray(16, 'x')), true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(PropertyList::read(each.bytes).has_value(), each.read);
    }
    // Being accepted is not enough: the text must also come through unchanged.
    EXPECT_EQ(PropertyList::read(binaryDictionaryOf(asciiA, QByteArray::fromHex("6200e90079")))->textMember("a"), QStringLiteral("\u00e9y"));
}

TEST(PropertyListTest, DatesFarFrom2001ComeBackExactlyAndImpossibleOnesAreRefused)
{
    const QByteArray asciiA = QByteArray::fromHex("5161");
    // Past 32-bit seconds on either side, and fractions of them.
    for (const double seconds : {-1.5, 0.25, 3000000000.0, -3000000000.0, 1e10 + 0.5, -6e10, 2.5e11}) {
        SCOPED_TRACE(seconds);
        const std::optional<PropertyList> read = PropertyList::read(binaryDictionaryOf(asciiA, binaryDate(seconds)));
        ASSERT_TRUE(read);
        const PropertyList* date = read->member("a");
        // Checks the member and its kind before the next line dereferences both.
        ASSERT_TRUE(date && date->date());
        EXPECT_EQ(date->date()->seconds, seconds);
        EXPECT_EQ(PropertyList::read(read->binary()), read) << "the binary form keeps it exactly";
        // XML dates carry no fraction, so the value is floored first. For -1.5 this gives -2,
        // where cutting off the fraction would give -1.
        const double whole = std::floor(seconds);
        const PropertyList wholeSeconds(PropertyList::Dictionary{{"a", PropertyList::Date{whole}}});
        EXPECT_EQ(PropertyList::read(wholeSeconds.xml()), wholeSeconds) << "the XML form keeps whole seconds";
    }
    for (const double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e13}) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(PropertyList::read(binaryDictionaryOf(asciiA, binaryDate(seconds))), std::nullopt);
        // The same dates are refused on the way out. isWritable tells in advance, and both writers
        // give empty bytes instead of a list with a wrong date.
        const PropertyList impossible(PropertyList::Dictionary{{"a", PropertyList::Date{seconds}}});
        EXPECT_FALSE(impossible.isWritable());
        EXPECT_TRUE(impossible.xml().isEmpty());
        EXPECT_TRUE(impossible.binary().isEmpty());
    }
}

TEST(PropertyListTest, NestingPastItsBoundIsRefused)
{
    // Wraps the given number of arrays in each other. The plist element does not count towards the
    // bound, so 256 arrays are the deepest that is read.
    const auto nested = [](int levels) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels)
            + QByteArray("</array>").repeated(levels) + "</plist>";
    };
    EXPECT_TRUE(PropertyList::read(nested(256)));
    EXPECT_EQ(PropertyList::read(nested(257)), std::nullopt);
}

} // namespace
} // namespace duzudevi
