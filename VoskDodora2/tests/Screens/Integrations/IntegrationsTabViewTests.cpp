/*
 * Runs the integrations tab against a real model and store and checks that its rows follow them.
 * The tab reads the model and changes it directly for some actions, while the rest go to
 * callbacks, which the fixture records in calls instead of acting on them. Store changes can reach
 * the model and the view later, so the tests wait for them. The cases cover sections and rows,
 * device switches, removal with its alert, and recovery from a damaged list.
 */
#include "Screens/Integrations/IntegrationsTabView.h"

#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Screens/Integrations/IntegrationTabRow.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::testing::integrations_tab_view_tests {
namespace {

using duzudevi::DeviceIntegrationKind;
using duzudevi::Integration;

class IntegrationsTabViewTest : public IntegrationsModelFixture {
protected:
    // Fill the store and the access table before calling this when the tab should show them from
    // the start.
    IntegrationsTabView& makeTab()
    {
        return showTab(makeModel());
    }

    // Takes the model as an argument so that a test can show one other than the fixture's. The tab
    // keeps using that model, so it must not outlive it.
    IntegrationsTabView& showTab(IntegrationsModel& shown)
    {
        IntegrationsTabActions actions;
        actions.onAddServer = [this] { calls.append("add"); };
        actions.onOpenServer = [this](const Integration& integration) { calls.append("open " + integration.id); };
        actions.onOpenGitHub = [this] { calls.append("github"); };
        actions.onTurnOnDevice = [this](DeviceIntegrationKind kind) {
            calls.append("turn on " + duzudevi::DeviceIntegrationKinds::rawValue(kind));
        };
        tab = std::make_unique<IntegrationsTabView>(shown, std::move(actions));
        tab->resize(420, 900);
        tab->show();
        return *tab;
    }

    void add(const Integration& integration)
    {
        store.add(integration, std::nullopt, std::nullopt);
        // Waits until the model has taken over the change. Before a model exists there is nothing
        // to wait for, and the call returns at once.
        ASSERT_TRUE(testsupport::waitUntil([&] { return model == nullptr || model->integration(integration.id); }));
    }

    // Device kinds whose rows show, in the order shown.
    QStringList shownDevices() const
    {
        QStringList kinds;
        // Asks about the row and not the switch, because a refused kind hides its switch while its
        // row stays.
        for (const IntegrationsTabState::DeviceRow& row : tab->state().devices)
            if (tab->deviceSwitch(row.kind)->parentWidget()->isVisibleTo(tab.get()))
                // The row shows with its switch or its Open Settings button.
                kinds.append(row.title);
        return kinds;
    }

    const Integration notes = mcpIntegration("notes", "https://notes.example/mcp");
    QStringList calls;
    // Declared after calls, so the tab and the callbacks that write to calls are destroyed first.
    std::unique_ptr<IntegrationsTabView> tab;
};

TEST_F(IntegrationsTabViewTest, SectionsShowInOrderAndRowsFollowTheModelByID)
{
    makeTab();
    // The external and device sections are there from the start; the one for HTTP APIs appears
    // once the first web API is added.
    EXPECT_EQ(tab->sectionTitles(), (QStringList{"MCP SERVERS", "EXTERNAL", "ON THIS COMPUTER"}))
        << "no web APIs, no HTTP APIs header";
    EXPECT_EQ(tab->gitHubRow()->accessibleName(), "GitHub, not signed in");

    Integration named = notes;
    named.name = "R&D <b>Notes</b>";
    add(named);
    add(webAPIIntegration("weather", "https://weather.example/v1"));
    EXPECT_EQ(tab->sectionTitles(), (QStringList{"MCP SERVERS", "HTTP APIS", "EXTERNAL", "ON THIS COMPUTER"}));
    // The pointer is kept through the changes below, which works only if the tab updates a row in
    // place.
    auto* row = qobject_cast<IntegrationTabRow*>(tab->integrationRow(notes.id));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->nameLabel()->text(), "R&D <b>Notes</b>");
    EXPECT_EQ(row->nameLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->accessibleName(), "R&D <b>Notes</b>, 0 tools");
    ASSERT_NE(tab->integrationRow("id-weather"), nullptr);

