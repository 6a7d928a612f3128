/*
 * Checks the input widgets used when adding an integration: the address field with its Paste
 * button, and the name and key fields. The tests use the real clipboard and key events, and watch
 * the widgets' signals as well as their state.
 */
#include "Screens/Integrations/IntegrationAddressField.h"

#include "Screens/Integrations/IntegrationNameAndKeyFields.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using vosk::IntegrationAddressField;
using vosk::IntegrationNameAndKeyFields;

namespace {

// The four cases cover both conditions in full; Paste shows in just one of them.
TEST(IntegrationAddressField, PasteShowsOnlyForAnEmptyFieldAndTextOnTheClipboard)
{
    struct Case {
        QString text;
        bool clipboardHasText;
        bool shows;
    };
    for (const Case& each : std::vector<Case>{{"", true, true}, {"", false, false}, {"h", true, false}, {"h", false, false}})
        EXPECT_EQ(IntegrationAddressField::showsPaste(each.text, each.clipboardHasText), each.shows) << each.text.toStdString();
}

TEST(IntegrationAddressField, FollowsTheClipboardAndTheTypedText)
{
    // The clipboard is shared by the whole process, so it is emptied here and again at the end to
    // keep tests from affecting one another.
    QGuiApplication::clipboard()->clear();
    IntegrationAddressField field(QStringLiteral("https://example.com/mcp"));
    QSignalSpy edits(&field, &IntegrationAddressField::textEdited);
    QSignalSpy submits(&field, &IntegrationAddressField::submitted);
    // Needed for the checks below, as isVisible() is false for any child of a hidden widget.
    field.show();
    EXPECT_EQ(field.lineEdit()->placeholderText(), QStringLiteral("https://example.com/mcp"));
    EXPECT_FALSE(field.pasteButton()->isVisible());

    QGuiApplication::clipboard()->setText(QStringLiteral("https://pasted.example/mcp"));
    EXPECT_TRUE(field.pasteButton()->isVisible());
    QTest::keyClicks(field.lineEdit(), QStringLiteral("h"));
    EXPECT_FALSE(field.pasteButton()->isVisible());
    // Emptying the field brings Paste back, since the clipboard still holds text.
    QTest::keyClick(field.lineEdit(), Qt::Key_Backspace);
    EXPECT_TRUE(field.pasteButton()->isVisible());

    // Disabling the field leaves Paste working.
    field.setFieldDisabled(true);
    EXPECT_TRUE(field.pasteButton()->isEnabled());
    QTest::mouseClick(field.pasteButton(), Qt::LeftButton);
    EXPECT_EQ(field.text(), QStringLiteral("https://pasted.example/mcp"));
    // Pasting must send textEdited just as typing does, so a listener hears of the new address
    // either way. The earlier key presses have also sent edits, so the last one is read.
    EXPECT_EQ(edits.last().at(0).toString(), QStringLiteral("https://pasted.example/mcp"));
    EXPECT_FALSE(field.pasteButton()->isVisible());

    // A disabled field takes no key presses, so it is enabled before Return is tried.
    field.setFieldDisabled(false);
    QTest::keyClick(field.lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submits.count(), 1);
    QGuiApplication::clipboard()->clear();
}

// Requiring a key changes its placeholder from "Optional" to "Required". The key is masked on
// screen while apiKey() still returns the text typed, and one key press sends one edit.
TEST(IntegrationNameAndKeyFields, PromptsMaskingAndDisabling)
{
    IntegrationNameAndKeyFields fields;
    QSignalSpy keys(&fields, &IntegrationNameAndKeyFields::apiKeyEdited);
    EXPECT_EQ(fields.nameField()->placeholderText(), QStringLiteral("Optional"));
    EXPECT_EQ(fields.keyField()->placeholderText(), QStringLiteral("Optional"));
    fields.setKeyIsRequired(true);
    EXPECT_EQ(fields.keyField()->placeholderText(), QStringLiteral("Required"));
    EXPECT_EQ(fields.keyField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(fields.keyField()->accessibleName(), QStringLiteral("API Key"));
    QTest::keyClicks(fields.keyField(), QStringLiteral("k"));
    EXPECT_EQ(keys.count(), 1);
    EXPECT_EQ(fields.apiKey(), QStringLiteral("k"));
    fields.setFieldsDisabled(true);
    EXPECT_FALSE(fields.nameField()->isEnabled());
    EXPECT_FALSE(fields.keyField()->isEnabled());
}

} // namespace
