/*
 * Pins how JSONValue keeps its kinds apart on every route in and out: constructors, QVariant,
 * untyped Json and JSON text. The rule running through the tests is that an integer and a
 * floating-point number stay different even when numerically equal, so 1 and 1.0 differ in kind,
 * equality and text. Conversions are checked by comparing whole values, so they lean on the
 * equality tested further down. Hashing must agree with that equality, because the values are used
 * as keys in both standard and Qt sets.
 */
#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Values/JSONValue.h"

#include <QDateTime>
#include <QSet>
#include <QVariantHash>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <unordered_set>

using namespace duzudevi;

namespace {

using JSONValueKind = JSONValue::Kind;

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

// Reads text by the typed decoder, which throws on content without a JSON form, whereas fromAny
// turns such content into null.
JSONValue parsedValue(const char* text)
{
    return decodeJson<JSONValue>(JsonText::parse(text));
}

} // namespace

TEST(JSONValue, LiteralsMakeTheirOwnKinds)
{
    EXPECT_EQ(JSONValue(1).kind(), JSONValueKind::integer);
    EXPECT_EQ(JSONValue(qint64(-7)).kind(), JSONValueKind::integer);
    EXPECT_EQ(JSONValue(1.0).kind(), JSONValueKind::floatingPoint);
    EXPECT_EQ(JSONValue(true).kind(), JSONValueKind::boolean);
    // A string literal converts to bool more readily than to a class type, so without a
    // constructor of its own it would become a boolean.
    EXPECT_EQ(JSONValue("text").kind(), JSONValueKind::string);
    EXPECT_EQ(JSONValue(QStringLiteral("text")).kind(), JSONValueKind::string);
    EXPECT_EQ(JSONValue(nullptr).kind(), JSONValueKind::null);
    EXPECT_EQ(JSONValue().kind(), JSONValueKind::null);

    const JSONValue array = JSONValue::array({1, "two", JSONValue::array({})});
    // arrayValue() gives a null pointer for other kinds, so the kind has to be settled before the
    // pointer is followed.
    ASSERT_EQ(array.kind(), JSONValueKind::array);
    ASSERT_EQ(array.arrayValue()->size(), 3u);
    EXPECT_EQ(array.arrayValue()->at(1), JSONValue("two"));

    const JSONValue object = JSONValue::object({{"b", 2}, {"a", 1.5}});
    ASSERT_EQ(object.kind(), JSONValueKind::object);
    EXPECT_EQ(object.objectValue()->size(), 2u);
    // A repeated key is refused; neither the first nor the last value wins.
    EXPECT_THROW(JSONValue::object({{"a", 1}, {"a", 2}}), std::invalid_argument);

    // An unsigned number beyond the signed range has no integer form.
    EXPECT_EQ(JSONValue(std::numeric_limits<quint64>::max()).kind(), JSONValueKind::floatingPoint);
    // The limit itself, 9223372036854775807, still counts as an integer.
    EXPECT_EQ(JSONValue(quint64(std::numeric_limits<qint64>::max())).kind(), JSONValueKind::integer);
}

TEST(JSONValue, VariantsConvertByTheirOwnType)
{
    struct Case {
        const char* name;
        QVariant input;
        JSONValue expected;
    };
    // The stored type decides, not the content. An empty QString is still a string and gives "",
    // while a variant without a value gives null. Types with no JSON counterpart, here a date and
    // bytes, also become null and raise no error.
    const std::vector<Case> cases = {
        {"bool true is not the integer 1", QVariant(true), JSONValue(true)},
        {"boxed 3.0 stays a double", QVariant(3.0), JSONValue(3.0)},
        {"boxed 3 stays an integer", QVariant(3), JSONValue(3)},
        {"float", QVariant(0.5f), JSONValue(0.5)},
        {"unsigned within range", QVariant(quint32(7)), JSONValue(7)},
        {"unsigned beyond range", QVariant(std::numeric_limits<quint64>::max()),
         JSONValue(double(std::numeric_limits<quint64>::max()))},
        {"string", QVariant(QStringLiteral("a/b")), JSONValue("a/b")},
        {"empty string", QVariant(QString()), JSONValue("")},
        {"no value", QVariant(), JSONValue()},
        {"null", QVariant::fromValue(nullptr), JSONValue()},
        {"date", QVariant(QDateTime::currentDateTimeUtc()), JSONValue()},
        {"bytes", QVariant(QByteArray("abc")), JSONValue()},
        {"string list", QVariant(QStringList{"x", "y"}), JSONValue::array({"x", "y"})},
        {"nested list and map",
         QVariant(QVariantList{1, QVariantMap{{"k", QVariantList{true, QVariant()}}}}),
         JSONValue::array({1, JSONValue::object({{"k", JSONValue::array({true, nullptr})}})})},
        {"hash", QVariant(QVariantHash{{"n", 2.5}}), JSONValue::object({{"n", 2.5}})},
    };
    for (const Case& test : cases) {
        const JSONValue converted = JSONValue::fromVariant(test.input);
        EXPECT_EQ(converted, test.expected) << test.name << ": got " << converted.jsonString().toStdString();
        EXPECT_EQ(converted.kind(), test.expected.kind()) << test.name;
    }
}

