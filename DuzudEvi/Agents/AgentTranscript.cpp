#include "Agents/AgentTranscript.h"

#include "Json/JsonDecodeError.h"
#include "Json/JsonText.h"
#include "Json/StrictBase64.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <map>

namespace duzudevi {

namespace {

using ToolResult = AgentTranscript::ToolResult;
using Item = AgentTranscript::Item;

// ---- Reading the loop's JSON ----------------------------------------------

// The member under key; null when it is missing or object is not an object.
const Json& memberOrNull(const Json& object, const char* key)
{
    static const Json null;
    if (!object.is_object())
        return null;
    const auto member = object.find(key);
    return member == object.end() ? null : *member;
}

const std::string* stringMember(const Json& object, const char* key)
{
    const Json& member = memberOrNull(object, key);
    return member.is_string() ? &member.get_ref<const std::string&>() : nullptr;
}

std::optional<QString> qStringMember(const Json& object, const char* key)
{
    if (const std::string* text = stringMember(object, key))
        return QString::fromStdString(*text);
    return std::nullopt;
}

bool hasType(const Json& block, std::string_view type)
{
    const std::string* blockType = stringMember(block, "type");
    return blockType && *blockType == type;
}

bool isArrayOfObjects(const Json& value)
{
    return value.is_array() && std::ranges::all_of(value, [](const Json& element) { return element.is_object(); });
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Turns owner[key] into a list of block objects, in place: an array of
// objects stays, a string becomes one text block, anything else no blocks.
Json& normalisedBlocks(Json& owner, const char* key)
{
    Json& content = owner[key];
    if (content.is_string())
        content = Json::array({Json{{"type", "text"}, {"text", content.get<std::string>()}}});
    else if (!isArrayOfObjects(content))
        content = Json::array();
    return content;
}

std::optional<Json> parsedArrayOfObjects(const QByteArray& data)
{
    try {
        Json parsed = JsonText::parse(data);
        if (isArrayOfObjects(parsed))
            return parsed;
    } catch (const JsonDecodeError&) {
        // Unreadable data contributes nothing.
    }
    return std::nullopt;
}

// ---- Characters -----------------------------------------------------------
// A character is a grapheme cluster; its Unicode properties are those of its
// first code point.

char32_t firstCodePoint(QStringView character)
{
    if (character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

std::vector<QStringView> charactersOf(QStringView text)
{
    std::vector<QStringView> characters;
    if (text.isEmpty())
        return characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        characters.push_back(text.sliced(start, end - start));
        start = end;
    }
    return characters;
}

std::optional<QStringView> firstCharacterOf(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    return text.first(finder.toNextBoundary());
}

struct Ending {
    std::optional<QStringView> beforeLast;
    std::optional<QStringView> last;
};

// The last two characters of text. Breaking graphemes needs only a little
// context before a boundary, so a short tail decides them; this keeps
// repeated looks at a growing text cheap.
Ending endingOf(QStringView text)
{
    constexpr qsizetype tailLength = 32;
    const std::vector<QStringView> tail = charactersOf(text.last(std::min(tailLength, text.size())));
    Ending ending;
    if (!tail.empty())
        ending.last = tail.back();
    if (tail.size() >= 2)
        ending.beforeLast = tail[tail.size() - 2];
    return ending;
}

bool isLineBreak(QStringView character)
{
    switch (firstCodePoint(character)) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool isWhitespace(QStringView character)
{
    return QChar::isSpace(firstCodePoint(character));
}

bool isNumber(QStringView character)
{
    return QChar::isNumber(firstCodePoint(character));
}

bool isOneOf(QStringView character, QStringView candidates)
{
    return character.size() == 1 && candidates.contains(character[0]);
}

bool containsNewline(QStringView text)
{
    return std::ranges::any_of(charactersOf(text), isLineBreak);
}

bool isNewlineOnlyWhitespace(QStringView text)
{
    const std::vector<QStringView> characters = charactersOf(text);
    return std::ranges::any_of(characters, isLineBreak) && std::ranges::all_of(characters, isWhitespace);
}

QString withoutNewlines(QStringView text)
{
    QString kept;
    for (QStringView character : charactersOf(text)) {
        if (!isLineBreak(character))
            kept += character;
    }
    return kept;
}

// Whether the line break dropped between two pieces stood for a space: after
// the end of a sentence or clause, before a word, unless the two sides are
// the halves of a decimal number.
bool needsSpaceBetween(QStringView joined, QStringView next)
{
    const std::optional<QStringView> first = firstCharacterOf(next);
    const Ending ending = endingOf(joined);
    if (!first || isWhitespace(*first) || !ending.last)
        return false;
    if (!isOneOf(*ending.last, u".?!:;") || isOneOf(*first, u",.;:!?)]}"))
        return false;
    const bool splitsDecimalNumber = isNumber(*first) && ending.beforeLast && isNumber(*ending.beforeLast);
    return !splitsDecimalNumber;
}

// ---- Tool results ---------------------------------------------------------

// Results of one assistant message's calls, found by call identifier first
// and by position second; a later record under the same key wins.
class ToolResultTable {
public:
    void record(qint64 position, const QString& toolUseId, const ToolResult& result)
    {
        m_byPosition.insert_or_assign(position, result);
        if (!toolUseId.isEmpty())
            m_byIdentifier.insert(toolUseId, result);
    }

    std::optional<ToolResult> lookup(const QString& toolUseId, qint64 position) const
    {
        if (!toolUseId.isEmpty()) {
            const auto byIdentifier = m_byIdentifier.constFind(toolUseId);
            if (byIdentifier != m_byIdentifier.cend())
                return *byIdentifier;
        }
        const auto byPosition = m_byPosition.find(position);
        if (byPosition != m_byPosition.end())
            return byPosition->second;
        return std::nullopt;
    }

private:
    QHash<QString, ToolResult> m_byIdentifier;
    std::map<qint64, ToolResult> m_byPosition;
};

std::optional<QByteArray> imageData(const Json& imageBlock)
{
    const std::string* data = stringMember(memberOrNull(imageBlock, "source"), "data");
    if (!data)
        return std::nullopt;
    // A run's screenshots add up to tens of megabytes of Base64.
    return StrictBase64::decode(*data);
}

ToolResult resultOfBlock(Json& toolResultBlock)
{
    ToolResult result;
    QStringList texts;
    for (const Json& block : normalisedBlocks(toolResultBlock, "content")) {
        if (hasType(block, "text")) {
            if (std::optional<QString> text = qStringMember(block, "text"))
                texts.append(*text);
        } else if (hasType(block, "image")) {
            if (std::optional<QByteArray> image = imageData(block))
                result.images.push_back(std::move(*image));
        }
    }
    result.text = texts.join(u'\n');

    // The tools' own prefixes say more than the provider's error flag.
    static const QString successPrefix = QStringLiteral("SUCCESS: ");
    static const QString errorPrefix = QStringLiteral("ERROR: ");
    if (result.text.startsWith(successPrefix)) {
        result.success = true;
        result.text.remove(0, successPrefix.size());
    } else if (result.text.startsWith(errorPrefix)) {
        result.success = false;
        result.text.remove(0, errorPrefix.size());
    } else {
        const Json& isError = memberOrNull(toolResultBlock, "is_error");
        result.success = !(isError.is_boolean() && isError.get<bool>());
    }
    return result;
}

ToolResultTable resultsOfUserBlocks(Json& blocks)
{
    ToolResultTable results;
    qint64 position = 0;
    for (Json& block : blocks) {
        if (!hasType(block, "tool_result"))
            continue;
        const ToolResult result = resultOfBlock(block);
        results.record(position++, qStringMember(block, "tool_use_id").value_or(QString()), result);
    }
    return results;
}

ToolResultTable resultsOfInvocations(const std::vector<CompletedToolInvocation>& invocations)
{
    ToolResultTable results;
    for (const CompletedToolInvocation& invocation : invocations) {
        ToolResult result{invocation.success, invocation.message, {}};
        QStringList captions;
        for (const ToolAttachment& attachment : invocation.attachments) {
            if (attachment.caption && !attachment.caption->isEmpty())
                captions.append(*attachment.caption);
            result.images.push_back(attachment.data);
        }
        if (!captions.isEmpty()) {
            result.text += u'\n';
            result.text += captions.join(u'\n');
        }
        results.record(invocation.toolIndex, invocation.toolUseId.value_or(QString()), result);
    }
    return results;
}

// ---- Reasoning --------------------------------------------------------------

// Two reasoning details describe the same item unless their types differ or
// both carry an index (or an id) and those differ.
bool describeSameItem(const Json& first, const Json& second)
{
    const std::string* firstType = stringMember(first, "type");
    const std::string* secondType = stringMember(second, "type");
    if (bool(firstType) != bool(secondType) || (firstType && *firstType != *secondType))
        return false;

    const auto integerMember = [](const Json& detail) -> const Json* {
        const Json& index = memberOrNull(detail, "index");
        return index.is_number_integer() ? &index : nullptr;
    };
    const Json* firstIndex = integerMember(first);
    const Json* secondIndex = integerMember(second);
    if (firstIndex && secondIndex && *firstIndex != *secondIndex)
        return false;

    const std::string* firstID = stringMember(first, "id");
    const std::string* secondID = stringMember(second, "id");
    return !(firstID && secondID && *firstID != *secondID);
}

QString reasoningDetailsText(const Json& details)
{
    if (!isArrayOfObjects(details))
        return {};

    std::vector<QStringList> groups;
    const Json* previous = nullptr;
    for (const Json& detail : details) {
        if (!previous || !describeSameItem(*previous, detail))
            groups.emplace_back();
        groups.back().append(AgentTranscript::reasoningTexts(detail).join(QStringLiteral("\n\n")));
        previous = &detail;
    }

    QStringList texts;
    for (const QStringList& pieces : groups) {
        const QString text = AgentTranscript::joinFragments(pieces).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts.join(QStringLiteral("\n\n"));
}

QString responsesItemReasoning(const Json& block)
{
    const Json& item = memberOrNull(block, "item");
    if (!hasType(item, "reasoning"))
        return {};
    const Json& summary = memberOrNull(item, "summary");
    if (!isArrayOfObjects(summary))
        return {};
    QStringList texts;
    for (const Json& part : summary) {
        if (std::optional<QString> text = qStringMember(part, "text"))
            texts.append(*text);
    }
    return texts.join(QStringLiteral("\n\n")).trimmed();
}

// ---- Building -------------------------------------------------------------

class TranscriptBuilder {
public:
    void addMessages(Json& messages)
    {
        for (size_t index = 0; index < messages.size(); ++index) {
            Json& message = messages[index];
            Json& blocks = normalisedBlocks(message, "content");
            if (!hasRole(message, "assistant")) {
                addOtherMessage(blocks);
                continue;
            }
            const bool answeredByUser = index + 1 < messages.size() && hasRole(messages[index + 1], "user");
            const ToolResultTable results =
                answeredByUser ? resultsOfUserBlocks(normalisedBlocks(messages[index + 1], "content"))
                               : ToolResultTable();
            addAssistantBlocks(blocks, results);
        }
    }

    void addAssistantBlocks(const Json& blocks, const ToolResultTable& results)
    {
        // Endpoints that send both forms of reasoning repeat themselves; the
        // detailed form wins when it says anything.
        std::map<size_t, QString> detailTexts;
        for (size_t index = 0; index < blocks.size(); ++index) {
            if (hasType(blocks[index], "openai_reasoning_details"))
                detailTexts[index] = reasoningDetailsText(memberOrNull(blocks[index], "details"));
        }
        const bool showsPlainReasoning =
            std::ranges::all_of(detailTexts, [](const auto& entry) { return entry.second.isEmpty(); });

        qint64 toolUsePosition = 0;
        for (size_t index = 0; index < blocks.size(); ++index) {
            const Json& block = blocks[index];
            if (hasType(block, "text")) {
                if (std::optional<QString> text = qStringMember(block, "text"); text && !isBlank(*text))
                    m_items.push_back(Item::text(*text));
            } else if (hasType(block, "thinking")) {
                addReasoning(qStringMember(block, "thinking").value_or(QString()));
            } else if (hasType(block, "tool_use")) {
                addToolCall(block, toolUsePosition++, results);
            } else if (hasType(block, "openai_responses_item")) {
                addReasoning(responsesItemReasoning(block));
            } else if (hasType(block, "openai_reasoning")) {
                if (showsPlainReasoning)
                    addReasoning(qStringMember(block, "text").value_or(QString()));
            } else if (hasType(block, "openai_reasoning_details")) {
                addReasoning(detailTexts[index]);
            }
        }
    }

    std::vector<Item> take() { return std::move(m_items); }

private:
    static bool hasRole(const Json& message, std::string_view role)
    {
        const std::string* messageRole = stringMember(message, "role");
        return messageRole && *messageRole == role;
    }

    void addOtherMessage(const Json& blocks)
    {
        QStringList texts;
        for (const Json& block : blocks) {
            if (!hasType(block, "text"))
                continue;
            if (std::optional<QString> text = qStringMember(block, "text"); text && !isBlank(*text))
                texts.append(*text);
        }
        if (!texts.isEmpty())
            m_items.push_back(Item::message(texts.join(QStringLiteral("\n\n"))));
    }

    void addReasoning(const QString& text)
    {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            m_items.push_back(Item::reasoning(trimmed));
    }

    void addToolCall(const Json& block, qint64 position, const ToolResultTable& results)
    {
        const QString identifier = qStringMember(block, "id").value_or(QString());
        AgentTool tool;
        tool.name = qStringMember(block, "name").value_or(QString());
        const Json& input = memberOrNull(block, "input");
        tool.parameters = input.is_object() ? input : Json::object();
        if (!identifier.isEmpty())
            tool.toolUseId = identifier;
        tool.invocationID = identifier.isEmpty() ? QStringLiteral("call-%1").arg(m_items.size()) : identifier;
        m_items.push_back(Item::toolCall({std::move(tool), results.lookup(identifier, position)}));
    }

    std::vector<Item> m_items;
};

} // namespace

AgentTranscript AgentTranscript::fromMessagesData(const QByteArray& messagesData)
{
    TranscriptBuilder builder;
    if (std::optional<Json> messages = parsedArrayOfObjects(messagesData))
        builder.addMessages(*messages);
    return AgentTranscript(builder.take());
}

AgentTranscript AgentTranscript::fromContext(const ProviderConversationContext& context)
{
    return fromMessagesData(context.transcriptData);
}

AgentTranscript AgentTranscript::fromCheckpoint(const AgentLoopCheckpoint& checkpoint)
{
    TranscriptBuilder builder;
    if (std::optional<Json> messages = parsedArrayOfObjects(checkpoint.messagesData))
        builder.addMessages(*messages);
    if (checkpoint.pendingAssistantContentData) {
        if (std::optional<Json> pendingBlocks = parsedArrayOfObjects(*checkpoint.pendingAssistantContentData)) {
            const ToolResultTable results = resultsOfInvocations(
                checkpoint.completedToolInvocations.value_or(std::vector<CompletedToolInvocation>()));
            builder.addAssistantBlocks(*pendingBlocks, results);
        }
    }
    return AgentTranscript(builder.take());
}

QStringList AgentTranscript::reasoningTexts(const Json& detail)
{
    QStringList texts;
    if (const std::string* text = stringMember(detail, "text"); text && !text->empty())
        texts.append(QString::fromStdString(*text));

    const Json& summary = memberOrNull(detail, "summary");
    if (summary.is_string()) {
        if (!summary.get_ref<const std::string&>().empty())
            texts.append(QString::fromStdString(summary.get_ref<const std::string&>()));
    } else if (isArrayOfObjects(summary)) {
        for (const Json& part : summary) {
            if (std::optional<QString> text = qStringMember(part, "text"))
                texts.append(*text);
        }
    } else if (summary.is_array() && std::ranges::all_of(summary, [](const Json& part) { return part.is_string(); })) {
        for (const Json& part : summary)
            texts.append(QString::fromStdString(part.get_ref<const std::string&>()));
    }
    return texts;
}

QString AgentTranscript::joinFragments(const QStringList& fragments)
{
    // Repair only when line-break pieces are frequent and mostly sit between
    // words (the next piece brings its own leading space); otherwise the
    // breaks are the writer's own.
    constexpr qsizetype fewestFragmentsToRepair = 20;
    qsizetype newlineOnly = 0;
    qsizetype newlineOnlyBeforeSpace = 0;
    for (qsizetype index = 0; index < fragments.size(); ++index) {
        if (!isNewlineOnlyWhitespace(fragments[index]))
            continue;
        ++newlineOnly;
        const std::optional<QStringView> nextFirst =
            index + 1 < fragments.size() ? firstCharacterOf(fragments[index + 1]) : std::nullopt;
        if (nextFirst && *nextFirst == QStringView(u" "))
            ++newlineOnlyBeforeSpace;
    }
    if (fragments.size() < fewestFragmentsToRepair || 3 * newlineOnly < fragments.size()
        || 10 * newlineOnlyBeforeSpace < 3 * newlineOnly)
        return fragments.join(QString());

    QString joined;
    for (qsizetype index = 0; index < fragments.size(); ++index) {
        const QString& fragment = fragments[index];
        if (!containsNewline(fragment)) {
            joined += fragment;
            continue;
        }
        joined += withoutNewlines(fragment);
        if (index + 1 < fragments.size() && needsSpaceBetween(joined, fragments[index + 1]))
            joined += u' ';
    }
    return joined;
}

} // namespace duzudevi
