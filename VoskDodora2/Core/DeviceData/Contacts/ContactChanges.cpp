#include "Core/DeviceData/Contacts/ContactChanges.h"

#include "Core/DeviceData/Contacts/ContactVCard.h"

namespace vosk {

namespace {

void setStringField(EContact* contact, EContactField field, const std::optional<QString>& value)
{
    if (value)
        e_contact_set(contact, field, value->toUtf8().constData());
}

// The formatted name every vCard needs: given and family name, else the
// organization. Written as a plain attribute: the contact's own setter would
// also read a name out of it where the card has none.
void updateFormattedName(EContact* contact)
{
    QStringList names;
    for (EContactField field : {E_CONTACT_GIVEN_NAME, E_CONTACT_FAMILY_NAME}) {
        if (const QString name = ContactVCard::stringField(contact, field).trimmed(); !name.isEmpty())
            names.append(name);
    }
    const QString formatted = names.isEmpty() ? ContactVCard::stringField(contact, E_CONTACT_ORG).trimmed()
                                              : names.join(QLatin1Char(' '));
    ContactVCard::setValue(E_VCARD(contact), EVC_FN, formatted);
}

} // namespace

void ContactChanges::apply(EContact* contact) const
{
    setStringField(contact, E_CONTACT_GIVEN_NAME, givenName);
    setStringField(contact, E_CONTACT_FAMILY_NAME, familyName);
    setStringField(contact, E_CONTACT_ORG, organization);
    setStringField(contact, E_CONTACT_TITLE, jobTitle);
    if (givenName || familyName || organization)
        updateFormattedName(contact);
    if (emails)
        ContactVCard::replaceEntries(E_VCARD(contact), EVC_EMAIL, *emails);
    if (phones)
        ContactVCard::replaceEntries(E_VCARD(contact), EVC_TEL, *phones);
    if (birthday)
        ContactVCard::setValue(E_VCARD(contact), EVC_BDAY, birthday->vcardValue());
}

} // namespace vosk
