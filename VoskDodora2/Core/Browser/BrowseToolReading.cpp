#include "Core/Browser/BrowseTool.h"

#include "AgentLoop/ContextCompaction.h"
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

// The characters of a text as a person counts them (an emoji of several code
// points is one), with where each one starts kept only from one character
// to another: a long page is counted whole, but only its part is kept.
struct CharacterStarts {
    qint64 count = 0;
    qint64 first = 0;
    // Where characters first, first + 1, ... start, ending with the start
    // of the character after the last kept one (or the text's end).
    std::vector<qsizetype> starts;

    qsizetype start(qint64 character) const { return starts[size_t(character - first)]; }
};

CharacterStarts characterStarts(const QString& text, qint64 first, qint64 last)
{
    CharacterStarts counted{0, first, {}};
    counted.starts.reserve(size_t(std::clamp<qint64>(last - first + 1, 0, text.size() + 1)));
    if (first == 0)
        counted.starts.push_back(0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary()) {
        ++counted.count;
        if (counted.count >= first && counted.count <= last)
            counted.starts.push_back(position);
    }
    return counted;
}

bool isLineBreak(const QString& text, qsizetype start)
{
    const QChar first = text.at(start);
    return first == u'\n' || first == u'\r';
}

// How many characters from the offset on one part holds: up to and with the
// last line break in its second half, else the whole part size.
qint64 partLength(const QString& body, const CharacterStarts& counted, qint64 offset, qint64 partSize)
{
    for (qint64 position = partSize - 1; position >= partSize / 2; --position) {
        if (isLineBreak(body, counted.start(offset + position)))
            return position + 1;
    }
    return partSize;
}

QString characters(const QString& body, const CharacterStarts& counted, qint64 from, qint64 to)
{
    return body.mid(counted.start(from), counted.start(to) - counted.start(from));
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
    // Past the end nothing is kept; the sum stays in range for any offset.
    const qint64 last = offset > body.size() ? offset : offset + std::min<qint64>(partSize, body.size() + 1);
    const CharacterStarts counted = characterStarts(body, offset, last);
    const qint64 count = counted.count;
    if (offset == 0 && count <= partSize)
        return body;
    if (offset >= count) {
        return QStringLiteral("offset %1 is past the end: the page's text and links come to %2 characters.")
            .arg(offset)
            .arg(count);
    }
    if (count - offset <= partSize) {
        return QStringLiteral("PART: characters %1 to %2 of %2, the last.\n\n").arg(offset).arg(count)
            + characters(body, counted, offset, count);
    }
    const qint64 next = offset + partLength(body, counted, offset, partSize);
    return QStringLiteral("PART: characters %1 to %2 of %3. This page is too long to come back at once for this "
                          "model: call read again with offset %2 for the next part.\n\n")
               .arg(offset)
               .arg(next)
               .arg(count)
        + characters(body, counted, offset, next);
}

qint64 BrowseTool::readLimit(const std::optional<QString>& chatThreadID)
{
    const ModelOfReader reader = modelOfReader(chatThreadID);
    const std::optional<qint64> window
        = duzudevi::ContextCompaction::contextWindow(reader.provider, reader.model, reader.usesChatGPTSignIn);
    return window ? *window / 4 * 3 : partSizeWithoutWindow;
}

} // namespace vosk
