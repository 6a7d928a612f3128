/*
 * Builds a snapshot of a repository's publishing either from the saved file or from the running
 * model, and derives the section's texts from that snapshot alone. A snapshot from stored() leaves
 * the phase and flags at their defaults, so its status can only be "Preview ready", "Live" or "Not
 * published". The texts test their conditions in order of precedence, so rearranging the checks
 * changes what is shown.
 */
#include "Core/ProjectSettings/WebsiteState.h"

#include "Core/Publishing/OpenableWebLink.h"
#include "Core/Publishing/PublishModel.h"
#include "Core/Publishing/PublishProjectStore.h"
#include "Foundation/Paths.h"

#include <QFileInfo>

#include <mutex>

namespace vosk {

namespace {

// Looks up the repository first and the account second; a miss at either level gives none. The
// value is copied out, so the result does not depend on the map's lifetime.
template<typename Value>
std::optional<Value> forAccount(const std::map<QString, std::map<QString, Value>>& member, const QString& key,
                                const QString& accountID)
{
    const auto repository = member.find(key);
    if (repository == member.end())
        return std::nullopt;
    const auto value = repository->second.find(accountID);
    return value == repository->second.end() ? std::nullopt : std::optional(value->second);
}

const QString shortNote = QStringLiteral("Publish puts it at a link anyone can open.");

} // namespace

WebsiteState WebsiteState::stored(const ScopedRepository& repository, const std::optional<QString>& accountID)
{
    if (!accountID)
        return {};
    PublishProjectStore::State state;
    {
        // The lock covers only the read; the lookups afterwards work on the local copy.
        const std::scoped_lock held(PublishProjectStore::lock());
        state = PublishProjectStore::read(repository.owner);
    }
    return {forAccount(state.links, repository.ownerKey, *accountID),
            forAccount(state.previews, repository.ownerKey, *accountID)};
}

WebsiteState WebsiteState::of(const PublishModel& model)
{
    // Filled by position, so this must follow the order of the struct's members; swapping the two
    // adjacent flags would still compile.
    return {model.link(), model.preview(), model.phase(), model.isGoingLive(), model.isUnpublishing(),
            model.goLiveFailure()};
}

QString WebsiteState::status() const
{
    // The failure check guarantees that phase holds a value before it is dereferenced. It comes
    // first, so a failed run on a site with a live link reads "Failed", not "Live".
    if (statusIsFailure())
        return phase->failure()->code == u"canceled" ? QStringLiteral("Stopped") : QStringLiteral("Failed");
    if (isPublishing())
        return QStringLiteral("Publishing…");
    if (hasNewPreview())
        return QStringLiteral("Preview ready");
    return link ? QStringLiteral("Live") : QStringLiteral("Not published");
}

QString WebsiteState::publishTitle() const
{
    // Busy is wider than publishing: while a preview goes live with no run under way, this says
    // "View Progress" although status() can still say "Preview ready".
    if (isBusy())
        return QStringLiteral("View Progress");
    return link ? QStringLiteral("Manage Publishing") : QStringLiteral("Publish");
}

QString WebsiteState::publishSymbol() const
{
    return isBusy() ? QStringLiteral("hourglass") : QStringLiteral("arrow.up.circle");
}

QString WebsiteState::header(bool showsName, const ScopedRepository& repository)
{
    if (!showsName)
        return QStringLiteral("Website");
    return QStringLiteral("Website: ") + repository.displayName();
}

QString WebsiteState::note(const std::optional<ScopedRepository>& repository)
{
    if (repository && QFileInfo::exists(duzudevi::Paths::appending(repository->url, QStringLiteral("Dockerfile"))))
        return QStringLiteral("Built from its Dockerfile and run as a server. ") + shortNote;
    return shortNote;
}

QString WebsiteState::shownLink(const QString& link)
{
    // QString::remove edits in place, hence the copy.
    return QString(link).remove(QStringLiteral("https://"));
}

std::optional<QUrl> WebsiteState::openableLink(const QString& link)
{
    return openableWebLink(link);
}

} // namespace vosk
