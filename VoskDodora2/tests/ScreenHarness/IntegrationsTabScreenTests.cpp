/*
 * Drives the Integrations tab by clicks and typing, against an MCP server that SetUp starts for
 * each test and whose certificate is trusted while the fixture lives. Both tests enter through
 * openTab and wait after a click before they check, since the screens answer later. What the app
 * stored is read back beside the widgets: offIn reads the project files and keptHeader the
 * keychain. The first test carries one integration ID from the adding sheet to the removal, so its
 * steps depend on their order.
 */
#include "ScreenHarness/ScreenTest.h"
#include "ScreenHarness/SidebarListDriving.h"

#include "Core/Application/AppDirectories.h"
#include "Screens/Integrations/AddMCPServerSheet.h"
#include "Screens/DeviceData/DeviceConsentDialog.h"
#include "Screens/Integrations/CustomMCPServerView.h"
#include "Screens/Integrations/DeviceIntegrationSheet.h"
#include "Screens/Integrations/GitHubIntegrationPage.h"
#include "Screens/Integrations/IntegrationAddressField.h"
#include "Screens/Integrations/IntegrationNameAndKeyFields.h"
#include "Screens/Integrations/IntegrationProjectsStep.h"
#include "Screens/Integrations/IntegrationToolDetail.h"
#include "Screens/Integrations/IntegrationsTabView.h"
#include "Screens/Integrations/MCPServerPage.h"
#include "Screens/Sidebar/IntegrationsTabPage.h"
#include "Screens/Sidebar/ThreadsColumn.h"
#include "Views/Controls/MacTabBar.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Controls/NavigationStack.h"
#include "Screens/Projects/PageActionButton.h"
#include "Views/Controls/ProminentButton.h"

#include "Integrations/ProjectIntegrationSwitches.h"
#include "NodeMcpServer.h"
#include "SelfSignedCertificate.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <optional>

namespace vosk::screens {
namespace {

using testsupport::NodeMcpServer;

// Two projects on disk, for the projects step; the pinned MCP server runs
// beside the application for the fixture's tests.
class IntegrationsTabScreenTest : public ScreenTest<IntegrationsTabScreenTest> {
public:
    // Each project goes by two strings. The ID, such as "project-quarry", picks its switch in the
    // projects step; the name, such as "Quarry", is the folder name that offIn looks under.
    static inline const QString orchard = QStringLiteral("project-orchard");
    static inline const QString quarry = QStringLiteral("project-quarry");
    static inline const QString key = QStringLiteral("sk-everything-0123");

    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            writeStoredProject(session, QStringLiteral("Orchard"), orchard, std::chrono::hours(2));
            writeStoredProject(session, QStringLiteral("Quarry"), quarry, std::chrono::hours(30));
        }};
    }

protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before a server is started.
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString unavailable = NodeMcpServer::unavailableReason(NodeMcpServer::Package::everything);
        // The skip returns from SetUp at once, leaving the server and the trust empty; GoogleTest
        // then leaves out the test body, which would use the server.
        if (!unavailable.isEmpty())
            GTEST_SKIP() << unavailable.toStdString();
        server = NodeMcpServer::start(NodeMcpServer::Package::everything);
        // The trust is made from the running server's own certificate, so the start has to come
        // first.
        trust.emplace(server->certificate());
    }

    // The Integrations tab, chosen in the floating tab bar of the wide window.
    static IntegrationsTabView* openTab()
    {
        auto* column = waitFor<ThreadsColumn>();
        if (!column)
            return nullptr;
        // The tab bar belongs to the threads column, so the column has to be there before the
        // click. A null result means that the column or the tab did not come, which callers assert
        // on.
        click(column->floatingBar()->tabButton(HomeTab::integrations));
        return waitFor<IntegrationsTabView>();
    }

    // The switched-off integrations in the project's "integrations.json".
    static QSet<QString> offIn(const QString& projectName)
    {
        // The switches are read by folder path and not asked of the sheet, so a wait on this
        // function is a wait for the stored state to change.
        const QString meta = QDir(app().appFolder()).filePath(AppDirectories::meta.name);
        const QString folder = QDir(app().appFolder()).filePath(AppDirectories::userProjects.name + u'/' + projectName);
        return duzudevi::ProjectIntegrationSwitches::offIDs(folder, meta);
    }

    // The stored header value of the integration, as the keychain holds it.
    static std::optional<QString> keptHeader(const QString& integrationID, const QString& header)
    {
        // The account is put together as "header.", the ID, a dot and the header name, as in
        // "header.ID.authorization". An absent item gives nullopt, which stays distinct from an
        // item holding an empty value; the check after the removal rests on that.
        const auto item = app().keychain().item(QStringLiteral("TarnwickIntegrations"),
                                                QStringLiteral("header.") + integrationID + u'.' + header);
        return item ? std::optional(QString::fromUtf8(item->data)) : std::nullopt;
    }

    // Tool rows share the object name "tool" and are told apart by their "toolName" property. The
    // result is null while the tools part is not built or the row is hidden, so this can be polled
    // inside a wait.
    static QPushButton* toolRow(MCPServerPage* page, const QString& name)
    {
        QWidget* tools = page->part(QStringLiteral("tools"));
        for (QPushButton* row : tools ? tools->findChildren<QPushButton*>(QStringLiteral("tool")) : QList<QPushButton*>())
            if (row->property("toolName").toString() == name && row->isVisible())
                return row;
        return nullptr;
    }

    // Members are destroyed in reverse order, so the trust ends before the server it was made for.
    std::unique_ptr<NodeMcpServer> server;
    std::optional<testsupport::ScopedCertificateTrust> trust;
};

