/*
 * Checks how XPC objects are read into C++ values and what an error tells when a read fails. Small
 * types with a static decode function stand for user types; XPCDecoder hands them a decoder, and
 * they ask it for a container. Failures arrive as XPCDecodingError, and the tests look at its
 * kind, its coding path and its exact text. The last test covers XPCValue, which takes in an
 * object without a type chosen beforehand.
 */
#include "RIDuzudidodUravavi/XPCCoding/XPCDecoder.h"

#include <gtest/gtest.h>

using namespace riduzudidoduravavi;

namespace {

// One key that must be there and one that may be missing, to set decode against decodeIfPresent.
struct Needed {
    qint64 required = 0;
    std::optional<qint64> optional;

    static Needed decode(XPCDecoderImpl& decoder)
    {
        const XPCKeyedDecodingContainer container = decoder.container();
        // Braced initialisers run from left to right, so "required" is read first and its error
        // wins if both reads would fail.
        return Needed{container.decode<qint64>(QStringLiteral("required")), container.decodeIfPresent<qint64>(QStringLiteral("optional"))};
    }
};

// Places a value one level down, under "field", so that an error has a coding path to report. A
// value decoded at the top would leave the path empty.
template<class T>
struct Field {
    T value;
    static Field decode(XPCDecoderImpl& decoder) { return Field{decoder.container().decode<T>(QStringLiteral("field"))}; }
};

XPCObject withField(const XPCObject& value)
{
    XPCObject dictionary = XPCObject::dictionary();
    dictionary.setValue("field", value);
    return dictionary;
}

// Runs a read that must fail and hands back its error for inspection. Other exception types are
// not caught here and reach the test framework.
template<class T>
XPCDecodingError failureOf(const XPCObject& object)
{
    try {
        XPCDecoder::decode<T>(object);
    } catch (const XPCDecodingError& error) {
        return error;
    }
    ADD_FAILURE() << "the read did not fail";
    // Just something to return: the test is already marked as failed, and the caller's further
    // checks can still run.
    return XPCDecodingError::dataCorrupted({});
}

// The null sits in the middle, so a reader has to get past it to reach 3. The numbers are uint64
// because the tests read them as quint64, and an int64 would be a type mismatch.
XPCObject optionalsArray()
{
    XPCObject array = XPCObject::array();
    array.append(XPCObject::uint64(1));
    array.append(XPCObject::null());
    array.append(XPCObject::uint64(3));
    return array;
}

} // namespace

TEST(XPCDecoder, MissingKeysAndNullsAreTold)
{
    XPCObject lacking = XPCObject::dictionary();
    lacking.setValue("optional", XPCObject::int64(1));
    const XPCDecodingError missing = failureOf<Needed>(lacking);
    EXPECT_EQ(missing.kind(), XPCDecodingError::Kind::keyNotFound);
    EXPECT_EQ(missing.key().stringValue, QStringLiteral("required"));
    // The path names the container that lacks the key, here the top level, while the key itself
    // comes from key().
    EXPECT_TRUE(missing.context().codingPath.isEmpty());
    EXPECT_EQ(missing.context().debugDescription, QStringLiteral("Missing key required"));

    XPCObject absent = XPCObject::dictionary();
    absent.setValue("required", XPCObject::int64(7));
    EXPECT_FALSE(XPCDecoder::decode<Needed>(absent).optional);

    // Under a key, null does not count as absent: decodeIfPresent gives nullopt for a missing key
    // but a type mismatch for a null. Sequences treat null differently, as a later test shows.
    XPCObject nullOptional = XPCObject::dictionary();
    nullOptional.setValue("required", XPCObject::int64(7));
    nullOptional.setValue("optional", XPCObject::null());
    const XPCDecodingError mismatch = failureOf<Needed>(nullOptional);
    EXPECT_EQ(mismatch.kind(), XPCDecodingError::Kind::typeMismatch);
    EXPECT_EQ(mismatch.context().debugDescription, QStringLiteral("Expected int64, found null"));
}

