/*
 * Checks the byte layout of an XPC frame and the limits that the reader and the writer both hold
 * to. One test compares encoded bytes with a hand-written frame, and another sends a frame through
 * encode and decode with a live pipe descriptor inside it. The refusal tests build malformed bytes
 * from small helpers and compare the reason text, so the wording of a reason is part of what is
 * tested. Encode and decode both return a variant that holds either the result or a Refusal, and
 * the helpers unwrap it.
 */
#include "RIDuzudidodUravavi/XPC/XPCWireFormat.h"

#include "Support/XPCPeerSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace riduzudidoduravavi;

namespace {

// Encodes a frame that is expected to be accepted. On a refusal the reason is logged first,
// because the std::get that follows then throws std::bad_variant_access, which would not say why.
XPCWireFormat::EncodedFrame encoded(const XPCWireFrame& frame)
{
    auto result = XPCWireFormat::encode(frame);
    if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&result))
        ADD_FAILURE() << refusal->reason.toStdString();
    return std::get<XPCWireFormat::EncodedFrame>(result);
}

// Returns the reason decode gives, or a null string when the frame is accepted. An accepted frame
// therefore fails a comparison with an expected reason instead of passing unnoticed. With the
// default argument the datagram carries no descriptors.
QString refusalOf(const QByteArray& bytes, const std::vector<int>& descriptors = {})
{
    auto result = XPCWireFormat::decode(bytes, descriptors);
    if (const auto* refusal = std::get_if<XPCWireFormat::Refusal>(&result))
        return refusal->reason;
    return QString();
}

// Builds the 17 bytes ahead of the body: one for the kind, eight for a zero serial and eight for
// the serial being answered. Just the low byte of inReplyTo is stored, so pass values up to 255.
QByteArray header(quint8 kind = 1, quint64 inReplyTo = 0)
{
    QByteArray bytes(1, char(kind));
    bytes.append(QByteArray(8, '\0'));
    QByteArray answered(8, '\0');
    answered[0] = char(inReplyTo);
    return bytes + answered;
}

// Starts a dictionary: tag 9 and a four-byte entry count, with the entries left to the caller. The
// count is copied in host byte order, which matches the wire on a little-endian machine.
QByteArray dictionaryOf(quint32 count)
{
    return QByteArray(1, char(9)) + QByteArray(reinterpret_cast<const char*>(&count), 4);
}

} // namespace

TEST(XPCWireFormat, AFrameIsATagAndLittleEndianPayloads)
{
    XPCWireFrame frame;
    frame.kind = XPCWireFrame::Kind::messageExpectingReply;
    frame.serial = 0x0102;
    frame.body = XPCObject::dictionary();
    frame.body.setValue("n", XPCObject::int64(-2));
    frame.body.setValue("s", XPCObject::string("hi"));
    // Reading along: kind 02, serial 0x0102 with its low byte first, no answered serial, then a
    // dictionary (09) of two entries. An entry is a key length, the key, a tag and a payload. Here
    // "n" has tag 02 and -2 as fe followed by seven ff bytes, and "s" has tag 05, length 2 and
    // "hi".
    const QByteArray expected = QByteArray::fromHex("02" "0201000000000000" "0000000000000000"
                                                    "09" "02000000"
                                                    "01000000" "6e" "02" "feffffffffffffff"
                                                    "01000000" "73" "05" "02000000" "6869");
    EXPECT_EQ(encoded(frame).bytes.toHex(), expected.toHex());
}

