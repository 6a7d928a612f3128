/*
 * Checks how an integration form's key field and header rows become one authentication value, and
 * how the widget that holds those rows behaves. The first test calls the static conversion
 * directly with hand-made rows. The widget tests drive real clicks and key presses, then compare
 * what the widget reports through its rows, its headers and its edit signal. Row ids tie the two
 * views together: a row is followed by its id, not by its position or name.
 */
#include "Screens/Integrations/IntegrationHeaderFields.h"

#include "Screens/Integrations/IntegrationHeaderRow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using vosk::CustomMCPAuthentication;
using vosk::IntegrationHeaderFields;
using vosk::MCPHeaderField;

namespace {

MCPHeaderField row(const QString& name, const QString& value)
{
    // A fresh id on each call means two rows with the same name and value still compare unequal.
    return {QUuid::createUuid(), name, value};
}

// The rows of a headers result without their ids, which may be fresh.
std::vector<std::pair<QString, QString>> namesAndValues(const CustomMCPAuthentication& authentication)
{
    std::vector<std::pair<QString, QString>> result;
    // Asking for the headers alternative throws if the result is a plain key or automatic, so a
    // wrong choice fails the test here.
    for (const MCPHeaderField& each : std::get<CustomMCPAuthentication::Headers>(authentication.value).rows)
        result.emplace_back(each.name, each.value);
    return result;
}

TEST(IntegrationHeaderFieldsAuthentication, ChoosesKeyHeadersOrAutomatic)
{
    // A key with no rows stays a plain key, trimmed from "  abc\n" to "abc", and is not turned
    // into an Authorization row.
    EXPECT_EQ(IntegrationHeaderFields::authentication(QStringLiteral("  abc\n"), {}),
              CustomMCPAuthentication::apiKey(QStringLiteral("abc")));
    // A row with a blank name is dropped even when it has a value, and with no key either nothing
    // remains to send.
    EXPECT_EQ(IntegrationHeaderFields::authentication(QString(), {row(QStringLiteral(" "), QStringLiteral("v"))}),
              CustomMCPAuthentication::automatic());
    EXPECT_EQ(IntegrationHeaderFields::authentication(QStringLiteral(" \t\n"), {row(QStringLiteral("\t"), {})}),
              CustomMCPAuthentication::automatic());

    const MCPHeaderField named = row(QStringLiteral(" X-Team "), QStringLiteral(" blue "));
    const auto keyed = IntegrationHeaderFields::authentication(
        QStringLiteral(" k1 "), {row(QString(), QStringLiteral("dropped")), named});
    using Rows = std::vector<std::pair<QString, QString>>;
    // The key is trimmed and comes first as "Bearer k1", while the named row keeps the spaces in "
    // X-Team " and " blue ". The unnamed row between them is gone.
    EXPECT_EQ(namesAndValues(keyed), (Rows{{"Authorization", "Bearer k1"}, {" X-Team ", " blue "}}));
    // Equality covers the id too, so this shows that the caller's row is passed on whole, not
    // rebuilt from its name and value.
    EXPECT_EQ(std::get<CustomMCPAuthentication::Headers>(keyed.value).rows.at(1), named);

    // A named row goes on with an empty value, and without a key no Authorization row.
    const auto unkeyed = IntegrationHeaderFields::authentication(QString(), {row(QStringLiteral("X-Empty"), QString())});
    EXPECT_EQ(namesAndValues(unkeyed), (Rows{{"X-Empty", ""}}));
    // A line break is not a blank name.
    EXPECT_EQ(namesAndValues(IntegrationHeaderFields::authentication(QString(), {row(QStringLiteral("\n"), "v")})),
              (Rows{{"\n", "v"}}));
}

TEST(IntegrationHeaderFieldsWidget, AddsEditsAndRemovesRowsInOrder)
{
    IntegrationHeaderFields fields;
    QSignalSpy edits(&fields, &IntegrationHeaderFields::headersEdited);
    QTest::mouseClick(fields.addButton(), Qt::LeftButton);
    QTest::mouseClick(fields.addButton(), Qt::LeftButton);
    ASSERT_EQ(fields.rows().size(), 2u);
    EXPECT_NE(fields.headers().at(0).id, fields.headers().at(1).id);
    EXPECT_EQ(fields.headers().at(0).name, QString());

    QTest::keyClicks(fields.rows().at(1)->nameField(), QStringLiteral("X-B"));
    QTest::keyClicks(fields.rows().at(1)->valueField(), QStringLiteral("secret"));
    EXPECT_EQ(fields.rows().at(1)->valueField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fields.headers().at(1).name, QStringLiteral("X-B"));
    EXPECT_EQ(fields.headers().at(1).value, QStringLiteral("secret"));

    // Remembered before the removal, because the surviving row moves from position 1 to position
    // 0.
    const QUuid kept = fields.headers().at(1).id;
    QTest::mouseClick(fields.rows().at(0)->removeButton(), Qt::LeftButton);
    // Lets events queued by the click run before the rows are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(fields.headers().size(), 1u);
    EXPECT_EQ(fields.headers().at(0).id, kept);
    EXPECT_EQ(fields.rows().at(0)->nameField()->text(), QStringLiteral("X-B"));
    // One signal for each change: 2 added rows, 3 characters of X-B, 6 of secret and 1 removal, 12
    // in total.
    EXPECT_EQ(edits.count(), 2 + 3 + 6 + 1);
    EXPECT_EQ(edits.last().at(0).value<std::vector<MCPHeaderField>>(), fields.headers());
}

TEST(IntegrationHeaderFieldsWidget, DisablingCoversRowsAndAddButtonAndSetHeadersKeepsRowWidgets)
{
    IntegrationHeaderFields fields;
    const MCPHeaderField first = row(QStringLiteral("A"), QStringLiteral("1"));
    fields.setHeaders({first});
    auto* firstRow = fields.rows().at(0);
    // The first row comes back with the same id, so its widget must be the same object. Replacing
    // it would lose the cursor and focus of someone typing there.
    fields.setHeaders({first, row(QStringLiteral("B"), QStringLiteral("2"))});
    EXPECT_EQ(fields.rows().at(0), firstRow);
    fields.setFieldsDisabled(true);
    EXPECT_FALSE(fields.addButton()->isEnabled());
    for (auto* each : fields.rows())
        EXPECT_FALSE(each->isEnabled());
    // C has a new id and takes the place of B while the fields are disabled. Its row must start
    // out disabled without a second call to setFieldsDisabled.
    fields.setHeaders({first, row(QStringLiteral("C"), QStringLiteral("3"))});
    EXPECT_FALSE(fields.rows().at(1)->isEnabled());
    EXPECT_EQ(fields.rows().at(1)->nameField()->text(), QStringLiteral("C"));
}

} // namespace