// Every kind accepts exactly its XPC type and names both types otherwise.
TEST(XPCDecoder, TypeMismatchesNameTheExpectedAndTheFoundType)
{
    struct Case {
        // The read is stored as a function so that it runs inside the loop, next to the text it
        // should produce.
        std::function<XPCDecodingError()> read;
        QString text;
    };
    const XPCObject date = withField(XPCObject::date(1));
    // The expected name is the XPC type and not the C++ one: float asks for double, qint32 for
    // int64 and quint16 for uint64. Signed and unsigned do not stand in for each other, even for a
    // value such as 1 that fits both. Values like -1 and nullptr serve because the type alone
    // decides these reads.
    const std::vector<Case> cases{
        {[] { return failureOf<Field<bool>>(withField(XPCObject::int64(1))); }, QStringLiteral("Expected bool, found int64")},
        {[] { return failureOf<Field<QString>>(withField(XPCObject::data("x"))); }, QStringLiteral("Expected string, found data")},
        {[date] { return failureOf<Field<double>>(date); }, QStringLiteral("Expected double, found date")},
        {[] { return failureOf<Field<float>>(withField(XPCObject::uint64(1))); }, QStringLiteral("Expected double, found uint64")},
        {[] { return failureOf<Field<qint32>>(withField(XPCObject::uint64(1))); }, QStringLiteral("Expected int64, found uint64")},
        {[] { return failureOf<Field<quint16>>(withField(XPCObject::int64(1))); }, QStringLiteral("Expected uint64, found int64")},
        {[] { return failureOf<Field<QByteArray>>(withField(XPCObject::string("x"))); }, QStringLiteral("Expected data, found string")},
        {[] { return failureOf<Field<QUuid>>(withField(XPCObject::array())); }, QStringLiteral("Expected uuid, found array")},
        {[] { return failureOf<Field<Needed>>(withField(XPCObject::boolean(true))); }, QStringLiteral("Expected dictionary, found bool")},
        {[] { return failureOf<Field<std::vector<qint64>>>(withField(XPCObject::dictionary())); },
         QStringLiteral("Expected array, found dictionary")},
        {[] { return failureOf<Field<qint64>>(withField(XPCObject::fileDescriptor(-1))); }, QStringLiteral("Expected int64, found fd")},
        {[] { return failureOf<Field<qint64>>(withField(XPCObject::error(std::nullopt))); }, QStringLiteral("Expected int64, found error")},
        {[] { return failureOf<Field<qint64>>(withField(XPCObject::uuid({}))); }, QStringLiteral("Expected int64, found uuid")},
        {[] { return failureOf<Field<qint64>>(withField(XPCObject::endpoint(nullptr))); }, QStringLiteral("Expected int64, found endpoint")},
        {[] { return failureOf<Field<qint64>>(withField(XPCObject::connection(nullptr))); },
         QStringLiteral("Expected int64, found connection")},
    };
    for (const Case& each : cases) {
        const XPCDecodingError error = each.read();
        EXPECT_EQ(error.kind(), XPCDecodingError::Kind::typeMismatch) << each.text.toStdString();
        EXPECT_EQ(error.context().debugDescription, each.text);
        // Asserted because the next line reads element 0 of the path.
        ASSERT_EQ(error.context().codingPath.size(), 1);
        EXPECT_EQ(error.context().codingPath[0].stringValue, QStringLiteral("field"));
    }
}

