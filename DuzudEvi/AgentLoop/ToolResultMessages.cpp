/*
 * Turns the results of a finished batch into what the run keeps and what the model reads next. The
 * collecting functions walk calls and results side by side, so a result must stand at its call's
 * index. The reply is built by toolResultMessage, which hands each result to toolResultBlock; that
 * tries the search form first and falls back to plain text or text with images. The helpers that
 * read call arguments check JSON types and yield nothing on a mismatch. No state is kept between
 * calls.
 */
#include "AgentLoop/ToolResultMessages.h"

#include "Json/UntypedJson.h"
#include "ModelImages/ModelImage.h"
#include "WireFormats/DeferredTools.h"
#include "WireFormats/LoopMessages.h"

#include <QUuid>
#include <algorithm>

namespace duzudevi::ToolResultMessages {

namespace {

const QString askUserToolName = QStringLiteral("ask_user");

// An empty array passes too, and then yields no cards. One item that is not an object rejects the
// whole list.
bool isArrayOfObjects(const Json& value)
{
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const Json& item) { return item.is_object(); });
}

// All or nothing: ["a", 2] gives none rather than ["a"], while [] gives an empty list, which stays
// distinct from a missing one.
std::optional<QStringList> stringList(const Json* value)
{
    if (!value || !value->is_array())
        return std::nullopt;
    QStringList strings;
    for (const Json& item : *value) {
        if (!item.is_string())
            return std::nullopt;
        strings.append(UntypedJson::text(item));
    }
    return strings;
}

// Only the question text is required. A question without it is dropped alone; its neighbours can
// still become cards.
std::optional<Card> questionCard(const Json& question)
{
    const auto title = UntypedJson::stringMember(question, "question");
    if (!title)
        return std::nullopt;
    const Json* multiSelect = UntypedJson::member(question, "multi_select");

    Card card;
    card.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    card.type.options = stringList(UntypedJson::member(question, "options"));
    // The pointer is tested first because the member may be absent. It takes a JSON true to switch
    // this on; the string "true" leaves it false.
    card.type.multiSelect = multiSelect && *multiSelect == Json(true);
    card.title = *title;
    card.description = UntypedJson::stringMember(question, "description");
    return card;
}

// The "action" argument of a call, when it is a string.
std::optional<QString> action(const AgentTool& call)
{
    return UntypedJson::stringMember(call.parameters, "action");
}

bool writesNamedFile(const QString& toolName)
{
    return toolName == u"modify_file" || toolName == u"create_file" || toolName == u"delete_file";
}

// A path reported by the tool wins over the arguments: " src/a.cpp " gives "src/a.cpp". A blank
// report counts as none and falls through to "file_path", which needs one of the three file tools
// and a scope to resolve against.
std::optional<QString> changedFilePath(const AgentTool& call, const ToolExecutionResult& result,
                                       const std::optional<AgentScope>& scope)
{
    if (result.affectedFilePath) {
        const QString trimmed = result.affectedFilePath->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    if (!writesNamedFile(call.name) || !scope)
        return std::nullopt;
    const auto filePath = UntypedJson::stringMember(call.parameters, "file_path");
    if (!filePath)
        return std::nullopt;
    return scope->resolve(*filePath);
}

Json toolResult(const ToolExecutionResult& result, Json content)
{
    return Json{{"type", "tool_result"}, {"tool_use_id", result.toolUseId.value_or(QString())}, {"content", std::move(content)}};
}

Json imageBlock(const ModelImage::Prepared& image)
{
    return Json{{"type", "image"},
                {"source", {{"type", "base64"}, {"media_type", image.mediaType}, {"data", image.data}}}};
}

// The text, then each attachment's caption (when it has one) and its image.
Json contentWithImages(const QString& text, const std::vector<ToolAttachment>& attachments)
{
    Json content = Json::array({LoopMessages::textBlock(text)});
    for (const ToolAttachment& attachment : attachments) {
        if (attachment.caption && !attachment.caption->isEmpty())
            content.push_back(LoopMessages::textBlock(*attachment.caption));
        // An unreadable image leaves a note in its place, so a caption already added does not
        // stand there unexplained.
        if (const auto prepared = ModelImage::prepare(attachment.data))
            content.push_back(imageBlock(*prepared));
        else
            content.push_back(LoopMessages::textBlock(unreadableImageText));
    }
    return content;
}

// The tools a search loaded that the model may call.
QStringList loadedAdvertisedNames(const ToolExecutionResult& result, const QSet<QString>& advertisedToolNames)
{
    QStringList names;
    if (!result.success)
        return names;
    for (const QString& name : result.loadedToolNames) {
        // Names outside the advertised set are dropped, so the reply does not point the model at a
        // tool it was not offered.
        if (advertisedToolNames.contains(name))
            names.append(name);
    }
    return names;
}

} // namespace

