#include "Updater/UpdaterDecisions.h"

#include "Updater/HostValues.h"
#include "Feed/SameHostCheck.h"

namespace tarnwick::updater {

UpdaterDecisions::UpdaterDecisions(UpdaterSettings settings, UpdaterClock& clock)
    : m_settings(std::move(settings))
    , m_idleWait(clock, [this] { return HostValues::readBoolean(m_host, "busy"); })
{
}

bool UpdaterDecisions::hostFollowsInternalBuilds() const
{
    return HostValues::readBoolean(m_host, "followsInternalBuilds");
}

QSet<QString> UpdaterDecisions::allowedChannels() const
{
    if (hostFollowsInternalBuilds())
        return {internalChannel};
    return {};
}

bool UpdaterDecisions::isAllowed(const FeedItem& item) const
{
    return !item.channel || allowedChannels().contains(*item.channel);
}

std::optional<QString> UpdaterDecisions::feedUrl() const
{
    if (!hostFollowsInternalBuilds() || m_settings.internalFeedUrl.isEmpty())
        return std::nullopt;
    return m_settings.internalFeedUrl;
}

QString UpdaterDecisions::effectiveFeedUrl() const
{
    return feedUrl().value_or(m_settings.feedUrl);
}

std::optional<UpdaterError> UpdaterDecisions::refusal(const QMap<QString, QString>& headers, const QString& feedUrl,
                                                      const FeedItem& item) const
{
    return SameHostCheck::refusal(headers, feedUrl, item);
}

bool UpdaterDecisions::postponeRelaunch(std::function<void()> resume)
{
    return m_idleWait.postpone(std::move(resume));
}

} // namespace tarnwick::updater
