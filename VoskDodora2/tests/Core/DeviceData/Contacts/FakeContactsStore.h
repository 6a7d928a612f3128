/*
 * Serves contact operations from a plain vector: a test seeds the records, runs a tool, then reads
 * back both the records and the logged calls. The four coroutines pass the failure check before
 * they log or touch a record, so a call refused by a set failure leaves no trace. Creating and
 * updating share one routine that lays the given changes over a record.
 */
#pragma once

#include "Core/DeviceData/Contacts/ContactsStore.h"
#include "Core/DeviceData/DeviceToolError.h"

#include <stdexcept>
#include <utility>

namespace vosk::testing {

// A contacts store in memory that keeps what it was asked, for the tests of
// the tools above it. Finding matches the query inside given or family names.
class FakeContactsStore : public ContactsStore {
public:
    std::vector<ContactRecord> contacts;
    bool limited = false;
    // Thrown by every operation when set, as an address book's own failure would be.
    std::optional<std::string> failure;

    // Calls are logged in order; a lookup by id is not logged.
    std::vector<QString> queries;
    std::vector<ContactChanges> created;
    std::vector<std::pair<QString, ContactChanges>> updated;

    QCoro::Task<std::vector<ContactRecord>> find(QString query) override
    {
        failIfAsked();
        queries.push_back(query);
        // An empty query matches each contact, since any string contains the empty one.
        std::vector<ContactRecord> found;
        for (const ContactRecord& contact : contacts) {
            if (contact.givenName.contains(query, Qt::CaseInsensitive)
                || contact.familyName.contains(query, Qt::CaseInsensitive))
                found.push_back(contact);
        }
        co_return found;
    }

    QCoro::Task<std::optional<ContactRecord>> contact(QString id) override
    {
        failIfAsked();
        if (ContactRecord* found = withId(id))
            co_return *found;
        co_return std::nullopt;
    }

    QCoro::Task<ContactRecord> create(ContactChanges changes) override
    {
        failIfAsked();
        created.push_back(changes);
        ContactRecord record;
        // Numbered after the push above, so the first created record gets book/new-1.
        record.id = QStringLiteral("book/new-%1").arg(created.size());
        applyTo(record, changes);
        contacts.push_back(record);
        co_return record;
    }

    QCoro::Task<ContactRecord> update(QString id, ContactChanges changes) override
    {
        failIfAsked();
        // Logged before the lookup, so an update for an unknown id is recorded even though it
        // throws.
        updated.emplace_back(id, changes);
        ContactRecord* found = withId(id);
        if (!found)
            throw DeviceToolError(QStringLiteral("No contact has the id ") + id + QLatin1Char('.'));
        applyTo(*found, changes);
        co_return *found;
    }

    bool isLimited() const override { return limited; }

private:
    void failIfAsked() const
    {
        if (failure)
            throw std::runtime_error(*failure);
    }

    // The pointer goes into contacts and is good only until that vector grows or is replaced.
    ContactRecord* withId(const QString& id)
    {
        for (ContactRecord& contact : contacts) {
            if (contact.id == id)
                return &contact;
        }
        return nullptr;
    }

    // An absent change keeps the old value, while a present but empty one overwrites it.
    static void applyTo(ContactRecord& record, const ContactChanges& changes)
    {
        record.givenName = changes.givenName.value_or(record.givenName);
        record.familyName = changes.familyName.value_or(record.familyName);
        record.organization = changes.organization.value_or(record.organization);
        record.jobTitle = changes.jobTitle.value_or(record.jobTitle);
        record.emails = changes.emails.value_or(record.emails);
        record.phones = changes.phones.value_or(record.phones);
        if (changes.birthday)
            record.birthday = ContactRecord::birthdayText(changes.birthday);
    }
};

} // namespace vosk::testing
