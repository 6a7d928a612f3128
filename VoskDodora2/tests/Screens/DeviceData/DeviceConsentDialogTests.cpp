/*
 * Checks the wording and the answers of the consent dialog, then the way DeviceAccessControl keeps
 * an answer it gets through DialogConsentPrompt. The dialog tests open a DeviceConsentDialog
 * directly and read the result it finishes with. The prompt tests run a request to its end, so the
 * click or deletion that answers the dialog is queued on the event loop beforehand. Answers go to
 * a settings file in a temporary folder of each test.
 */
#include "Screens/DeviceData/DeviceConsentDialog.h"
#include "Screens/DeviceData/DialogConsentPrompt.h"

#include "Core/DeviceData/DeviceAccessControl.h"
#include "Foundation/FirstOutcome.h"
#include "Settings/UserDefaults.h"

#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::device_consent_dialog_tests {
namespace {

using duzudevi::DeviceIntegrationKind;

QStringList labelTexts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Plain text is required so that a label shows markup characters as they are and doesn't
        // interpret them.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts.append(label->text());
    }
    return texts;
}

TEST(DeviceConsentDialog, AsksForEachKindByName)
{
    const std::vector<std::pair<DeviceIntegrationKind, QString>> cases{
        {DeviceIntegrationKind::calendar, QStringLiteral("Allow Tarnwick to use your calendars?")},
        {DeviceIntegrationKind::reminders, QStringLiteral("Allow Tarnwick to use your reminders?")},
        {DeviceIntegrationKind::contacts, QStringLiteral("Allow Tarnwick to use your contacts?")},
        {DeviceIntegrationKind::photos, QStringLiteral("Allow Tarnwick to use your photos and videos?")},
        {DeviceIntegrationKind::maps, QStringLiteral("Allow Tarnwick to use your location?")},
    };
    for (const auto& [kind, title] : cases) {
        SCOPED_TRACE(title.toStdString());
        const DeviceConsentDialog dialog(kind);
        EXPECT_EQ(dialog.windowTitle(), title);
        const QStringList texts = labelTexts(dialog);
        // The texts are read by position, title first and message second, so a wrong count has to
        // stop the test before the indexing.
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], title);
        EXPECT_EQ(texts[1], DeviceConsentDialog::questionFor(kind).message);
        EXPECT_TRUE(texts[1].endsWith(QStringLiteral("You can change this later in Tarnwick's settings.")));
    }
}

// Opens a dialog, answers it with the action, and gives the result it finished with.
int finishedWith(const std::function<void(DeviceConsentDialog&)>& act)
{
    DeviceConsentDialog dialog(DeviceIntegrationKind::contacts);
    // Neither Accepted, which is 1, nor Rejected, which is 0, so a dialog that never finished
    // can't pass for a refusal.
    int result = -1;
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&result](int finished) { result = finished; });
    // open() returns at once, unlike exec(), which would block before the action could run.
    dialog.open();
    QCoreApplication::processEvents();
    act(dialog);
    QCoreApplication::processEvents();
    return result;
}

TEST(DeviceConsentDialog, OnlyAllowGivesAccess)
{
    EXPECT_EQ(finishedWith([](DeviceConsentDialog& dialog) { QTest::mouseClick(dialog.allowButton(), Qt::LeftButton); }),
              QDialog::Accepted);
    EXPECT_EQ(finishedWith([](DeviceConsentDialog& dialog) { QTest::mouseClick(dialog.refuseButton(), Qt::LeftButton); }),
              QDialog::Rejected);
    EXPECT_EQ(finishedWith([](DeviceConsentDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }), QDialog::Rejected);
    // Return ends in Rejected just as Escape does, so pressing it by reflex grants nothing.
    EXPECT_EQ(finishedWith([](DeviceConsentDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Return); }), QDialog::Rejected);
    EXPECT_EQ(finishedWith([](DeviceConsentDialog& dialog) { dialog.close(); }), QDialog::Rejected);
}

// The consent dialog the prompt opened, once it is there.
DeviceConsentDialog* openDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A dialog already answered may still exist as a hidden top-level widget, so only a
        // visible one counts.
        if (auto* dialog = qobject_cast<DeviceConsentDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Clicks the button of the open dialog as soon as the event loop runs.
void clickWhenOpen(std::function<QPushButton*(DeviceConsentDialog&)> button)
{
    // Must be called before the request is run: the request waits for an answer, and the click
    // comes from the event loop that turns meanwhile. The zero delay only puts the click off until
    // then. A failed ASSERT leaves just this lambda, not the test.
    QTimer::singleShot(0, qApp, [button] {
        DeviceConsentDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(button(*dialog), Qt::LeftButton);
    });
}

TEST(DialogConsentPrompt, TheDialogsAnswerIsKeptAndNotAskedAgain)
{
    const testsupport::TemporaryFolder folder;
    // The folder is declared first and so outlives the control that writes into it. The callback
    // says yes for every service, which leaves the person's answer to decide.
    DeviceAccessControl control(std::make_shared<duzudevi::UserDefaults>(folder.filePath(QStringLiteral("Tarnwick.json"))),
                                [](const DeviceService&) { return true; });
    control.setPrompt(std::make_shared<DialogConsentPrompt>());

    clickWhenOpen([](DeviceConsentDialog& dialog) { return dialog.allowButton(); });
    EXPECT_EQ(testsupport::runTask(control.request(DeviceIntegrationKind::calendar)), DeviceAccess::allowed);
    clickWhenOpen([](DeviceConsentDialog& dialog) { return dialog.refuseButton(); });
    EXPECT_EQ(testsupport::runTask(control.request(DeviceIntegrationKind::contacts)), DeviceAccess::denied);
    QCoreApplication::processEvents();

    // Decided kinds open no dialog.
    EXPECT_EQ(testsupport::runTask(control.request(DeviceIntegrationKind::calendar)), DeviceAccess::allowed);
    // No click was queued for this last request, so its answer can only have come from the one
    // kept earlier.
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(DialogConsentPrompt, ADialogDestroyedUnansweredLeavesTheKindUndecided)
{
    const testsupport::TemporaryFolder folder;
    DeviceAccessControl control(std::make_shared<duzudevi::UserDefaults>(folder.filePath(QStringLiteral("Tarnwick.json"))),
                                [](const DeviceService&) { return true; });
    control.setPrompt(std::make_shared<DialogConsentPrompt>());
    // Deletes the dialog from within the event loop while the request is waiting on it. The
    // request must still end, and without an answer of its own making.
    QTimer::singleShot(0, qApp, [] {
        DeviceConsentDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        delete dialog;
    });
    EXPECT_EQ(testsupport::runTask(control.request(DeviceIntegrationKind::photos)), DeviceAccess::notDetermined);
    // An empty optional means nothing was recorded, which differs from a recorded refusal.
    EXPECT_EQ(control.answers().allowed(DeviceIntegrationKind::photos), std::nullopt);
}

} // namespace
} // namespace vosk::device_consent_dialog_tests
