/*
 * Exercises the text form of a haptics manifest, a JavaScript module whose HAPTICS map holds a
 * game's effects, together with the rules one effect must meet. An effect goes from JSON through
 * literal into an Entry, render writes the entries into the map of a given text, and parse,
 * haptics and entries read them back. An empty optional stands for "no map found", "no literal",
 * "nothing to repair" or "no problem", so it must be told apart from an empty list. Several tests
 * start from the template, whose exact text they therefore depend on.
 */
#include "CapturingLogger.h"
#include "Core/Haptics/HapticEffectValidation.h"
#include "Core/Haptics/HapticLiteral.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Haptics/HapticsManifestText.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::Json;

// Puts body between the braces of the template's empty map. The search text has to match the
// template exactly, line break included: QString::replace changes nothing when it finds no match,
// and the template would come back with its map still empty. A body that ends in a line comment
// needs its own final line break, or the comment would swallow the closing brace.
QString manifestWithMap(const QString& body)
{
    QString text = manifestTemplate();
    return text.replace(QStringLiteral("export const HAPTICS = {\n};"),
                        QStringLiteral("export const HAPTICS = {") + body + QStringLiteral("};"));
}

TEST(HapticsManifestTextTests, TemplateIsTheFixedContractByteForByte)
{
    // The size is counted in UTF-8 bytes, not in QString units: each U+2014 dash counted below
    // takes three bytes but one unit. A wanted change to the template has to update both the size
    // and the digest.
    const QByteArray bytes = manifestTemplate().toUtf8();
    EXPECT_EQ(bytes.size(), 1983);
    EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(),
              "b4cb50da274514889dff9ad0bd394b28965cf6e960ea4252877fc713e7c4aefb");
    EXPECT_EQ(manifestTemplate().count(QChar(0x2014)), 3);
    // The text ends at the brace, with no line break after it.
    EXPECT_TRUE(manifestTemplate().endsWith(QStringLiteral("send({ action: 'stop', id });\n}")));
}

TEST(HapticsManifestTextTests, FreshTemplateHasAnEmptyMapAndLogsNothing)
{
    // The logger has to be in place before the first read, or events logged by that read would be
    // missed.
    testsupport::ScopedCapturingLogger logger;
    const ParsedMap parsed = parse(manifestTemplate());
    // Names that are present but empty mean a map was found and holds nothing; absent names mean
    // no map was found. The assertion also guards the dereference on the next line.
    ASSERT_TRUE(parsed.names);
    EXPECT_TRUE(parsed.names->isEmpty());
    EXPECT_TRUE(parsed.effects.empty());
    EXPECT_FALSE(parsed.hasColon);
    EXPECT_TRUE(haptics(manifestTemplate()).isEmpty());
    EXPECT_TRUE(passesSyntaxCheck(manifestTemplate()));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST(HapticsManifestTextTests, RendersTheMapWithQuotedKeysSortedMembersAndBlankLines)
{
    // literal gives an optional, dereferenced here unchecked, which holds because neither effect
    // is a bare null.
    const QList<Entry> entries{
        {QStringLiteral("coin"),
         *literal(Json::parse(R"({"events":[{"type":"transient","time":0,"intensity":0.6,"sharpness":0.9}]})"))},
        {QStringLiteral("jump-pad"),
         *literal(Json::parse(R"({"loop":true,"events":[{"type":"continuous","time":0,"intensity":1,"duration":0.3}]})"))},
    };
    const std::optional<QString> rendered = render(entries, manifestTemplate());
    ASSERT_TRUE(rendered);
    // A key that is an identifier stays bare, while jump-pad needs quotes for its hyphen. Members
    // come out sorted whatever their order in the JSON, true is written as 1, and the last entry
    // has no comma.
    EXPECT_TRUE(rendered->contains(QStringLiteral(
        "export const HAPTICS = {\n"
        "  coin: { events: [{ intensity: 0.6, sharpness: 0.9, time: 0, type: 'transient' }] },\n"
        "\n"
        "  'jump-pad': { events: [{ duration: 0.3, intensity: 1, time: 0, type: 'continuous' }], loop: 1 }\n"
        "};\n")));
    EXPECT_TRUE(rendered->endsWith(QStringLiteral("send({ action: 'stop', id });\n}")));
    // Rendering no entries over a filled manifest gives the template back exactly, so render
    // replaces the map and leaves the text around it as it was.
    EXPECT_EQ(render({}, *rendered), manifestTemplate());

    const QList<Haptic> read = haptics(*rendered);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0].name, QStringLiteral("coin"));
    EXPECT_EQ(read[1].name, QStringLiteral("jump-pad"));
    EXPECT_EQ(read[1].json, entries[1].literal);
    // The loop member started as true but was written as 1, so it reads back as a number and not
    // as a boolean.
    EXPECT_EQ(parse(*rendered).effects["jump-pad"]["loop"], Json(1));
}

