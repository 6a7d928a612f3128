/*
 * Checks how conversation records are read from JSON, written back and compared. Round-trip tests
 * take a text through decodeText and encodeJson and compare the compact result byte for byte, so
 * expected texts need sorted keys and dates with a decimal point. Faulty records go through
 * failurePath, which yields the key path of the value that could not be read. Histories build on
 * entries: an element of unknown type is an error when read alone, but is kept unchanged inside a
 * history. The tests share no mutable state and need no order.
 */
#include "Conversation/AgentLoopSegment.h"
#include "Conversation/AgentRunReference.h"
#include "Conversation/Card.h"
#include "Conversation/ChatHandoffReference.h"
#include "Conversation/ChatThread.h"
#include "Conversation/ConversationEntry.h"
#include "Conversation/LossyConversationEntries.h"
#include "Conversation/ProviderConversationContext.h"
#include "Conversation/ToolViewReference.h"
#include "Json/JsonObjectWriter.h"
#include "Conversation/RecordJsonTesting.h"


#include <gtest/gtest.h>

using namespace duzudevi;
using namespace recordtesting;

namespace {

// Gives the byte form used in the round-trip expectations, so a change in key order, number format
// or left-out keys shows up as a difference.
QByteArray compactText(const Json& value)
{
    return JsonText::compact(value);
}

// Reads the text as T, writes it back, and returns the written text.
template<class T>
QByteArray rewritten(const char* text)
{
    // Passing through T fills in defaults and drops keys that T does not read, which is why a
    // short or older input can come back as a different text.
    return compactText(encodeJson(decodeText<T>(text)));
}

// A faulty JSON text and the key path its failure must report. Dots join nested keys and brackets
// hold list positions, as in loopSegments[0].start.
struct PathCase {
    const char* text;
    const char* expectedPath;
};

// T appears only inside the body, so callers have to name it. A mismatch does not stop the loop,
// and the JSON text is printed to show which row failed.
template<class T>
void expectFailurePaths(const std::vector<PathCase>& cases)
{
    for (const PathCase& pathCase : cases)
        EXPECT_EQ(failurePath<T>(pathCase.text), QString::fromUtf8(pathCase.expectedPath)) << pathCase.text;
}

} // namespace

// Chat threads

TEST(ChatThread, RoundTripsEveryField)
{
    // The text is already in written form, with sorted keys both outside and inside parent, so it
    // serves as input and as expected output. A new field has to go in at its alphabetical place.
    const char* text = R"({"contextTokens":12000,"createdAt":10.25,"id":"T1","kind":"agentRun",)"
                       R"("parent":{"agentName":"Scout","threadID":"P1","toolUseId":"call_7"},)"
                       R"("projectID":"PR","title":"Run","updatedAt":20.5})";
    const ChatThread thread = decodeText<ChatThread>(text);
    EXPECT_EQ(thread.kind, ChatThread::Kind::agentRun);
    EXPECT_EQ(thread.parent->toolUseId, QStringLiteral("call_7"));
    // Exact comparison works here because 10.25 and 20.5 have exact binary values.
    EXPECT_EQ(thread.createdAt.secondsSinceReference(), 10.25);
    EXPECT_EQ(compactText(thread.toJson()), QByteArray(text));
}