TEST(XPCWireFormat, EveryTravellingTypeComesBackWithDescriptorsByIndex)
{
    int pipeEnds[2];
    ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    XPCObject array = XPCObject::array();
    array.append(XPCObject::null());
    array.append(XPCObject::fileDescriptor(pipeEnds[1]));
    XPCWireFrame frame;
    frame.body = XPCObject::dictionary();
    frame.body.setValue("bool", XPCObject::boolean(true));
    // All 64 bits are set, so a trip through a signed or floating type would show up as a
    // different number.
    frame.body.setValue("uint64", XPCObject::uint64(~quint64(0)));
    frame.body.setValue("double", XPCObject::doubleValue(-0.5));
    // The explicit length keeps the leading zero byte, which a plain C string would treat as its
    // end.
    frame.body.setValue("data", XPCObject::data(QByteArray("\0\1", 2)));
    frame.body.setValue("uuid", XPCObject::uuid({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    frame.body.setValue("date", XPCObject::date(-7));
    frame.body.setValue("error", XPCObject::error(QByteArrayLiteral("why")));
    frame.body.setValue("array", array);
    const XPCWireFormat::EncodedFrame bytes = encoded(frame);
    // The descriptor is the second array element but the first descriptor of the frame, so its
    // index on the wire is 0. The assertion guards the [0] access below.
    ASSERT_EQ(bytes.descriptors.size(), 1u);
    // The receiver's copies of the descriptors, as recvmsg would give them.
    std::vector<int> received{::fcntl(bytes.descriptors[0], F_DUPFD_CLOEXEC, 0)};
    auto decoded = XPCWireFormat::decode(bytes.bytes, received);
    ASSERT_TRUE(std::holds_alternative<XPCWireFrame>(decoded));
    const XPCObject body = std::get<XPCWireFrame>(decoded).body;
    EXPECT_TRUE(body.value("bool").boolValue());
    EXPECT_EQ(body.value("uint64").uint64Value(), ~quint64(0));
    EXPECT_EQ(body.value("double").doubleValue(), -0.5);
    EXPECT_EQ(body.value("data").dataBytes(), QByteArray("\0\1", 2));
    EXPECT_EQ(body.value("uuid").uuidBytes()[15], 16);
    EXPECT_EQ(body.value("date").dateValue(), -7);
    // The text given to error() is read back under this key, as if the error were a dictionary.
    EXPECT_EQ(body.value("error").value("XPCErrorDescription").stringBytes(), QByteArray("why"));
    const XPCObject sent = body.value("array").at(1);
    ASSERT_EQ(sent.type(), XPCType::fileDescriptor);
    // The received descriptor has another number than the one sent, so comparing numbers would
    // prove nothing. Writing through it and reading from the original pipe shows that both name
    // the same pipe. The write is asserted because a read from an empty pipe could block.
    ASSERT_EQ(::write(sent.fileDescriptorValue(), "x", 1), 1);
    char byte = 0;
    EXPECT_EQ(::read(pipeEnds[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    ::close(pipeEnds[0]);
}

TEST(XPCWireFormat, OutOfBoundsOrMalformedFramesAreRefused)
{
    // The key has length 2 and is "a" followed by a zero byte; 0a is the tag of null, used as the
    // shortest valid value.
    const QByteArray nul = header() + dictionaryOf(1) + QByteArray::fromHex("02000000" "6100" "0a");
    const QByteArray twice = header() + dictionaryOf(2) + QByteArray::fromHex("01000000" "61" "0a" "01000000" "61" "0a");
    // No entries follow the count, so the count has to be refused before the entries are read.
    // Otherwise the reason would be that the message ends inside an object.
    const QByteArray tooMany = header() + dictionaryOf(65537);
    // The key claims five bytes and one is left.
    const QByteArray truncated = header() + dictionaryOf(1) + QByteArray::fromHex("05000000" "61");
    const QByteArray badBool = header() + dictionaryOf(1) + QByteArray::fromHex("01000000" "61" "01" "02");
    const QByteArray badTag = header() + dictionaryOf(1) + QByteArray::fromHex("01000000" "61" "63");
    const QByteArray trailing = header() + dictionaryOf(0) + QByteArray("!");
    const QByteArray notDictionary = header() + QByteArray::fromHex("0a");
    const QByteArray orphanReply = header(3, 0) + dictionaryOf(0);
    const QByteArray unknownKind = header(7) + dictionaryOf(0);
    // Index 0 is already out of range here, since refusalOf passes an empty descriptor list.
    const QByteArray missingDescriptor = header() + dictionaryOf(1) + QByteArray::fromHex("01000000" "61" "0c" "00000000");
    // The length 00001000 is little-endian for 0x00100000, which is 1,048,576 bytes. The payload
    // alone reaches 1 MiB, and the 32 bytes in front of it push the frame over the limit.
    const QByteArray oversized = header() + dictionaryOf(1) + QByteArray::fromHex("01000000" "61" "06" "00001000")
        + QByteArray(1024 * 1024, 'x');
    QByteArray deep = header();
    // Levels 0 to 31 hold one entry named "a" whose value is the next dictionary, and level 32 is
    // empty. That makes 33 dictionaries, one more than the limit, in a frame that is otherwise
    // well formed.
    for (int level = 0; level < 33; ++level)
        deep += dictionaryOf(level == 32 ? 0 : 1) + (level == 32 ? QByteArray() : QByteArray::fromHex("01000000" "61"));
    const std::vector<std::pair<QByteArray, QString>> cases{
        {nul, QStringLiteral("a key holds a NUL byte")},
        {twice, QStringLiteral("a key appears twice")},
        {tooMany, QStringLiteral("the message holds more than 65,536 items")},
        {truncated, QStringLiteral("the message ends inside an object")},
        {badBool, QStringLiteral("a boolean is neither 0 nor 1")},
        {badTag, QStringLiteral("an object has an unknown tag")},
        {trailing, QStringLiteral("the message has bytes after its object")},
        {notDictionary, QStringLiteral("a message must be a dictionary")},
        {orphanReply, QStringLiteral("a reply names no message")},
        {unknownKind, QStringLiteral("the message has an unknown kind")},
        {missingDescriptor, QStringLiteral("a descriptor index is past the datagram's descriptors")},
        {oversized, QStringLiteral("the message is larger than 1 MiB")},
        {deep, QStringLiteral("the message is nested deeper than 32 levels")},
        {QByteArray("\x01", 1), QStringLiteral("the message is shorter than its header")},
    };
    // The reasons differ from case to case, so a match also shows which check refused the frame.
    for (const auto& [bytes, reason] : cases)
        EXPECT_EQ(refusalOf(bytes), reason);
}

// An array of descriptor objects that all name the datagram's first descriptor.
QByteArray descriptorObjects(quint32 count)
{
    // Five bytes go to the array's tag and count, and five more to each object: tag 0c and index
    // 0.
    QByteArray array = QByteArray(1, char(8)) + QByteArray(reinterpret_cast<const char*>(&count), 4);
    for (quint32 index = 0; index < count; ++index)
        array += QByteArray::fromHex("0c" "00000000");
    return header() + dictionaryOf(1) + QByteArray::fromHex("01000000" "61") + array;
}

TEST(XPCWireFormat, TheReaderRefusesMoreThan64DescriptorObjectsAsTheWriterDoes)
{
    // Opens a new descriptor per call, so no read depends on what an earlier decode did with its
    // own. The datagram carries one descriptor however many objects refer to it, which shows that
    // the limit counts objects.
    const auto decodedWithOneDescriptor = [](quint32 objects) {
        std::vector<int> received{::open("/dev/null", O_RDONLY | O_CLOEXEC)};
        return XPCWireFormat::decode(descriptorObjects(objects), received);
    };
    const auto sixtyFour = decodedWithOneDescriptor(64);
    ASSERT_TRUE(std::holds_alternative<XPCWireFrame>(sixtyFour));
    EXPECT_EQ(std::get<XPCWireFrame>(sixtyFour).body.value("a").count(), 64u);
    // 65 is the first count over the limit. 65,536 objects take 327,680 bytes, well below 1 MiB,
    // so the size limit cannot be what refuses them.
    for (const quint32 objects : {65u, 65536u}) {
        SCOPED_TRACE(objects);
        const auto refused = decodedWithOneDescriptor(objects);
        ASSERT_TRUE(std::holds_alternative<XPCWireFormat::Refusal>(refused));
        EXPECT_EQ(std::get<XPCWireFormat::Refusal>(refused).reason, QStringLiteral("the message carries more than 64 descriptors"));
    }

    // The writer is given 65 separately opened descriptors and must refuse with the same text as
    // the reader.
    XPCWireFrame many;
    many.body = XPCObject::dictionary();
    XPCObject array = XPCObject::array();
    for (int index = 0; index < 65; ++index)
        array.append(XPCObject::fileDescriptor(::open("/dev/null", O_RDONLY | O_CLOEXEC)));
    many.body.setValue("a", array);
    const auto written = XPCWireFormat::encode(many);
    ASSERT_TRUE(std::holds_alternative<XPCWireFormat::Refusal>(written));
    EXPECT_EQ(std::get<XPCWireFormat::Refusal>(written).reason, QStringLiteral("the message carries more than 64 descriptors"));
}

TEST(XPCWireFormat, TheWriterKeepsTheSameBoundsAndRefusesLocalOnlyTypes)
{
    XPCWireFrame deep;
    // 33 levels are refused and 32 pass, the same edge that the reader's deep case tests.
    deep.body = xpctests::nestedDictionaries(33);
    EXPECT_TRUE(std::holds_alternative<XPCWireFormat::Refusal>(XPCWireFormat::encode(deep)));
    XPCWireFrame exactlyDeepEnough;
    exactlyDeepEnough.body = xpctests::nestedDictionaries(32);
    EXPECT_TRUE(std::holds_alternative<XPCWireFormat::EncodedFrame>(XPCWireFormat::encode(exactlyDeepEnough)));
    XPCWireFrame local;
    local.body = XPCObject::dictionary();
    // The endpoint is refused for its type, and the reason names that type.
    local.body.setValue("endpoint", XPCObject::endpoint(nullptr));
    const auto refused = XPCWireFormat::encode(local);
    ASSERT_TRUE(std::holds_alternative<XPCWireFormat::Refusal>(refused));
    EXPECT_EQ(std::get<XPCWireFormat::Refusal>(refused).reason, QStringLiteral("an object of type endpoint cannot travel in a message"));
}