TEST(HapticsManifestTextTests, LiteralsAndNumbers)
{
    // Whole doubles lose their fraction (2.0 becomes 2) and booleans become 0 or 1. Nulls vanish
    // inside containers: b is dropped from the object, and the array [1,null,"x"] closes up to [1,
    // 'x'], which shifts the later items.
    const std::vector<std::pair<Json, QString>> cases{
        {Json(0.123456), QStringLiteral("0.1235")},
        {Json(2.0), QStringLiteral("2")},
        {Json(-3), QStringLiteral("-3")},
        {Json(1e15), QStringLiteral("1e+15")},
        {Json(false), QStringLiteral("0")},
        {Json("it's"), QStringLiteral("'it\\'s'")},
        {Json::object(), QStringLiteral("{  }")},
        {Json::parse(R"({"b":null,"a":[1,null,"x"]})"), QStringLiteral("{ a: [1, 'x'] }")},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(literal(value), expected) << value.dump();
    // A null on its own has no literal at all, unlike a null inside an object or array, which is
    // left out.
    EXPECT_FALSE(literal(Json()));
}

// Text values with quotes, backslashes and line breaks read back as written,
// and so does a member key that is no identifier.
TEST(HapticsManifestTextTests, StringsRoundTripThroughTheManifest)
{
    // In this raw string the escapes belong to JSON, so parsing turns them into a real line feed,
    // carriage return and U+2028. The value a//b checks that slashes inside quotes are not taken
    // for a comment on the way back.
    const Json effect = Json::parse(R"({"events":[{"time":0,"note":"it's \"loud\" \\ here\nand\r\u2028there"}],
                                        "odd key":"a//b"})");
    const std::optional<QString> text = render({{QStringLiteral("boom"), *literal(effect)}}, manifestTemplate());
    ASSERT_TRUE(text);
    EXPECT_TRUE(passesSyntaxCheck(*text));
    const ParsedMap parsed = parse(*text);
    ASSERT_EQ(parsed.names, QStringList{QStringLiteral("boom")});
    EXPECT_EQ(parsed.effects["boom"], effect);
    // value(0) gives a default Haptic when the list is empty, so a failed read shows up as a
    // mismatch and not as an access out of range.
    EXPECT_EQ(haptics(*text).value(0).json, *literal(effect));
}

TEST(HapticsManifestTextTests, ReadsTrailingCommasCommentsAndDoubleQuotedKeys)
{
    const QString text = manifestWithMap(QStringLiteral(
        "\n  coin: { events: [{ time: 0, }], }, // the pickup sound\n  \"hit\": { events: [{ time: 0.1 }] },\n  "
        "url: { events: [{ time: 0 }], note: 'http://x' },\n"));
    const ParsedMap parsed = parse(text);
    EXPECT_EQ(parsed.names, (QStringList{QStringLiteral("coin"), QStringLiteral("hit"), QStringLiteral("url")}));
    EXPECT_EQ(parsed.effects["url"]["note"], Json("http://x"));
}