TEST(ChatThread, MissingOptionalsReadAsDefaultsAndAreNotWritten)
{
    // An explicit null for contextTokens counts as absent and is not written back. The missing
    // kind becomes chat, and that default is written. Dates 1 and 2 come back as 1.0 and 2.0
    // because they are held as floating-point seconds.
    EXPECT_EQ(rewritten<ChatThread>(R"({"id":"T","title":"Chat","createdAt":1,"updatedAt":2,"contextTokens":null})"),
              QByteArray(R"({"createdAt":1.0,"id":"T","kind":"chat","title":"Chat","updatedAt":2.0})"));

    // The kind is taken as it stands: a run without a parent is accepted and does not fall back to
    // chat.
    const ChatThread orphanRun = decodeText<ChatThread>(R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"kind":"agentRun"})");
    EXPECT_EQ(orphanRun.kind, ChatThread::Kind::agentRun);
    EXPECT_FALSE(orphanRun.parent);

    // Inside a parent only toolUseId may be missing. The record names no kind either, so a parent
    // can be read without agentRun being stated.
    const ChatThread noToolUse = decodeText<ChatThread>(
        R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"parent":{"threadID":"P","agentName":"A"}})");
    EXPECT_EQ(noToolUse.parent, (ChatThread::Parent{"P", std::nullopt, "A"}));
}

TEST(ChatThread, UnreadableRecordsNameTheKey)
{
    // Each row has a single fault, so only one path can be right. A null title fails just as a
    // missing one would, an unknown kind is an error and not the default, and 1.5 fails because
    // contextTokens takes whole numbers only.
    expectFailurePaths<ChatThread>({
        {R"({"title":"t","createdAt":1,"updatedAt":1})", "id"},
        {R"({"id":"T","title":null,"createdAt":1,"updatedAt":1})", "title"},
        {R"({"id":"T","title":"t","createdAt":"2024-01-01","updatedAt":1})", "createdAt"},
        {R"({"id":"T","title":"t","createdAt":1})", "updatedAt"},
        {R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"kind":"subagent"})", "kind"},
        {R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"contextTokens":1.5})", "contextTokens"},
        {R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"parent":{"agentName":"A"}})", "parent.threadID"},
        {R"({"id":"T","title":"t","createdAt":1,"updatedAt":1,"parent":{"threadID":"P"}})", "parent.agentName"},
    });
}

TEST(ChatThread, MakingAndComparing)
{
    // Without further arguments the creation date also becomes the update date, and no token count
    // is set.
    const ChatThread made = ChatThread::make("T", "Chat", Date::fromSecondsSinceReference(5));
    EXPECT_EQ(made.updatedAt, made.createdAt);
    EXPECT_FALSE(made.contextTokens);

    ChatThread first = ChatThread::make("T", "Run", Date::fromSecondsSinceReference(5), std::nullopt,
                                        ChatThread::Kind::agentRun, ChatThread::Parent{"P", "call_1", "A"});
    // The copy must own its parent. Changing the call identifier through second leaves first as it
    // was, and that one nested value is enough to make the two unequal.
    ChatThread second = first;
    EXPECT_EQ(first, second);
    second.parent->toolUseId = "call_2";
    EXPECT_NE(first, second);
    EXPECT_EQ(enumFromString<ChatThread::Kind>("agentRun"), ChatThread::Kind::agentRun);
    // Names match by exact case, and one that does not match gives an empty optional instead of an
    // exception.
    EXPECT_EQ(enumFromString<ChatThread::Kind>("AgentRun"), std::nullopt);
}

// Work segments

TEST(AgentLoopSegment, TotalsActiveTime)
{
    const auto at = [](double seconds) { return Date::fromSecondsSinceReference(seconds); };
    const double tenOClock = 36000;
    // The first segment lasts 300 seconds. The second is still open, so it is counted up to the
    // time passed in: 720 - 600 = 120. The sum is 420, and the pause of 300 seconds between them
    // is left out.
    const std::vector<AgentLoopSegment> segments{{at(tenOClock), at(tenOClock + 300)}, {at(tenOClock + 600), std::nullopt}};
    EXPECT_EQ(AgentLoopSegment::totalDuration(segments, at(tenOClock + 720)), 420);
    EXPECT_EQ(AgentLoopSegment::totalDuration({}, at(tenOClock)), 0);

    // A segment that ends before it starts reports its raw duration, 40 - 100 = -60, but the total
    // for it is 0, so a clock set back cannot make the total negative here. An open segment has no
    // duration of its own.
    const AgentLoopSegment backwards{at(100), at(40)};
    EXPECT_EQ(backwards.duration(), -60);
    EXPECT_EQ(AgentLoopSegment::totalDuration({backwards}, at(200)), 0);
    EXPECT_EQ(AgentLoopSegment({at(1), std::nullopt}).duration(), std::nullopt);

    // Closing sets an end only where there is none: the end at 40 survives a call with 500, while
    // the open segment takes 9.
    EXPECT_EQ(backwards.closed(at(500)).end, at(40));
    EXPECT_EQ(AgentLoopSegment({at(1), std::nullopt}).closed(at(9)), (AgentLoopSegment{at(1), at(9)}));
}