std::vector<Card> collectFormCards(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results)
{
    std::vector<Card> cards;
    // The shorter list sets the limit: three calls with two results examine indexes 0 and 1, and
    // the third call is passed over.
    const size_t pairs = std::min(batch.size(), results.size());
    for (size_t index = 0; index < pairs; ++index) {
        const AgentTool& call = batch[index];
        if (!results[index].success || call.name != askUserToolName)
            continue;
        const Json* questions = UntypedJson::member(call.parameters, "questions");
        if (!questions || !isArrayOfObjects(*questions))
            continue;
        for (const Json& question : *questions) {
            if (auto card = questionCard(question))
                cards.push_back(std::move(*card));
        }
    }
    return cards;
}

// Both sets are added to, not cleared, so one pair can gather several batches; repeated names and
// paths collapse into one entry.
void recordRunSignals(const std::vector<AgentTool>& batch, const std::vector<ToolExecutionResult>& results,
                      const std::optional<AgentScope>& scope, QSet<QString>& executedToolNames,
                      QSet<QString>& changedFilePaths)
{
    const size_t pairs = std::min(batch.size(), results.size());
    for (size_t index = 0; index < pairs; ++index) {
        if (!results[index].success)
            continue;
        executedToolNames.insert(batch[index].name);
        if (const auto path = changedFilePath(batch[index], results[index], scope))
            changedFilePaths.insert(*path);
    }
}

bool changesProjectFileTree(const AgentTool& call)
{
    static const QSet<QString> alwaysChanging{
        QStringLiteral("create_file"), QStringLiteral("delete_file"),  QStringLiteral("move_file"),
        QStringLiteral("download_file"), QStringLiteral("git_merge"),  QStringLiteral("git_pull"),
        QStringLiteral("git_restore"), QStringLiteral("add_codex_pet_to_project"),
    };
    if (alwaysChanging.contains(call.name))
        return true;
    // A call without a string "action" holds no value here and compares unequal, so it counts as
    // no change.
    if (call.name == u"git_branch")
        return action(call) == QStringLiteral("switch");
    if (call.name == u"github_pr")
        return action(call) == QStringLiteral("checkout");
    return false;
}

bool anyChangesProjectFileTree(const std::vector<AgentTool>& batch)
{
    return std::any_of(batch.begin(), batch.end(), changesProjectFileTree);
}

QString resultText(const ToolExecutionResult& result)
{
    return (result.success ? successPrefix : errorPrefix) + result.message;
}

std::optional<Json> toolSearchResultBlock(const ToolExecutionResult& result, const QString& text,
                                          const ToolResultContext& context)
{
    if (context.toolLoading != ToolLoading::onDemand || result.toolName != DeferredTools::toolName)
        return std::nullopt;
    const QStringList names = loadedAdvertisedNames(result, context.advertisedToolNames);
    switch (context.requestFormat) {
    case AIProviderRequestFormat::openAIChatCompletions:
        return std::nullopt;
    // The block keeps the plain text as its content and adds the search output beside it, even
    // when names is empty after a failed search.
    case AIProviderRequestFormat::openAIResponses: {
        Json block = toolResult(result, text);
        block["openai_responses_item"] =
            DeferredTools::toolSearchOutput(result.toolUseId.value_or(QString()), names, context.deferredTools);
        return block;
    }
    // Here the references replace the text entirely. When there are none, the caller goes on to
    // the ordinary block, so the text, including an error, still reaches the model.
    case AIProviderRequestFormat::anthropicMessages:
        if (auto references = DeferredTools::toolReferences(names))
            return toolResult(result, std::move(*references));
        return std::nullopt;
    }
    return std::nullopt;
}

Json toolResultBlock(const ToolExecutionResult& result, const ToolResultContext& context)
{
    const QString text = resultText(result);
    // The search form is tried first because it replaces the ordinary block; a result of another
    // tool gets none here and goes on.
    if (auto searchBlock = toolSearchResultBlock(result, text, context))
        return std::move(*searchBlock);
    if (result.attachments.empty())
        return toolResult(result, text);
    if (!context.acceptsImages)
        return toolResult(result, text + u'\n' + LoopMessages::imageNotShownNote);
    return toolResult(result, contentWithImages(text, result.attachments));
}

Json toolResultMessage(const std::vector<ToolExecutionResult>& results, const std::optional<QString>& fileTreeText,
                       const ToolResultContext& context)
{
    Json blocks = Json::array();
    for (const ToolExecutionResult& result : results)
        blocks.push_back(toolResultBlock(result, context));
    // The tree follows the results because the Messages format wants tool_result blocks ahead of
    // text in such a message. An empty tree still adds the heading.
    if (fileTreeText)
        blocks.push_back(LoopMessages::textBlock(fileTreeHeading + *fileTreeText));
    return LoopMessages::message(QStringLiteral("user"), std::move(blocks));
}

} // namespace duzudevi::ToolResultMessages