TEST(JSONValue, UntypedJsonConvertsWithoutMixingNumberKinds)
{
    // 1e2 is written as a float and so becomes 100.0, not the integer 100. 18446744073709551615 is
    // beyond the signed range and becomes a double.
    const Json untyped = Json::parse(R"([true, 3, -3, 3.0, 1e2, 18446744073709551615, "s", null, {"a": [1]}])");
    const JSONValue expected = JSONValue::array({true, 3, -3, 3.0, 100.0, 18446744073709551615.0, "s", nullptr,
                                                 JSONValue::object({{"a", JSONValue::array({1})}})});
    EXPECT_EQ(JSONValue::fromAny(untyped), expected);
    // Going through text works only if 3.0 is dumped with its fraction; written as 3 it would come
    // back as an integer.
    EXPECT_EQ(parsedValue(untyped.dump().c_str()), expected);

    // Bytes have no JSON form: the untyped conversion makes them null, reading fails.
    const Json withBytes = Json::object({{"data", Json::binary({1, 2, 3})}});
    EXPECT_EQ(JSONValue::fromAny(withBytes), JSONValue::object({{"data", nullptr}}));
    EXPECT_THROW(decodeJson<JSONValue>(withBytes), JsonDecodeError);
}

TEST(JSONValue, UntypedFormsRoundTrip)
{
    // The list holds 1 beside 1.0, so a route that merges the number kinds fails the comparison.
    const JSONValue value = JSONValue::object({
        {"flag", false},
        {"count", std::numeric_limits<qint64>::min()},
        {"ratio", -0.25},
        {"name", "Zoë"},
        {"nothing", nullptr},
        {"list", JSONValue::array({1, 1.0, JSONValue::object({})})},
    });
    EXPECT_EQ(JSONValue::fromVariant(value.anyValue()), value);
    EXPECT_EQ(JSONValue::fromAny(value.toJson()), value);
    EXPECT_EQ(parsedValue(value.jsonString().toUtf8().constData()), value);
    EXPECT_EQ(encodeJson(value), value.toJson());

    EXPECT_EQ(value.anyValue().toMap().value("count").typeId(), QMetaType::LongLong);
    // A missing key would yield a variant without a type, so this also shows that the null entry
    // is kept in the map.
    EXPECT_EQ(value.anyValue().toMap().value("nothing").typeId(), QMetaType::Nullptr);
}

TEST(JSONValue, IntValueTakesOnlyWholeNumbersThatDoublesHoldExactly)
{
    struct Case {
        JSONValue input;
        std::optional<qint64> expected;
    };
    // Integers pass over their full range, but doubles must be whole and below 2^53 in magnitude.
    // 9007199254740993 rounds to 9007199254740992 as a double, so that value could stand for
    // either number and is refused; 9007199254740991 is the last one accepted.
    const std::vector<Case> cases = {
        {JSONValue(42), 42},
        {JSONValue(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max()},
        {JSONValue(3.0), 3},
        {JSONValue(-3.0), -3},
        {JSONValue(-0.0), 0},
        {JSONValue(3.5), std::nullopt},
        {JSONValue(9007199254740992.0), std::nullopt},
        {JSONValue(-9007199254740992.0), std::nullopt},
        {JSONValue(9007199254740991.0), 9007199254740991},
        {JSONValue(infinity), std::nullopt},
        {JSONValue(notANumber), std::nullopt},
        {JSONValue(true), std::nullopt},
        {JSONValue("3"), std::nullopt},
        {JSONValue(), std::nullopt},
    };
    // Non-finite inputs print as null in the failure message, just like the empty value.
    for (const Case& test : cases)
        EXPECT_EQ(test.input.intValue(), test.expected) << test.input.jsonString().toStdString();
}

TEST(JSONValue, AccessorsAnswerOnlyForTheirOwnKind)
{
    const JSONValue object = JSONValue::object({{"key", "value"}});
    EXPECT_EQ(object["key"], JSONValue("value"));
    EXPECT_EQ(object["missing"], std::nullopt);
    // Looking up a key in something other than an object gives no value and does not fail, even
    // when the array or string contains that very text.
    EXPECT_EQ(JSONValue::array({"key"})["key"], std::nullopt);
    EXPECT_EQ(JSONValue("key")["key"], std::nullopt);

    EXPECT_EQ(JSONValue(1).boolValue(), std::nullopt);
    EXPECT_EQ(JSONValue(true).boolValue(), true);
    // An integer is not widened here, although intValue() does accept a whole double such as 3.0.
    EXPECT_EQ(JSONValue(1).doubleValue(), std::nullopt);
    EXPECT_EQ(JSONValue(1.5).doubleValue(), 1.5);
    EXPECT_EQ(JSONValue(1).stringValue(), std::nullopt);
    EXPECT_EQ(JSONValue("1").stringValue(), QStringLiteral("1"));
    EXPECT_EQ(object.arrayValue(), nullptr);
    // The kind decides, not the emptiness: an empty array is not an empty object.
    EXPECT_EQ(JSONValue::array({}).objectValue(), nullptr);
}

TEST(JSONValue, EqualityKeepsKindsApartAndComparesObjectsAsMaps)
{
    EXPECT_NE(JSONValue(1), JSONValue(1.0));
    EXPECT_NE(JSONValue(true), JSONValue(1));
    EXPECT_NE(JSONValue(""), JSONValue());
    EXPECT_EQ(JSONValue(0.0), JSONValue(-0.0));
    // NaN differs from itself, as in IEEE arithmetic, so a set could not find such a value again.
    EXPECT_NE(JSONValue(notANumber), JSONValue(notANumber));
    EXPECT_NE(JSONValue::array({1, 2}), JSONValue::array({2, 1}));
    EXPECT_NE(JSONValue::array({1}), JSONValue::array({1, 1}));
    EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"a", 1.0}}));
    EXPECT_NE(JSONValue::object({{"a", 1}}), JSONValue::object({{"b", 1}}));
    EXPECT_EQ(parsedValue(R"({"a": 1, "b": [true, null]})"), parsedValue(R"({"b": [true, null], "a": 1})"));
}

