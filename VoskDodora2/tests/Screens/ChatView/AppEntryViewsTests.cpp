/*
 * Checks which widgets the app's own entry views put into a chat. The first two tests ask
 * AppEntryViews and the handoff row's application services directly and cast each result to the
 * class expected of it. The fixture's tests go one level higher: they hand a ConversationEntry to
 * ChatBubbleView with the same AppEntryViews and look at what the bubble shows. That bubble sits
 * in a real window, so clicks reach it, and a request to open the roadmap is recorded in a list
 * the tests compare.
 */
#include "Screens/ChatView/AppEntryViews.h"

#include "Storage/ChatModel.h"
#include "Screens/Roadmap/RoadmapChangeCardView.h"
#include "Screens/Roadmap/RoadmapItemStartBubble.h"
#include "Screens/Roadmap/RoadmapStartEntry.h"
#include "Screens/Roadmap/RoadmapZoomSource.h"
#include "Screens/Roadmap/RoadmapSurface.h"
#include "Storage/ChatStateStore.h"
#include "Support/PinnedFont.h"
#include "Screens/ToolViews/ToolViewRow.h"
#include "Screens/Transcript/AgentLoadingPlayback.h"
#include "Screens/Transcript/AgentLoadingView.h"
#include "Screens/Transcript/AttachmentThumbnailsView.h"
#include "Screens/Transcript/ChatBubbleView.h"
#include "Screens/Transcript/ChatHandoffRow.h"
#include "Screens/Transcript/ChatUnreadMark.h"
#include "Screens/Transcript/DocumentChipView.h"
#include "Screens/Transcript/RunningChatIndicator.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(AppEntryViewsTest, EntriesPlaceTheAppsOwnChipsThumbnailsAndBottle)
{
    PinnedFont font;
    AppEntryViews views;
    QWidget parent;

    auto* chip = qobject_cast<DocumentChipView*>(views.documentChip(QStringLiteral("Plan.md"), 2, &parent));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->displayName(), QStringLiteral("Plan.md"));
    EXPECT_EQ(chip->parentWidget(), &parent);

    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* thumbnails = qobject_cast<AttachmentThumbnailsView*>(views.attachmentThumbnails({image, image}, &parent));
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->thumbnails().size(), 2);

    // A settled playback is past its end from the start: it reports finished and a calm progress
    // of 1.0 at the present moment, with no time having to pass. The loading view must accept it
    // in that state.
    AgentLoadingPlayback* settled = views.makeSettledPlayback(&parent);
    ASSERT_NE(settled, nullptr);
    EXPECT_EQ(settled->parent(), &parent);
    EXPECT_TRUE(settled->isFinished());
    EXPECT_EQ(settled->calmProgress(duzudevi::Date::now()), 1.0);
    EXPECT_NE(qobject_cast<AgentLoadingView*>(views.loadingView(settled, 42.0, 16, &parent)), nullptr);

    EXPECT_EQ(views.adRow(QStringLiteral("chat-1"), duzudevi::Date::now(), &parent), nullptr)
        << "this build has no ad network";
}

TEST(AppEntryViewsTest, AHandoffRowMarksARunningChatWithTheBottleAndAnUnreadOneWithItsMark)
{
    const ChatHandoffRow::Services services = ChatHandoffRow::Services::application();
    // No parent is passed to makeMark, so the test holds each mark in a unique_ptr. The unread
    // mark carries the turn's outcome, which must arrive unchanged in the widget; a running chat
    // has none, hence the nullopt below.
    std::unique_ptr<QWidget> unread(services.makeMark({ChatHandoffRow::Mark::Kind::unread, TurnOutcome::failed}));
    auto* mark = qobject_cast<ChatUnreadMark*>(unread.get());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->outcome(), TurnOutcome::failed);
    std::unique_ptr<QWidget> running(services.makeMark({ChatHandoffRow::Mark::Kind::running, std::nullopt}));
    EXPECT_NE(qobject_cast<RunningChatIndicator*>(running.get()), nullptr);
}

// The entries of a chat on disk, drawn with the app's own views.
class AppEntryViewsEntryTest : public ::testing::Test {
protected:
    AppEntryViewsEntryTest()
    {
        // The chat's storage lies in the temporary folder, so a picture saved by a test becomes a
        // real file there. The thread is dated 0 s, which puts the entries at 1, 2 and 5 s after
        // its start.
        store = std::make_shared<duzudevi::ChatStateStore>(folder.path());
        chat = std::make_unique<duzudevi::ChatModel>(
            duzudevi::ChatThread::make("chat-9", "Chat", duzudevi::Date::fromSecondsSinceReference(0)), store, nullptr);
        window.resize(800, 600);
        // show() adds its bubbles through window.layout(), so the layout has to exist before the
        // first call.
        new QVBoxLayout(&window);
    }

    // Builds one bubble the way a transcript would feed it. The roadmap start and change are not
    // worked out from the entry; the test passes them in, and nullopt for both gives a plain
    // entry. The returned view belongs to the window, so a caller must not delete it.
    ChatBubbleView* show(duzudevi::ConversationEntry entry, std::optional<RoadmapTranscript::Start> start,
                         std::optional<RoadmapChangeSummary> change)
    {
        ChatBubbleView::Inputs inputs;
        inputs.entry = std::move(entry);
        inputs.chat = chat.get();
        inputs.roadmapStart = std::move(start);
        inputs.roadmapChange = change;
        // The item ID stays optional in the record, because opening the roadmap at a milestone and
        // opening it as a whole are told apart by whether there is an ID.
        inputs.onOpenRoadmap = [this](const std::optional<QString>& itemID) { opened.push_back(itemID); };
        auto* view = new ChatBubbleView(std::move(inputs), views, &window);
        window.layout()->addWidget(view);
        window.show();
        view->show();
        return view;
    }

