/*
 * Takes one integration question from being asked to being answered, through the functions that
 * connect the chat's store to the workspace. Each wiring call returns a function, and the test
 * calls that function to get the question's id, its bar or its form.
 */
#include "Screens/Workspace/IntegrationQuestionWiring.h"

#include "Screens/Integrations/IntegrationQuestionBar.h"
#include "Screens/Integrations/IntegrationQuestionForm.h"
#include "Screens/Integrations/IntegrationQuestionFixture.h"

#include <QApplication>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::integration_question_wiring_tests {
namespace {

class IntegrationQuestionWiringTest : public testing::IntegrationQuestionFixture {
protected:
    // Answering hands back no form, so the test finds it among the application's top-level
    // widgets. Hidden ones are skipped: a form that has closed may not be deleted yet.
    static QList<IntegrationQuestionForm*> openForms()
    {
        QList<IntegrationQuestionForm*> forms;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<IntegrationQuestionForm*>(widget); form && form->isVisible())
                forms << form;
        return forms;
    }
};

TEST_F(IntegrationQuestionWiringTest, TheChatsFirstQuestionGetsTheBarAndItsForm)
{
    EXPECT_EQ(IntegrationQuestionWiring::questionID(chat, *store)(), std::nullopt);
    const auto asking = ask(form("Which board?", R"({"properties":{"ok":{"type":"boolean"}}})"));
    const QString id = up().id.toString();
    EXPECT_EQ(IntegrationQuestionWiring::questionID(chat, *store)(), id);

    int taps = 0;
    // The pointer takes over the widget, as no layout holds it here.
    std::unique_ptr<QWidget> shown(IntegrationQuestionWiring::bar(chat, *store)(id, [&taps] { ++taps; }));
    auto* bar = qobject_cast<IntegrationQuestionBar*>(shown.get());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->question(), up());
    // This id belongs to no question asked here. The cast gives null for a plain widget and for no
    // widget alike.
    std::unique_ptr<QWidget> stale(IntegrationQuestionWiring::bar(chat, *store)("{00000000-0000-0000-0000-000000000001}", {}));
    EXPECT_FALSE(qobject_cast<IntegrationQuestionBar*>(stale.get()));

    QWidget window;
    window.show();
    IntegrationQuestionWiring::answer(chat, *store, &window)(id);
    const QList<IntegrationQuestionForm*> forms = openForms();
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(forms.front()->question(), up());
    // The form is sent untouched, so the boolean that was never set goes out as false.
    forms.front()->send();
    settle();
    ASSERT_TRUE(asking->response);
    EXPECT_EQ(asking->response->content->jsonString(), R"({"ok":false})");
    EXPECT_TRUE(openForms().isEmpty());
}

} // namespace
} // namespace vosk::integration_question_wiring_tests
