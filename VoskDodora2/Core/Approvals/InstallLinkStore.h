#pragma once

#include "Foundation/CancellationToken.h"
#include "Foundation/Date.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vosk {

// The install link of the last device build the agent offered in each chat,
// kept in memory until the install page stops working. Main thread only.
class InstallLinkStore : public QObject {
    Q_OBJECT

public:
    struct Link {
        // A later offer for the same chat has another id.
        QUuid id;
        QString chatID;
        QUrl url;
        QString appName;
        duzudevi::Date expiresAt;

        bool operator==(const Link&) const = default;
    };

    // Waits on the boot clock, so time the machine slept counts; a cancelled
    // token ends the wait with CancelledError.
    using Sleep = std::function<QCoro::Task<>(std::chrono::milliseconds, duzudevi::CancellationToken)>;
    using Now = std::function<duzudevi::Date()>;

    struct Services {
        Now now;
        Sleep sleep;

        // The wall clock and a sleep on the boot clock.
        static Services application();
    };

    explicit InstallLinkStore(Services services, QObject* parent = nullptr);
    ~InstallLinkStore() override;

    // The application's store, made on first use.
    static InstallLinkStore& shared();

    // Makes an unexpired link the chat's link and removes it once it expires;
    // a link that has already expired, or is no https address with a host,
    // changes nothing.
    void offer(const Link& link);
    // Drops the chat's link and its pending removal (nothing when it has none).
    void remove(const QString& chatID);
    // Only such links are offered or opened: the system opener hands any
    // other scheme to local programs.
    static bool isInstallPage(const QUrl& url);
    // The chat's link while it has not expired, also before its removal ran.
    std::optional<Link> link(const QString& chatID) const;

    const std::map<QString, Link>& links() const { return m_links; }

signals:
    // A chat's link was offered, replaced or removed.
    void linksChanged(const QString& chatID);

private:
    void scheduleRemoval(const Link& link);
    void removeExpired(const QUuid& linkID, const QString& chatID);
    void cancelRemoval(const QString& chatID);

    Services m_services;
    std::map<QString, Link> m_links;
    // The pending removal of each chat's link.
    std::map<QString, duzudevi::CancellationToken> m_expiries;
};

} // namespace vosk