TEST(JSONValue, EqualValuesHashEquallyAndDistinctKindsApart)
{
    // The two zeros compare equal but differ in their sign bit, so hashing the raw bits would
    // break lookups in a set.
    EXPECT_EQ(JSONValue(0.0).hash(), JSONValue(-0.0).hash());
    EXPECT_EQ(parsedValue(R"({"a": 1, "b": {"c": "d"}})").hash(), parsedValue(R"({"b": {"c": "d"}, "a": 1})").hash());

    // Near neighbours that must not merge: the same digit as integer, double, string and key,
    // empty containers, and pairs that differ only in order or in which key holds which value.
    const std::vector<JSONValue> distinct = {
        JSONValue(),
        JSONValue(false),
        JSONValue(true),
        JSONValue(0),
        JSONValue(1),
        JSONValue(1.0),
        JSONValue(""),
        JSONValue("1"),
        JSONValue::array({}),
        JSONValue::array({1}),
        JSONValue::array({1, 2}),
        JSONValue::array({2, 1}),
        JSONValue::object({}),
        JSONValue::object({{"1", 1}}),
        JSONValue::object({{"1", 1}, {"2", 2}}),
        JSONValue::object({{"1", 2}, {"2", 1}}),
    };
    std::unordered_set<JSONValue> standardSet(distinct.begin(), distinct.end());
    QSet<JSONValue> qtSet(distinct.begin(), distinct.end());
    // Equal sizes show that no two values were taken for the same one. Colliding hashes would
    // still pass, since equality settles those.
    EXPECT_EQ(standardSet.size(), distinct.size());
    EXPECT_EQ(qtSet.size(), qsizetype(distinct.size()));
    EXPECT_TRUE(standardSet.contains(JSONValue::object({{"2", 2}, {"1", 1}})));
    // Only the integer 0 was inserted, and 0.0 does not match it.
    EXPECT_FALSE(standardSet.contains(JSONValue(0.0)));
}

TEST(JSONValue, JsonTextSortsKeysAndLeavesSlashesAlone)
{
    JSONValue::Object members;
    members.emplace("zeta", JSONValue("a/b"));
    members.emplace("alpha", JSONValue::array({1, 2.5, true, nullptr}));
    // This is 2^53 + 1, which would print as 9007199254740992 if it passed through a double.
    members.emplace("Mid", JSONValue(9007199254740993));
    const JSONValue value(std::move(members));

    // Keys sort by character code, so the capital M comes before the lowercase a.
    EXPECT_EQ(value.jsonString(), QStringLiteral(R"({"Mid":9007199254740993,"alpha":[1,2.5,true,null],"zeta":"a/b"})"));
    EXPECT_EQ(value.jsonString(true), QStringLiteral("{\n"
                                                     "  \"Mid\": 9007199254740993,\n"
                                                     "  \"alpha\": [\n"
                                                     "    1,\n"
                                                     "    2.5,\n"
                                                     "    true,\n"
                                                     "    null\n"
                                                     "  ],\n"
                                                     "  \"zeta\": \"a/b\"\n"
                                                     "}"));
    EXPECT_EQ(JSONValue("Zoë \"quoted\"\n").jsonString(), QStringLiteral(R"("Zoë \"quoted\"\n")"));
    // The fraction is kept so that reading the text back gives a floating-point value again.
    EXPECT_EQ(JSONValue(1.0).jsonString(), QStringLiteral("1.0"));
}

TEST(JSONValue, JsonTextOfANonFiniteNumberIsNull)
{
    EXPECT_EQ(JSONValue(notANumber).jsonString(), QStringLiteral("null"));
    // One non-finite number turns the whole text into null, not just its own element: the result
    // is null, not [1,null]. Depth and indentation make no difference.
    EXPECT_EQ(JSONValue::array({1, infinity}).jsonString(), QStringLiteral("null"));
    EXPECT_EQ(JSONValue::object({{"deep", JSONValue::array({JSONValue::object({{"x", -infinity}})})}}).jsonString(true),
              QStringLiteral("null"));
}
