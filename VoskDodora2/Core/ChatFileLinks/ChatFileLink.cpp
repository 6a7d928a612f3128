/*
 * Reads the app's own file links and decides where they open. path() accepts one strict form of
 * URL and returns the decoded file path; destination() gathers the chat's scope and scratchpad
 * source, then resolves the path in the background. A target that can be shown as an artifact of
 * the scratchpad becomes one, and any other stays a plain file target.
 */
#include "Core/ChatFileLinks/ChatFileLink.h"

#include "Foundation/BackgroundWork.h"
#include "Foundation/Paths.h"
#include "Storage/ChatStore.h"

#include <QUrlQuery>

#include <algorithm>

namespace vosk::ChatFileLink {

namespace {

const QString linkScheme = QStringLiteral("tarnwick");
const QString fileHost = QStringLiteral("file");
const QString pathItem = QStringLiteral("path");

// Format characters count too: they are invisible and can change how a path reads, as U+202E does
// by reversing the text after it.
bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar character) {
        return character.category() == QChar::Other_Control || character.category() == QChar::Other_Format;
    });
}

// The chat whose scratchpad a chat uses, by id and, when the store knows it,
// its thread: a sub-agent run's chat works in its parent's.
std::pair<QString, std::optional<duzudevi::ChatThread>> owningChat(duzudevi::ChatStore& chats, const QString& chatID)
{
    // A chat the store does not know is taken as its own owner, with no thread to go with it.
    const std::optional<duzudevi::ChatThread> chat = chats.thread(chatID);
    const QString ownerID = chat && chat->parent ? chat->parent->threadID : chatID;
    return {ownerID, chats.thread(ownerID)};
}

std::optional<ArtifactSource> artifactSource(const Services& services, const QString& chatID)
{
    const std::optional<QString> folder = services.places.chatFolder(chatID);
    if (!folder)
        return std::nullopt;
    const auto [ownerID, owner] = owningChat(*services.chats, chatID);
    // The folder was looked up by the chat's own id, while id, title and project are the owner's,
    // so a sub-agent's files are listed under its parent.
    return ArtifactSource{ownerID, owner ? owner->title : QStringLiteral("Chat"), owner ? owner->projectID : std::nullopt,
                          duzudevi::Paths::appending(*folder, QStringLiteral("scratchpad"))};
}

ChatFileDestination resolve(const QString& path, const duzudevi::AgentScope& scope,
                            const std::optional<ArtifactSource>& source)
{
    ChatFileTarget target = ChatFileTarget::make(path, scope);
    if (source) {
        if (std::optional<ArtifactFileLink> link = ArtifactFileLink::make(target, *source))
            return *link;
    }
    return target;
}

} // namespace

std::optional<QString> path(const QUrl& url)
{
    if (url.scheme().isEmpty() || url.scheme().toLower() != linkScheme)
        return std::nullopt;
    if (url.host().isEmpty() || url.host().toLower() != fileHost)
        return std::nullopt;
    // QUrl reports port -1 when the link names none.
    if (!url.isValid() || !url.userName().isEmpty() || !url.password().isEmpty() || url.port() != -1)
        return std::nullopt;
    if (!url.path().isEmpty() && url.path() != QStringLiteral("/"))
        return std::nullopt;
    if (url.hasFragment() || !url.hasQuery())
        return std::nullopt;
    // Decoded in full, so "path=%2Ftmp%2Fa%20b.txt" gives "/tmp/a b.txt" and the checks below see
    // the real characters.
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    // A repeated "path" makes two items and is refused, so there is no doubt which one counts.
    if (items.size() != 1 || items[0].first != pathItem)
        return std::nullopt;
    const QString value = items[0].second;
    // Trimming serves only to refuse a blank path; the value is returned with its spaces, which
    // may be part of a file name.
    if (value.trimmed().isEmpty() || hasControlCharacter(value))
        return std::nullopt;
    return value;
}

// Looser than path(): it looks at scheme and host alone, so a link can be the app's and still be
// malformed.
bool isAppLink(const QUrl& url)
{
    return url.scheme().toLower() == linkScheme && url.host().toLower() == fileHost;
}

// The arguments are taken by value because the coroutine may still need them after its caller has
// moved on. A malformed link surfaces as a Failure when the task is awaited.
QCoro::Task<ChatFileDestination> destination(QUrl url, QString chatID, Services services)
{
    const std::optional<QString> linkPath = path(url);
    if (!linkPath)
        throw Failure(Failure::Kind::malformed);
    const duzudevi::AgentScope scope = services.places.scope(chatID);
    const std::optional<ArtifactSource> source = artifactSource(services, chatID);
    // The places and the chat store were read above; the background job gets copies of the path,
    // scope and source and does not touch the services.
    std::function<ChatFileDestination()> work = [path = *linkPath, scope, source] { return resolve(path, scope, source); };
    co_return co_await duzudevi::runInBackground(std::move(work));
}

} // namespace vosk::ChatFileLink
