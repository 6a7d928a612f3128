/*
 * Gives an untitled chat a name in the background. generateTitle() checks that the chat needs one
 * and that the prompt yields a fallback, then launches titleChat(), which waits for requestTitle()
 * and stores its result or the fallback. requestTitle() sends one request to the chat's model in
 * the format its provider takes and passes the reply through cleanTitle(). A thrown error and an
 * unusable reply both come back as no title, so the fallback covers them alike.
 */
#include "Core/ChatSession/ChatTitleGenerator.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Configuration/Vidiv.h"
#include "Storage/ChatModel.h"
#include "Foundation/TaskLauncher.h"
#include "Foundation/UserFacingError.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/OneShotModelClient.h"
#include "Storage/ChatStore.h"
#include "Text/CharacterLimit.h"

#include <QRegularExpression>
#include <QStringList>

namespace vosk::ChatTitleGenerator {

using duzudevi::AIProviderRequestFormat;

const QString instruction = QStringLiteral(
    "You name a coding chat from the message that starts it. Reply with a short title of 2 to 6 words saying what the "
    "user wants done, such as \"Fix login redirect loop\" or \"Add dark mode to settings\": sentence case, no trailing "
    "period, no quotes, no markdown, no preamble. Reply with the title and nothing else.");

namespace {

constexpr qsizetype promptLength = 2000;
constexpr qint64 outputLimit = 512;
constexpr qsizetype longestTitle = 48;
// The instruction asks for at most six words; a reply of seven or eight is still accepted.
constexpr qsizetype mostWords = 8;
const QString ellipsis = QStringLiteral("\u2026");

// A "\r\n" pair splits twice, and the empty piece between the two is skipped. Lines holding only
// blanks are kept, so callers still have to trim.
QStringList nonEmptyLines(const QString& text)
{
    static const QRegularExpression newLine(QStringLiteral("[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    return text.split(newLine, Qt::SkipEmptyParts);
}

QString trimmedOf(const QString& text, QStringView characters)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && characters.contains(text[start]))
        ++start;
    while (end > start && characters.contains(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString trimmedOfSpacesAndTabs(const QString& text)
{
    return trimmedOf(text, u" \t");
}

// The parameters are taken by value because a coroutine outlives the call expression: references
// could dangle once it suspends.
QCoro::Task<QString> send(OneShotModelClient::Credentials credentials, QString prompt)
{
    const AIProviderRequestFormat format =
        duzudevi::AIProviderSettings::requestFormat(credentials.model, credentials.provider);
    switch (format) {
    case AIProviderRequestFormat::anthropicMessages:
        co_return co_await OneShotModelClient::anthropicMessages(std::move(credentials), instruction, prompt, outputLimit);
    case AIProviderRequestFormat::openAIChatCompletions:
        co_return co_await OneShotModelClient::chatCompletions(std::move(credentials), instruction, prompt, outputLimit);
    case AIProviderRequestFormat::openAIResponses:
        break;
    }
    // The Responses format is handled after the switch, so every path returns a reply, also for a
    // value no case names.
    co_return co_await OneShotModelClient::responses(std::move(credentials), instruction, prompt, outputLimit);
}

void logFailure(const QString& description)
{
    duzudevi::Vidiv::logger()->log(duzudevi::VidivLogLevel::warning, QStringLiteral("Chat title generation failed"),
                                   {{QStringLiteral("action"), QStringLiteral("chatTitle")},
                                    {QStringLiteral("error"), description}});
}

} // namespace

void generateTitle(duzudevi::ChatModel& chat, const QString& prompt)
{
    if (!isUntitled(chat.id()))
        return;
    // A prompt without visible characters ends here, so no model is asked and the chat keeps its
    // default title.
    const std::optional<QString> fallback = fallbackTitle(prompt);
    if (!fallback)
        return;
    // The task carries the chat's id and its own copies of the texts, and titleChat() finds the
    // chat through the store again when the answer is there.
    duzudevi::launchTask(&chat, QStringLiteral("chatTitle"),
                         [chatID = chat.id(), prompt, fallback = *fallback] { return titleChat(chatID, prompt, fallback); });
}

QCoro::Task<> titleChat(QString chatID, QString prompt, QString fallback)
{
    const std::optional<QString> generated = co_await requestTitle(prompt, chatID);
    // The person may have named the chat, or deleted it, while the model answered.
    if (isUntitled(chatID))
        duzudevi::ChatStore::shared().renameThread(chatID, generated.value_or(fallback));
}

bool isUntitled(const QString& chatID)
{
    const std::optional<duzudevi::ChatThread> thread = duzudevi::ChatStore::shared().thread(chatID);
    // Only the text is compared, so a chat that a person named exactly "Chat" counts as untitled
    // too.
    return thread && thread->title == untitled;
}

std::optional<QString> fallbackTitle(const QString& text)
{
    QString line;
    for (const QString& piece : nonEmptyLines(text)) {
        line = trimmedOfSpacesAndTabs(piece);
        if (!line.isEmpty())
            break;
    }
    if (line.isEmpty())
        return std::nullopt;
    if (!duzudevi::hasMoreCharactersThan(line, longestTitle))
        return line;
    // For "abcd" written twelve times with spaces between, the first 48 characters end in "abc"
    // and the last space is at index 44. The cut there leaves nine whole words, and the ellipsis
    // makes 45 characters. A line without spaces keeps all 48 characters and becomes 49 long.
    QString shortened = duzudevi::firstCharacters(line, longestTitle);
    const qsizetype space = shortened.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        shortened.truncate(space);
    return shortened + ellipsis;
}

QCoro::Task<std::optional<QString>> requestTitle(QString prompt, QString chatID)
{
    const QString shortenedPrompt = duzudevi::firstCharacters(prompt, promptLength);
    // The pick is read before the first wait, so choosing another model during the request does
    // not affect it.
    const duzudevi::ModelChoice pick = ChatModelPicks::snapshotPick(chatID);
    QString reply;
    try {
        OneShotModelClient::Credentials credentials = co_await OneShotModelClient::oneShotCredentials(pick.provider, pick.model);
        reply = co_await send(std::move(credentials), shortenedPrompt);
    } catch (const std::exception& error) {
        logFailure(duzudevi::UserFacingError::descriptionOf(error));
        co_return std::nullopt;
    }
    co_return cleanTitle(reply);
}

std::optional<QString> cleanTitle(const QString& reply)
{
    const QStringList lines = nonEmptyLines(reply);
    // A first line of "Title: Fix login." in quotes loses the quotes here, then the prefix and the
    // space after it, then the period, which leaves Fix login. The outer characters must go first,
    // or the prefix would not be at the start.
    QString title = trimmedOf(lines.isEmpty() ? QString() : lines.first(), u" \t`\"'*#-\u2013\u2014");
    if (title.toLower().startsWith(QStringLiteral("title:")))
        title = trimmedOf(title.mid(6), u" \t`\"'*");
    // All periods at the end go, so a reply of periods alone becomes empty and is refused below.
    // Blanks that stood before them are trimmed next.
    while (title.endsWith(QLatin1Char('.')))
        title.chop(1);
    title = trimmedOfSpacesAndTabs(title);
    const qsizetype words = title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    if (title.isEmpty() || duzudevi::hasMoreCharactersThan(title, longestTitle) || words > mostWords)
        return std::nullopt;
    return title;
}

} // namespace vosk::ChatTitleGenerator
