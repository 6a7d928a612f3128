#include "Core/Browser/BrowseTool.h"

#include "AgentRunner/ContextCompaction.h"
#include "ChatGPTAuth/AIProviderSettings.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace vosk {

namespace {

constexpr qint64 partSizeWithoutWindow = 96'000;
const QString webInspectorRole = QStringLiteral("web_inspector");

// Where each user-perceived character of the text starts, followed by the
// text's end: an emoji of several code points is one character.
std::vector<qsizetype> characterStarts(const QString& text)
{
    std::vector<qsizetype> starts;
    starts.reserve(size_t(text.size()) + 1);
    starts.push_back(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary())
        starts.push_back(position);
    return starts;
}

bool isLineBreak(const QString& text, qsizetype start)
{
    const QChar first = text.at(start);
    return first == u'\n' || first == u'\r';
}

// How many characters from the offset on one part holds: up to and with the
// last line break in its second half, else the whole part size.
qint64 partLength(const QString& body, const std::vector<qsizetype>& starts, qint64 offset, qint64 partSize)
{
    for (qint64 position = partSize - 1; position >= partSize / 2; --position) {
        if (isLineBreak(body, starts[size_t(offset + position)]))
            return position + 1;
    }
    return partSize;
}

QString characters(const QString& body, const std::vector<qsizetype>& starts, qint64 from, qint64 to)
{
    return body.mid(starts[size_t(from)], starts[size_t(to)] - starts[size_t(from)]);
}

struct ModelOfReader {
    duzudevi::AIProvider provider;
    QString model;
    bool usesChatGPTSignIn;
};

// The web inspector's own hosted model when the backend gives it one, else
// the chat's pick.
ModelOfReader modelOfReader(const std::optional<QString>& chatThreadID)
{
    using duzudevi::AIProvider;
    namespace settings = duzudevi::AIProviderSettings;
    if (const std::optional<QString> hosted = HostedModels::agentModel(webInspectorRole)) {
        return {AIProvider::freeModels, settings::resolvedModel(AIProvider::freeModels, hosted->trimmed()), false};
    }
    const duzudevi::ModelChoice pick = ChatModelPicks::snapshotPick(chatThreadID);
    const bool chatGPT = pick.provider == AIProvider::openAI
        && settings::selectedOpenAIAuthMode() != duzudevi::OpenAIAuthMode::apiKey;
    return {pick.provider, settings::resolvedModel(pick.provider, pick.model), chatGPT};
}

} // namespace

QString BrowseTool::readBody(const QString& text, const QStringList& links)
{
    QString body = QStringLiteral("TEXT:\n") + (text.isEmpty() ? QStringLiteral("(none)") : text);
    if (links.isEmpty())
        return body;
    body += QStringLiteral("\n\nLINKS:");
    for (const QString& link : links)
        body += QStringLiteral("\n- ") + link;
    return body;
}

QString BrowseTool::pagedText(const QString& body, qint64 offset, qint64 partSize)
{
    partSize = std::max<qint64>(partSize, 1);
    const std::vector<qsizetype> starts = characterStarts(body);
    const qint64 count = qint64(starts.size()) - 1;
    if (offset == 0 && count <= partSize)
        return body;
    if (offset >= count) {
        return QStringLiteral("offset %1 is past the end: the page's text and links come to %2 characters.")
            .arg(offset)
            .arg(count);
    }
    if (count - offset <= partSize) {
        return QStringLiteral("PART: characters %1 to %2 of %2, the last.\n\n").arg(offset).arg(count)
            + characters(body, starts, offset, count);
    }
    const qint64 next = offset + partLength(body, starts, offset, partSize);
    return QStringLiteral("PART: characters %1 to %2 of %3. This page is too long to come back at once for this "
                          "model: call read again with offset %2 for the next part.\n\n")
               .arg(offset)
               .arg(next)
               .arg(count)
        + characters(body, starts, offset, next);
}

qint64 BrowseTool::readLimit(const std::optional<QString>& chatThreadID)
{
    const ModelOfReader reader = modelOfReader(chatThreadID);
    const std::optional<qint64> window
        = duzudevi::ContextCompaction::contextWindow(reader.provider, reader.model, reader.usesChatGPTSignIn);
    return window ? *window / 4 * 3 : partSizeWithoutWindow;
}

} // namespace vosk
