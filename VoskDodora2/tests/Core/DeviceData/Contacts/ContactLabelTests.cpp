/*
 * Checks the mapping between the label words people see and the type and custom label a contact
 * entry stores. fromWord goes from a word to storage and shown goes back from stored types, and
 * the last test chains the two so that a change to one mapping without the other fails.
 */
#include "Core/DeviceData/Contacts/ContactLabel.h"

#include <gtest/gtest.h>

using vosk::ContactLabel;

TEST(ContactLabel, WordsBecomeTypesOrCustomLabels)
{
    struct Case {
        std::optional<QString> word;
        ContactLabel label;
    };
    // Known words match in any letter case, so Work gives WORK and MOBILE gives CELL. Any other
    // word becomes a custom label with its spelling kept. An empty word is still a custom label,
    // while no word gives neither a type nor a label.
    const Case cases[] = {
        {QStringLiteral("home"), {QStringLiteral("HOME"), std::nullopt}},
        {QStringLiteral("Work"), {QStringLiteral("WORK"), std::nullopt}},
        {QStringLiteral("SCHOOL"), {QStringLiteral("X-SCHOOL"), std::nullopt}},
        {QStringLiteral("other"), {QStringLiteral("OTHER"), std::nullopt}},
        {QStringLiteral("mobile"), {QStringLiteral("CELL"), std::nullopt}},
        {QStringLiteral("MOBILE"), {QStringLiteral("CELL"), std::nullopt}},
        {QStringLiteral("iPhone"), {QStringLiteral("X-IPHONE"), std::nullopt}},
        {QStringLiteral("main"), {QStringLiteral("X-MAIN"), std::nullopt}},
        {QStringLiteral("Cottage"), {std::nullopt, QStringLiteral("Cottage")}},
        {QStringLiteral("home office"), {std::nullopt, QStringLiteral("home office")}},
        {QStringLiteral(""), {std::nullopt, QStringLiteral("")}},
        {std::nullopt, {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactLabel::fromWord(test.word), test.label) << test.word.value_or("none").toStdString();
}

TEST(ContactLabel, StoredEntriesShowTheWordsPeopleKnow)
{
    struct Case {
        QStringList types;
        std::optional<QString> custom;
        std::optional<QString> shown;
    };
    // A custom label wins over any type, even an empty one. X-IPHONE wins over CELL, and FAX joins
    // with HOME or WORK in either order, falling back to "other fax" alone. VOICE and INTERNET
    // name nothing by themselves, so the result is nullopt.
    const Case cases[] = {
        {{"CELL"}, std::nullopt, QStringLiteral("mobile")},
        {{"cell", "voice"}, std::nullopt, QStringLiteral("mobile")},
        {{"CELL", "X-IPHONE"}, std::nullopt, QStringLiteral("iPhone")},
        {{"X-MAIN"}, std::nullopt, QStringLiteral("main")},
        {{"X-SCHOOL"}, std::nullopt, QStringLiteral("school")},
        {{"HOME", "VOICE"}, std::nullopt, QStringLiteral("home")},
        {{"WORK"}, std::nullopt, QStringLiteral("work")},
        {{"OTHER"}, std::nullopt, QStringLiteral("other")},
        {{"HOME", "FAX"}, std::nullopt, QStringLiteral("home fax")},
        {{"FAX", "WORK"}, std::nullopt, QStringLiteral("work fax")},
        {{"FAX"}, std::nullopt, QStringLiteral("other fax")},
        {{"PAGER"}, std::nullopt, QStringLiteral("pager")},
        {{"HOME"}, QStringLiteral("Cottage"), QStringLiteral("Cottage")},
        {{}, QStringLiteral(""), QStringLiteral("")},
        {{"VOICE", "INTERNET"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ContactLabel::shown(test.types, test.custom), test.shown) << test.types.join(',').toStdString();
}

TEST(ContactLabel, EveryWellKnownWordComesBackAsItIsShown)
{
    for (const char* word : {"home", "work", "school", "other", "mobile", "iPhone", "main"}) {
        const ContactLabel label = ContactLabel::fromWord(QString::fromUtf8(word));
        // This must be an ASSERT, since the next line dereferences the type.
        ASSERT_TRUE(label.type) << word;
        EXPECT_EQ(ContactLabel::shown({*label.type}, label.custom), QString::fromUtf8(word));
    }
}
