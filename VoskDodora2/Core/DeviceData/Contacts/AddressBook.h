#pragma once

#include "Core/DeviceData/Contacts/ContactRecord.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/GObjectRef.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace vosk {

class ContactSearches;

using OwnedContact = GObjectRef<EContact>;

// One address book of the source registry, for the length of one store
// operation; its client is opened on first use and kept open for the next
// operations. Only on the Evolution Data Server thread.
class AddressBook {
public:
    // The enabled address books the person shared (every one when `shared`
    // is none), by name.
    static std::vector<AddressBook> all(const std::optional<QStringList>& shared);
    // The shared, enabled address book with that uid; none for any other uid.
    static std::optional<AddressBook> withUid(const QString& uid, const std::optional<QStringList>& shared);
    // Where a new contact goes: the default address book when it is shared,
    // else the first shared one. Throws AddressBookError when there is none.
    static AddressBook forNewContacts(const std::optional<QStringList>& shared);

    AddressBook(AddressBook&&) noexcept = default;
    AddressBook& operator=(AddressBook&&) noexcept = default;

    QString uid() const;
    bool isReadOnly();

    // Starts the search of the book for the contacts the query matches.
    void search(ContactSearches& searches, EBookQuery* query);
    // None when the book has no contact with that uid.
    OwnedContact contact(const QString& contactUid);
    // The uid the book gave the contact.
    QString add(EContact* contact);
    void modify(EContact* contact);

private:
    explicit AddressBook(ESource* source);
    EBookClient* client();

    GObjectRef<ESource> m_source;
    GObjectRef<EBookClient> m_client;
};

} // namespace vosk
