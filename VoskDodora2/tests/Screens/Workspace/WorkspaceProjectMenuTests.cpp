/*
 * Fills real QMenu objects through the function that WorkspaceProjectMenu::content returns, then
 * reads back their actions. The content function takes a source of integrations and a handler for
 * the choice; the returned function adds a headed section with a submenu per integration, and
 * triggering an entry there calls the handler. An empty source yields no function, while a source
 * that returns an empty list yields one that adds nothing.
 */
#include "Screens/Workspace/WorkspaceProjectMenu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <optional>

using namespace vosk;

namespace {

// The first prompt has no title, so its menu text must be derived from its name: "triage_issues"
// becomes "Triage issues". The second has a title, which is shown as it stands.
PromptingIntegration linear()
{
    return {QStringLiteral("linear"), QStringLiteral("Linear & Co"), true,
            std::vector<IntegrationCatalogPrompt>{{QStringLiteral("triage_issues"), std::nullopt},
                                                  {QStringLiteral("plan"), QStringLiteral("Plan the <b>week</b>")}}};
}

// A QMenu section header is a separator action that carries text. Keeping those and dropping bare
// separators leaves the entries a user can read.
QList<QAction*> entries(const QMenu& menu)
{
    QList<QAction*> shown;
    for (QAction* action : menu.actions())
        if (!action->isSeparator() || !action->text().isEmpty())
            shown.append(action);
    return shown;
}

} // namespace

TEST(WorkspaceProjectMenuTest, ASectionOfPromptsPerIntegrationWhosePickIsTheChoice)
{
    std::optional<IntegrationPromptChoice> chosen;
    QMenu menu;
    const auto content = WorkspaceProjectMenu::content([] { return std::vector<PromptingIntegration>{linear()}; },
                                                       [&](const IntegrationPromptChoice& choice) { chosen = choice; });
    ASSERT_TRUE(content);
    content(menu);

    const QList<QAction*> shown = entries(menu);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0]->isSeparator());
    EXPECT_EQ(shown[0]->text(), QStringLiteral("Prompts"));
    QMenu* prompts = shown[1]->menu();
    ASSERT_TRUE(prompts);
    EXPECT_EQ(shown[1]->text(), QStringLiteral("Linear && Co")) << "the name's '&' is no shortcut mark";
    EXPECT_EQ(prompts->title(), QStringLiteral("Linear && Co"));
    ASSERT_EQ(prompts->actions().size(), 2);
    EXPECT_EQ(prompts->actions()[0]->text(), QStringLiteral("Triage issues"));
    EXPECT_EQ(prompts->actions()[1]->text(), QStringLiteral("Plan the <b>week</b>"));

    // The entry shows the prompt's title, but the choice must carry the prompt itself, so the name
    // "plan" comes back together with its integration.
    prompts->actions()[1]->trigger();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->integration.id, QStringLiteral("linear"));
    EXPECT_EQ(chosen->prompt.name, QStringLiteral("plan"));
}

TEST(WorkspaceProjectMenuTest, WithoutCandidatesTheSectionIsAbsent)
{
    QMenu menu;
    // The handler can be left empty, as no entry exists that would call it. The heading must be
    // missing too, not just the submenus.
    WorkspaceProjectMenu::content([] { return std::vector<PromptingIntegration>{}; }, {})(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(WorkspaceProjectMenu::content({}, {})) << "no source of integrations, no project menu";
}
