/*
 * Keeps keychain items in a map keyed by service and account, and answers as a store that can be
 * locked. Operations go through beginCall(), which runs a test's hook, counts the call and may
 * hand back a queued failure; after that they take the mutex again and look at the items and the
 * lock state. The set-up and inspection methods skip beginCall(), so they neither count as calls
 * nor use up failures.
 */
#include "InMemoryKeychainBackend.h"

namespace testsupport {

using duzudevi::KeychainItemAttributes;
using duzudevi::KeychainItemQuery;
using duzudevi::KeychainReadResult;
using duzudevi::KeychainStatus;

std::optional<KeychainStatus> InMemoryKeychainBackend::beginCall(Operation operation)
{
    std::function<void()> before;
    {
        std::scoped_lock lock(m_mutex);
        before = m_beforeOperation[operation];
    }
    // The hook is copied out and run with the mutex released, so it can call back into this
    // object, for instance lock(), and the operation that follows sees the change.
    if (before)
        before();

    std::scoped_lock lock(m_mutex);
    // Counted before the failure queue is looked at, so a call that is made to fail counts too.
    ++m_callCounts[operation];
    std::deque<KeychainStatus>& failures = m_failures[operation];
    if (failures.empty())
        return std::nullopt;
    // Failures are used up in order, one per call: after two failNext() calls for read, the next
    // two reads fail and the third reaches the items.
    KeychainStatus failure = failures.front();
    failures.pop_front();
    return failure;
}

KeychainReadResult InMemoryKeychainBackend::read(const KeychainItemQuery& query)
{
    if (std::optional<KeychainStatus> failure = beginCall(Operation::read))
        return {*failure, std::nullopt};
    std::scoped_lock lock(m_mutex);
    const auto found = m_items.find({query.service, query.account});
    // Absence is reported before the lock, so a locked store still tells a missing item from one
    // it withholds; update() and remove() keep the same order.
    if (found == m_items.end())
        return {KeychainStatus::itemNotFound(), std::nullopt};
    if (m_isLocked)
        return {KeychainStatus::locked(), std::nullopt};
    return {KeychainStatus::ok(), found->second.data};
}

KeychainStatus InMemoryKeychainBackend::update(const KeychainItemQuery& query,
                                               const KeychainItemAttributes& attributes)
{
    if (std::optional<KeychainStatus> failure = beginCall(Operation::update))
        return *failure;
    std::scoped_lock lock(m_mutex);
    const auto found = m_items.find({query.service, query.account});
    if (found == m_items.end())
        return KeychainStatus::itemNotFound();
    if (m_isLocked)
        return KeychainStatus::locked();
    // Replaces the protection together with the data; nothing of the old attributes is merged in.
    found->second = attributes;
    return KeychainStatus::ok();
}

KeychainStatus InMemoryKeychainBackend::add(const KeychainItemQuery& query, const KeychainItemAttributes& attributes)
{
    if (std::optional<KeychainStatus> failure = beginCall(Operation::add))
        return *failure;
    std::scoped_lock lock(m_mutex);
    // While locked, only a new item is refused here. An existing one goes on to try_emplace, which
    // leaves it untouched and leads to duplicateItem.
    if (m_isLocked && !m_items.contains({query.service, query.account}))
        return KeychainStatus::locked();
    const bool inserted = m_items.try_emplace({query.service, query.account}, attributes).second;
    return inserted ? KeychainStatus::ok() : KeychainStatus::duplicateItem();
}

KeychainStatus InMemoryKeychainBackend::remove(const KeychainItemQuery& query)
{
    if (std::optional<KeychainStatus> failure = beginCall(Operation::remove))
        return *failure;
    std::scoped_lock lock(m_mutex);
    const auto found = m_items.find({query.service, query.account});
    if (found == m_items.end())
        return KeychainStatus::itemNotFound();
    if (m_isLocked)
        return KeychainStatus::locked();
    m_items.erase(found);
    return KeychainStatus::ok();
}

KeychainStatus InMemoryKeychainBackend::unlock(const KeychainItemQuery& query)
{
    if (std::optional<KeychainStatus> failure = beginCall(Operation::unlock))
        return *failure;
    std::scoped_lock lock(m_mutex);
    // Unlocking depends on the item being there, unlike unlockForChange(), which ignores its
    // query. The lock itself is one flag for the whole store, so success opens all items.
    if (!m_items.contains({query.service, query.account}))
        return KeychainStatus::itemNotFound();
    if (m_isUnlockAccepted)
        m_isLocked = false;
    // A refused unlock leaves the state as it was, so a store that was already open still answers
    // ok.
    return m_isLocked ? KeychainStatus::locked() : KeychainStatus::ok();
}

KeychainStatus InMemoryKeychainBackend::unlockForChange(const KeychainItemQuery&)
{
    {
        std::scoped_lock lock(m_mutex);
        // An open store answers before beginCall(), so there is no hook, no count and no failure
        // used up: callCount() for this operation covers only calls that found the store locked.
        if (!m_isLocked)
            return KeychainStatus::ok();
    }
    if (std::optional<KeychainStatus> failure = beginCall(Operation::unlockForChange))
        return *failure;
    std::scoped_lock lock(m_mutex);
    if (m_isUnlockAccepted)
        m_isLocked = false;
    return m_isLocked ? KeychainStatus::locked() : KeychainStatus::ok();
}

void InMemoryKeychainBackend::lock()
{
    std::scoped_lock lock(m_mutex);
    m_isLocked = true;
}

void InMemoryKeychainBackend::setUnlockAccepted(bool accepted)
{
    std::scoped_lock lock(m_mutex);
    m_isUnlockAccepted = accepted;
}

bool InMemoryKeychainBackend::isLocked() const
{
    std::scoped_lock lock(m_mutex);
    return m_isLocked;
}

void InMemoryKeychainBackend::failNext(Operation operation, KeychainStatus status)
{
    std::scoped_lock lock(m_mutex);
    m_failures[operation].push_back(std::move(status));
}

void InMemoryKeychainBackend::setBeforeOperation(Operation operation, std::function<void()> action)
{
    std::scoped_lock lock(m_mutex);
    m_beforeOperation[operation] = std::move(action);
}

void InMemoryKeychainBackend::putItem(const QString& service, const QString& account, const QByteArray& data,
                                      duzudevi::KeychainProtection protection)
{
    std::scoped_lock lock(m_mutex);
    // Writes even while the store is locked, and overwrites an item already there, where add()
    // would answer duplicateItem.
    m_items.insert_or_assign({service, account}, KeychainItemAttributes{data, protection});
}

std::optional<KeychainItemAttributes> InMemoryKeychainBackend::item(const QString& service,
                                                                    const QString& account) const
{
    std::scoped_lock lock(m_mutex);
    const auto found = m_items.find({service, account});
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

qsizetype InMemoryKeychainBackend::itemCount() const
{
    std::scoped_lock lock(m_mutex);
    return qsizetype(m_items.size());
}

int InMemoryKeychainBackend::callCount(Operation operation) const
{
    std::scoped_lock lock(m_mutex);
    const auto found = m_callCounts.find(operation);
    // An operation not yet called may have no entry, which reads as 0.
    return found == m_callCounts.end() ? 0 : found->second;
}

} // namespace testsupport