// A narrow integer is read from its 64-bit XPC type and then checked against its range. A value
// out of range is dataCorrupted, not typeMismatch, because its XPC type was right.
TEST(XPCDecoder, NarrowIntegersMustFit)
{
    // -128 is the lowest qint8 and passes; 200 is above the highest, 127, and is refused rather
    // than wrapped to -56.
    EXPECT_EQ(XPCDecoder::decode<Field<qint8>>(withField(XPCObject::int64(-128))).value, -128);
    EXPECT_EQ(failureOf<Field<qint8>>(withField(XPCObject::int64(200))).context().debugDescription, QStringLiteral("200 does not fit in Int8"));
    const XPCDecodingError wide = failureOf<Field<quint16>>(withField(XPCObject::uint64(65536)));
    EXPECT_EQ(wide.kind(), XPCDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(wide.context().debugDescription, QStringLiteral("65536 does not fit in UInt16"));
    // The shift gives 2 to the power 40, which is 1,099,511,627,776. Its low 32 bits are zero, so
    // plain truncation would quietly yield 0.
    EXPECT_EQ(failureOf<Field<qint32>>(withField(XPCObject::int64(qint64(1) << 40))).context().debugDescription,
              QStringLiteral("1099511627776 does not fit in Int32"));
    EXPECT_EQ(XPCDecoder::decode<Field<quint32>>(withField(XPCObject::uint64(4294967295u))).value, 4294967295u);
}

TEST(XPCDecoder, SequencesReadNullsAsAbsentAndTellTheIndexThatFailed)
{
    const std::vector<std::optional<quint64>> optionals = XPCDecoder::decode<std::vector<std::optional<quint64>>>(optionalsArray());
    EXPECT_EQ(optionals, (std::vector<std::optional<quint64>>{1, std::nullopt, 3}));

    // The same array read without optionals stops at the null, and the path ends with index 1.
    const XPCDecodingError plain = failureOf<std::vector<quint64>>(optionalsArray());
    EXPECT_EQ(plain.kind(), XPCDecodingError::Kind::typeMismatch);
    EXPECT_EQ(plain.context().codingPath.last(), XPCIndexKey::fromInt(1));

    // The decoder is a temporary, so the container must go on working after it is gone. From here
    // the order of calls matters, because each successful read moves the container on by one
    // element.
    XPCUnkeyedDecodingContainer container = XPCDecoderImpl(optionalsArray(), {}).unkeyedContainer();
    EXPECT_EQ(container.decode<quint64>(), 1u);
    // Reads the null at index 1 as absent and steps over it.
    EXPECT_EQ(container.decodeIfPresent<quint64>(), std::nullopt);
    // The element at index 2 is not null, and asking must not consume it: the next decode still
    // gets 3.
    EXPECT_FALSE(container.decodeNil());
    EXPECT_EQ(container.decode<quint64>(), 3u);
    // Past the end, decode throws with the index it wanted, 3, while decodeIfPresent returns
    // nullopt.
    try {
        container.decode<quint64>();
        FAIL() << "a fourth element was read";
    } catch (const XPCDecodingError& error) {
        EXPECT_EQ(error.kind(), XPCDecodingError::Kind::valueNotFound);
        EXPECT_EQ(error.context().debugDescription, QStringLiteral("Array has no element at index 3"));
        EXPECT_EQ(error.context().codingPath.last(), XPCIndexKey::fromInt(3));
    }
    EXPECT_EQ(container.decodeIfPresent<quint64>(), std::nullopt);
}

TEST(XPCDecoder, StringsMustBeUtf8ButConvertLooselyIntoValues)
{
    // The byte ff never occurs in valid UTF-8. Decoding to QString refuses it, whereas
    // XPCValue::from puts U+FFFD in its place and keeps "ok".
    const XPCObject bad = XPCObject::string(QByteArray("ok\xff", 3));
    const XPCDecodingError error = failureOf<Field<QString>>(withField(bad));
    EXPECT_EQ(error.kind(), XPCDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(error.context().debugDescription, QStringLiteral("String is not valid UTF-8"));
    const XPCValue value = XPCValue::from(bad);
    EXPECT_EQ(value.kind(), XPCValue::Kind::string);
    EXPECT_EQ(value.text(), QStringLiteral("ok") + QChar(0xFFFD));
}

TEST(XPCDecoder, KeysAndContainersOfAKeyedContainer)
{
    XPCObject dictionary = XPCObject::dictionary();
    dictionary.setValue("one", XPCObject::null());
    dictionary.setValue("two", XPCObject::int64(2));
    dictionary.setValue("three", XPCObject::array());
    const XPCKeyedDecodingContainer container = XPCDecoderImpl(dictionary, {}).container();
    // The filter drops "three". The expected result fits both insertion order and sorted order.
    const std::vector<QString> twoOnly = container.allKeys([](const QString& key) { return key != QLatin1String("three"); });
    EXPECT_EQ(twoOnly, (std::vector<QString>{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_TRUE(container.contains(QStringLiteral("one")));
    // "one" does hold a null, yet decodeNil answers false for it; a missing key makes it throw
    // instead. Code that uses a keyed container cannot detect nulls this way.
    EXPECT_FALSE(container.decodeNil(QStringLiteral("one")));
    EXPECT_THROW(container.decodeNil(QStringLiteral("four")), XPCDecodingError);
    EXPECT_EQ(container.nestedUnkeyedContainer(QStringLiteral("three")).count(), 0u);
    // "two" is an int64, so it cannot be opened as a dictionary.
    EXPECT_THROW(container.nestedContainer(QStringLiteral("two")), XPCDecodingError);
}

TEST(XPCValue, ConvertsEveryTypeAndComparesByItsRules)
{
    XPCObject dictionary = XPCObject::dictionary();
    dictionary.setValue("date", XPCObject::date(5));
    dictionary.setValue("list", optionalsArray());
    dictionary.setValue("flag", XPCObject::boolean(true));
    const XPCValue value = XPCDecoder::decode<XPCValue>(dictionary);
    ASSERT_EQ(value.kind(), XPCValue::Kind::dictionary);
    // XPCValue has no date of its own: the object becomes "other" with its type name, and the 5 is
    // not part of the comparison. The descriptor below is handled likewise.
    EXPECT_EQ(value.dictionaryValue().at(QStringLiteral("date")), XPCValue::other(QStringLiteral("date")));
    EXPECT_EQ(value.dictionaryValue().at(QStringLiteral("list")),
              XPCValue::array({XPCValue::uint64(1), XPCValue::null(), XPCValue::uint64(3)}));
    EXPECT_EQ(XPCDecoder::decode<Field<XPCValue>>(withField(XPCObject::fileDescriptor(-1))).value, XPCValue::other(QStringLiteral("fd")));

    EXPECT_FALSE(XPCValue::int64(1) == XPCValue::uint64(1));
    // Doubles compare as IEEE numbers and not by their bits: NaN differs from itself, and 0.0
    // equals -0.0.
    EXPECT_FALSE(XPCValue::doubleValue(std::nan("")) == XPCValue::doubleValue(std::nan("")));
    EXPECT_EQ(XPCValue::doubleValue(0.0), XPCValue::doubleValue(-0.0));
    // An e with a combining accent equals the single accented letter, so strings match by
    // canonical equivalence and not by code units.
    EXPECT_EQ(XPCValue::string(QStringLiteral("e\u0301")), XPCValue::string(QStringLiteral("\u00e9")));
    EXPECT_FALSE(XPCValue::array({XPCValue::null()}) == XPCValue::array({}));
    EXPECT_FALSE(XPCValue::data("a") == XPCValue::string(QStringLiteral("a")));
}