    model->setState(duzudevi::IntegrationState::keyRefused(), notes.id);
    // Comparing pointers proves that the row wasn't rebuilt, which could cost it the keyboard
    // focus.
    EXPECT_EQ(tab->integrationRow(notes.id), row) << "a change keeps the row";
    EXPECT_EQ(row->statusLabel()->text(), "Enter Key");

    // The key is still refused, but a switched-off integration just says "Off".
    model->setEnabled(false, notes.id);
    EXPECT_EQ(row->statusLabel()->text(), "Off");
    EXPECT_EQ(row->accessibleName(), "R&D <b>Notes</b>, off");

    // The integration is off, yet its row still opens.
    row->click();
    tab->addButton()->click();
    tab->gitHubRow()->click();
    EXPECT_EQ(calls, (QStringList{"open " + notes.id, "add", "github"}));
}

TEST_F(IntegrationsTabViewTest, DeviceRowsShowTheStoredSwitchAndMoreListsTheRest)
{
    // Calendar is allowed, photos refused and reminders limited, while contacts has no entry here
    // at all. Reminders and contacts are put in the store as switched on, and both sit behind
    // More.
    access[DeviceIntegrationKind::calendar] = DeviceAccess::allowed;
    access[DeviceIntegrationKind::photos] = DeviceAccess::denied;
    access[DeviceIntegrationKind::reminders] = DeviceAccess::limited;
    store.add(deviceIntegration(DeviceIntegrationKind::reminders), std::nullopt, std::nullopt);
    store.add(deviceIntegration(DeviceIntegrationKind::contacts), std::nullopt, std::nullopt);
    makeTab();

    // Reminders and contacts are on but stay folded away; the button's count of 2 is what tells of
    // them.
    EXPECT_EQ(shownDevices(), (QStringList{"Calendar", "Photos"}));
    EXPECT_TRUE(tab->openSettingsButton(DeviceIntegrationKind::photos)->isVisibleTo(tab.get()));
    EXPECT_FALSE(tab->deviceSwitch(DeviceIntegrationKind::photos)->isVisibleTo(tab.get())) << "refused: no switch";
    EXPECT_FALSE(tab->openSettingsButton(DeviceIntegrationKind::calendar)->isVisibleTo(tab.get()));
    EXPECT_EQ(tab->moreOrLessButton()->text(), "More (2 enabled)");

    QCheckBox* calendar = tab->deviceSwitch(DeviceIntegrationKind::calendar);
    // The click reaches the host as a request. Nothing in the store turned on, so the switch must
    // go back to off and not show the checkbox's own toggle.
    calendar->click();
    EXPECT_EQ(calls, QStringList{"turn on calendar"});
    EXPECT_FALSE(calendar->isChecked()) << "a host that does nothing leaves it off";

    tab->moreOrLessButton()->click();
    EXPECT_EQ(shownDevices(), (QStringList{"Calendar", "Photos", "Reminders", "Contacts", "Location and Maps"}));
    EXPECT_EQ(tab->moreOrLessButton()->text(), "Less");
    QCheckBox* contacts = tab->deviceSwitch(DeviceIntegrationKind::contacts);
    EXPECT_TRUE(contacts->isChecked());
    // Switching off needs no help from the host: the tab changes the model itself, and the switch
    // follows.
    contacts->click();
    EXPECT_FALSE(model->deviceIntegration(DeviceIntegrationKind::contacts)->isOn);
    EXPECT_FALSE(contacts->isChecked());

    tab->moreOrLessButton()->click();
    EXPECT_EQ(shownDevices(), (QStringList{"Calendar", "Photos"}));
    // Contacts was switched off while the list was open, so the count falls from 2 to 1.
    EXPECT_EQ(tab->moreOrLessButton()->text(), "More (1 enabled)");
}

