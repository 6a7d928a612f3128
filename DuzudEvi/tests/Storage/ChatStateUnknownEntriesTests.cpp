/*
 * Checks that history elements the library can't interpret survive loading and saving byte for
 * byte, in a chat's history.json as well as in the history inside resumable.json. A table of odd
 * shapes is interleaved with known entries, and the resulting list of element texts serves twice:
 * it builds the file to load and the file expected after the save. Because whole files are
 * compared, the helpers have to reproduce the writer's indentation exactly. Each test writes the
 * file first, loads it through one store, saves, waits for the write, and reads back through a new
 * store.
 */
#include "Storage/ChatStorageTesting.h"
#include "Storage/StateFileTesting.h"

#include "Json/JsonText.h"

using namespace duzudevi;
using namespace chatstoragetesting;
using namespace statefiletesting;

namespace {

class ChatStateUnknownEntriesTest : public ChatStorageTest { };

// An element that names no known type, as a newer version, another program
// or a hand may leave it, and the timestamp it reads with.
struct UnknownShape {
    const char* name;
    QByteArray text;
    // Empty when the element is no object, or when its own timestamp is absent or not a number.
    std::optional<Date> timestamp;
};

// With two levels the result is [[{"type":"deep","timestamp":8}]]. The timestamp sits inside the
// inner object, so with at least one bracket around it the element itself reads as having none.
QByteArray nestedObject(int levels)
{
    return QByteArray(levels, '[') + R"({"type":"deep","timestamp":8})" + QByteArray(levels, ']');
}

// The shapes for a history array that stands arrayDepth levels deep in its file.
std::vector<UnknownShape> unknownShapes(int arrayDepth)
{
    // The deepest element the depth limit lets the file hold: the object adds a level.
    const int levels = JsonText::defaultMaxDepth - arrayDepth - 1;
    // Many texts use spellings that parsing and writing again would alter, such as -0.50e+01, an
    // escaped slash, a repeated key or a tab between tokens. They come back equal only if the
    // original text is kept. For the last shape the levels add up as arrayDepth + levels + 1 =
    // defaultMaxDepth.
    return {
        {"no type", R"({"content":"no type here","timestamp":3})", at(3)},
        {"an unknown type", R"({"type":"hologram","timestamp":2.5,"content":"?"})", at(2.5)},
        {"an unknown type without a timestamp", R"({"type":"hologram"})", std::nullopt},
        {"a timestamp that is a string", R"({"type":"hologram","timestamp":"yesterday"})", std::nullopt},
        {"a null timestamp", R"({"type":"hologram","timestamp":null})", std::nullopt},
        {"a type that is a number", R"({"type":7,"timestamp":1})", at(1)},
        {"a null type", R"({"type":null,"content":"x"})", std::nullopt},
        {"a known type spelt otherwise", R"({"type":"UserPrompt","content":"x","timestamp":4})", at(4)},
        {"an empty object", "{}", std::nullopt},
        {"an array", R"([1,"two",{"three":3}])", std::nullopt},
        {"a number", "42", std::nullopt},
        {"a number past every integer", "123456789012345678901234567890.000", std::nullopt},
        {"a number as written", "-0.50e+01", std::nullopt},
        {"a string", R"("just words")", std::nullopt},
        {"null", "null", std::nullopt},
        {"a boolean", "true", std::nullopt},
        {"keys out of order and repeated", R"({"z":1,"type":"note","a":[],"z":2})", std::nullopt},
        {"escapes as written", R"({"type":"note","text":"caf\u00e9 \/ \ud83d\ude00 \"q\""})", std::nullopt},
        {"blanks of its own", "{ \"type\" :\t\"spaced\" ,\n        \"list\": [ 1 ,2 ] }", std::nullopt},
        {"nesting as deep as the limit allows", nestedObject(levels), std::nullopt},
    };
}

QByteArray indentation(int depth)
{
    return QByteArray(2 * depth, ' ');
}

