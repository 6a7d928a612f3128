#pragma once

#include "Core/DeviceData/Contacts/ContactsStore.h"

#include <QSet>
#include <QString>

#include <optional>

namespace vosk {

// The contacts store over Evolution Data Server's address books. Every call
// runs as one job on the EdsWorker thread; it keeps nothing between calls.
class SystemContactsStore : public ContactsStore {
public:
    // allowedAddressBooks: the uids of the address books the person shared;
    // none when every enabled address book is shared.
    explicit SystemContactsStore(std::optional<QSet<QString>> allowedAddressBooks = std::nullopt);

    QCoro::Task<std::vector<ContactRecord>> find(QString query) override;
    QCoro::Task<std::optional<ContactRecord>> contact(QString id) override;
    QCoro::Task<ContactRecord> create(ContactChanges changes) override;
    QCoro::Task<ContactRecord> update(QString id, ContactChanges changes) override;
    bool isLimited() const override;

private:
    std::optional<QSet<QString>> m_allowedAddressBooks;
};

} // namespace vosk
