/*
 * Checks how a contact record is turned into JSON and how a birthday is turned into the text that
 * such a record holds. The JSON is compared as compact text, so key order and escaping count as
 * well as the values.
 */
#include "Core/DeviceData/Contacts/ContactRecord.h"
#include "Json/JsonText.h"

#include <gtest/gtest.h>

using vosk::ContactBirthday;
using vosk::ContactRecord;

TEST(ContactRecord, JsonLeavesOutWhatIsEmptyButAlwaysHasTheId)
{
    struct Case {
        const char* what;
        ContactRecord record;
        const char* json;
    };
    ContactRecord full;
    full.id = QStringLiteral("book/1");
    full.givenName = QStringLiteral("Grace");
    full.familyName = QStringLiteral("Hopper");
    full.organization = QStringLiteral("Navy");
    full.jobTitle = QStringLiteral("Rear admiral");
    // The first email has an empty label and the second has none. The JSON must tell them apart:
    // "label":"" for the first, no label key for the second.
    full.emails = {{QStringLiteral(""), QStringLiteral("grace@example.org")}, {std::nullopt, QStringLiteral("g/h@x.org")}};
    full.phones = {{QStringLiteral("main"), QStringLiteral("+1 555 0100")}};
    full.addresses = {{QStringLiteral("work"), QStringLiteral("1 Main St, Arlington, VA, 22201")}};
    full.birthday = QStringLiteral("1906-12-09");
    ContactRecord onlyOrganization;
    onlyOrganization.id = QStringLiteral("book/2");
    onlyOrganization.organization = QStringLiteral("Acme");
    // Empty text, empty lists and an unset birthday leave no key behind, but id stays even when it
    // is empty. Keys come out in alphabetical order, whatever order the members were set in.
    const Case cases[] = {
        {"nothing but an empty id", ContactRecord{}, R"({"id":""})"},
        {"an organization alone", onlyOrganization, R"({"id":"book/2","organization":"Acme"})"},
        {"every member, an empty label kept and slashes unescaped", full,
         R"({"addresses":[{"label":"work","value":"1 Main St, Arlington, VA, 22201"}],"birthday":"1906-12-09",)"
         R"("emails":[{"label":"","value":"grace@example.org"},{"value":"g/h@x.org"}],"family_name":"Hopper",)"
         R"("given_name":"Grace","id":"book/1","job_title":"Rear admiral",)"
         R"("organization":"Navy","phones":[{"label":"main","value":"+1 555 0100"}]})"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(duzudevi::JsonText::compact(test.record.json()).toStdString(), test.json) << test.what;
}

TEST(ContactRecord, BirthdayTextHasAYearOfFourDigitsOrTwoHyphens)
{
    struct Case {
        std::optional<ContactBirthday> birthday;
        std::optional<QString> text;
    };
    // Without a month or a day there is no text at all, but a missing year is allowed. The
    // yearless form here is --05-21, with a hyphen that the vCard form --0521 lacks.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {ContactBirthday{1990, std::nullopt, 21}, std::nullopt},
        {ContactBirthday{1990, 5, std::nullopt}, std::nullopt},
        {ContactBirthday{1990, 5, 21}, QStringLiteral("1990-05-21")},
        {ContactBirthday{std::nullopt, 5, 21}, QStringLiteral("--05-21")},
        {ContactBirthday{5, 5, 21}, QStringLiteral("0005-05-21")},
        {ContactBirthday{2001, 12, 1}, QStringLiteral("2001-12-01")},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactRecord::birthdayText(test.birthday), test.text) << test.text.value_or("none").toStdString();
}