// A value as the indented writer puts it at the depth (nlohmann's form).
QByteArray writtenAt(const Json& value, int depth)
{
    // A named copy is needed because replace() changes the array it is called on.
    QByteArray text = JsonText::pretty(value);
    // Only lines after the first are shifted: the caller has already indented the place where the
    // value begins. JSON escapes line breaks within strings, so the replacement meets layout
    // breaks alone.
    return text.replace("\n", "\n" + indentation(depth));
}

// The depth is that of the array's own line, and its elements stand one level deeper. At depth 0
// the elements 1 and 2 give "[", "  1,", "  2" and "]" on four lines. Callers pass at least one
// element.
QByteArray indentedArray(const QList<QByteArray>& elements, int depth)
{
    const QByteArray inner = indentation(depth + 1);
    return "[\n" + inner + elements.join(",\n" + inner) + "\n" + indentation(depth) + "]";
}

// The index goes into both text and timestamp, so index 2 gives "known 2" at 102 and an entry in
// the wrong place compares unequal.
ConversationEntry knownEntry(size_t index)
{
    return ConversationEntry::userPrompt(QStringLiteral("known %1").arg(index), at(100.0 + double(index)));
}

// A known entry, then each shape followed by another known entry; element
// texts for an array at the depth.
QList<QByteArray> elementTexts(const std::vector<UnknownShape>& shapes, int arrayDepth)
{
    // For n shapes the list has 2n + 1 texts, with known entries at even positions and shapes at
    // odd ones. expectShapesInPlace relies on this layout.
    QList<QByteArray> texts{writtenAt(knownEntry(0).toJson(), arrayDepth + 1)};
    for (size_t index = 0; index < shapes.size(); ++index) {
        // The shape goes in raw, without shifting its own line breaks, since the store must leave
        // those alone too.
        texts.append(shapes[index].text);
        texts.append(writtenAt(knownEntry(index + 1).toJson(), arrayDepth + 1));
    }
    return texts;
}

void expectShapesInPlace(const std::vector<ConversationEntry>& history, const std::vector<UnknownShape>& shapes)
{
    // Guards the indexing below. A failed ASSERT leaves only this helper, so the calling test
    // still runs on.
    ASSERT_EQ(history.size(), 2 * shapes.size() + 1);
    // Runs one step further than the loop over the shapes, because a known entry also closes the
    // list.
    for (size_t index = 0; index <= shapes.size(); ++index)
        EXPECT_EQ(history[2 * index], knownEntry(index));
    for (size_t index = 0; index < shapes.size(); ++index) {
        SCOPED_TRACE(shapes[index].name);
        const auto* unknown = history[2 * index + 1].as<ConversationEntry::Unknown>();
        // Stops before the pointer is used if the element was read as some other kind of entry.
        ASSERT_NE(unknown, nullptr);
        EXPECT_EQ(unknown->text, shapes[index].text);
        EXPECT_EQ(unknown->timestamp, shapes[index].timestamp);
    }
}

// The request's file as the store writes it, with the history's elements as given.
QByteArray requestFile(const ResumableChatRequest& request, const QList<QByteArray>& historyElements)
{
    Json json = request.toJson();
    // The elements can't pass through Json, which would lose their spelling. A placeholder string
    // holds the key's place in the output and is swapped for the raw array once the text is made.
    json["conversationHistory"] = "the history in place";
    QByteArray text = JsonText::pretty(json);
    // The array belongs to a key of the top-level object, hence indentation depth 1.
    return text.replace("\"the history in place\"", indentedArray(historyElements, 1));
}

} // namespace

