/*
 * Drives the sheet that turns on a device integration through its endings: access allowed, access
 * denied, and Not Now. The fixture marks every kind as not yet asked, and a test sets the consent
 * answer it wants before pressing Continue. The answer comes back through the event loop, so tests
 * wait for its effect before checking the model and the recorded events. The projects step is
 * replaced by a plain label, whose id and closing callback the fixture keeps for the test.
 */
#include "Screens/Integrations/DeviceIntegrationSheet.h"

#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Screens/Integrations/DeviceIntegrationSheetTexts.h"
#include "Support/RecordingAnalyticsClient.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using duzudevi::DeviceIntegrationKind;
using vosk::DeviceAccess;
using vosk::DeviceIntegrationSheet;

namespace {

// The sheet over the real integrations model, with the consent answers
// and the analytics recorded.
class DeviceIntegrationSheetTest : public vosk::testing::IntegrationsModelFixture {
protected:
    DeviceIntegrationSheetTest()
    {
        // Nothing asked yet: Continue brings up the consent question.
        for (const DeviceIntegrationKind kind : duzudevi::DeviceIntegrationKinds::all())
            access[kind] = DeviceAccess::notDetermined;
        makeModel();
    }

    std::unique_ptr<DeviceIntegrationSheet> makeSheet(DeviceIntegrationKind kind)
    {
        auto sheet = std::make_unique<DeviceIntegrationSheet>(
            kind, *model, [this](const QString& integrationID, std::function<void()> done) -> QWidget* {
                stepIDs.append(integrationID);
                closeStep = std::move(done);
                return new QLabel(QStringLiteral("projects"));
            });
        sheet->show();
        return sheet;
    }

    // The button is found by its object name, so that name in the sheet must stay in step with
    // this one.
    void pressContinue(DeviceIntegrationSheet& sheet)
    {
        QTest::mouseClick(sheet.findChild<QPushButton*>(QStringLiteral("deviceSheetContinue")), Qt::LeftButton);
    }

    // Reasons of the failed attempts only, in the order recorded; empty when none failed.
    QStringList reasons()
    {
        QStringList found;
        for (const auto& event : analytics.client().events("integration_add_failed"))
            found.append(event.properties.value(QStringLiteral("reason")).toString());
        return found;
    }

    vosk::testing::ScopedRecordingAnalytics analytics;
    QStringList stepIDs;
    std::function<void()> closeStep;
};

} // namespace

// The title and the first row's symbol depend on the kind; the other two rows are the same for all
// five. The rows must come in this order, as they are checked by index.
TEST_F(DeviceIntegrationSheetTest, EachKindNamesItselfAndWhatTheAgentCanDo)
{
    struct Case {
        DeviceIntegrationKind kind;
        QString title;
        QString symbol;
    };
    const std::vector<Case> cases{
        {DeviceIntegrationKind::calendar, "Turn On Calendar?", "calendar"},
        {DeviceIntegrationKind::reminders, "Turn On Reminders?", "checklist"},
        {DeviceIntegrationKind::contacts, "Turn On Contacts?", "person.crop.circle"},
        {DeviceIntegrationKind::photos, "Turn On Photos?", "photo.on.rectangle"},
        {DeviceIntegrationKind::maps, "Turn On Location and Maps?", "map"},
    };
    for (const Case& item : cases) {
        const std::unique_ptr<DeviceIntegrationSheet> sheet = makeSheet(item.kind);
        EXPECT_EQ(vosk::NavigationItem::of(sheet->stack()->root())->title(), item.title);
        const QList<QWidget*> rows = sheet->findChildren<QWidget*>(QStringLiteral("deviceSheetRow"));
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows[0]->property("symbolName").toString(), item.symbol);
        EXPECT_EQ(rows[1]->property("symbolName").toString(), "hand.raised");
        EXPECT_EQ(rows[2]->property("symbolName").toString(), "arrow.up.forward.app");
        // The last label in the row has to hold some text; its wording is not pinned here.
        EXPECT_FALSE(rows[0]->findChildren<QLabel*>().back()->text().isEmpty());
    }
}

TEST_F(DeviceIntegrationSheetTest, AllowedAccessTurnsItOnAndMovesToTheProjectsStep)
{
    // This is what the consent question will answer. The access itself is still undetermined, so
    // Continue has to ask.
    answers[DeviceIntegrationKind::calendar] = DeviceAccess::allowed;
    const std::unique_ptr<DeviceIntegrationSheet> sheet = makeSheet(DeviceIntegrationKind::calendar);

    pressContinue(*sheet);
    // The step is asked for after the consent answer has come back, so its id marks the end of the
    // attempt.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !stepIDs.isEmpty(); }));

    const std::optional<duzudevi::Integration> on = model->deviceIntegration(DeviceIntegrationKind::calendar);
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(stepIDs, QStringList{on->id});
    EXPECT_EQ(sheet->stack()->depth(), 1);
    EXPECT_FALSE(sheet->isAsking());
    EXPECT_EQ(analytics.client().events("integration_add_started").size(), 1);
    EXPECT_EQ(analytics.client().events("integration_add_started").front().properties.value("source"), "tab");
    EXPECT_EQ(analytics.client().events("integration_added").size(), 1);

    // Finishing the projects step closes the sheet as accepted.
    closeStep();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
}

// A refusal skips the projects step and stores nothing. The sheet closes by itself, and the
// attempt is reported as failed with the reason "not_allowed".
TEST_F(DeviceIntegrationSheetTest, DeniedAccessClosesTheSheetAndSaysWhy)
{
    answers[DeviceIntegrationKind::photos] = DeviceAccess::denied;
    const std::unique_ptr<DeviceIntegrationSheet> sheet = makeSheet(DeviceIntegrationKind::photos);

    pressContinue(*sheet);
    ASSERT_TRUE(testsupport::waitUntil([&sheet] { return !sheet->isVisible(); }, std::chrono::seconds(10)));

    EXPECT_TRUE(stepIDs.isEmpty());
    EXPECT_FALSE(model->deviceIntegration(DeviceIntegrationKind::photos).has_value());
    EXPECT_EQ(reasons(), QStringList{"not_allowed"});
    EXPECT_TRUE(analytics.client().events("integration_added").isEmpty());
}

// No event of any kind may be recorded, not even a started one: an attempt begins with Continue,
// not with opening the sheet.
TEST_F(DeviceIntegrationSheetTest, NotNowClosesWithoutAskingOrReporting)
{
    const std::unique_ptr<DeviceIntegrationSheet> sheet = makeSheet(DeviceIntegrationKind::maps);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("deviceSheetNotNow")), Qt::LeftButton);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(analytics.client().events().isEmpty());
    EXPECT_FALSE(model->deviceIntegration(DeviceIntegrationKind::maps).has_value());
}