TEST(HapticsManifestTextTests, BrokenEntryEmptiesTheStrictReadAndIsDroppedByTheRepair)
{
    testsupport::ScopedCapturingLogger logger;
    const QString text = manifestWithMap(QStringLiteral(
        "\n  coin: { events: [{ time: 0 }] },\n\n  broken: { events: [{ time: }] },\n\n  hit: { events: [{ time: 1 }] }\n"));
    // One bad entry costs the strict read the whole map, although coin and hit are well formed.
    EXPECT_TRUE(haptics(text).isEmpty());
    // Counted before the calls below, so the single event comes from the haptics call alone.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("parse_haptics_manifest")).size(), 1);
    // entries skips the broken item and keeps the literals of its neighbours as they were written.
    EXPECT_EQ(entries(text),
              (QList<Entry>{{QStringLiteral("coin"), QStringLiteral("{ events: [{ time: 0 }] }")},
                            {QStringLiteral("hit"), QStringLiteral("{ events: [{ time: 1 }] }")}}));
    const std::optional<QString> repaired = repairedText(text);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(haptics(*repaired).size(), 2);
    EXPECT_FALSE(repaired->contains(QStringLiteral("broken")));
    // Text comes back only when there was something to drop, so a second pass over repaired text
    // gives none, as does the untouched template.
    EXPECT_FALSE(repairedText(*repaired));
    EXPECT_FALSE(repairedText(manifestTemplate()));
}

TEST(HapticsManifestTextTests, MapThatCannotBeLocated)
{
    const QString noExport = QString(manifestTemplate()).replace(QStringLiteral("export const HAPTICS"),
                                                                QStringLiteral("const HAPTICS"));
    // The braces of the coin entry balance, but the one that opens the map is never closed.
    const QString unclosed = QStringLiteral("export const HAPTICS = {\n  coin: { events: [] }\n");
    for (const QString& text : {noExport, unclosed}) {
        EXPECT_FALSE(mapSpan(text));
        EXPECT_FALSE(parse(text).names);
        EXPECT_TRUE(entries(text).isEmpty());
        // With no map to replace, render gives none instead of returning the text unchanged.
        EXPECT_FALSE(render({}, text));
        EXPECT_FALSE(repairedText(text));
    }
    // The only closing brace sits inside a string that never ends, so it cannot close the map.
    EXPECT_FALSE(mapSpan(QStringLiteral("export const HAPTICS = { a: '}")));
    // Of the three closing braces, the one at index 29 is quoted and the one at 35 is in a
    // comment, so the map ends at 37.
    EXPECT_EQ(mapSpan(QStringLiteral("export const HAPTICS = { a: '}' // }\n}"))->closeBrace, 37);
}

TEST(HapticsManifestTextTests, SyntaxCheck)
{
    // Brackets must match in kind and order, not just in number: "} {" has one of each and still
    // fails. Those inside strings, comments and template literals do not count. The check is
    // stricter than JavaScript, which allows the array holes in [1,, 2] and [, 1]. In the last row
    // the escaped quote keeps the string open until after the s, which leaves a stray brace.
    const std::vector<std::pair<QString, bool>> cases{
        {QStringLiteral("a = { b: [1, 2] };"), true},
        {QStringLiteral("a = { b: '{[' }; // ]]"), true},
        {QStringLiteral("a = [1,, 2];"), false},
        {QStringLiteral("a = {, b: 1 };"), false},
        {QStringLiteral("a = [, 1];"), false},
        {QStringLiteral("a = { b: [1 };"), false},
        {QStringLiteral("a = } {"), false},
        {QStringLiteral("a = 'open"), false},
        {QStringLiteral("a = `x ${'}'}`"), true},
        {QStringLiteral("a = 'it\\'s' }"), false},
    };
    for (const auto& [text, passes] : cases)
        EXPECT_EQ(passesSyntaxCheck(text), passes) << text.toStdString();
}

