/*
 * Checks a birthday's vCard text in both directions, reading with fromVCardValue and writing with
 * vcardValue, then feeds written text back through the reader.
 */
#include "Core/DeviceData/Contacts/ContactBirthday.h"

#include <gtest/gtest.h>

using vosk::ContactBirthday;

TEST(ContactBirthday, VCardValuesWithAndWithoutAYear)
{
    struct Case {
        const char* value;
        std::optional<ContactBirthday> birthday;
    };
    // Outer spaces and a trailing time are dropped, but 1990-5-21 gives nullopt because the month
    // needs two digits.
    const Case cases[] = {
        {"1990-05-21", ContactBirthday{1990, 5, 21}},
        {"19900521", ContactBirthday{1990, 5, 21}},
        {"1990-05-21T00:00:00Z", ContactBirthday{1990, 5, 21}},
        {" 0005-05-21 ", ContactBirthday{5, 5, 21}},
        {"--0521", ContactBirthday{std::nullopt, 5, 21}},
        {"--05-21", ContactBirthday{std::nullopt, 5, 21}},
        {"1990-5-21", std::nullopt},
        {"May 21", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactBirthday::fromVCardValue(QString::fromUtf8(test.value)), test.birthday) << test.value;
}

TEST(ContactBirthday, WrittenValuesReadBackTheSame)
{
    struct Case {
        ContactBirthday birthday;
        const char* value;
    };
    // A year is padded to four digits, so 5 becomes 0005. Without a year the written form is
    // --0229, with no hyphen between month and day.
    const Case cases[] = {
        {{1990, 5, 21}, "1990-05-21"},
        {{5, 12, 1}, "0005-12-01"},
        {{std::nullopt, 2, 29}, "--0229"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.birthday.vcardValue().toStdString(), test.value);
        EXPECT_EQ(ContactBirthday::fromVCardValue(test.birthday.vcardValue()), test.birthday) << test.value;
    }
}
