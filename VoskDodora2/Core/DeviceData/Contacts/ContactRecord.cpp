#include "Core/DeviceData/Contacts/ContactRecord.h"

#include "Core/DeviceData/Contacts/ContactVCard.h"

namespace vosk {

namespace {

void addUnlessEmpty(duzudevi::JSONValue::Object& object, const QString& key, const QString& value)
{
    if (!value.isEmpty())
        object[key] = value;
}

void addUnlessEmpty(duzudevi::JSONValue::Object& object, const QString& key,
                    const std::vector<ContactRecord::Labeled>& entries)
{
    if (!entries.empty())
        object[key] = ContactRecord::labeledListJSON(entries);
}

} // namespace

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

std::optional<QString> ContactRecord::birthdayText(const std::optional<ContactBirthday>& birthday)
{
    if (!birthday || !birthday->month || !birthday->day)
        return std::nullopt;
    const QString monthAndDay = QString::asprintf("%02d-%02d", *birthday->month, *birthday->day);
    if (!birthday->year)
        return QStringLiteral("--") + monthAndDay;
    return QString::asprintf("%04d-", *birthday->year) + monthAndDay;
}

duzudevi::JSONValue ContactRecord::labeledListJSON(const std::vector<Labeled>& entries)
{
    duzudevi::JSONValue::Array list;
    for (const Labeled& entry : entries) {
        duzudevi::JSONValue::Object object{{QStringLiteral("value"), entry.value}};
        if (entry.label)
            object[QStringLiteral("label")] = *entry.label;
        list.emplace_back(std::move(object));
    }
    return list;
}

duzudevi::JSONValue ContactRecord::json() const
{
    duzudevi::JSONValue::Object object{{QStringLiteral("id"), id}};
    addUnlessEmpty(object, QStringLiteral("given_name"), givenName);
    addUnlessEmpty(object, QStringLiteral("family_name"), familyName);
    addUnlessEmpty(object, QStringLiteral("organization"), organization);
    addUnlessEmpty(object, QStringLiteral("job_title"), jobTitle);
    addUnlessEmpty(object, QStringLiteral("emails"), emails);
    addUnlessEmpty(object, QStringLiteral("phones"), phones);
    addUnlessEmpty(object, QStringLiteral("addresses"), addresses);
    if (birthday)
        object[QStringLiteral("birthday")] = *birthday;
    return object;
}

} // namespace vosk
