#pragma once

#include "Core/DeviceData/Contacts/ContactBirthday.h"
#include "Core/DeviceData/Contacts/ContactRecord.h"

#include <QString>

#include <optional>
#include <vector>

using EContact = struct _EContact;

namespace vosk {

// What a create or an update sets. An absent field leaves the contact's value
// as it is; a present list replaces the whole list (an empty one removes
// every entry). Names and the birthday cannot be cleared, and postal
// addresses are not changed here.
struct ContactChanges {
    std::optional<QString> givenName;
    std::optional<QString> familyName;
    std::optional<QString> organization;
    std::optional<QString> jobTitle;
    std::optional<std::vector<ContactRecord::Labeled>> emails;
    std::optional<std::vector<ContactRecord::Labeled>> phones;
    std::optional<ContactBirthday> birthday;

    bool operator==(const ContactChanges&) const = default;

    // Writes the present fields into an address book contact. Only on the
    // Evolution Data Server thread.
    void apply(EContact* contact) const;
};

} // namespace vosk
