#pragma once

#include "Feed/FeedItem.h"
#include "Updater/IdleWait.h"
#include "Feed/UpdaterError.h"
#include "Updater/UpdaterSettings.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

namespace tarnwick::updater {

// The four answers the updater asks of the plug-in, each reading the host
// ("busy", "followsInternalBuilds") at the moment it is asked.
class UpdaterDecisions {
public:
    static inline const QString internalChannel = QStringLiteral("internal");

    UpdaterDecisions(UpdaterSettings settings, UpdaterClock& clock);

    // Held weakly: a host that has gone reads as absent.
    void setHost(QObject* host) { m_host = host; }

    // {"internal"} while the host follows internal builds, else none (the default channel only).
    QSet<QString> allowedChannels() const;
    bool isAllowed(const FeedItem& item) const;
    // The internal feed while the host follows internal builds; none: the configured feed applies.
    std::optional<QString> feedUrl() const;
    // The feed that applies now; empty when none is configured.
    QString effectiveFeedUrl() const;
    std::optional<UpdaterError> refusal(const QMap<QString, QString>& headers, const QString& feedUrl,
                                        const FeedItem& item) const;
    // True when the relaunch waits until the host is idle; resume then runs once.
    bool postponeRelaunch(std::function<void()> resume);
    bool isWaitingForIdle() const { return m_idleWait.isWaiting(); }

private:
    bool hostFollowsInternalBuilds() const;

    UpdaterSettings m_settings;
    QPointer<QObject> m_host;
    IdleWait m_idleWait;
};

} // namespace tarnwick::updater
