#pragma once

#include "Keychain/KeychainBackend.h"

#include <QByteArray>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace testsupport {

// A keychain held in memory for tests. It behaves like a real store (one
// item per service and account, duplicate and missing items reported), holds
// any bytes, and lets a test make calls fail or run code just before a call,
// which is how a concurrent insert is staged. Safe to call from any thread.
class InMemoryKeychainBackend final : public duzudevi::KeychainBackend {
public:
    enum class Operation { read, update, add, remove, unlock, unlockForChange };

    duzudevi::KeychainReadResult read(const duzudevi::KeychainItemQuery& query) override;
    duzudevi::KeychainStatus update(const duzudevi::KeychainItemQuery& query,
                                    const duzudevi::KeychainItemAttributes& attributes) override;
    duzudevi::KeychainStatus add(const duzudevi::KeychainItemQuery& query,
                                 const duzudevi::KeychainItemAttributes& attributes) override;
    duzudevi::KeychainStatus remove(const duzudevi::KeychainItemQuery& query) override;
    // Each call stands for one showing of the keyring's prompt.
    duzudevi::KeychainStatus unlock(const duzudevi::KeychainItemQuery& query) override;
    // One showing of the prompt while the store is locked, none otherwise.
    duzudevi::KeychainStatus unlockForChange(const duzudevi::KeychainItemQuery& query) override;

    // The next call of the operation answers this status and changes nothing;
    // several queued answers are used in order.
    void failNext(Operation operation, duzudevi::KeychainStatus status);
    // Locks the store, as a keyring that starts locked is: reads of saved
    // items answer locked (missing ones stay missing) until an unlock the
    // person accepts. Writes answer locked and change nothing, as the
    // Secret Service's do.
    void lock();
    // Whether the person accepts the unlock prompt; accepted unless told.
    void setUnlockAccepted(bool accepted);
    bool isLocked() const;
    // Runs before every call of the operation, outside the store's lock, so
    // it may call the store itself (for example to add the item as another
    // process would).
    void setBeforeOperation(Operation operation, std::function<void()> action);

    // Puts bytes into an item directly, as another program could.
    void putItem(const QString& service, const QString& account, const QByteArray& data,
                 duzudevi::KeychainProtection protection = duzudevi::KeychainProtection::whenUnlocked);
    std::optional<duzudevi::KeychainItemAttributes> item(const QString& service, const QString& account) const;
    qsizetype itemCount() const;
    // How often each operation was called, failed ones included.
    int callCount(Operation operation) const;

private:
    using ItemKey = std::pair<QString, QString>;

    // The queued failure for this call, counting the call.
    std::optional<duzudevi::KeychainStatus> beginCall(Operation operation);

    mutable std::mutex m_mutex;
    std::map<ItemKey, duzudevi::KeychainItemAttributes> m_items;
    std::map<Operation, std::deque<duzudevi::KeychainStatus>> m_failures;
    bool m_isLocked = false;
    bool m_isUnlockAccepted = true;
    std::map<Operation, std::function<void()>> m_beforeOperation;
    std::map<Operation, int> m_callCounts;
};

} // namespace testsupport