    static duzudevi::Date at(double seconds) { return duzudevi::Date::fromSecondsSinceReference(seconds); }

    PinnedFont font;
    // Declared before the store and the chat, so it is destroyed after them and the directory
    // outlives the objects that use it.
    QTemporaryDir folder;
    std::shared_ptr<duzudevi::ChatStateStore> store;
    std::unique_ptr<duzudevi::ChatModel> chat;
    AppEntryViews views;
    // Declared after the chat and the views, so the window and its bubbles are destroyed first.
    // The bubbles were given a raw pointer to the chat, which must not die before them.
    QWidget window;
    std::vector<std::optional<QString>> opened;
};

TEST_F(AppEntryViewsEntryTest, AToolViewEntryShowsItsRowForTheChat)
{
    const duzudevi::ToolViewReference reference{QStringLiteral("view-2"), QStringLiteral("Figma"), QStringLiteral("Frames")};
    ChatBubbleView* view = show(duzudevi::ConversationEntry::toolView(reference, at(5)), std::nullopt, std::nullopt);
    auto* row = qobject_cast<ToolViewRow*>(view->content());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->reference(), reference);
    EXPECT_EQ(row->chatID(), QStringLiteral("chat-9"));
    // The header joins the second and third strings of the reference with a colon: "Figma" and
    // "Frames" become "Figma: Frames".
    EXPECT_EQ(row->header()->text(), QStringLiteral("Figma: Frames"));
    EXPECT_NE(row->progressIndicator(), nullptr);
}

TEST_F(AppEntryViewsEntryTest, APromptThatStartedAMilestoneShowsTheStartBubbleWithItsPictures)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The picture is saved through the chat first, as the prompt names its attachments by file
    // name. The result is empty when saving fails, so the test stops here rather than dereference
    // it below.
    const std::optional<QString> image = chat->saveImage(picture);
    ASSERT_TRUE(image);
    // The prompt carries one document and one picture, so the test can tell that the picture alone
    // appears with the start bubble. The start has the prompt's own time, 1 s.
    ChatBubbleView* view = show(duzudevi::ConversationEntry::userPrompt("Build it", at(1), {"brief.pdf", *image}),
                                RoadmapTranscript::Start{at(1), QStringLiteral("item-3"), QStringLiteral("Checkout")},
                                std::nullopt);
    auto* entry = qobject_cast<RoadmapStartEntry*>(view->content());
    ASSERT_NE(entry, nullptr);
    RoadmapItemStartBubble* bubble = entry->bubble();
    EXPECT_EQ(bubble->titleLabel()->text(), QStringLiteral("Checkout"));
    ASSERT_NE(bubble->mockups(), nullptr) << "the prompt's image above the bubble";
    for (const QLabel* label : view->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("brief"))) << "its documents are not shown";

    ASSERT_TRUE(RoadmapSurface::isButton(bubble->bubble()));
    // The click goes to the middle of the inner bubble, not of the whole entry, which also holds
    // the pictures above it.
    QTest::mouseClick(bubble->bubble(), Qt::LeftButton, {}, bubble->bubble()->rect().center());
    EXPECT_EQ(opened, std::vector<std::optional<QString>>({QStringLiteral("item-3")}));
    // The zoom source is found by a name made of "roadmap-item-card-" and the milestone's ID, here
    // "item-3". The entry itself must be registered under it, in the window that shows it.
    EXPECT_EQ(RoadmapZoomSource::find(view->window(), QStringLiteral("roadmap-item-card-item-3")), entry)
        << "the roadmap opened for the milestone zooms out of its entry";
}

TEST_F(AppEntryViewsEntryTest, AnAnswerThatChangedTheRoadmapShowsTheChangeCardThatOpensIt)
{
    // The summary {0, 0, 2, 1} reads as 2 finished and 1 updated. The two zero counts leave no
    // words in the sentence checked below.
    ChatBubbleView* view = show(duzudevi::ConversationEntry::agentResponse("Done.", at(2)), std::nullopt,
                                RoadmapChangeSummary{0, 0, 2, 1});
    const QList<RoadmapChangeCardView*> cards = view->findChildren<RoadmapChangeCardView*>();
    ASSERT_EQ(cards.size(), 1);
    RoadmapChangeCardView* card = cards.front();
    EXPECT_EQ(card->card()->accessibleName(), QStringLiteral("2 milestones finished and 1 updated in roadmap"));
    ASSERT_TRUE(RoadmapSurface::isButton(card->card()));
    EXPECT_EQ(card->mapTo(view, QPoint(0, 0)).x(), 0) << "at the leading edge";
    QTest::mouseClick(card->card(), Qt::LeftButton, {}, card->card()->rect().center());
    // One call with no item ID: the card opens the roadmap as a whole, where the start bubble
    // above names its milestone.
    EXPECT_EQ(opened, std::vector<std::optional<QString>>({std::nullopt}));
}

} // namespace vosk::testing
