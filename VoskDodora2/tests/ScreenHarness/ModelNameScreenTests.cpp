/*
 * Picks OpenAI models one after another from the composer's menu and checks that the button has
 * room for each name. The window, the chat and the stored key are shared by all the picks, so each
 * starts from the model the one before left.
 */
#include "ScreenHarness/ChatStarting.h"
#include "ScreenHarness/ModelMenuDriving.h"
#include "ScreenHarness/ScreenTest.h"

#include "Screens/ModelPicker/ModelPickerModelRow.h"

#include <QFontMetrics>

namespace vosk::screens {
namespace {

// The composer's model button of a chat on the person's own OpenAI key.
class ModelNameScreenTest : public ScreenTest<ModelNameScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) { session.makeProjectFolder(QStringLiteral("Orchard")); }};
    }

protected:
    // Hidden rows are passed over, since a person could not click them; null means that the page
    // shows no such model.
    static ModelPickerModelRow* shownModelRow(ModelPickerPage* page, const QString& id)
    {
        for (auto* row : page->findChildren<ModelPickerModelRow*>()) {
            if (row->isVisible() && row->row().id == id)
                return row;
        }
        return nullptr;
    }

    // The OpenAI model picked on its page, as a person picks it.
    static void pickOpenAIModel(ChatScreen* screen, const QString& id)
    {
        ModelPickerPanel* panel = openModelMenu(screen);
        ASSERT_TRUE(panel);
        ModelPickerPage* page = showModelMenuPage(panel, ModelPickerHeading::openAI);
        ASSERT_TRUE(page);
        ModelPickerModelRow* row = shownModelRow(page, id);
        ASSERT_TRUE(row) << "no row of " << id.toStdString();
        click(row);
        // The next pick opens the menu again, so this one ends when the panel has gone.
        ASSERT_TRUE(waitUntil([&] { return !screen->inputBar()->modelPickerMenu()->showsPanel(); }));
    }
};

struct NamedModel {
    QString id;
    QString name;
};

} // namespace

TEST_F(ModelNameScreenTest, EveryOpenAIModelShowsItsWholeShortNameOnTheButton)
{
    ChatScreen* screen = startNewChat();
    ASSERT_TRUE(screen);
    ModelMenuButton* button = screen->inputBar()->modelPickerMenu()->menuButton();
    const QList<NamedModel> models{
        {QStringLiteral("gpt-6-astra"), QStringLiteral("GPT-6 Astra")}, {QStringLiteral("gpt-5.5"), QStringLiteral("GPT-5.5")},
        {QStringLiteral("gpt-5.6-terra"), QStringLiteral("GPT-5.6 Terra")}, {QStringLiteral("gpt-6-luna"), QStringLiteral("GPT-6 Luna")},
        {QStringLiteral("gpt-6-sol"), QStringLiteral("GPT-6 Sol")}};
    for (const NamedModel& model : models) {
        // Stops at the first model that cannot be picked, because the button would still show the
        // previous name.
        ASSERT_NO_FATAL_FAILURE(pickOpenAIModel(screen, model.id));
        // The button's text is the full name and the drawn text is what fits its width. They
        // differ when the name is cut short, so both must match; the widths in the message tell
        // which widget in the row was too narrow.
        EXPECT_TRUE(waitUntil([&] { return button->text() == model.name && button->drawnText() == model.name; }))
            << model.id.toStdString() << " shows \"" << button->drawnText().toStdString() << "\" of \""
            << button->text().toStdString() << "\" in " << button->width() << " px"
            << " hint " << button->sizeHint().width() << " menu " << button->parentWidget()->width() << " hint "
            << button->parentWidget()->sizeHint().width() << " row " << button->parentWidget()->parentWidget()->width();
    }
}

} // namespace vosk::screens
