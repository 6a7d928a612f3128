/*
 * Decides when a conversation has grown too long for its model and builds the messages that
 * replace it with a summary. The window found for the model feeds shouldCompact, which compares
 * the context's tokens with a fraction of it. To compact, summaryRequestMessages copies the
 * history and adds the handover instruction; the summary then goes through continuationMessages,
 * which makes it the single message the conversation goes on from. These functions change none of
 * their arguments, and only the lookup of hosted models reads outside state.
 */
#include "AgentLoop/ContextCompaction.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Providers/OpenAIModelOption.h"

#include <algorithm>

namespace duzudevi::ContextCompaction {

namespace {

// Sizes in tokens. openAIWindow picks among them by backend and, on the ChatGPT backend, by model.
constexpr qint64 chatGPTWindow = 872'000;
constexpr qint64 chatGPTWindowOfGPT55 = 272'000;
constexpr qint64 apiKeyWindow = 1'050'000;

const QString instructionOpening = QStringLiteral(
    "Stop working on the project. The conversation so far is about to be compacted: another instance of you will "
    "continue the work reading only the handover notes you write now, in place of everything above. Write them with "
    "the same facts and none of the narrative. Be exact about file paths, names, commands, branches, URLs and error "
    "messages: copy them, do not paraphrase them. Say what is true now, not what was tried on the way, unless an "
    "attempt matters for what to do next. Do not call any tool. Write plainly, in these sections, each headed with "
    "its title in bold, and nothing else: no preamble, no closing remarks.");

// The numbers are part of the texts, so adding or moving a section means renumbering the others by
// hand.
const QStringList instructionSections = {
    QStringLiteral("1. **Request**: what the user asked for, in order, and the intent behind it. Include anything "
                   "they said about how they want things done (style, scope, what to avoid)."),
    QStringLiteral("2. **Decisions**: choices made along the way and why, including answers the user gave to "
                   "questions."),
    QStringLiteral("3. **Work done**: every file created, changed or deleted, by path, with what each now holds or "
                   "does. Note anything written that the user has not yet seen or run."),
    QStringLiteral("4. **Repository state**: the branch, commits made (messages), pushes, remotes, pull requests, and "
                   "what is still uncommitted. Say \"no git activity\" if there was none."),
    QStringLiteral("5. **Problems**: errors met and how each was resolved, and any still open, with the exact error "
                   "text."),
    QStringLiteral("6. **Current state and next steps**: what the agent was doing when the conversation was "
                   "compacted, what is finished, and what remains, as a list the agent can act on."),
};

const QString instructionClosing = QStringLiteral(
    "Keep every detail that would change what the agent does next; drop everything else. Do not include the "
    "contents of files beyond the lines that matter.");

// Ends in a space because the trimmed focus is appended directly.
const QString focusLead = QStringLiteral("The user asked for particular attention to: ");

const QString summaryOpeningMarker = QStringLiteral("===== CONVERSATION SUMMARY =====");
const QString summaryExplanation = QStringLiteral(
    "The conversation before this point was compacted to fit the context window. This summary is everything that "
    "remains of it; treat it as the record of what was asked, decided and done. The project's files are as the "
    "summary leaves them: read a file before changing it, rather than relying on a version you remember.");
const QString summaryClosingMarker = QStringLiteral("===== END OF CONVERSATION SUMMARY =====");
const QString continuationRequest = QStringLiteral(
    "Continue the current request from where the summary leaves off. If it was finished, say so briefly.");

Json userTextMessage(const QString& text)
{
    // The content is an array of blocks even for a single text, the same shape that
    // withoutCacheMarks looks into.
    return Json{{"role", "user"}, {"content", Json::array({Json{{"type", "text"}, {"text", text}}})}};
}

std::optional<qint64> openAIWindow(const QString& model, bool usesChatGPTBackend)
{
    // A model name outside the enum has no known window, and shouldCompact then answers false.
    const std::optional<OpenAIModelOption> option = enumFromString<OpenAIModelOption>(model);
    if (!option)
        return std::nullopt;
    if (!usesChatGPTBackend)
        return apiKeyWindow;
    return *option == OpenAIModelOption::gpt55 ? chatGPTWindowOfGPT55 : chatGPTWindow;
}

std::optional<qint64> hostedWindow(AIProvider provider, const QString& model)
{
    // A copy taken under the settings' lock; the search runs without it.
    const std::optional<HostedModelCatalog> catalog = AIProviderSettings::catalog(provider);
    if (!catalog)
        return std::nullopt;
    // A model missing from the catalog and one listed without a window give the same answer: none.
    const std::optional<HostedModel> hosted = catalog->model(model);
    return hosted ? hosted->contextWindow : std::nullopt;
}

bool hasCacheMark(const Json& block)
{
    return block.is_object() && block.contains("cache_control");
}

// Cache marks point the provider at a prefix it has cached; the compaction
// request is a different prefix, so the marks would only cost a cache write.
Json withoutCacheMarks(const Json& message)
{
    // The key has to be checked before the lookup, because operator[] on a const Json object must
    // not be given a missing key.
    if (!message.is_object() || !message.contains("content"))
        return message;
    const Json& content = message["content"];
    // Plain string content and unmarked blocks need no change, so the message is returned as it
    // is.
    if (!content.is_array() || std::none_of(content.begin(), content.end(), hasCacheMark))
        return message;
    // Marks are erased from a copy, so the conversation itself keeps them.
    Json copy = message;
    for (Json& block : copy["content"]) {
        // Erasing by key throws on a value that is not an object, so other blocks are passed over.
        if (block.is_object())
            block.erase("cache_control");
    }
    return copy;
}

} // namespace

// The backend flag matters only for OpenAI; for other providers the window comes from the hosted
// catalog.
std::optional<qint64> contextWindow(AIProvider provider, const QString& model, bool usesChatGPTBackend)
{
    if (provider == AIProvider::openAI)
        return openAIWindow(model, usesChatGPTBackend);
    return hostedWindow(provider, model);
}

qint64 thresholdTokens(qint64 contextWindow)
{
    // The cast drops the fractional part: with a fraction of 0.5, a window of 272,001 would give
    // 136,000.
    return qint64(double(contextWindow) * thresholdFraction);
}

bool shouldCompact(std::optional<qint64> contextTokens, std::optional<qint64> contextWindow)
{
    // Without a token count or a window there is nothing to compare. A window of 0 would put the
    // threshold at 0, which even an empty context reaches, so sizes below 1 never trigger
    // compaction.
    if (!contextTokens || !contextWindow || *contextWindow < 1)
        return false;
    // Reaching the threshold exactly already counts.
    return *contextTokens >= thresholdTokens(*contextWindow);
}

Json compactContextTool()
{
    const Json focus = {
        {"type", "string"},
        {"description", "Optional: what the summary must be sure to keep, when the user said what matters to them."},
    };
    // The required list is empty, so the model may call the tool without a focus;
    // handoverInstruction accepts a missing one.
    return Json{
        {"name", "compact_context"},
        {"description",
         "Compact the conversation: everything so far is replaced, before your next round, by a summary of it, so the "
         "chat fits the context window again. Call it only when the user asks you to compact, summarise or free up "
         "the context, or says the chat is getting too long."},
        {"input_schema", {{"type", "object"}, {"properties", {{"focus", focus}}}, {"required", Json::array()}}},
    };
}

QString handoverInstruction(const std::optional<QString>& focus)
{
    QString instruction =
        instructionOpening + QStringLiteral("\n\n") + instructionSections.join(u'\n') + QStringLiteral("\n\n")
        + instructionClosing;
    // A missing, empty or blank focus all end up empty here, so the lead sentence never stands
    // without a text after it.
    const QString trimmedFocus = focus.value_or(QString()).trimmed();
    if (!trimmedFocus.isEmpty())
        instruction += QStringLiteral("\n\n") + focusLead + trimmedFocus;
    return instruction;
}

Json handoverMessage(const std::optional<QString>& focus)
{
    return userTextMessage(handoverInstruction(focus));
}

std::vector<Json> summaryRequestMessages(const std::vector<Json>& messages, const std::optional<QString>& focus)
{
    std::vector<Json> request;
    // One place more than the history, for the instruction that closes the request.
    request.reserve(messages.size() + 1);
    for (const Json& message : messages)
        request.push_back(withoutCacheMarks(message));
    // The instruction comes last because it speaks of everything above it as the conversation to
    // summarise.
    request.push_back(handoverMessage(focus));
    return request;
}

QString summaryFraming(const QString& summary)
{
    // Trimming keeps blank lines around the summary from piling up, so the closing marker stands
    // on the line right after its text.
    return summaryOpeningMarker + u'\n' + summaryExplanation + QStringLiteral("\n\n") + summary.trimmed() + u'\n'
        + summaryClosingMarker;
}

std::vector<Json> continuationMessages(const QString& summary)
{
    // The result is one user message. The request to continue follows the closing marker, which
    // keeps it apart from the summary's own text.
    return {userTextMessage(summaryFraming(summary) + QStringLiteral("\n\n") + continuationRequest)};
}

} // namespace duzudevi::ContextCompaction
