/*
 * Runs lists of MCP content items, with optional structured content and an error flag, through
 * renderResult and checks the message and attachments that come back. One table holds the inputs
 * with their expected results and one loop checks them all. The label passed in also builds the
 * expected messages, as it stands in for text when a result has none and introduces errors. The
 * fixture pins the locale because one message contains a formatted size.
 */
#include "Core/Integrations/Calls/ResultRendering.h"

#include <QLocale>

#include <gtest/gtest.h>

using duzudevi::JSONValue;
using duzudevi::MCPContent;
using duzudevi::ToolAttachment;
using vosk::IntegrationTools::renderResult;

namespace {

const QString label = QStringLiteral("Notes's Search Notes");

// Copies the bytes into a QString at once, so a case may pass constData() of a temporary byte
// array.
MCPContent textItem(const char* value)
{
    return {MCPContent::Text{QString::fromUtf8(value)}};
}

// The byte array is built up to the first zero byte, so the test bytes must not contain one.
MCPContent imageItem(const char* bytes)
{
    return {MCPContent::Image{QByteArray(bytes), QStringLiteral("image/png")}};
}

// A missing part is nullopt, while QString() is a part that is present but empty, and the link
// cases expect different results for the two. All four parameters have the same type, so swapped
// arguments would still compile.
MCPContent linkItem(std::optional<QString> name, std::optional<QString> title, std::optional<QString> description,
                std::optional<QString> mimeType)
{
    return {MCPContent::ResourceLink{QStringLiteral("file:///notes/a.md"), name, title, description, mimeType}};
}

} // namespace

