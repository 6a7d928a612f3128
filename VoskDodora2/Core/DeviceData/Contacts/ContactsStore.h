#pragma once

#include "Core/DeviceData/Contacts/ContactChanges.h"
#include "Core/DeviceData/Contacts/ContactRecord.h"

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

namespace vosk {

// The contacts operations the contacts tools reach the address books through.
// Every answer is a value; nothing of the address books leaves the store.
class ContactsStore {
public:
    virtual ~ContactsStore() = default;

    // Contacts whose name matches the query (already trimmed), then those with
    // it as an e-mail address (when it holds an at sign), then as a phone
    // number (when it holds a numeric character); each contact once, at its
    // first place. Throws what the address books report.
    virtual QCoro::Task<std::vector<ContactRecord>> find(QString query) = 0;
    // None when no contact has the id.
    virtual QCoro::Task<std::optional<ContactRecord>> contact(QString id) = 0;
    // The new contact, with the id it was given.
    virtual QCoro::Task<ContactRecord> create(ContactChanges changes) = 0;
    // The changed contact. Throws DeviceToolError for an id that matches no
    // contact or a contact that cannot be changed.
    virtual QCoro::Task<ContactRecord> update(QString id, ContactChanges changes) = 0;
    // True when the person shared only some address books with the app.
    virtual bool isLimited() const = 0;
};

} // namespace vosk
