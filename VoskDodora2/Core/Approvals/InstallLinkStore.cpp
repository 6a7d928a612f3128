/*
 * Keeps at most one install link for each chat and drops it when it expires. An offer replaces the
 * chat's link and starts a cancellable wait whose token is held beside it; when the wait ends, the
 * link is removed if it is still the same one. Lookups also compare the expiry with the clock, so
 * they do not depend on the wait having run.
 */
#include "Core/Approvals/InstallLinkStore.h"

#include "Foundation/CancellableSleep.h"
#include "Foundation/TaskLauncher.h"

#include <QPointer>

#include <cmath>

namespace vosk {

InstallLinkStore::Services InstallLinkStore::Services::application()
{
    return {duzudevi::Date::now, duzudevi::sleepFor};
}

InstallLinkStore::InstallLinkStore(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

InstallLinkStore::~InstallLinkStore()
{
    for (const auto& [chatID, removal] : m_expiries)
        removal.cancel();
}

// Allocated once and never deleted here, so the destructor does not run for it at exit.
InstallLinkStore& InstallLinkStore::shared()
{
    static InstallLinkStore* const store = new InstallLinkStore(Services::application());
    return *store;
}

void InstallLinkStore::offer(const Link& link)
{
    if (link.expiresAt <= m_services.now() || !isInstallPage(link.url))
        return;
    // The old wait is cancelled before scheduleRemoval puts a new token under the same chat, as
    // the map would no longer lead to the old token afterwards.
    cancelRemoval(link.chatID);
    m_links.insert_or_assign(link.chatID, link);
    emit linksChanged(link.chatID);
    scheduleRemoval(link);
}

void InstallLinkStore::remove(const QString& chatID)
{
    cancelRemoval(chatID);
    if (m_links.erase(chatID) > 0)
        emit linksChanged(chatID);
}

bool InstallLinkStore::isInstallPage(const QUrl& url)
{
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

std::optional<InstallLinkStore::Link> InstallLinkStore::link(const QString& chatID) const
{
    const auto found = m_links.find(chatID);
    if (found == m_links.end() || found->second.expiresAt <= m_services.now())
        return std::nullopt;
    return found->second;
}

void InstallLinkStore::scheduleRemoval(const Link& link)
{
    const double seconds = link.expiresAt.secondsSince(m_services.now());
    // Rounded to the nearest millisecond: 1.5 s gives 1500 ms, and 0.0004 s gives 0 ms.
    const auto delay = std::chrono::milliseconds(std::llround(seconds * 1000));
    const duzudevi::CancellationToken removal;
    m_expiries.insert_or_assign(link.chatID, removal);
    // The removal holds the store weakly and names the link it removes, so a
    // removal that a newer offer overtook leaves the newer link alone.
    std::function<QCoro::Task<>()> wait = [store = QPointer<InstallLinkStore>(this), sleep = m_services.sleep, delay,
                                              removal, linkID = link.id, chatID = link.chatID]() -> QCoro::Task<> {
        try {
            co_await sleep(delay, removal);
        } catch (const duzudevi::CancelledError&) {
            co_return;
        }
        // The token may be cancelled after the sleep has finished but before this runs, so it is
        // checked again.
        if (store && !removal.isCancelled())
            store->removeExpired(linkID, chatID);
    };
    duzudevi::launchTask(this, QStringLiteral("install_link_expiry"), std::move(wait));
}

void InstallLinkStore::removeExpired(const QUuid& linkID, const QString& chatID)
{
    const auto current = m_links.find(chatID);
    if (current == m_links.end() || current->second.id != linkID)
        return;
    // The wait is over, so its token is dropped without being cancelled.
    m_expiries.erase(chatID);
    m_links.erase(current);
    emit linksChanged(chatID);
}

void InstallLinkStore::cancelRemoval(const QString& chatID)
{
    const auto pending = m_expiries.find(chatID);
    if (pending == m_expiries.end())
        return;
    pending->second.cancel();
    m_expiries.erase(pending);
}

} // namespace vosk