TEST(AgentLoopSegment, DatesAreNumbersOfSeconds)
{
    // A missing end stays missing when written, so an open segment is still open after a reload.
    // The half second must survive next to a large number of seconds.
    EXPECT_EQ(rewritten<AgentLoopSegment>(R"({"start":726842400.5})"), QByteArray(R"({"start":726842400.5})"));
    EXPECT_EQ(rewritten<AgentLoopSegment>(R"({"start":1,"end":2.25})"), QByteArray(R"({"end":2.25,"start":1.0})"));
    // Date strings are refused, even in ISO form. An end may be absent, but one that is present
    // must be a number.
    expectFailurePaths<AgentLoopSegment>({
        {R"({"end":2})", "start"},
        {R"({"start":"2024-01-01T00:00:00Z"})", "start"},
        {R"({"start":1,"end":"later"})", "end"},
    });
}

// Question cards

TEST(Card, RoundTripsWithItsNestedTypeObject)
{
    // Two keys are called type: the outer one holds an object, and the inner one names the sort of
    // card. The nested object keeps its options and multiSelect beside that name.
    const char* text = R"({"description":"Which one?","id":"C1","title":"Pick",)"
                       R"("type":{"multiSelect":true,"options":["a","b"],"type":"userQuestion"},"value":"a"})";
    const Card card = decodeText<Card>(text);
    EXPECT_EQ(card.type.options, (QStringList{"a", "b"}));
    EXPECT_TRUE(card.type.multiSelect);
    EXPECT_EQ(compactText(card.toJson()), QByteArray(text));
}

TEST(Card, DefaultsAndFailures)
{
    // Defaults differ in how they are written: multiSelect appears as false, while missing options
    // and a null description leave no key behind.
    EXPECT_EQ(rewritten<Card>(R"({"id":"C","title":"Name?","type":{"type":"userQuestion"},"description":null})"),
              QByteArray(R"({"id":"C","title":"Name?","type":{"multiSelect":false,"type":"userQuestion"}})"));
    // The path tells the two type keys apart. A missing or unknown inner name gives type.type,
    // whereas a string in place of the whole object gives type.
    expectFailurePaths<Card>({
        {R"({"id":"C","title":"t","type":{"type":"multipleChoice"}})", "type.type"},
        {R"({"id":"C","title":"t","type":{}})", "type.type"},
        {R"({"id":"C","title":"t","type":"userQuestion"})", "type"},
        {R"({"id":"C","title":"t","type":{"type":"userQuestion","options":"a"}})", "type.options"},
        {R"({"id":"C","type":{"type":"userQuestion"}})", "title"},
    });
}

TEST(Card, OptionOrderMatters)
{
    // Options compare as a list and not as a set, so the same two strings in another order make a
    // different card.
    Card first{"C", {QStringList{"a", "b"}, false}, "t", std::nullopt, std::nullopt};
    Card second = first;
    second.type.options = QStringList{"b", "a"};
    EXPECT_NE(first, second);
}

// Conversation entries

