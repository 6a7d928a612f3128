/*
 * Holds the entries of a chat's history as a variant and moves them to and from JSON. Reading
 * looks up the "type" string first and then lets decodeCase build the matching payload; writing
 * visits the payload and picks its encodeCase overload. An entry of unknown type takes another
 * path: it is made by unknown(), carries its own text, and is not produced by fromJson. A new case
 * needs a place in the enum, the variant and the name table, along with its encoding, decoding and
 * display text.
 */
#include "Conversation/ConversationEntry.h"

#include "Conversation/FinalAnswerEnvelope.h"
#include "Json/JsonObjectWriter.h"
#include "Json/JsonText.h"

namespace duzudevi {

namespace {

using EntryType = ConversationEntry::EntryType;

// The name older histories gave agent answers.
constexpr std::string_view legacyAgentResponseType = "voskResponse";

// Answers stored before the final answer was extracted still carry the
// envelope's tags; a text that looks tagged goes through the extraction.
QString storedAnswerContent(const QString& content)
{
    // Only the test uses the trimmed copy; the extraction gets the content as stored.
    // "<quiverbox_final>Yes</quiverbox_final>" becomes "Yes", while "Use <b>" passes the test for
    // its final ">" but comes back unchanged, since b is not a tag name the extraction knows.
    const QString trimmed = content.trimmed();
    if (trimmed.startsWith(u'<') || trimmed.endsWith(u'>'))
        return FinalAnswerEnvelope::finalAnswer(content);
    return content;
}

JsonObjectWriter writerFor(EntryType type, Date timestamp)
{
    // These two keys are shared by every case except Unknown: fromJson picks the case by "type",
    // and decodeCase reads "timestamp" for each case it builds.
    JsonObjectWriter writer;
    writer.put("type", type).put("timestamp", timestamp);
    return writer;
}

Json encodeCase(const ConversationEntry::UserPrompt& prompt)
{
    return writerFor(EntryType::userPrompt, prompt.timestamp)
        .put("content", prompt.content)
        .put("attachmentFilenames", prompt.attachmentFilenames)
        .take();
}

Json encodeCase(const ConversationEntry::AgentResponse& response)
{
    return writerFor(EntryType::agentResponse, response.timestamp)
        .put("content", response.content)
        .putIfPresent("providerContext", response.providerContext)
        .putIfPresent("loopSegments", response.loopSegments)
        .take();
}

Json encodeCase(const ConversationEntry::FormCard& formCard)
{
    // isCompleted is written even when false, because decodeCase reads it with get and has no
    // default for it.
    return writerFor(EntryType::formCard, formCard.timestamp)
        .put("card", formCard.card)
        .put("isCompleted", formCard.isCompleted)
        .putIfPresent("response", formCard.response)
        .take();
}

Json encodeCase(const ConversationEntry::Compaction& compaction)
{
    // The summary is stored under "content", the key that decodeCase reads it back from.
    return writerFor(EntryType::compaction, compaction.timestamp).put("content", compaction.summary).take();
}

// A reference's title or project name stands in "content".
Json encodeCase(const ConversationEntry::AgentRun& run)
{
    return writerFor(EntryType::agentRun, run.timestamp)
        .put("runThreadID", run.reference.runThreadID)
        .put("agentName", run.reference.agentName)
        .put("content", run.reference.title)
        .take();
}

Json encodeCase(const ConversationEntry::ChatHandoff& handoff)
{
    // The reference's fields are spread into the entry itself. ChatHandoffReference::toJson is not
    // used here, as it would write the name under "projectName" instead of "content".
    return writerFor(EntryType::chatHandoff, handoff.timestamp)
        .put("chatID", handoff.reference.chatID)
        .put("projectID", handoff.reference.projectID)
        .put("content", handoff.reference.projectName)
        .take();
}

Json encodeCase(const ConversationEntry::Unknown& entry)
{
    // writerFor is not used, because the text already holds whatever type and timestamp the
    // element had. The text must be valid JSON, as it is parsed anew on each call.
    return JsonText::parse(entry.text);
}

Json encodeCase(const ConversationEntry::ToolView& view)
{
    return writerFor(EntryType::toolView, view.timestamp)
        .put("viewID", view.reference.viewID)
        .put("source", view.reference.source)
        .put("content", view.reference.title)
        .take();
}

ConversationEntry::Case decodeCase(EntryType type, const JsonObjectReader& reader)
{
    // Both are lambdas so that a key is read only when a case asks for it; a form card, for one,
    // has no "content".
    const auto timestamp = [&] { return reader.get<Date>("timestamp"); };
    const auto content = [&] { return reader.get<QString>("content"); };
    switch (type) {
    case EntryType::userPrompt: {
        QString text = content();
        return ConversationEntry::UserPrompt{std::move(text), timestamp(),
                                             reader.getOr<QStringList>("attachmentFilenames", {})};
    }
    case EntryType::agentResponse: {
        // The extraction happens on reading, so toJson later writes the extracted answer and the
        // tags are gone from the next save. Answers made through agentResponse() do not pass
        // through it.
        QString text = storedAnswerContent(content());
        return ConversationEntry::AgentResponse{
            std::move(text), timestamp(), reader.getOptional<ProviderConversationContext>("providerContext"),
            reader.getOptional<std::vector<AgentLoopSegment>>("loopSegments")};
    }
    case EntryType::formCard: {
        Card card = reader.get<Card>("card");
        const Date when = timestamp();
        return ConversationEntry::FormCard{std::move(card), when, reader.get<bool>("isCompleted"),
                                           reader.getOptional<QString>("response")};
    }
    case EntryType::compaction: {
        QString summary = content();
        return ConversationEntry::Compaction{std::move(summary), timestamp()};
    }
    case EntryType::agentRun: {
        AgentRunReference reference{reader.get<QString>("runThreadID"), reader.get<QString>("agentName"), content()};
        return ConversationEntry::AgentRun{std::move(reference), timestamp()};
    }
    case EntryType::chatHandoff: {
        // The values go by position: content() fills projectName, the third field of the
        // reference.
        ChatHandoffReference reference{reader.get<QString>("chatID"), reader.get<QString>("projectID"), content()};
        return ConversationEntry::ChatHandoff{std::move(reference), timestamp()};
    }
    case EntryType::toolView: {
        ToolViewReference reference{reader.get<QString>("viewID"), reader.get<QString>("source"), content()};
        return ConversationEntry::ToolView{std::move(reference), timestamp()};
    }
    // entryTypeNamed never yields unknown, since the name table has no entry for it. The function
    // has nothing to return past the switch, so the call to fail below must not come back.
    case EntryType::unknown:
        break;
    }
    reader.fail(QStringLiteral("unhandled conversation entry type"));
}

// Compared as bytes: every element of a history is asked, and histories are long.
std::optional<EntryType> entryTypeNamed(std::string_view rawType)
{
    // The old name yields the current type, and encoding writes the type's current name, so such
    // an entry is renamed when it is saved.
    if (rawType == legacyAgentResponseType)
        return EntryType::agentResponse;
    // The table leaves out EntryType::unknown, so a stored type that reads "unknown" finds no
    // match and is treated like any other unfamiliar name.
    for (const auto& [type, name] : EnumStrings<EntryType>::values) {
        if (name == rawType)
            return type;
    }
    return std::nullopt;
}

// Fits every case whose timestamp is a plain Date; a new case of that shape needs no overload of
// its own.
template<class Case>
Date timestampOf(const Case& entry)
{
    return entry.timestamp;
}

// For Unknown this overload is chosen over the template, because a non-template function wins when
// both match equally well. It is needed because the timestamp here is optional.
Date timestampOf(const ConversationEntry::Unknown& entry)
{
    return entry.timestamp.value_or(Date());
}

// There is one overload for each case and no template to fall back on, so a case added to the
// variant without one stops displayText from compiling.
QString displayTextOf(const ConversationEntry::UserPrompt& prompt) { return prompt.content; }
QString displayTextOf(const ConversationEntry::AgentResponse& response) { return response.content; }
QString displayTextOf(const ConversationEntry::FormCard& formCard) { return formCard.card.title; }
QString displayTextOf(const ConversationEntry::Compaction& compaction) { return compaction.summary; }
QString displayTextOf(const ConversationEntry::AgentRun& run) { return run.reference.title; }
QString displayTextOf(const ConversationEntry::ChatHandoff& handoff) { return handoff.reference.projectName; }
QString displayTextOf(const ConversationEntry::ToolView& view) { return view.reference.title; }
QString displayTextOf(const ConversationEntry::Unknown&) { return {}; }

} // namespace

// The base class is initialized before the member, so the message is built from rawType before it
// is moved away.
ConversationEntry::UnknownEntryTypeError::UnknownEntryTypeError(QString keyPath, QString rawType)
    : JsonDecodeError(std::move(keyPath), QStringLiteral("\"%1\" is not a known conversation entry type").arg(rawType))
    , m_rawType(std::move(rawType))
{
}

ConversationEntry ConversationEntry::userPrompt(QString content, Date timestamp, QStringList attachmentFilenames)
{
    return ConversationEntry(UserPrompt{std::move(content), timestamp, std::move(attachmentFilenames)});
}

ConversationEntry ConversationEntry::agentResponse(QString content, Date timestamp,
                                                   std::optional<ProviderConversationContext> providerContext,
                                                   std::optional<std::vector<AgentLoopSegment>> loopSegments)
{
    return ConversationEntry(
        AgentResponse{std::move(content), timestamp, std::move(providerContext), std::move(loopSegments)});
}

ConversationEntry ConversationEntry::formCard(Card card, Date timestamp, bool isCompleted,
                                              std::optional<QString> response)
{
    return ConversationEntry(FormCard{std::move(card), timestamp, isCompleted, std::move(response)});
}

ConversationEntry ConversationEntry::compaction(QString summary, Date timestamp)
{
    return ConversationEntry(Compaction{std::move(summary), timestamp});
}

ConversationEntry ConversationEntry::agentRun(AgentRunReference reference, Date timestamp)
{
    return ConversationEntry(AgentRun{std::move(reference), timestamp});
}

ConversationEntry ConversationEntry::chatHandoff(ChatHandoffReference reference, Date timestamp)
{
    return ConversationEntry(ChatHandoff{std::move(reference), timestamp});
}

ConversationEntry ConversationEntry::toolView(ToolViewReference reference, Date timestamp)
{
    return ConversationEntry(ToolView{std::move(reference), timestamp});
}

// The timestamp is only a copy of what the text holds. Encoding goes by the text alone, so
// changing the copy would not change what is written.
ConversationEntry ConversationEntry::unknown(const Json& value, QByteArray text)
{
    std::optional<Date> timestamp;
    if (value.is_object()) {
        // A "timestamp" of another kind, such as a string, is passed over and the entry is still
        // kept. A number counts as seconds from the reference date: 12.5 gives the moment 12.5
        // seconds after it.
        if (const auto found = value.find("timestamp"); found != value.end() && found->is_number())
            timestamp = Date::fromSecondsSinceReference(found->get<double>());
    }
    return ConversationEntry(Unknown{std::move(text), timestamp});
}

std::optional<ConversationEntry::EntryType> ConversationEntry::knownType(const Json& value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto type = value.find("type");
    // get_ref below needs a value that really holds a string, so a missing or non-string type has
    // to leave here.
    if (type == value.end() || !type->is_string())
        return std::nullopt;
    // This is the lookup that fromJson uses as well, so a type found here is one that fromJson can
    // name, the older agent answer name included. The entry's other fields are not looked at and
    // may still fail to decode.
    return entryTypeNamed(type->get_ref<const std::string&>());
}

// A Compaction, for example, is alternative 3 and compaction has the value 3. A case inserted in
// only one of the two lists would shift the types after it without any compile error.
ConversationEntry::EntryType ConversationEntry::type() const
{
    // The alternatives of Case stand in the order of EntryType.
    return static_cast<EntryType>(m_case.index());
}

Date ConversationEntry::timestamp() const
{
    return std::visit([](const auto& entry) { return timestampOf(entry); }, m_case);
}

QString ConversationEntry::displayText() const
{
    return std::visit([](const auto& entry) { return displayTextOf(entry); }, m_case);
}

QStringList ConversationEntry::attachmentFilenames() const
{
    if (const auto* prompt = as<UserPrompt>())
        return prompt->attachmentFilenames;
    return {};
}

bool ConversationEntry::isCompaction() const
{
    return as<Compaction>() != nullptr;
}

// Gives nullopt both for an entry of another case and for an answer without a context; type()
// tells the two apart.
std::optional<ProviderConversationContext> ConversationEntry::providerContext() const
{
    if (const auto* response = as<AgentResponse>())
        return response->providerContext;
    return std::nullopt;
}

// An answer holding an empty list gives that empty list, which is not the same as nullopt.
std::optional<std::vector<AgentLoopSegment>> ConversationEntry::loopSegments() const
{
    if (const auto* response = as<AgentResponse>())
        return response->loopSegments;
    return std::nullopt;
}

std::optional<QString> ConversationEntry::displayReasoning() const
{
    // The second test guards the access through the optional: an answer may carry no provider
    // context.
    if (const auto* response = as<AgentResponse>(); response && response->providerContext)
        return response->providerContext->displayReasoning;
    return std::nullopt;
}

ConversationEntry ConversationEntry::fromJson(const JsonObjectReader& reader)
{
    const JsonValueReader typeValue = reader.required("type");
    // asString comes before get_ref, which can only be used on a value holding a string. The
    // QString serves the error alone; the lookup compares the stored bytes.
    const QString rawType = typeValue.asString();
    const std::optional<EntryType> type = entryTypeNamed(typeValue.json().get_ref<const std::string&>());
    if (!type)
        throw UnknownEntryTypeError(typeValue.path(), rawType);
    return ConversationEntry(decodeCase(*type, reader));
}

Json ConversationEntry::toJson() const
{
    // The result for an entry of a known type can be read back with fromJson; for an Unknown it is
    // whatever JSON value was kept, perhaps not even an object.
    return std::visit([](const auto& entry) { return encodeCase(entry); }, m_case);
}

} // namespace duzudevi