TEST_F(IntegrationsTabViewTest, RemovalAsksThenRemovesFromTheStore)
{
    Integration named = notes;
    // Quotes, an apostrophe and "&" check that the name reaches the alert unchanged.
    named.name = "Team's \"Notes\" & more";
    store.add(named, std::nullopt, std::nullopt);
    makeTab();

    struct Case {
        const char* what;
        QMessageBox::ButtonRole role;
        bool isStored;
    };
    // The order matters: cancelling leaves the server stored, which the removal in the second
    // round depends on.
    for (const Case& each : {Case{"cancelled", QMessageBox::RejectRole, true},
                             Case{"removed", QMessageBox::DestructiveRole, false}}) {
        SCOPED_TRACE(each.what);
        tab->confirmRemoval(named);
        QMessageBox* alert = tab->removalAlert();
        ASSERT_NE(alert, nullptr);
        // Both texts are joined so that the checks don't depend on which of them holds which
        // sentence.
        const QString shown = alert->text() + u'\n' + alert->informativeText();
        EXPECT_TRUE(shown.contains("Remove Team's \"Notes\" & more?"));
        EXPECT_TRUE(shown.contains("Its tools leave every chat, and what it needs to connect is removed from this computer."));
        // The button is found by its role, so its caption can change without breaking the test.
        QAbstractButton* button = nullptr;
        for (QAbstractButton* each_button : alert->buttons())
            if (alert->buttonRole(each_button) == each.role)
                button = each_button;
        ASSERT_NE(button, nullptr);
        button->click();
        // Either answer ends the pending removal, not just the one that removes.
        EXPECT_FALSE(tab->serverToRemove().has_value());
        // The removal may take effect after the click. The store and the row are checked
        // separately, since the row follows the store through the model.
        EXPECT_TRUE(testsupport::waitUntil([&] { return store.integration(notes.id).has_value() == each.isStored; }));
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return (tab->integrationRow(notes.id) != nullptr) == each.isStored; }));
    }
}

TEST_F(IntegrationsTabViewTest, AnUnreadableListShowsItsBannerUntilTriedAgainAndClosed)
{
    const QString directory = folder.filePath("Damaged");
    {
        // The writer creates the folder and a valid list. Its scope ends before the file is
        // overwritten, so that it can't write over the damage.
        duzudevi::IntegrationStore writer{AppIntegrationStore::setupIn(directory)};
        writer.add(notes, std::nullopt, std::nullopt);
    }
    {
        QFile file(directory + u'/' + duzudevi::IntegrationStore::listFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The text breaks off in the middle of an object, so it can't be parsed. The scope closes
        // the file, which puts the text on disk before the next store opens it.
        file.write("[{\"id\": ");
    }
    duzudevi::IntegrationStore damaged{AppIntegrationStore::setupIn(directory)};
    // Takes the fixture's services and swaps in the damaged store, leaving the fixture's own store
    // out of this test.
    IntegrationsModelServices over = services();
    over.store = &damaged;
    // Access is granted so that the disabled calendar switch below can only come from the
    // unreadable list.
    access[DeviceIntegrationKind::calendar] = DeviceAccess::allowed;
    IntegrationsModel recovering(over);
    showTab(recovering);

    EXPECT_EQ(tab->state().banner, IntegrationsTabState::Banner::loadFailure);
    EXPECT_EQ(tab->state().bannerMessage, "Your integrations couldn't be loaded.");
    // While the list can't be read, the ways to change it are disabled.
    EXPECT_FALSE(tab->addButton()->isEnabled());
    EXPECT_FALSE(tab->deviceSwitch(DeviceIntegrationKind::calendar)->isEnabled());
    ASSERT_NE(tab->bannerButton(), nullptr);
    EXPECT_EQ(tab->bannerButton()->text(), "Try Again");

    tab->bannerButton()->click();
    // Trying again doesn't bring the old list back: it is set aside, the tab says so in a second
    // banner, and adding works again.
    EXPECT_TRUE(testsupport::waitUntil([&] { return tab->state().banner == IntegrationsTabState::Banner::setAside; }));
    EXPECT_TRUE(tab->addButton()->isEnabled());
    ASSERT_NE(tab->bannerButton(), nullptr);
    EXPECT_EQ(tab->bannerButton()->accessibleName(), "Close");
    tab->bannerButton()->click();
    EXPECT_EQ(tab->state().banner, IntegrationsTabState::Banner::none);
    // Without a banner there is no button either, so callers have to check for null.
    EXPECT_EQ(tab->bannerButton(), nullptr);
    // The model shown here is local to this test while the tab belongs to the fixture, so the tab
    // has to go before the model does.
    tab.reset();
}

} // namespace
} // namespace vosk::testing::integrations_tab_view_tests