TEST(ConversationEntry, EveryTypeRoundTrips)
{
    // Each text must already be in written form, since it is compared with its own rewriting. The
    // agentResponse appears with and without its optional parts to show that absent ones are not
    // added. Parentheses join adjacent literals into one array element.
    const char* texts[] = {
        R"({"attachmentFilenames":["image_A.jpg"],"content":"Hi","timestamp":1.5,"type":"userPrompt"})",
        (R"({"content":"Done","loopSegments":[{"end":3.0,"start":2.0}],)"
         R"("providerContext":{"containsReasoning":true,"displayReasoning":"Because","modelID":"m","providerID":"p",)"
         R"("transcriptData":"W10=","version":2},"timestamp":2.0,"type":"agentResponse"})"),
        R"({"content":"Done","timestamp":2.0,"type":"agentResponse"})",
        (R"({"card":{"id":"C","title":"Q","type":{"multiSelect":false,"type":"userQuestion"}},)"
         R"("isCompleted":true,"response":"yes","timestamp":3.0,"type":"formCard"})"),
        R"({"content":"Summary","timestamp":4.0,"type":"compaction"})",
        R"({"agentName":"Scout","content":"Look around","runThreadID":"R1","timestamp":5.0,"type":"agentRun"})",
        R"({"chatID":"C2","content":"Shop","projectID":"P2","timestamp":6.0,"type":"chatHandoff"})",
        R"({"content":"Preview","source":"simulator","timestamp":7.0,"type":"toolView","viewID":"V1"})",
    };
    for (const char* text : texts)
        EXPECT_EQ(rewritten<ConversationEntry>(text), QByteArray(text));
}

TEST(ConversationEntry, ReadsOlderAndShorterForms)
{
    // The older type name voskResponse is accepted on reading but never written here: the entry
    // comes back as agentResponse, so saving a history moves it to the newer name.
    EXPECT_EQ(rewritten<ConversationEntry>(R"({"type":"voskResponse","content":"Old","timestamp":1})"),
              QByteArray(R"({"content":"Old","timestamp":1.0,"type":"agentResponse"})"));
    // Missing attachment names are written as an empty list, unlike the optional parts of an
    // answer, which stay left out.
    EXPECT_EQ(rewritten<ConversationEntry>(R"({"type":"userPrompt","content":"Hi","timestamp":1})"),
              QByteArray(R"({"attachmentFilenames":[],"content":"Hi","timestamp":1.0,"type":"userPrompt"})"));

    const auto card = decodeText<ConversationEntry>(
        R"({"type":"formCard","card":{"id":"C","title":"Q","type":{"type":"userQuestion"}},"timestamp":1,"isCompleted":false})");
    EXPECT_EQ(card.as<ConversationEntry::FormCard>()->response, std::nullopt);

    // Within an entry the reference's title is stored under content. A title key beside it is
    // ignored, so the result holds "Real title".
    const auto run = decodeText<ConversationEntry>(
        R"({"type":"agentRun","runThreadID":"R","agentName":"A","content":"Real title","title":"Ignored","timestamp":1})");
    EXPECT_EQ(run.as<ConversationEntry::AgentRun>()->reference, (AgentRunReference{"R", "A", "Real title"}));
}

TEST(ConversationEntry, TaggedAnswersGoThroughFinalAnswerExtraction)
{
    // Builds the entry as JSON and decodes it, so the check covers the path a saved answer takes
    // up to its display text.
    const auto answerOf = [](const QString& content) {
        const Json entry = {{"type", "agentResponse"}, {"content", content}, {"timestamp", 1}};
        return decodeJson<ConversationEntry>(entry).displayText();
    };
    EXPECT_EQ(answerOf("  <quiverbox_final>Hi</quiverbox_final>"), QStringLiteral("Hi"));
    EXPECT_EQ(answerOf("Thinking\n<quiverbox_final>Hi</quiverbox_final>\n"), QStringLiteral("Hi"));
    // This tag stands in the middle of a line and opens no answer. It is removed together with the
    // blank before it, which leaves "Text".
    EXPECT_EQ(answerOf("Text <quiverbox_final>"), QStringLiteral("Text"));
    // An answer saved with its closing tag still standing after its last code block.
    EXPECT_EQ(answerOf("Run:\n```sh\nmake\n```</quiverbox_final>"), QStringLiteral("Run:\n```sh\nmake\n```"));
    // Text without a recognised tag keeps its outer blanks, so nothing is trimmed unless a tag was
    // found.
    EXPECT_EQ(answerOf("  a < b and c  "), QStringLiteral("  a < b and c  "));
    EXPECT_EQ(answerOf("<div>not an envelope</div>"), QStringLiteral("<div>not an envelope</div>"));
}

