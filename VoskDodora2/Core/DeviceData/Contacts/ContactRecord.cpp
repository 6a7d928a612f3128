/*
 * Builds a ContactRecord from an address book contact and turns records into JSON. fromContact
 * reads everything through the ContactVCard functions, the lists in card order, and keeps the
 * birthday as text. From then on the record holds copies, and json works on those alone, without
 * the contact.
 */
#include "Core/DeviceData/Contacts/ContactRecord.h"

#include "Core/DeviceData/Contacts/ContactVCard.h"

namespace vosk {

namespace {

void addUnlessEmpty(duzudevi::Json& object, const char* key, const QString& value)
{
    if (!value.isEmpty())
        object[key] = value.toStdString();
}

// The list counterpart of the overload above: an empty list leaves the key out instead of writing
// [].
void addUnlessEmpty(duzudevi::Json& object, const char* key, const std::vector<ContactRecord::Labeled>& entries)
{
    if (!entries.empty())
        object[key] = ContactRecord::labeledListJSON(entries);
}

} // namespace

// The contact is its own vCard, so the names come from its string fields while e-mails, phones and
// addresses come from the attributes of the same object, which also carry the labels.
ContactRecord ContactRecord::fromContact(EContact* contact, const QString& addressBookUid)
{
    EVCard* card = E_VCARD(contact);
    ContactRecord record;
    record.id = addressBookUid + QLatin1Char('/') + ContactVCard::stringField(contact, E_CONTACT_UID);
    record.givenName = ContactVCard::stringField(contact, E_CONTACT_GIVEN_NAME);
    record.familyName = ContactVCard::stringField(contact, E_CONTACT_FAMILY_NAME);
    record.organization = ContactVCard::stringField(contact, E_CONTACT_ORG);
    record.jobTitle = ContactVCard::stringField(contact, E_CONTACT_TITLE);
    record.emails = ContactVCard::entries(card, EVC_EMAIL);
    record.phones = ContactVCard::entries(card, EVC_TEL);
    record.addresses = ContactVCard::entries(card, EVC_ADR);
    if (const std::optional<QString> birthday = ContactVCard::value(card, EVC_BDAY))
        record.birthday = birthdayText(ContactBirthday::fromVCardValue(*birthday));
    return record;
}

// Month 5 and day 21 give "--05-21", and with the year 1990 "1990-05-21". The padding keeps the
// form that ContactsIntegration::birthday reads back.
std::optional<QString> ContactRecord::birthdayText(const std::optional<ContactBirthday>& birthday)
{
    if (!birthday || !birthday->month || !birthday->day)
        return std::nullopt;
    const QString monthAndDay = QString::asprintf("%02d-%02d", *birthday->month, *birthday->day);
    if (!birthday->year)
        return QStringLiteral("--") + monthAndDay;
    return QString::asprintf("%04d-", *birthday->year) + monthAndDay;
}

duzudevi::Json ContactRecord::labeledListJSON(const std::vector<Labeled>& entries)
{
    duzudevi::Json list = duzudevi::Json::array();
    for (const Labeled& entry : entries) {
        duzudevi::Json object = {{"value", entry.value.toStdString()}};
        // Tests presence, not content: a label that is there but empty is still written.
        if (entry.label)
            object["label"] = entry.label->toStdString();
        list.push_back(std::move(object));
    }
    return list;
}

duzudevi::Json ContactRecord::json() const
{
    // The id is written even when empty, unlike the members below.
    duzudevi::Json object = {{"id", id.toStdString()}};
    addUnlessEmpty(object, "given_name", givenName);
    addUnlessEmpty(object, "family_name", familyName);
    addUnlessEmpty(object, "organization", organization);
    addUnlessEmpty(object, "job_title", jobTitle);
    addUnlessEmpty(object, "emails", emails);
    addUnlessEmpty(object, "phones", phones);
    addUnlessEmpty(object, "addresses", addresses);
    if (birthday)
        object["birthday"] = birthday->toStdString();
    return object;
}

} // namespace vosk
