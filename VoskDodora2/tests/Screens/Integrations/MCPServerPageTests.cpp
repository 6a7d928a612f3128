/*
 * Drives a real MCPServerPage on a NavigationStack against the fixture's model and store. The
 * tests click its switches, call its methods or set a state on the model, then read back the store
 * and the page's named parts. A part that is not showing is found as nullptr. Parts come and go
 * with the state, so the tests look them up again after a step instead of keeping pointers to
 * them.
 */
#include "Screens/Integrations/MCPServerPage.h"

#include "Core/Integrations/Model/IntegrationsModelFixture.h"
#include "Core/Integrations/Offers/StoredIntegrations.h"
#include "Screens/Integrations/IntegrationToolDetail.h"
#include "Views/Controls/NavigationStack.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace vosk::testing::mcp_server_page_tests {
namespace {

using duzudevi::CatalogTool;
using duzudevi::IntegrationCatalog;

class MCPServerPageTest : public IntegrationsModelFixture {
protected:
    // The integration is in the store before makeModel runs, and the page is built last from that
    // model and store. search has a true read-only hint and write has no annotations, which gives
    // one tool of each sort.
    MCPServerPageTest()
    {
        notes.alwaysAllowed = std::map<QString, QString>{{QStringLiteral("notes__write"), QStringLiteral("Write")}};
        IntegrationCatalog catalog;
        CatalogTool search;
        search.name = QStringLiteral("search");
        search.annotations.emplace();
        search.annotations->readOnlyHint = true;
        CatalogTool write;
        write.name = QStringLiteral("write");
        catalog.tools = {search, write};
        store.add(notes, catalog, std::nullopt);
        makeModel();
        page = new MCPServerPage(notes.id, *model, store, nullptr);
        stack = std::make_unique<NavigationStack>(new QWidget);
        stack->push(page);
    }

    // The part has to be showing, since the result of part() is dereferenced without a check.
    // Tests that expect a part to be absent compare part() with nullptr instead.
    QStringList labelTexts(const QString& part) const
    {
        QStringList texts;
        for (const QLabel* label : page->part(part)->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }

    duzudevi::Integration notes = mcpIntegration(QStringLiteral("notes"), QStringLiteral("https://notes.example/mcp"));
    // As a member of the derived class, the stack is destroyed before the fixture's model and
    // store, which the page on it was given.
    std::unique_ptr<NavigationStack> stack;
    // A bare pointer to a page that sits on the stack. It dangles once the page has been popped
    // and destroyed, so a test that removes the page has to watch it through a QPointer.
    MCPServerPage* page = nullptr;
};

TEST_F(MCPServerPageTest, ShowsTheStoredIntegrationInItsSections)
{
    EXPECT_EQ(stack->title(), "Notes");
    EXPECT_TRUE(labelTexts("header").contains("https://notes.example/mcp"));
    EXPECT_EQ(page->part("tools")->findChildren<QPushButton*>(QStringLiteral("tool")).size(), 2);
    // Two tool buttons but one label, because only search carries the hint.
    EXPECT_EQ(page->part("tools")->findChildren<QLabel*>(QStringLiteral("readOnly")).size(), 1);
    EXPECT_TRUE(labelTexts("alwaysAllowed").contains("Write"));
    EXPECT_EQ(page->part("health"), nullptr);
    EXPECT_EQ(page->part("leftOut"), nullptr);
    EXPECT_TRUE(page->enabledSwitch()->isChecked());
    EXPECT_TRUE(page->asksBeforeChangesSwitch()->isChecked());
}

TEST_F(MCPServerPageTest, SwitchesAndRemovalsGoThroughTheModelToTheStore)
{
    page->enabledSwitch()->click();
    EXPECT_FALSE(store.integration(notes.id)->isOn);
    EXPECT_FALSE(page->enabledSwitch()->isChecked());

    page->asksBeforeChangesSwitch()->click();
    EXPECT_FALSE(store.integration(notes.id)->asksBeforeChanges);
    EXPECT_EQ(page->part("alwaysAllowed"), nullptr) << "hidden while not asking";
    EXPECT_TRUE(store.integration(notes.id)->alwaysAllowed.has_value()) << "the entries stay stored";

    // Asking again brings the list back from the entries that stayed in the store, which gives the
    // button below something to remove.
    page->asksBeforeChangesSwitch()->click();
    ASSERT_NE(page->part("alwaysAllowed"), nullptr);
    // "Write" is the only entry, so removing it leaves no map in the store at all, not an empty
    // one.
    page->part("alwaysAllowed")->findChild<QPushButton*>(QStringLiteral("removeAllowed"))->click();
    EXPECT_FALSE(store.integration(notes.id)->alwaysAllowed.has_value());
    EXPECT_EQ(page->part("alwaysAllowed"), nullptr);
}

TEST_F(MCPServerPageTest, HealthOfferingTheActionThatMendsIt)
{
    model->setState(duzudevi::IntegrationState::unreachable(QStringLiteral("The server did not answer.")), notes.id);
    ASSERT_NE(page->part("health"), nullptr);
    EXPECT_TRUE(labelTexts("health").contains("Can't Connect"));
    EXPECT_TRUE(labelTexts("health").contains("The server did not answer."));
    EXPECT_EQ(page->part("health")->findChild<QPushButton*>(QStringLiteral("healthAction"))->text(), "Try Again");

    // Goes from one failure straight to another, without clearing the state in between: both the
    // text and the button have to be replaced.
    model->setState(duzudevi::IntegrationState::keyRefused(), notes.id);
    EXPECT_TRUE(labelTexts("health").contains("Notes did not accept its key."));
    EXPECT_EQ(page->part("health")->findChild<QPushButton*>(QStringLiteral("healthAction"))->text(), "Enter New Key");

    model->setState(std::nullopt, notes.id);
    EXPECT_EQ(page->part("health"), nullptr);
}

TEST_F(MCPServerPageTest, ToolRowOpensItsDetailWithTheAgentFacingName)
{
    page->openTool(QStringLiteral("search"));
    auto* detail = qobject_cast<IntegrationToolDetail*>(stack->topPage());
    ASSERT_NE(detail, nullptr);
    // The agent-facing name is "notes__" plus the tool's name, the same form as the key
    // "notes__write" in alwaysAllowed. The page title uses the readable form instead.
    EXPECT_EQ(detail->calledAsLabel()->text(), "notes__search");
    EXPECT_NE(detail->changesLabel(), nullptr);
    EXPECT_EQ(stack->title(), "Search");
}

TEST_F(MCPServerPageTest, RemovalTakesItOutOfTheStoreAndClosesThePage)
{
    // The QPointer turns null when the page is destroyed, so it can be polled after the page is
    // gone. Both results are waited for, as neither has to be in place when remove() returns.
    QPointer<MCPServerPage> watched(page);
    page->remove();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !store.integration(notes.id).has_value(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return watched.isNull(); })) << "popped off the stack";
}

TEST_F(MCPServerPageTest, RemovedElsewhereTurnsIntoRemoved)
{
    // This id was never stored, so the page finds no integration from the start and shows the
    // removed part in place of the tools.
    auto* lone = new MCPServerPage(QStringLiteral("id-gone"), *model, store, nullptr);
    NavigationStack other(lone);
    ASSERT_NE(lone->part("removed"), nullptr);
    EXPECT_EQ(other.title(), "Integration");
    EXPECT_EQ(lone->part("tools"), nullptr);
}

} // namespace
} // namespace vosk::testing::mcp_server_page_tests
