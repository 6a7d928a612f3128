/*
 * Turns the entries of an earlier conversation into chat entries, cuts them down to a character
 * budget and copies the attachment files they name. The migration converts first, trims next and
 * copies last, so files are copied only for prompts that stayed. The list functions return a new
 * vector and leave their input as it was, and entries or names that cannot be used are dropped
 * without an error. No state is kept between calls.
 */
#include "Core/Projects/VoskDodora2LegacyConversation.h"

#include "Foundation/Paths.h"
#include "Foundation/RegularFileItself.h"
#include "Core/Projects/VoskDodora2MigrationFiles.h"
#include "Storage/ChatAttachments.h"
#include "Json/JsonDecodeError.h"
#include "Json/JsonReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>

namespace vosk::VoskDodora2Migration {

namespace {

using duzudevi::ConversationEntry;

// "attachmentFilenames" when it is an array of texts.
QStringList attachmentNames(const LegacyEntry& entry, const QString& attachmentsFolder)
{
    const auto names = entry.fields.find("attachmentFilenames");
    if (names == entry.fields.end() || !names->is_array())
        return {};
    QStringList kept;
    for (const duzudevi::Json& name : *names) {
        // One element that is not a text voids the whole list, names already accepted included; an
        // unusable file name drops only itself.
        if (!name.is_string())
            return {};
        const QString text = QString::fromStdString(name.get<std::string>());
        // The name comes out of a file and is joined to a folder path, so it is tested as a plain
        // name before the path is built.
        if (isPlainFileName(text) && duzudevi::isRegularFileItself(duzudevi::Paths::appending(attachmentsFolder, text)))
            kept.append(text);
    }
    return kept;
}

// Gives all the segments or none: a single element that does not decode discards those before it.
// An empty array gives an empty vector, which is not the same as none.
std::optional<std::vector<duzudevi::AgentLoopSegment>> loopSegments(const LegacyEntry& entry)
{
    const auto segments = entry.fields.find("loopSegments");
    if (segments == entry.fields.end() || !segments->is_array())
        return std::nullopt;
    try {
        std::vector<duzudevi::AgentLoopSegment> decoded;
        for (const duzudevi::JsonValueReader& segment : duzudevi::JsonValueReader(*segments).asArray())
            decoded.push_back(segment.as<duzudevi::AgentLoopSegment>());
        return decoded;
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

// A card that does not decode drops the whole entry, unlike broken loop segments, which only leave
// their response without segments. A missing "response" is passed on as none.
std::optional<ConversationEntry> formCard(const LegacyEntry& entry)
{
    const auto card = entry.fields.find("card");
    if (card == entry.fields.end())
        return std::nullopt;
    try {
        return ConversationEntry::formCard(
            duzudevi::JsonValueReader(*card).as<duzudevi::Card>(), entry.timestamp, true, entry.text("response"));
    } catch (const duzudevi::JsonDecodeError&) {
        return std::nullopt;
    }
}

qsizetype graphemeCount(const QString& text)
{
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each step to a boundary closes one grapheme, so "e" with a combining accent counts 1
    // although its QString holds 2 units. An empty text gives 0.
    while (boundaries.toNextBoundary() != -1)
        ++count;
    return count;
}

// Only text weighs against the budget: loop segments and attachment names count nothing, and a
// card counts its title plus its response.
qsizetype entrySize(const ConversationEntry& entry)
{
    if (const auto* prompt = entry.as<ConversationEntry::UserPrompt>())
        return graphemeCount(prompt->content);
    if (const auto* response = entry.as<ConversationEntry::AgentResponse>())
        return graphemeCount(response->content);
    if (const auto* card = entry.as<ConversationEntry::FormCard>())
        return graphemeCount(card->card.title + card->response.value_or(QString()));
    return 0;
}

bool isUserPrompt(const ConversationEntry& entry)
{
    return entry.as<ConversationEntry::UserPrompt>() != nullptr;
}

// Where the kept part starts before it is moved to a user prompt.
size_t keptStart(const std::vector<ConversationEntry>& entries, qsizetype budget)
{
    qsizetype total = 0;
    bool keptHasPrompt = false;
    // The test comes before the decrement, so the body sees size - 1 down to 0, and an empty list
    // skips the loop without wrapping the unsigned counter.
    for (size_t position = entries.size(); position-- > 0;) {
        total += entrySize(entries[position]);
        const bool isLast = position + 1 == entries.size();
        // With budget 10 and the sizes prompt 8, response 4, prompt 3, response 5, the totals from
        // the end are 5, 8 and 12; at 12 a prompt is already kept, so the start is index 2. As
        // long as no prompt is kept, the walk goes on past the budget.
        if (!isLast && total > budget && keptHasPrompt)
            return position + 1;
        // Set after the test, so the test asks about newer entries only: a prompt that overruns
        // the budget still stays when no newer one does.
        keptHasPrompt = keptHasPrompt || isUserPrompt(entries[position]);
    }
    return 0;
}

QStringList copiedNames(const QStringList& names, const QString& from, const QString& to)
{
    QStringList copied;
    for (const QString& name : names) {
        if (!isPlainFileName(name)
            || !copyFile(duzudevi::Paths::appending(from, name), duzudevi::Paths::appending(to, name)))
            continue;
        copied.append(name);
        // A thumbnail that cannot be copied does not cost the prompt its attachment.
        if (const std::optional<QString> thumbnail = duzudevi::ChatAttachments::thumbnailName(name))
            copyFile(duzudevi::Paths::appending(from, *thumbnail), duzudevi::Paths::appending(to, *thumbnail));
    }
    return copied;
}

} // namespace

std::vector<ConversationEntry> conversationEntries(
    const std::vector<LegacyEntry>& entries, const QString& attachmentsFolder)
{
    std::vector<ConversationEntry> converted;
    for (const LegacyEntry& entry : entries)
        if (std::optional<ConversationEntry> chatEntry = conversationEntry(entry, attachmentsFolder))
            converted.push_back(std::move(*chatEntry));
    return converted;
}

// A prompt or response without text content becomes an entry with empty text, while a roadmap
// start without a title is dropped. Both spellings of the response type give the same kind of
// entry.
std::optional<ConversationEntry> conversationEntry(const LegacyEntry& entry, const QString& attachmentsFolder)
{
    if (entry.type == QLatin1String("userPrompt"))
        return ConversationEntry::userPrompt(
            entry.text("content").value_or(QString()), entry.timestamp, attachmentNames(entry, attachmentsFolder));
    if (entry.type == QLatin1String("roadmapItemStart")) {
        const std::optional<QString> prompt = promptText(entry);
        if (!prompt)
            return std::nullopt;
        return ConversationEntry::userPrompt(*prompt, entry.timestamp);
    }
    if (entry.type == QLatin1String("voskResponse") || entry.type == QLatin1String("agentResponse"))
        return ConversationEntry::agentResponse(
            entry.text("content").value_or(QString()), entry.timestamp, std::nullopt, loopSegments(entry));
    if (entry.type == QLatin1String("formCard"))
        return formCard(entry);
    return std::nullopt;
}

// A "userPrompt" without text content gives none here, though its chat entry has an empty text, so
// a title is never sought in it.
std::optional<QString> promptText(const LegacyEntry& entry)
{
    if (entry.type == QLatin1String("userPrompt"))
        return entry.text("content");
    if (entry.type == QLatin1String("roadmapItemStart")) {
        if (const std::optional<QString> title = entry.text("itemTitle"))
            return QStringLiteral("Implement roadmap item: ") + *title;
    }
    return std::nullopt;
}

std::vector<ConversationEntry> trimHistory(const std::vector<ConversationEntry>& entries, qsizetype budget)
{
    size_t start = keptStart(entries, budget);
    // The start can fall on a response whose prompt was cut off: index 1 of prompt, response,
    // prompt moves on to 2. When no prompt is found, keptStart has gone back to 0 and the whole
    // list stays, whatever its size.
    const auto prompt = std::find_if(entries.begin() + qsizetype(start), entries.end(), isUserPrompt);
    if (prompt != entries.end())
        start = size_t(prompt - entries.begin());
    return std::vector<ConversationEntry>(entries.begin() + qsizetype(start), entries.end());
}

QString legacyChatID(const QString& projectID)
{
    // The prefix is part of what is hashed; changing it would give each project another chat id.
    QByteArray bytes = QCryptographicHash::hash(
        (QStringLiteral("voskmobile2-chat:") + projectID).toUtf8(), QCryptographicHash::Sha256)
                           .left(16);
    // Sets the UUID's version to 4 and its variant bits to 10 over the hash bits: 0xAB in byte 6
    // becomes 0x4B, 0xFF in byte 8 becomes 0xBF. Nothing here is random, whatever the version
    // says.
    bytes[6] = char((uchar(bytes[6]) & 0x0F) | 0x40);
    bytes[8] = char((uchar(bytes[8]) & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}

std::vector<ConversationEntry> copyAttachments(const std::vector<ConversationEntry>& entries,
    const QString& legacyAttachmentsFolder, const QString& chatAttachmentsFolder)
{
    std::vector<ConversationEntry> copied;
    copied.reserve(entries.size());
    for (const ConversationEntry& entry : entries) {
        const auto* prompt = entry.as<ConversationEntry::UserPrompt>();
        if (!prompt || prompt->attachmentFilenames.isEmpty()) {
            copied.push_back(entry);
            continue;
        }
        copied.push_back(ConversationEntry::userPrompt(prompt->content, prompt->timestamp,
            copiedNames(prompt->attachmentFilenames, legacyAttachmentsFolder, chatAttachmentsFolder)));
    }
    return copied;
}

} // namespace vosk::VoskDodora2Migration
