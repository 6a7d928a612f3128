/*
 * Checks how a form's answers become JSON content or a message about the first problem, and how a
 * schema's defaults become answers. fieldsOf() turns schema text into fields, a test fills an
 * ElicitationAnswers by field id, and outcome() flattens the result to a single string. Most tests
 * are tables of schema, entry and expected string, so content and problems can stand side by side.
 * The default locale is set for each test because the messages format numbers with it.
 */
#include "Core/Integrations/Questions/ElicitationAnswers.h"

#include "Json/JsonText.h"

#include <QLocale>

#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::elicitation_answers_tests {
namespace {

using duzudevi::Date;
using duzudevi::Json;
using duzudevi::JSONValue;

JSONValue json(const char* text)
{
    return JSONValue::fromAny(Json::parse(text));
}

std::vector<ElicitationField> fieldsOf(const char* schema)
{
    return ElicitationField::fields(json(schema));
}

const QTimeZone utc = QTimeZone::utc();
// The offset is in seconds: 2 * 3600 is two hours east of UTC, with no daylight saving.
const QTimeZone plusTwo(2 * 3600);

class ElicitationAnswersTest : public ::testing::Test {
protected:
    // Bounds are written in the person's locale; these tests read English.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// Either the content's JSON text or the problem.
QString outcome(const std::vector<ElicitationField>& fields, const ElicitationAnswers& answers,
                const QTimeZone& zone = utc)
{
    const ElicitationAnswers::Content content = ElicitationAnswers::content(fields, zone, answers);
    // The variant holds a QString only when there is a problem; otherwise it holds the content,
    // and std::get cannot throw.
    if (const QString* problem = std::get_if<QString>(&content))
        return *problem;
    return std::get<JSONValue>(content).jsonString();
}

// Answers with a single text entry; fields of other ids count as not answered.
ElicitationAnswers typed(const QString& id, const QString& text)
{
    ElicitationAnswers answers;
    answers.text[id] = text;
    return answers;
}

TEST_F(ElicitationAnswersTest, NumberEntriesAreReadAndChecked)
{
    // The bounds 1000 and 5000.5 appear in the messages as "1,000" and "5,000.5", grouped in the
    // English style. A comma in an entry, however, is a decimal sign: "1,000" is read as 1 and
    // falls below the minimum, where a grouped reading would have met it.
    const char* number = R"({"properties":{"n":{"type":"number","title":"Amount","minimum":1000,"maximum":5000.5}},"required":["n"]})";
    // An integer may be written with a decimal point if the value is whole, so "3.0" gives 3 and
    // "2.5" is refused. "1e19" is whole too, but lies beyond the signed 64-bit range, which ends
    // near 9.22e18.
    const char* integer = R"({"properties":{"n":{"type":"integer","title":"Count"}}})";
    const struct {
        const char* schema;
        std::optional<QString> entry;
        QString outcome;
    } cases[] = {
        {number, std::nullopt, "Amount is needed."},
        {number, "  ", "Amount is needed."},
        {number, "1,5", "Amount must be at least 1,000."},
        {number, "1,000", "Amount must be at least 1,000."},
        {number, "1.000.000", "Amount must be a number."},
        {number, "12abc", "Amount must be a number."},
        {number, "inf", "Amount must be a number."},
        {number, "nan", "Amount must be a number."},
        {number, "0x10", "Amount must be a number."},
        {number, "1e999", "Amount must be a number."},
        {number, "6000", "Amount must be at most 5,000.5."},
        {number, " +2500.25 ", R"({"n":2500.25})"},
        {number, "2000", R"({"n":2000.0})"},
        {integer, std::nullopt, "{}"},
        {integer, "3.0", R"({"n":3})"},
        {integer, "-7", R"({"n":-7})"},
        {integer, "2.5", "Count must be a whole number."},
        {integer, "x", "Count must be a whole number."},
        {integer, "1e19", "Count must be a whole number."},
        {integer, "++3", "Count must be a whole number."},
    };
    for (const auto& c : cases) {
        // No entry at all and an entry of blanks are different inputs that must both count as
        // missing.
        const ElicitationAnswers answers = c.entry ? typed("n", *c.entry) : ElicitationAnswers{};
        EXPECT_EQ(outcome(fieldsOf(c.schema), answers), c.outcome) << c.schema << " " << c.entry.value_or("none").toStdString();
    }
}

TEST_F(ElicitationAnswersTest, TextEntriesAreTrimmedAndChecked)
{
    // Lengths are measured after trimming, so a required entry of nothing but whitespace is
    // reported as needed and not as too short.
    const char* bounded = R"({"properties":{"t":{"type":"string","title":"Word","minLength":2,"maxLength":3}},"required":["t"]})";
    // The check asks for both an @ and a dot: "a@b" lacks the dot and "a.b" the @. "x.y@z" passes,
    // so the dot may stand before the @.
    const char* email = R"({"properties":{"t":{"type":"string","title":"Mail","format":"email"}}})";
    const char* uri = R"({"properties":{"t":{"type":"string","title":"Site","format":"uri"}}})";
    // A format the form does not know adds no check, and the text is taken as it is.
    const char* other = R"({"properties":{"t":{"type":"string","title":"Colour","format":"color"}}})";
    const struct {
        const char* schema;
        QString entry;
        QString outcome;
    } cases[] = {
        {bounded, " \n ", "Word is needed."},
        {bounded, "a", "Word needs at least 2 characters."},
        {bounded, "abcd", "Word takes at most 3 characters."},
        // A base letter with a combining accent counts as one character.
        {bounded, " e\u0301x\n", "{\"t\":\"e\u0301x\"}"},
        {email, "", "{}"},
        {email, "a@b", "Mail must be an email address."},
        {email, "a.b", "Mail must be an email address."},
        {email, "x.y@z", R"({"t":"x.y@z"})"},
        {uri, "folder/page", "Site must be a link, such as https://example.com."},
        {uri, "mailto:a@b.c", R"({"t":"mailto:a@b.c"})"},
        {uri, "https://a.test/x", R"({"t":"https://a.test/x"})"},
        {other, "anything", R"({"t":"anything"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(fieldsOf(c.schema), typed("t", c.entry)), c.outcome) << c.schema << " " << c.entry.toStdString();
}

TEST_F(ElicitationAnswersTest, ChoicesFlagsAndSelections)
{
    const char* choice = R"({"properties":{"c":{"type":"string","title":"Size","enum":["s","m"]}},"required":["c"]})";
    const char* optionalChoice = R"({"properties":{"c":{"type":"string","enum":["s","m"]}}})";
    const char* flag = R"({"properties":{"f":{"type":"boolean"}}})";
    // The minimum applies although the field is not required: with nothing selected, the person is
    // still asked to choose at least 1.
    const char* multiple = R"({"properties":{"m":{"type":"array","title":"Days","items":{"enum":["mo","tu","we"]},"minItems":1,"maxItems":2}}})";
    // Required but without a minimum, so an empty selection is written as []. The optional twin
    // below leaves the field out altogether.
    const char* requiredMultiple = R"({"properties":{"m":{"type":"array","items":{"enum":["mo"]}}},"required":["m"]})";
    const char* optionalMultiple = R"({"properties":{"m":{"type":"array","items":{"enum":["mo"]}}}})";
    ElicitationAnswers none;
    ElicitationAnswers stranger;
    // Not among the options "s" and "m", so it is treated like no choice and gets the same
    // message.
    stranger.choices["c"] = "xl";
    ElicitationAnswers medium;
    medium.choices["c"] = "m";
    ElicitationAnswers on;
    on.flags["f"] = true;
    ElicitationAnswers three;
    // "fr" is not an option and does not count, but the other three still exceed the maximum of 2.
    three.selections["m"] = {"we", "mo", "tu", "fr"};
    ElicitationAnswers two;
    // Without "fr" two selections remain, which is allowed. They come out as "mo", "we", in the
    // schema's order, since a set has none of its own.
    two.selections["m"] = {"we", "mo", "fr"};
    const struct {
        const char* schema;
        const ElicitationAnswers& answers;
        QString outcome;
    } cases[] = {
        {choice, none, "Choose Size."},
        {choice, stranger, "Choose Size."},
        {choice, medium, R"({"c":"m"})"},
        {optionalChoice, none, "{}"},
        {flag, none, R"({"f":false})"},
        {flag, on, R"({"f":true})"},
        {multiple, none, "Choose at least 1 for Days."},
        {multiple, three, "Choose at most 2 for Days."},
        {multiple, two, R"({"m":["mo","we"]})"},
        {requiredMultiple, none, R"({"m":[]})"},
        {optionalMultiple, none, "{}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(fieldsOf(c.schema), c.answers), c.outcome) << c.schema;
}

TEST_F(ElicitationAnswersTest, DatesAreWrittenInTheZone)
{
    const char* schema = R"({"properties":{"d":{"type":"string","format":"date"},"t":{"type":"string","format":"date-time","title":"When"}},"required":["t"]})";
    const auto fields = fieldsOf(schema);
    // Only the required date is reported; the optional one is silently left out.
    EXPECT_EQ(outcome(fields, {}), "When is needed.");
    ElicitationAnswers answers;
    answers.dates["t"] = Date::fromUnixSeconds(1790000000); // 2026-09-21T14:13:20Z
    answers.dates["d"] = Date::fromUnixSeconds(1790000000);
    EXPECT_EQ(outcome(fields, answers, utc), R"({"d":"2026-09-21","t":"2026-09-21T14:13:20Z"})");
    // The same instant as above, now with the local time and offset: 14:13:20 plus two hours is
    // 16:13:20. The plain date stays the 21st, as that shift does not cross midnight.
    EXPECT_EQ(outcome(fields, answers, plusTwo), R"({"d":"2026-09-21","t":"2026-09-21T16:13:20+02:00"})");
}

TEST_F(ElicitationAnswersTest, TheFirstProblemInFormOrderIsReported)
{
    const auto fields = fieldsOf(R"({"properties":{"a":{"type":"string"},"b":{"type":"string"}},"required":["b","a"]})");
    // Both fields are missing and "b" is reported, so the order follows the required list and not
    // the order of the properties. Without a title the name is built from the id, "b" becoming
    // "B".
    EXPECT_EQ(outcome(fields, {}), "B is needed.");
    // A form without fields is complete at once and gives an empty object.
    EXPECT_EQ(outcome({}, {}), "{}");
}

TEST_F(ElicitationAnswersTest, DefaultsBecomeTheFirstAnswers)
{
    // Pairs usable defaults with ones of the wrong type. A wrong default is dropped without an
    // error, so the person starts with an empty field.
    const auto fields = fieldsOf(R"({"properties":{
        "whole":{"type":"number","default":5.0},
        "half":{"type":"number","default":2.5},
        "int":{"type":"integer","default":7},
        "huge":{"type":"integer","default":1e300},
        "wrongNumber":{"type":"number","default":"5"},
        "text":{"type":"string","default":"hi"},
        "wrongText":{"type":"string","default":3},
        "day":{"type":"string","format":"date","default":"2026-10-12"},
        "badDay":{"type":"string","format":"date","default":"someday"},
        "choice":{"type":"string","enum":["a"],"default":"zz"},
        "flag":{"type":"boolean","default":true},
        "wrongFlag":{"type":"boolean","default":"yes"},
        "many":{"type":"array","items":{"enum":["a","b"]},"default":["b",1]},
        "manyWrong":{"type":"array","items":{"enum":["a"]},"default":"a"},
        "plain":{"type":"string"}}})");
    const ElicitationAnswers answers = ElicitationAnswers::defaults(fields, plusTwo);
    // Numbers become the text a person could have typed, so 5.0 is "5". The huge integer is kept
    // as text here, because reading and range checks happen only when the content is built.
    const std::map<QString, QString> text{{"half", "2.5"}, {"huge", "1e+300"}, {"int", "7"}, {"text", "hi"}, {"whole", "5"}};
    EXPECT_EQ(answers.text, text);
    EXPECT_EQ(answers.choices, (std::map<QString, QString>{{"choice", "zz"}}));
    EXPECT_EQ(answers.flags, (std::map<QString, bool>{{"flag", true}}));
    // Inside a list only the strings survive, so ["b",1] leaves "b". A default that is no list at
    // all gives an empty selection and not a missing one.
    EXPECT_EQ(answers.selections, (std::map<QString, QSet<QString>>{{"many", {"b"}}, {"manyWrong", {}}}));
    // "someday" is no date, so only "day" is left. It is read as midnight in the given zone, which
    // the next line confirms with the +02:00 offset.
    ASSERT_EQ(answers.dates.size(), 1u);
    EXPECT_EQ(answers.dates.at("day").toDateTime().toTimeZone(plusTwo).toString(Qt::ISODate), "2026-10-12T00:00:00+02:00");
    // A choice default that is no option counts as no choice.
    EXPECT_EQ(outcome({fields.begin(), fields.begin() + 1}, answers), "{}");
}

} // namespace
} // namespace vosk::elicitation_answers_tests