TEST_F(ChatStateUnknownEntriesTest, HistoryKeepsEveryUnknownShapeInPlaceByteForByte)
{
    // Two depths are in play: the limit counts the root array as level 1, while the indentation of
    // that same array is 0.
    const std::vector<UnknownShape> shapes = unknownShapes(1);
    QList<QByteArray> elements = elementTexts(shapes, 0);
    folder.writeFile("Tarnwick/ZRChats/chat/history.json", indentedArray(elements, 0));

    auto store = makeStore();
    std::vector<ConversationEntry> history = store->loadConversationHistory("chat");
    expectShapesInPlace(history, shapes);

    const ConversationEntry appended = ConversationEntry::agentResponse("Appended", at(900));
    // Without a new entry, a save that wrote nothing would leave the expected bytes as well.
    history.push_back(appended);
    store->saveConversationHistory(history, "chat");
    // Saves are queued, so the file may be read only after this wait.
    store->waitForPendingWrites();

    elements.append(writtenAt(appended.toJson(), 1));
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/chat/history.json"), indentedArray(elements, 0));
    // Unknown entries are no damage: the file must not be set aside, and nothing may be logged.
    EXPECT_TRUE(setAsideNames(chatPath("chat"), "history.json").isEmpty());
    EXPECT_TRUE(logger->events().isEmpty());
    // A new store has nothing in memory, so this compares what the file really holds.
    const std::vector<ConversationEntry> readBack = makeStore()->loadConversationHistory("chat");
    EXPECT_EQ(readBack, history);
}

TEST_F(ChatStateUnknownEntriesTest, ResumableRequestKeepsEveryUnknownShapeInPlaceByteForByte)
{
    // Here the array lies inside the request object, one level deeper than in history.json, so the
    // deepest shape gets one bracket fewer.
    const std::vector<UnknownShape> shapes = unknownShapes(2);
    const QList<QByteArray> elements = elementTexts(shapes, 1);
    folder.writeFile("Tarnwick/ZRChats/chat/resumable.json", requestFile(makeRequest("r"), elements));

    auto store = makeStore();
    const std::optional<ResumableChatRequest> read = store->loadResumableChatRequest("chat");
    ASSERT_TRUE(read.has_value());
    expectShapesInPlace(read->conversationHistory, shapes);

    // Pausing alters fields around the history, which forces different file contents while the
    // elements must stay the same.
    const ResumableChatRequest paused = read->paused(ResumableChatPauseReason::manuallyPaused, "Paused.", at(7000));
    store->saveResumableChatRequest(paused, "chat");
    store->waitForPendingWrites();

    // The expected file takes its other fields from the paused request but its elements from the
    // texts first written.
    EXPECT_EQ(folder.readFile("Tarnwick/ZRChats/chat/resumable.json"), requestFile(paused, elements));
    EXPECT_TRUE(setAsideNames(chatPath("chat"), "resumable.json").isEmpty());
    EXPECT_TRUE(logger->events().isEmpty());
    const std::optional<ResumableChatRequest> readBack = makeStore()->loadResumableChatRequest("chat");
    ASSERT_TRUE(readBack.has_value());
    EXPECT_EQ(readBack->conversationHistory, paused.conversationHistory);
    EXPECT_EQ(jsonOf(readBack), jsonOf(paused));
}

// A history handed from one file to the other keeps its unknown entries too.
TEST_F(ChatStateUnknownEntriesTest, UnknownEntriesMoveFromTheRequestIntoTheHistory)
{
    // Shapes built for level 2 also fit the history file, where the array stands at level 1 and
    // leaves one level to spare.
    const std::vector<UnknownShape> shapes = unknownShapes(2);
    folder.writeFile("Tarnwick/ZRChats/chat/resumable.json", requestFile(makeRequest("r"), elementTexts(shapes, 1)));
    auto store = makeStore();
    const std::optional<ResumableChatRequest> read = store->loadResumableChatRequest("chat");
    ASSERT_TRUE(read.has_value());
    store->saveConversationHistory(read->conversationHistory, "chat");
    store->waitForPendingWrites();
    // Compares entries instead of the whole file; the text of each unknown one must still match
    // exactly.
    expectShapesInPlace(makeStore()->loadConversationHistory("chat"), shapes);
}
