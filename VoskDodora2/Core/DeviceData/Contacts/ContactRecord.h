#pragma once

#include "Core/DeviceData/Contacts/ContactBirthday.h"
#include "Json/Json.h"

#include <QString>

#include <optional>
#include <vector>

using EContact = struct _EContact;

namespace vosk {

// One contact as the contacts tools report it: a plain value, built from the
// address book's contact right after it was read or saved.
struct ContactRecord {
    // One labelled entry: an e-mail address, a phone number or a postal
    // address on one line.
    struct Labeled {
        // Read from an address book: the label as people see it. Given by a
        // tool: the label word to store. Absent when the entry has none.
        std::optional<QString> label;
        QString value;

        bool operator==(const Labeled&) const = default;
    };

    // "<address book uid>/<contact uid>"; the get and update tools take it back.
    QString id;
    QString givenName;
    QString familyName;
    QString organization;
    QString jobTitle;
    std::vector<Labeled> emails;
    std::vector<Labeled> phones;
    std::vector<Labeled> addresses;
    // 1990-05-21, or --05-21 without a year.
    std::optional<QString> birthday;

    bool operator==(const ContactRecord&) const = default;

    // The record of a contact of the address book with the given uid. Only on
    // the thread that holds the contact: the Evolution Data Server thread, or
    // the thread of the search that read it.
    static ContactRecord fromContact(EContact* contact, const QString& addressBookUid);

    // The birthday's text; none without a birthday or when it lacks a month or a day.
    static std::optional<QString> birthdayText(const std::optional<ContactBirthday>& birthday);

    // The entry objects of a list, in its order: "label" only when present, "value" always.
    static duzudevi::Json labeledListJSON(const std::vector<Labeled>& entries);

    // The record's JSON form in every contacts tool answer: "id" always,
    // every other member only when it has a value. Made as the tree the
    // answer's text is written from, with no value tree of our own between:
    // a find answers with up to a hundred records.
    duzudevi::Json json() const;
};

} // namespace vosk