TEST(ConversationEntry, DerivedValues)
{
    const Date when = Date::fromSecondsSinceReference(42);
    const ProviderConversationContext context{2, "p", "m", true, "Reasoning", "[]"};
    const std::vector<AgentLoopSegment> segments{{when, std::nullopt}};
    // The card has no description and no value, so its title is all the form card can show as
    // display text.
    const Card card{"C", {}, "Question?", std::nullopt, std::nullopt};

    const ConversationEntry prompt = ConversationEntry::userPrompt("Hello", when, {"doc_A_x.txt"});
    const ConversationEntry answer = ConversationEntry::agentResponse("Answer", when, context, segments);
    const ConversationEntry formCard = ConversationEntry::formCard(card, when, false);
    const ConversationEntry summary = ConversationEntry::compaction("Summary", when);
    const ConversationEntry handoff = ConversationEntry::chatHandoff({"C2", "P2", "Shop"}, when);
    const ConversationEntry view = ConversationEntry::toolView({"V", "src", "Preview"}, when);

    EXPECT_EQ(prompt.attachmentFilenames(), QStringList{"doc_A_x.txt"});
    EXPECT_TRUE(answer.attachmentFilenames().isEmpty());
    EXPECT_EQ(answer.providerContext(), context);
    EXPECT_EQ(answer.loopSegments(), segments);
    // The reasoning is passed in only as part of the provider context, so the entry has to fetch
    // it from there. Entries without a context give an empty optional.
    EXPECT_EQ(answer.displayReasoning(), QStringLiteral("Reasoning"));
    EXPECT_EQ(prompt.providerContext(), std::nullopt);
    EXPECT_EQ(summary.loopSegments(), std::nullopt);
    EXPECT_EQ(formCard.displayReasoning(), std::nullopt);
    EXPECT_TRUE(summary.isCompaction());
    EXPECT_FALSE(prompt.isCompaction());
    EXPECT_EQ(formCard.displayText(), QStringLiteral("Question?"));
    EXPECT_EQ(handoff.displayText(), QStringLiteral("Shop"));
    EXPECT_EQ(view.displayText(), QStringLiteral("Preview"));
    EXPECT_EQ(view.timestamp(), when);
    EXPECT_EQ(handoff.type(), ConversationEntry::EntryType::chatHandoff);
    // The answer depends on the context: this one, with version 2, begins with the user message of
    // the turn, while the one with version 1 in the last test does not.
    EXPECT_TRUE(context.beginsWithTurnUserMessage());
}