TEST(HapticsManifestTextTests, LineCommentsAreCutOnlyOutsideQuotedText)
{
    // The blank before a cut comment stays, and so does the line break. The apostrophe in the
    // comment "it's" must not open a string that would hide the next lines, and neither must the
    // one inside double quotes.
    EXPECT_EQ(stripLineComments(QStringLiteral(
                  "a: 1, // x\nb: 'it''s' // y\n// it's\nc: \"it's // z\nd: 'it\\'s', // w\ne: 'http://x'")),
              QStringLiteral("a: 1, \nb: 'it''s' \n\nc: \"it's // z\nd: 'it\\'s', \ne: 'http://x'"));
}

TEST(HapticEffectValidationTests, FirstProblemWins)
{
    // None means the effect is valid. Events and curves are numbered from 1. Event types are
    // compared and reported in lower case, while a curve's parameter is quoted as written. A value
    // of the wrong type is passed over: intensity "high" is skipped and sharpness -0.25 is
    // reported, and parameter 3 lets the check go on to the points. A loop of 1 does not count as
    // true for loopEnd.
    const std::vector<std::pair<const char*, std::optional<QString>>> cases{
        {R"({"events":[{"type":"transient","time":0}]})", std::nullopt},
        {R"({"events":"buzz"})", QStringLiteral("An effect needs an 'events' array describing what to play.")},
        {R"({"events":[1]})", QStringLiteral("An effect needs an 'events' array describing what to play.")},
        {R"({"events":[]})", QStringLiteral("'events' is empty, so nothing would play.")},
        {R"({"events":[{"time":0},{"type":"Rumble"}]})",
         QStringLiteral("Event 2 has type 'rumble'; it must be one of: transient, continuous.")},
        {R"({"events":[{"intensity":1.5}]})", QStringLiteral("Event 1 has intensity 1.5; it must be between 0 and 1.")},
        {R"({"events":[{"intensity":"high","sharpness":-0.25}]})",
         QStringLiteral("Event 1 has sharpness -0.25; it must be between 0 and 1.")},
        {R"({"events":[{"type":"Continuous"}]})", QStringLiteral("Event 1 is continuous and needs a duration in seconds.")},
        {R"({"events":[{"type":"continuous","duration":0}]})",
         QStringLiteral("Event 1 has duration 0; it must be positive.")},
        {R"({"events":[{}],"curves":{}})", QStringLiteral("'curves' must be an array of curve objects.")},
        {R"({"events":[{}],"curves":[{"parameter":"Pitch"}]})",
         QStringLiteral("Curve 1 targets 'Pitch'; it must be one of: intensity, sharpness.")},
        {R"({"events":[{}],"curves":[{"parameter":"intensity","points":[{"time":0,"value":1}]}]})",
         QStringLiteral("Curve 1 needs at least two points to ramp between.")},
        {R"({"events":[{}],"curves":[{}]})", QStringLiteral("Curve 1 needs at least two points to ramp between.")},
        {R"({"events":[{}],"curves":[{"parameter":3,"points":[{"value":0},{"time":1}]}]})",
         QStringLiteral("Curve 1 has a point with no value.")},
        {R"({"events":[{}],"loopEnd":1})", QStringLiteral("'loopEnd' only applies when 'loop' is true.")},
        {R"({"events":[{}],"loop":1,"loopEnd":1})", QStringLiteral("'loopEnd' only applies when 'loop' is true.")},
        {R"({"events":[{}],"loop":true,"loopEnd":1,"playbackRate":0})",
         QStringLiteral("playbackRate 0 must be greater than 0.")},
    };
    for (const auto& [effect, expected] : cases)
        EXPECT_EQ(validate(Json::parse(effect)), expected) << effect;
}

} // namespace
} // namespace vosk::GameHapticLibrary
