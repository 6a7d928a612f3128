#pragma once

#include "Core/DeviceData/Contacts/ContactsStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vosk {

// The contacts store over Evolution Data Server's address books. Every call
// runs as one job on the EdsWorker thread; of a call only the address books'
// open clients are kept for the next.
class SystemContactsStore : public ContactsStore {
public:
    // sharedAddressBooks: the uids of the address books the person shared;
    // none when every enabled address book is shared.
    explicit SystemContactsStore(std::optional<QStringList> sharedAddressBooks);

    // Over the address books the person's consent answer shares.
    static std::shared_ptr<SystemContactsStore> withThePersonsChoice();

    QCoro::Task<std::vector<ContactRecord>> find(QString query) override;
    QCoro::Task<std::optional<ContactRecord>> contact(QString id) override;
    QCoro::Task<ContactRecord> create(ContactChanges changes) override;
    QCoro::Task<ContactRecord> update(QString id, ContactChanges changes) override;
    bool isLimited() const override;

private:
    std::optional<QStringList> m_sharedAddressBooks;
};

} // namespace vosk
