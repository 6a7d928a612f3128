#pragma once

#include "Core/Publishing/SiteTakedown.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace vosk {

// The sites of a deleted account's projects that are still to be taken
// offline, kept in "site-takedowns.json" in the project-metadata root. A run
// sends the site's DELETE for every queued site of the signed-in account,
// one after another; a site leaves the queue when the backend confirms it is
// offline or answers 404, and any other failure keeps it for a later run.
// Main thread.
class SiteTakedowns final : public QObject {
    Q_OBJECT

public:
    using Unpublish = std::function<QCoro::Task<>(SiteTakedown)>;
    using SignedInAccountID = std::function<std::optional<QString>()>;

    static inline const QString fileName = QStringLiteral("site-takedowns.json");

    // The queue is read from the file; a missing, unreadable or undecodable
    // file, or none at all, gives an empty queue.
    explicit SiteTakedowns(std::optional<QString> filePath, QObject* parent = nullptr);

    // The application's queue, in the configured project-metadata root;
    // memory only when no root is configured.
    static SiteTakedowns& shared();

    // Oldest first.
    const QList<SiteTakedown>& pending() const { return m_pending; }
    bool isRunning() const { return m_isRunning; }
    const std::optional<QString>& filePath() const { return m_filePath; }

    // The application keeps the defaults: takeSiteOffline, currentAccountID
    // and a run after every enqueue that added something.
    void setUnpublish(Unpublish unpublish) { m_unpublish = std::move(unpublish); }
    void setSignedInAccountID(SignedInAccountID signedInAccountID)
    {
        m_signedInAccountID = std::move(signedInAccountID);
    }
    void setRunsOnEnqueue(bool runs) { m_runsOnEnqueue = runs; }

    // Queues the takedowns not yet pending, saves, and starts a run unless
    // told not to. Nothing is saved or started when nothing was added.
    void enqueue(const QList<SiteTakedown>& takedowns);
    // Works off the queue once for the signed-in account; returns at once
    // while a run is in progress or nobody is signed in. Never throws.
    static QCoro::Task<> runPending(QPointer<SiteTakedowns> self);
    // Removes every pending takedown equal to the one given, and saves.
    void finish(const SiteTakedown& takedown);
    // Writes the queue; a failure is logged and the file keeps what it held.
    void save() const;

    // DELETE "projects/{id}/site", pinned to the takedown's account. Throws
    // the request's failures, VoskAPIError::http for any status outside 2xx
    // (404 included).
    static QCoro::Task<> takeSiteOffline(SiteTakedown takedown);
    static std::optional<QString> currentAccountID();

private:
    QList<SiteTakedown> m_pending;
    bool m_isRunning = false;
    std::optional<QString> m_filePath;
    Unpublish m_unpublish;
    SignedInAccountID m_signedInAccountID;
    bool m_runsOnEnqueue = true;
};

} // namespace vosk