TEST_F(IntegrationsTabScreenTest, APersonAddsTheServerWithAKeyAndLooksAfterItUntilItIsRemoved)
{
    IntegrationsTabView* tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->sectionTitles(), (QStringList{QStringLiteral("MCP SERVERS"), QStringLiteral("EXTERNAL"),
                                                 QStringLiteral("ON THIS COMPUTER")}));

    // The sheet: the server's address and a key, then Connect.
    click(tab->addButton());
    auto* sheet = waitFor<AddMCPServerSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    type(sheet->form()->addressField()->lineEdit(), server->url().toString());
    type(sheet->form()->nameAndKeyFields()->keyField(), key);
    ASSERT_TRUE(waitUntil([&] { return sheet->form()->connectButton()->isEnabled(); }));
    click(sheet->form()->connectButton()->button());
    // The projects step stands for a finished connection. When it does not come, the form's error
    // line becomes the failure message and says why.
    ASSERT_TRUE(waitUntil([&] { return sheet->projectsStep() != nullptr; }))
        << sheet->form()->errorLine()->text().toStdString();
    IntegrationProjectsStep* step = sheet->projectsStep();
    EXPECT_EQ(NavigationItem::of(step)->title(), QStringLiteral("Added"));
    // Copied now because the sheet is gone later, while the keychain, the project files, the row
    // and the page are all looked up by this ID.
    const QString id = *sheet->addedID();
    EXPECT_EQ(keptHeader(id, QStringLiteral("authorization")), QStringLiteral("Bearer ") + key)
        << "the key lives in the keychain only";

    // Quarry switched off, then on again, Orchard left on: each file read back.
    QCheckBox* quarrySwitch = step->projectSwitch(quarry);
    ASSERT_TRUE(quarrySwitch);
    ASSERT_TRUE(step->projectSwitch(orchard));
    // The file lists what is switched off, so a new integration starts on everywhere with no
    // entry. Off means that the ID is in Quarry's set, and on again means that the set is empty.
    EXPECT_TRUE(quarrySwitch->isChecked());
    click(quarrySwitch);
    ASSERT_TRUE(waitUntil([&] { return offIn(QStringLiteral("Quarry")).contains(id); }));
    EXPECT_TRUE(offIn(QStringLiteral("Orchard")).isEmpty());
    click(quarrySwitch);
    ASSERT_TRUE(waitUntil([&] { return offIn(QStringLiteral("Quarry")).isEmpty(); }));
    click(step->doneButton()->button());
    ASSERT_TRUE(waitUntil([&] { return find<AddMCPServerSheet>() == nullptr; }));

    // The row, its page, its tools and one tool's page.
    QAbstractButton* row = nullptr;
    // The condition assigns the pointer as it polls, so the last poll leaves the found row in it
    // for the steps below.
    ASSERT_TRUE(waitUntil([&] { return (row = tab->integrationRow(id)) != nullptr; }));
    // Just the ending is compared, so the test does not depend on how many tools the server
    // offers.
    ASSERT_TRUE(waitUntil([&] { return row->accessibleName().endsWith(QStringLiteral(" tools")); }))
        << row->accessibleName().toStdString();
    click(row);
    auto* page = waitFor<MCPServerPage>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->integrationID(), id);
    QPushButton* echo = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (echo = toolRow(page, QStringLiteral("echo"))) != nullptr; }));
    click(echo);
    auto* detail = waitFor<IntegrationToolDetail>();
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->state().calledAs.endsWith(QStringLiteral("__echo"))) << detail->state().calledAs.toStdString();
    NavigationStack* stack = NavigationStack::of(detail);
    ASSERT_TRUE(stack);
    // The same page object is used again below, so the test waits until the pop has made it
    // visible.
    stack->pop();
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));

    // Ask Before Changes, kept by the model and in the store.
    QCheckBox* asks = page->asksBeforeChangesSwitch();
    ASSERT_TRUE(asks);
    EXPECT_TRUE(asks->isChecked());
    click(asks);
    // The model's state is waited for first; the checkbox is then compared with it, so a switch
    // that moved without the model would not pass.
    ASSERT_TRUE(waitUntil([&] { return !page->state().asksBeforeChanges; }));
    EXPECT_FALSE(asks->isChecked());

    // The removal: asked first, the session ended at the server, the row gone.
    auto* removal = page->part(QStringLiteral("removal"))->findChild<QPushButton*>();
    ASSERT_TRUE(removal);
    click(removal);
    QMessageBox* question = waitForQuestion(page->state().removalTitle);
    ASSERT_TRUE(question);
    ASSERT_TRUE(answerQuestion(question, QStringLiteral("Remove Integration")));
    // The server's own output is searched, which shows that the end of the session reached it.
    // EXPECT lets the checks of the row and the keychain run even if this one fails.
    EXPECT_TRUE(waitUntil([&] {
        return server->output().contains("Received session termination request");
    })) << server->output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return tab->integrationRow(id) == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return tab->isVisible(); })) << "the page closed once removed";
    EXPECT_EQ(keptHeader(id, QStringLiteral("authorization")), std::nullopt);
}