TEST(ConversationEntry, UnreadableEntries)
{
    // An unknown type has its own exception, which carries the raw name. That lets a caller tell
    // it apart from a damaged entry of a known type. If nothing is thrown, the line after the
    // decoding reports the failure.
    try {
        decodeText<ConversationEntry>(R"({"type":"futureThing","timestamp":1})");
        ADD_FAILURE() << "an unknown type must fail on its own";
    } catch (const ConversationEntry::UnknownEntryTypeError& error) {
        EXPECT_EQ(error.rawType(), QStringLiteral("futureThing"));
        EXPECT_EQ(error.keyPath(), QStringLiteral("type"));
    }
    // A missing or numeric type fails under the same path as an unknown one. Faults in nested
    // records carry the outer keys in front, as in card.type.type. The form card needs
    // isCompleted, although its response may be absent.
    expectFailurePaths<ConversationEntry>({
        {R"({"content":"Hi","timestamp":1})", "type"},
        {R"({"type":7,"content":"Hi","timestamp":1})", "type"},
        {R"({"type":"userPrompt","content":"Hi"})", "timestamp"},
        {R"({"type":"userPrompt","content":"Hi","timestamp":1,"attachmentFilenames":[3]})", "attachmentFilenames[0]"},
        {R"({"type":"agentResponse","content":null,"timestamp":1})", "content"},
        {R"({"type":"agentResponse","content":"x","timestamp":1,"loopSegments":[{"end":1}]})", "loopSegments[0].start"},
        {R"({"type":"agentResponse","content":"x","timestamp":1,"providerContext":{"version":1,"providerID":"p",)"
         R"("modelID":"m","containsReasoning":false,"transcriptData":"not base64!"}})",
         "providerContext.transcriptData"},
        {R"({"type":"formCard","card":{"id":"C","title":"Q","type":{"type":"userQuestion"}},"timestamp":1})", "isCompleted"},
        {R"({"type":"formCard","card":{"id":"C","title":"Q","type":{"type":"other"}},"timestamp":1,"isCompleted":true})",
         "card.type.type"},
        {R"({"type":"compaction","timestamp":1})", "content"},
        {R"({"type":"agentRun","runThreadID":"R","content":"t","timestamp":1})", "agentName"},
        {R"({"type":"chatHandoff","chatID":"C","content":"t","timestamp":1})", "projectID"},
        {R"({"type":"toolView","viewID":"V","content":"t","timestamp":1})", "source"},
    });
}

TEST(ConversationReferences, ReadAndWriteOnTheirOwn)
{
    // On its own a reference uses its own key names, here title, where an agentRun entry stores
    // the same value under content.
    EXPECT_EQ(rewritten<AgentRunReference>(R"({"runThreadID":"R","agentName":"A","title":"T"})"),
              QByteArray(R"({"agentName":"A","runThreadID":"R","title":"T"})"));
    EXPECT_EQ(rewritten<ChatHandoffReference>(R"({"chatID":"C","projectID":"P","projectName":"N"})"),
              QByteArray(R"({"chatID":"C","projectID":"P","projectName":"N"})"));
    EXPECT_EQ(rewritten<ToolViewReference>(R"({"viewID":"V","source":"S","title":"T"})"),
              QByteArray(R"({"source":"S","title":"T","viewID":"V"})"));
    EXPECT_EQ(failurePath<ChatHandoffReference>(R"({"chatID":"C","projectID":"P"})"), QStringLiteral("projectName"));
}

// Histories

TEST(LossyConversationEntries, KeepsEntriesOfUnknownTypesAsTheyWere)
{
    // The values are picked to be easily damaged: a nested null, a fraction, an escaped letter,
    // and the largest unsigned 64-bit number, which a double could not hold exactly.
    const Json unknown = parseText(R"({"type":"holographicNote","timestamp":2.5,"content":"?",)"
                                   R"("shape":{"sides":[3,1.25,null],"big":18446744073709551615},"note":"\u00fc"})");
    Json history = parseText(R"([{"type":"userPrompt","content":"First","timestamp":1},)"
                             R"({"type":"compaction","content":"Third","timestamp":3}])");
    // Placing the unknown element between two known ones shows that it keeps its position and does
    // not disturb its neighbours.
    history.insert(history.begin() + 1, unknown);
    const auto read = LossyConversationEntries::fromJson(history);

    // Stops the test on a wrong count, since the lines below index into the list.
    ASSERT_EQ(read.entries.size(), 3u);
    const ConversationEntry& kept = read.entries[1];
    EXPECT_EQ(kept.type(), ConversationEntry::EntryType::unknown);
    EXPECT_EQ(kept.timestamp(), Date::fromSecondsSinceReference(2.5));
    EXPECT_TRUE(kept.displayText().isEmpty()) << "nothing shows it";
    EXPECT_TRUE(kept.attachmentFilenames().isEmpty());
    // Compares JSON values and not text, so spacing and escapes in the source do not matter.
    EXPECT_EQ(kept.toJson(), unknown) << "written back as it was read";
    EXPECT_EQ(read.entries[2].displayText(), QStringLiteral("Third"));
}