class ResultRenderingTest : public ::testing::Test {
protected:
    // The blob of 1500 bytes is expected as "1.5 kB"; a locale with a decimal comma would write
    // that number differently.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The default locale is shared by the whole process, so it goes back to the system's for the
    // tests that run afterwards.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ResultRenderingTest, EveryKindOfItemAndTheirMixes)
{
    struct Case {
        const char* what;
        std::vector<MCPContent> contents;
        // Used when no text item is there. Even an empty text item suppresses it, which gives
        // "returned nothing.", whereas the note about audio does not count as text and is followed
        // by the JSON after a blank line.
        std::optional<JSONValue> structured;
        // Puts "reported an error:" with the label before the message, unless the message names
        // the label already. That is why an empty result reads the same with and without the flag.
        bool isError;
        QString message;
        // Pictures go here in the order of their items. The message mentions them when there is no
        // text: two pictures alone give "returned 2 pictures.", but a text beside a picture is the
        // whole message. An image blob counts as a picture too, with its type compared regardless
        // of case.
        std::vector<ToolAttachment> attachments;
    };
    // The keys are given as z, then a, and expected as a, then z, without spaces and with the
    // slash in "x/y" unescaped.
    const JSONValue structured = JSONValue::object({{"z", 1}, {"a", "x/y"}});
    // A link is called by its title, else its name, else just its address. An empty title still
    // wins over the name, which leaves two spaces before the address in that case. Sizes count in
    // thousands: 1500 bytes become 1.5 kB, while 12 stay "12 bytes".
    const Case cases[] = {
        {"nothing", {}, std::nullopt, false, label + " returned nothing.", {}},
        {"nothing, as an error", {}, std::nullopt, true, label + " returned nothing.", {}},
        {"one text", {textItem("Found 3 notes.")}, std::nullopt, false, "Found 3 notes.", {}},
        {"texts are joined by a blank line", {textItem("one"), textItem("two")}, std::nullopt, false, "one\n\ntwo", {}},
        {"one picture", {imageItem("A")}, std::nullopt, false, label + " returned a picture.", {ToolAttachment::image("A")}},
        {"two pictures, in order", {imageItem("A"), imageItem("B")}, std::nullopt, false, label + " returned 2 pictures.",
         {ToolAttachment::image("A"), ToolAttachment::image("B")}},
        {"a text and a picture", {textItem("Here."), imageItem("A")}, std::nullopt, false, "Here.", {ToolAttachment::image("A")}},
        {"text wins over structured content", {textItem("3 notes")}, structured, false, "3 notes", {}},
        {"an empty text still counts as text", {textItem("")}, structured, false, label + " returned nothing.", {}},
        {"structured content alone, compact and sorted", {}, structured, false, R"({"a":"x/y","z":1})", {}},
        {"audio and structured content", {{MCPContent::Audio{QStringLiteral("audio/wav")}}}, structured, false,
         "[The result included audio (audio/wav), which is not shown.]\n\n{\"a\":\"x/y\",\"z\":1}", {}},
        {"a link with only an address", {linkItem(std::nullopt, std::nullopt, std::nullopt, std::nullopt)}, std::nullopt,
         false, "Resource link: file:///notes/a.md", {}},
        {"a link with all its parts, the title first",
         {linkItem(QStringLiteral("a.md"), QStringLiteral("Note A"), QStringLiteral("The first note"), QStringLiteral("text/markdown"))},
         std::nullopt, false, "Resource link: Note A <file:///notes/a.md> (text/markdown): The first note", {}},
        {"an empty title still wins, an empty type is still shown, an empty description is not",
         {linkItem(QStringLiteral("a.md"), QString(), QString(), QString())}, std::nullopt, false,
         "Resource link:  <file:///notes/a.md> ()", {}},
        {"a link by name", {linkItem(QStringLiteral("a.md"), std::nullopt, std::nullopt, std::nullopt)}, std::nullopt, false,
         "Resource link: a.md <file:///notes/a.md>", {}},
        {"an embedded text resource",
         {{MCPContent::ResourceText{QStringLiteral("file:///a.md"), QStringLiteral("text/markdown"), QStringLiteral("# A")}}},
         std::nullopt, false, "Resource file:///a.md (text/markdown):\n# A", {}},
        {"an embedded text resource without a type",
         {{MCPContent::ResourceText{QStringLiteral("file:///a.md"), std::nullopt, QStringLiteral("A")}}}, std::nullopt,
         false, "Resource file:///a.md:\nA", {}},
        {"an image blob, whatever the case of its type",
         {{MCPContent::ResourceBlob{QStringLiteral("file:///a.png"), QStringLiteral("IMAGE/PNG"), QByteArray("P")}}},
         std::nullopt, false, label + " returned a picture.", {ToolAttachment::image("P", QStringLiteral("Resource file:///a.png"))}},
        {"another blob",
         {{MCPContent::ResourceBlob{QStringLiteral("file:///a.zip"), QStringLiteral("application/zip"), QByteArray(1500, 'z')}}},
         std::nullopt, false, "[Resource file:///a.zip, application/zip, 1.5 kB of binary data, not shown.]", {}},
        {"a blob without a type",
         {{MCPContent::ResourceBlob{QStringLiteral("file:///a.bin"), std::nullopt, QByteArray(12, 'z')}}}, std::nullopt,
         false, "[Resource file:///a.bin, 12 bytes of binary data, not shown.]", {}},
        {"an unknown item", {{MCPContent::Unknown{QStringLiteral("hologram")}}}, std::nullopt, false,
         QString::fromUtf8("[The result included a \u201Chologram\u201D item Tarnwick cannot show.]"), {}},
        {"an unknown item without a type", {{MCPContent::Unknown{QString()}}}, std::nullopt, false,
         "[The result included a kind of item Tarnwick cannot show.]", {}},
        {"an error gets the label in front", {textItem("Quota exceeded.")}, std::nullopt, true,
         label + " reported an error:\nQuota exceeded.", {}},
        {"an error that names the tool already stays", {textItem((label + " is not allowed.").toUtf8().constData())},
         std::nullopt, true, label + " is not allowed.", {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const vosk::PackToolOutcome outcome = renderResult(each.contents, each.structured, each.isError, label);
        EXPECT_EQ(outcome.success, !each.isError);
        EXPECT_EQ(outcome.message, each.message);
        EXPECT_EQ(outcome.attachments, each.attachments);
        // The remaining fields have to stay empty for every case, and analytics has to be an empty
        // object, not a null value.
        EXPECT_FALSE(outcome.affectedFilePath);
        EXPECT_TRUE(outcome.loadedToolNames.isEmpty());
        EXPECT_EQ(outcome.analytics, duzudevi::Json::object());
    }
}