TEST_F(IntegrationsTabScreenTest, GitHubOpensItsPageAndThisComputersDataItsSheetOrOurAccessQuestion)
{
    IntegrationsTabView* tab = openTab();
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->gitHubRow()->accessibleName(), QStringLiteral("GitHub, not signed in"));
    click(tab->gitHubRow());
    auto* gitHub = waitFor<GitHubIntegrationPage>();
    ASSERT_TRUE(gitHub);
    EXPECT_EQ(NavigationItem::of(gitHub)->title(), QStringLiteral("GitHub"));
    EXPECT_EQ(gitHub->statusLabel()->text(), QStringLiteral("Not Signed In"));
    NavigationStack::of(gitHub)->pop();
    // The device switches lie on the tab itself, so it has to be back in view before one is
    // pressed.
    ASSERT_TRUE(waitUntil([&] { return tab->isVisible(); }));

    // Photos can be asked for here: its switch presents the sheet, whose
    // Not Now leaves the switch off.
    QCheckBox* photos = tab->deviceSwitch(duzudevi::DeviceIntegrationKind::photos);
    ASSERT_TRUE(photos && photos->isVisible());
    press(photos, Qt::Key_Space);
    auto* sheet = waitFor<DeviceIntegrationSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->kind(), duzudevi::DeviceIntegrationKind::photos);
    auto* notNow = sheet->findChild<QPushButton*>(QStringLiteral("deviceSheetNotNow"));
    ASSERT_TRUE(notNow);
    click(notNow);
    ASSERT_TRUE(waitUntil([&] { return find<DeviceIntegrationSheet>() == nullptr; }));
    // The key press only asked for access; the switch has to follow the answer given in the sheet,
    // which was Not Now.
    EXPECT_FALSE(photos->isChecked());

    // A kind this computer refused offers our own access question instead.
    QAbstractButton* openSettings = tab->openSettingsButton(duzudevi::DeviceIntegrationKind::calendar);
    ASSERT_TRUE(openSettings);
    // The button exists either way, and its visibility tells whether access was refused. Skipping
    // here leaves out only the consent question: the checks above have run, and a failure among
    // them still fails the test.
    if (!openSettings->isVisible())
        GTEST_SKIP() << "the calendar service answers here, so its access is not refused";
    click(openSettings);
    auto* question = waitFor<DeviceConsentDialog>();
    ASSERT_TRUE(question);
    click(question->refuseButton());
    EXPECT_TRUE(waitUntil([&] { return find<DeviceConsentDialog>() == nullptr; }));
}

} // namespace
} // namespace vosk::screens