TEST(LossyConversationEntries, AnyOtherFaultFailsTheWholeHistory)
{
    // The second entry has a known type but no timestamp. Such damage is reported with its list
    // position and is not kept as an unknown entry.
    EXPECT_EQ(failurePath<LossyConversationEntries>(R"([{"type":"userPrompt","content":"a","timestamp":1},)"
                                                    R"({"type":"userPrompt","content":"b"}])"),
              QStringLiteral("[1].timestamp"));
    // An object where the list should be is a fault of the root itself, so there is no key to
    // name. An empty list is valid and gives no entries.
    EXPECT_EQ(failurePath<LossyConversationEntries>(R"({"entries":[]})"), QString());
    EXPECT_TRUE(LossyConversationEntries::fromJson(parseText("[]")).entries.empty());
}

// Whatever the shape of an element that names no known type, it is kept and
// never fails the rest.
TEST(LossyConversationEntries, KeepsElementsOfAnyUnknownShape)
{
    const auto read = LossyConversationEntries::fromJson(
        parseText(R"([{"type":"mystery"}, 5, {"type":"mystery","timestamp":"today"}, null, [1],)"
                  R"( {"type":7,"timestamp":4}, {"content":"no type","timestamp":2}, "text",)"
                  R"( {"type":"compaction","content":"Known","timestamp":9}])"));
    ASSERT_EQ(read.entries.size(), 9u);
    // The first eight elements include bare values and a numeric type, which would fail if read as
    // a single entry. Only the ninth has a known type.
    for (size_t index = 0; index < 8; ++index)
        EXPECT_EQ(read.entries[index].type(), ConversationEntry::EntryType::unknown) << index;
    EXPECT_EQ(read.entries[0].toJson(), parseText(R"({"type":"mystery"})"));
    EXPECT_EQ(read.entries[1].toJson(), Json(5));
    // A time is still picked out where it is a number, even if type is a number or missing.
    // Without one the entry gets the default Date.
    EXPECT_EQ(read.entries[0].timestamp(), Date()) << "no numeric timestamp: the reference date";
    EXPECT_EQ(read.entries[5].timestamp(), Date::fromSecondsSinceReference(4));
    EXPECT_EQ(read.entries[6].timestamp(), Date::fromSecondsSinceReference(2));
    EXPECT_EQ(read.entries[8].displayText(), QStringLiteral("Known"));
}

TEST(ProviderConversationContext, RoundTripsAndKeepsBytes)
{
    const ProviderConversationContext context{1, "openai", "gpt", false, std::nullopt, QByteArray("[{\"role\":\"user\"}]")};
    const Json written = context.toJson();
    EXPECT_FALSE(written.contains("displayReasoning"));
    // JSON strings cannot carry arbitrary bytes, so the transcript is written as Base64 and must
    // decode to the same bytes.
    EXPECT_EQ(written["transcriptData"], "W3sicm9sZSI6InVzZXIifV0=");
    EXPECT_EQ(decodeJson<ProviderConversationContext>(written), context);
    EXPECT_FALSE(context.beginsWithTurnUserMessage());
    // Starting from a valid record and altering one key leaves a single cause for the failure. The
    // version must be a whole number, and containsReasoning has no default.
    EXPECT_EQ(failurePath<ProviderConversationContext>(with(written, "version", 1.5)), QStringLiteral("version"));
    EXPECT_EQ(failurePath<ProviderConversationContext>(without(written, "containsReasoning")),
              QStringLiteral("containsReasoning"));
}
