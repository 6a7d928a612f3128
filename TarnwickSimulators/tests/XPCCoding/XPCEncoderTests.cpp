/*
 * Checks how C++ values become XPC objects. The sample types write themselves through an encoder's
 * keyed or single-value container, and the tests inspect the object that XPCEncoder::encode
 * returns. Much of it concerns absence: a missing optional, a value that writes nothing, and how
 * the outcome depends on whether it sits at the top, under a key or in a sequence.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCEncoder.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

namespace {

// a: signed 5; b: an absent optional; c: the sequence 1, absent, 3.
struct Sample {
    qint64 a = 5;
    std::optional<qint64> b;
    std::vector<std::optional<quint64>> c{1, std::nullopt, 3};

    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(a, QStringLiteral("a"));
        // encodeIfPresent leaves the key out when the optional is empty. Plain encode would fail
        // instead, as AbsentOptionalAsNested shows.
        container.encodeIfPresent(b, QStringLiteral("b"));
        container.encode(c, QStringLiteral("c"));
    }
};

struct Scalars {
    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        // Widened to double, 0.1f is 0.10000000149011612 and not 0.1, which is the number the test
        // expects.
        container.encode(0.1f, QStringLiteral("float"));
        container.encode(qint8(-1), QStringLiteral("int8"));
        container.encode(quint8(255), QStringLiteral("uint8"));
        // Strings and keys are cut at the first zero character: this value arrives as "ab", and
        // the next one is stored under "key".
        container.encode(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"), QStringLiteral("text"));
        container.encode(QStringLiteral("kept"), QStringLiteral("key") + QChar(0) + QStringLiteral("tail"));
        container.encode(QByteArray("\x01\x02", 2), QStringLiteral("bytes"));
        container.encode(QByteArray(), QStringLiteral("empty"));
        container.encode(QUuid::fromString(QStringLiteral("01234567-89AB-CDEF-0123-456789ABCDEF")), QStringLiteral("uuid"));
        // Asking for the container is enough to create an empty dictionary. The flag written
        // afterwards shows that the outer container can still be used.
        container.nestedContainer(QStringLiteral("nested"));
        container.encode(true, QStringLiteral("flag"));
    }
};

// Writes nothing at all, as an encoding that forgets its container would.
struct Silent {
    void encode(XPCEncoderImpl&) const { }
};

// A key is written before the silent value, so the failure cannot come from an outer dictionary
// left empty.
struct SilentUnderKey {
    void encode(XPCEncoderImpl& encoder) const
    {
        XPCKeyedEncodingContainer container = encoder.container();
        container.encode(qint64(1), QStringLiteral("before"));
        container.encode(Silent(), QStringLiteral("silent"));
    }
};

// An empty optional passed to plain encode writes nothing, so it counts as a silent nested value.
struct AbsentOptionalAsNested {
    void encode(XPCEncoderImpl& encoder) const
    {
        encoder.container().encode(std::optional<qint64>(), QStringLiteral("missing"));
    }
};

// Records the coding path its encoder sees.
struct PathProbe {
    // Points at the caller's variable, which must outlive the encoding. Probes that share it
    // overwrite one another, so the last path remains.
    CodingPath* seen;
    void encode(XPCEncoderImpl& encoder) const
    {
        *seen = encoder.codingPath();
        // Writes a value so that the probe does not end up as a silent element.
        encoder.singleValueContainer().encode(true);
    }
};

// Asks the encoder for its container twice. Both requests must reach the same dictionary, or
// "first" would be lost.
struct TwoRequests {
    void encode(XPCEncoderImpl& encoder) const
    {
        encoder.container().encode(qint64(1), QStringLiteral("first"));
        encoder.container().encode(qint64(2), QStringLiteral("second"));
    }
};

} // namespace

TEST(XPCEncoder, WritesARecordWithoutAbsentKeysAndNullsInsideSequences)
{
    const XPCObject encoded = XPCEncoder::encode(Sample());
    ASSERT_EQ(encoded.type(), XPCType::dictionary);
    // Two keys and not three, because the absent b leaves no entry, not even a null.
    EXPECT_EQ(encoded.count(), 2u);
    EXPECT_EQ(encoded.value("a").type(), XPCType::int64);
    EXPECT_EQ(encoded.value("a").int64Value(), 5);
    EXPECT_FALSE(encoded.value("b").exists());
    const XPCObject c = encoded.value("c");
    ASSERT_EQ(c.count(), 3u);
    EXPECT_EQ(c.at(0).uint64Value(), 1u);
    EXPECT_EQ(c.at(1).type(), XPCType::null);
    EXPECT_EQ(c.at(2).uint64Value(), 3u);
}

TEST(XPCEncoder, WritesScalarsBytesAndUuidsAsTheirXPCTypes)
{
    const XPCObject encoded = XPCEncoder::encode(Scalars());
    EXPECT_EQ(encoded.value("float").doubleValue(), 0.10000000149011612);
    EXPECT_EQ(encoded.value("int8").int64Value(), -1);
    EXPECT_EQ(encoded.value("uint8").type(), XPCType::uint64);
    EXPECT_EQ(encoded.value("uint8").uint64Value(), 255u);
    EXPECT_EQ(encoded.value("text").stringBytes(), QByteArray("ab"));
    EXPECT_EQ(encoded.value("key").stringBytes(), QByteArray("kept"));
    EXPECT_EQ(encoded.value("bytes").type(), XPCType::data);
    EXPECT_EQ(encoded.value("bytes").dataBytes(), QByteArray("\x01\x02", 2));
    // Empty bytes stay a data object of length zero and do not turn into a null or a missing key.
    EXPECT_EQ(encoded.value("empty").type(), XPCType::data);
    EXPECT_TRUE(encoded.value("empty").dataBytes().isEmpty());
    const XPCUuidBytes uuid = encoded.value("uuid").uuidBytes();
    // The bytes follow the order of the UUID's text, from 01 to EF.
    EXPECT_EQ(uuid[0], 0x01);
    EXPECT_EQ(uuid[15], 0xEF);
    EXPECT_EQ(encoded.value("nested").type(), XPCType::dictionary);
    EXPECT_EQ(encoded.value("nested").count(), 0u);
    EXPECT_TRUE(encoded.value("flag").boolValue());
}

TEST(XPCEncoder, AValueThatWritesNothingFailsAtTheTopAndUnderAKeyButNotInASequence)
{
    try {
        XPCEncoder::encode(Silent());
        FAIL() << "a silent value encoded";
    } catch (const XPCEncodingError& error) {
        EXPECT_EQ(error.context().debugDescription, QStringLiteral("Value did not encode any XPC object"));
        EXPECT_TRUE(error.context().codingPath.isEmpty());
    }
    // Both cases fail with the nested wording and a path of one key, unlike the top level, where
    // the path is empty.
    for (const auto& encode : std::vector<std::function<void()>>{[] { XPCEncoder::encode(SilentUnderKey()); },
                                                                  [] { XPCEncoder::encode(AbsentOptionalAsNested()); }}) {
        try {
            encode();
            FAIL() << "a silent nested value encoded";
        } catch (const XPCEncodingError& error) {
            EXPECT_EQ(error.context().debugDescription, QStringLiteral("Nested value did not encode any XPC object"));
            ASSERT_EQ(error.context().codingPath.size(), 1);
        }
    }
    // In a sequence a silent element becomes null, which keeps the count and the positions of the
    // others.
    const XPCObject sequence = XPCEncoder::encode(std::vector<Silent>(2));
    ASSERT_EQ(sequence.count(), 2u);
    EXPECT_EQ(sequence.at(1).type(), XPCType::null);
}

TEST(XPCEncoder, SequenceElementsSeeTheirIndexKeyAndOneEncoderKeepsOneDictionary)
{
    CodingPath seen;
    // The three probes share one variable, so what remains is the path of the last element, index
    // 2.
    XPCEncoder::encode(std::vector<PathProbe>(3, PathProbe{&seen}));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.last().intValue, 2);
    EXPECT_EQ(seen.last().stringValue, QStringLiteral("Index 2"));
    // The text of an index key is for display: it cannot be turned back into a key.
    EXPECT_FALSE(XPCIndexKey::fromString(QStringLiteral("Index 2")));

    const XPCObject both = XPCEncoder::encode(TwoRequests());
    EXPECT_EQ(both.value("first").int64Value(), 1);
    EXPECT_EQ(both.value("second").int64Value(), 2);
}
