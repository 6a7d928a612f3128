/*
 * Checks how one conversation entry becomes a transcript view: which view is drawn, which
 * attachments it gets, and how the answer stage is put together and updated. The fixture keeps a
 * real chat in a temporary folder, and show() builds a view in a window with a RecordingEntryViews
 * that supplies the replaceable parts and remembers how they were requested. Tests prepare Inputs
 * with of(), show them, and compare the widgets and the recorder. Saved history and images are
 * waited for before they are read back, because the store can still have writes pending.
 */
#include "Screens/Transcript/ChatBubbleView.h"

#include "Storage/ChatModel.h"
#include "Storage/ChatStateStore.h"
#include "Support/PinnedFont.h"
#include "Screens/Transcript/AssistantResponseView.h"
#include "Screens/Transcript/CompactionRow.h"
#include "Screens/Transcript/EntryViewsTesting.h"
#include "Screens/Transcript/SelectableMarkdownText.h"
#include "Screens/Transcript/UserPromptBubble.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::ConversationEntry;
using duzudevi::Date;

// Times are small offsets from one fixed base, so at(2) is 800000002 seconds and two calls with
// the same number give equal dates.
Date at(double seconds)
{
    return Date::fromSecondsSinceReference(800'000'000 + seconds);
}

QImage filled(QColor colour, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Samples the centre, (20, 15) for the default 40 by 30 image, which stays clear of edges that
// scaling or rounding could change.
QColor colourOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// A chat on disk whose attachments are real files in its folder.
class ChatBubbleViewTest : public ::testing::Test {
protected:
    ChatBubbleViewTest()
    {
        store = std::make_shared<duzudevi::ChatStateStore>(folder.path());
        // The chat and the fixture share the store, so a test can save through the chat and wait
        // on the store for the files.
        chat = std::make_unique<duzudevi::ChatModel>(duzudevi::ChatThread::make("chat-1", "Chat", at(0)), store, nullptr);
        window.resize(800, 600);
        new QVBoxLayout(&window);
    }

    // Builds a view for the inputs and adds it to the shown window. The chat is filled in here,
    // replacing whatever the caller had set, and the view belongs to the window unless a test
    // deletes it sooner.
    ChatBubbleView* show(ChatBubbleView::Inputs inputs)
    {
        inputs.chat = chat.get();
        auto* view = new ChatBubbleView(std::move(inputs), views, &window);
        window.layout()->addWidget(view);
        window.show();
        // A view added to a shown transcript is shown by it, unless it draws nothing.
        if (view->content())
            view->show();
        return view;
    }

    // Leaves the other inputs at their defaults, so a test names just the ones it is about.
    static ChatBubbleView::Inputs of(ConversationEntry entry)
    {
        ChatBubbleView::Inputs inputs;
        inputs.entry = std::move(entry);
        return inputs;
    }

    PinnedFont font;
    QTemporaryDir folder;
    std::shared_ptr<duzudevi::ChatStateStore> store;
    std::unique_ptr<duzudevi::ChatModel> chat;
    RecordingEntryViews views;
    // Declared last so that it is destroyed first, together with the views in it, while the chat
    // and the recorder they were built with still exist.
    QWidget window;
};

} // namespace

TEST(ChatBubbleViewAttachments, SplitByExtensionInStoredOrderThenThePendingOnesOfEachKind)
{
    // The last extension decides, in any letter case: "e.pdf.png" is an image, "a.PDF" and
    // "d.notes.Txt" are documents. "gone.jpg" is named like an image but has no entry in onDisk.
    const QStringList stored{"a.PDF", "b.png", "c.txt", "gone.jpg", "d.notes.Txt", "e.pdf.png", "f.jpeg"};
    const QHash<QString, QImage> onDisk{{"b.png", filled(Qt::red)}, {"e.pdf.png", filled(Qt::green)}, {"f.jpeg", filled(Qt::blue)}};
    // The kinds alternate, so the result shows that they are separated while the order within each
    // kind is kept.
    const QList<ChatAttachment> pending{
        ChatAttachment::image(filled(Qt::yellow)),
        ChatAttachment::document("/tmp/plan.md", "Plan.md", "text/markdown"),
        ChatAttachment::image(filled(Qt::cyan)),
        ChatAttachment::document("/tmp/notes.pdf", "Notes.pdf", "application/pdf"),
    };
    QStringList asked;
    // The loader notes each name it is asked for and returns nothing for one that is not on disk.
    // The naming function adds brackets, which tells stored documents, named through it, from
    // pending ones, which keep their own names.
    const ChatBubbleView::PromptAttachments attachments = ChatBubbleView::promptAttachments(
        stored,
        [&](const QString& name) -> std::optional<QImage> {
            asked.append(name);
            return onDisk.contains(name) ? std::optional(onDisk.value(name)) : std::nullopt;
        },
        [](const QString& name) { return "[" + name + "]"; }, pending);

    EXPECT_EQ(asked, QStringList({"b.png", "gone.jpg", "e.pdf.png", "f.jpeg"})) << "only images are loaded";
    QList<QColor> colours;
    for (const QImage& image : attachments.images)
        colours.append(colourOf(image));
    // Three of the four stored images load, and the two pending ones follow, which makes five.
    EXPECT_EQ(colours, QList<QColor>({Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan})) << "the missing image is left out";
    EXPECT_EQ(attachments.documentNames, QStringList({"[a.PDF]", "[c.txt]", "[d.notes.Txt]", "Plan.md", "Notes.pdf"}));
}

// Saves one entry of each listed kind, reads the history back and shows the loaded entries, so a
// kind that lost something on the way to disk would fail here too.
TEST_F(ChatBubbleViewTest, EachEntryTypeDrawsItsOwnView)
{
    const duzudevi::Card card{"q1", {}, "Which colour?", std::nullopt, std::nullopt};
    struct Case {
        const char* name;
        ConversationEntry entry;
        // What the entry shows: the class of its view, or the text of the
        // placed row; empty when it draws nothing.
        QString shows;
    };
    // The order matters: the loop below pairs the loaded entry at an index with the case at the
    // same index.
    const Case cases[] = {
        {"prompt", ConversationEntry::userPrompt("Make the header blue", at(1)), "vosk::UserPromptBubble"},
        {"answer", ConversationEntry::agentResponse("Done: the header is **blue**.", at(2)), "stage"},
        {"question card", ConversationEntry::formCard(card, at(3), false), ""},
        {"compaction", ConversationEntry::compaction("We made the header blue.", at(4)), "vosk::CompactionRow"},
        {"run", ConversationEntry::agentRun({"run-7", "Researcher", "Find fonts"}, at(5)), "run Find fonts"},
        {"hand-off", ConversationEntry::chatHandoff({"chat-9", "p-1", "Garden"}, at(6)), "handoff chat-9"},
        {"tool view", ConversationEntry::toolView({"view-3", "mcp", "Chart"}, at(7)), "tool view-3 of chat-1"},
    };
    // The history as the chat keeps it on disk, read back.
    std::vector<ConversationEntry> history;
    for (const Case& c : cases)
        history.push_back(c.entry);
    store->saveConversationHistory(history, "chat-1");
    // Lets the queued write finish, so that the load below sees the complete history.
    store->waitForPendingWrites();
    const std::vector<ConversationEntry> loaded = store->loadConversationHistory("chat-1");
    // Stops the test on a different count, since the loop would otherwise pair entries with the
    // wrong case or read past the table.
    ASSERT_EQ(loaded.size(), history.size());

    for (std::size_t index = 0; index < loaded.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.name);
        ChatBubbleView::Inputs inputs = of(loaded[index]);
        inputs.entryIndex = int(index);
        ChatBubbleView* view = show(std::move(inputs));
        if (view->isVisible()) {
            // Something of the entry is drawn.
            const QImage image = view->grab().toImage();
            // Counts the pixels that differ from the top left one, taken as background. More than
            // 20 means that something was really drawn, without fixing how it looks.
            int drawn = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    drawn += image.pixel(x, y) != image.pixel(0, 0);
            EXPECT_GT(drawn, 20);
        }
        if (c.shows.isEmpty()) {
            EXPECT_EQ(view->content(), nullptr);
            EXPECT_FALSE(view->isVisible()) << "takes no room in the transcript";
        } else if (c.shows == "stage") {
            ASSERT_NE(view->responseView(), nullptr);
            EXPECT_EQ(view->responseView()->markdown()->content(), "Done: the header is **blue**.");
            EXPECT_TRUE(view->isVisible());
        } else if (auto* label = qobject_cast<QLabel*>(view->content())) {
            EXPECT_EQ(label->text(), c.shows);
        } else {
            ASSERT_NE(view->content(), nullptr);
            EXPECT_EQ(view->content()->metaObject()->className(), c.shows);
        }
        // Takes the view out of the window's layout before the next case is shown.
        delete view;
    }
    auto* compaction = show(of(ConversationEntry::compaction("Summary", at(8))));
    // The cast relies on the compaction case above, which checked that this kind of entry has a
    // CompactionRow as its content.
    EXPECT_FALSE(static_cast<CompactionRow*>(compaction->content())->isExpanded());
}

TEST_F(ChatBubbleViewTest, APromptShowsItsStoredAndPendingAttachmentsAndSkipsMissingImages)
{
    const std::optional<QString> first = chat->saveImage(filled(Qt::red, {200, 100}));
    const std::optional<QString> second = chat->saveImage(filled(Qt::blue, {200, 100}));
    // Both names are dereferenced below, so a failed save has to end the test here.
    ASSERT_TRUE(first && second);
    // The view loads these images by name, so their files must be written before it is built.
    store->waitForPendingWrites();

    // Documents, images and a missing file are mixed on purpose. The expected result keeps the
    // stored order within each kind and puts the pending attachments after the stored ones.
    ChatBubbleView::Inputs inputs = of(ConversationEntry::userPrompt(
        "Use these", at(1), {"brief.PDF", *first, "image_missing.jpg", "notes.txt", *second}));
    inputs.pendingAttachments = {ChatAttachment::document("/tmp/x.pdf", "Pending report.pdf", "application/pdf"),
                                 ChatAttachment::image(filled(Qt::green))};
    ChatBubbleView* view = show(std::move(inputs));

    ASSERT_NE(view->promptBubble(), nullptr);
    ASSERT_EQ(views.thumbnails.size(), 1u);
    QList<QColor> colours;
    for (const QImage& image : views.thumbnails.front()) {
        const QColor colour = colourOf(image);
        // Sorts by strong channels instead of exact values, so a small colour shift from saving or
        // scaling does no harm. Whatever is neither strongly red nor strongly blue counts as
        // green.
        colours.append(colour.red() > 200 ? Qt::red : colour.blue() > 200 ? Qt::blue : Qt::green);
    }
    // The missing image leaves no gap: red and blue come from disk and green is the pending one.
    EXPECT_EQ(colours, QList<QColor>({Qt::red, Qt::blue, Qt::green}));
    std::vector<std::pair<QString, double>> expectedChips{
        {"shown brief.PDF", 1.5}, {"shown notes.txt", 1.5}, {"Pending report.pdf", 1.5}};
    EXPECT_EQ(views.chips, expectedChips) << "stored documents by their shown names, abbreviated to 20";
}

// With a roadmap start set, the prompt's text bubble is replaced by the card. Its image goes to
// the card as a mockup, and its document is dropped.
TEST_F(ChatBubbleViewTest, ARoadmapStartShowsOnlyTheCardWithThePromptsImagesAsMockups)
{
    const std::optional<QString> image = chat->saveImage(filled(Qt::red, {200, 100}));
    ASSERT_TRUE(image);
    // Optional ids keep two requests apart: one for a given item, and one that opens the roadmap
    // without an item.
    std::vector<std::optional<QString>> opened;
    ChatBubbleView::Inputs inputs = of(ConversationEntry::userPrompt("Start it", at(1), {"spec.pdf", *image}));
    inputs.roadmapStart = RoadmapTranscript::Start{at(1), "item-4", "Blue header"};
    inputs.onOpenRoadmap = [&](const std::optional<QString>& id) { opened.push_back(id); };
    ChatBubbleView* view = show(std::move(inputs));

    EXPECT_EQ(view->promptBubble(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(view->content())->text(), "start item-4");
    ASSERT_EQ(views.startMockups.size(), 1u);
    EXPECT_EQ(views.startMockups.front().size(), 1);
    EXPECT_TRUE(views.chips.empty()) << "documents are not shown on the card";
    // The callback is called next, so an empty one has to stop the test first.
    ASSERT_TRUE(views.startOpen);
    views.startOpen();
    EXPECT_EQ(opened, std::vector<std::optional<QString>>({QString("item-4")}));

    ChatBubbleView::Inputs closed = of(ConversationEntry::userPrompt("Start it", at(1)));
    closed.roadmapStart = RoadmapTranscript::Start{at(1), "item-5", "Other"};
    show(std::move(closed));
    // The second card was built without onOpenRoadmap, and its empty action has replaced the one
    // recorded for the first card.
    EXPECT_FALSE(views.startOpen) << "no open action without a roadmap to open";
}

// Gives an answer all its optional parts at once. A worked duration without a loading playback
// gives the settled bottle, so no live playback is passed.
TEST_F(ChatBubbleViewTest, TheAnswerStageHoldsBottleTextChangeCardAndAdInOrder)
{
    std::vector<std::optional<QString>> opened;
    ChatBubbleView::Inputs inputs = of(ConversationEntry::agentResponse("Here it is.", at(2)));
    inputs.workedDuration = 75;
    inputs.roadmapChange = RoadmapChangeSummary{2, 0, 1, 0};
    inputs.responseStageMinimumHeight = 300;
    inputs.onOpenRoadmap = [&](const std::optional<QString>& id) { opened.push_back(id); };
    ChatBubbleView* view = show(std::move(inputs));

    ASSERT_EQ(views.loadings.size(), 1u);
    EXPECT_EQ(views.loadings[0].playback, RecordingEntryViews::playbackAt(&views.settledToken));
    EXPECT_EQ(views.loadings[0].workedDuration, 75.0);
    EXPECT_EQ(views.loadings[0].height, 16);
    ASSERT_EQ(views.adRows.size(), 1u);
    EXPECT_EQ(views.adRows[0].first, "chat-1");
    EXPECT_EQ(views.adRows[0].second, at(2)) << "the answer's time is the reply date";
    views.changeOpen();
    // The change card covers several changes, so it opens the roadmap with no item chosen.
    EXPECT_EQ(opened, std::vector<std::optional<QString>>({std::nullopt}));

    // Top to bottom, the bottle padded by 4 at its leading edge.
    const auto top = [&](QWidget* widget) { return widget->mapTo(view, QPoint(0, 0)); };
    QWidget* bottle = views.loadings[0].view;
    QWidget* text = view->responseView();
    QList<QLabel*> labels = view->findChildren<QLabel*>();
    QLabel* changeCard = nullptr;
    QLabel* ad = nullptr;
    for (QLabel* label : labels) {
        if (label->text().startsWith("change"))
            changeCard = label;
        if (label->text() == "ad")
            ad = label;
    }
    ASSERT_TRUE(changeCard && ad);
    EXPECT_EQ(top(bottle).x(), 4);
    EXPECT_LT(top(bottle).y(), top(text).y());
    EXPECT_LT(top(text).y(), top(changeCard).y());
    EXPECT_LT(top(changeCard).y(), top(ad).y());
    EXPECT_GE(view->height(), 300) << "the stage keeps its least height";
    // The stage is at least 300 high, so an ad that ends above 200 shows that the spare height
    // lies below the content and is not spread between the parts.
    EXPECT_LT(top(ad).y() + ad->height(), 200) << "its content sits at the top";
}

// A live playback wins whether or not a worked time is known. The settled one is used when there
// is just a worked time, and with neither there is no bottle and the text moves to the top.
TEST_F(ChatBubbleViewTest, TheBottleFollowsTheLiveAndTheSettledPlaybacks)
{
    int liveToken = 0;
    // The address of a local token serves as the playback's identity, which is enough because the
    // checks compare pointers.
    AgentLoadingPlayback* live = RecordingEntryViews::playbackAt(&liveToken);
    AgentLoadingPlayback* settled = RecordingEntryViews::playbackAt(&views.settledToken);
    struct Case {
        AgentLoadingPlayback* playback;
        std::optional<double> worked;
        AgentLoadingPlayback* shown; // null: no bottle
    };
    const Case cases[] = {
        {nullptr, std::nullopt, nullptr},
        {live, std::nullopt, live},
        {live, 12.0, live},
        {nullptr, 12.0, settled},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to this list, so it is emptied for the count of one to hold in
        // each case.
        views.loadings.clear();
        ChatBubbleView::Inputs inputs = of(ConversationEntry::agentResponse("Answer", at(2)));
        inputs.loadingPlayback = c.playback;
        inputs.workedDuration = c.worked;
        ChatBubbleView* view = show(std::move(inputs));
        if (c.shown == nullptr) {
            EXPECT_TRUE(views.loadings.empty());
            EXPECT_EQ(view->loadingView(), nullptr);
            EXPECT_EQ(view->responseView()->mapTo(view, QPoint(0, 0)).y(), 0) << "the text comes first";
        } else {
            ASSERT_EQ(views.loadings.size(), 1u);
            EXPECT_EQ(views.loadings[0].playback, c.shown);
            EXPECT_EQ(views.loadings[0].workedDuration, c.worked) << "the worked time is passed unchanged";
        }
        delete view;
    }

    // The turn ends: the live bottle makes way for a new, settled one.
    views.loadings.clear();
    ChatBubbleView::Inputs inputs = of(ConversationEntry::agentResponse("Answer", at(2)));
    inputs.loadingPlayback = live;
    ChatBubbleView* view = show(std::move(inputs));
    QWidget* liveView = view->loadingView();
    // Repeating the current values must not build a new bottle; the widget stays the same.
    view->setLoading(live, std::nullopt);
    EXPECT_EQ(view->loadingView(), liveView) << "nothing changed";
    view->setLoading(nullptr, 42);
    // One record is the live bottle and the other its settled successor. The repeated call in
    // between added none.
    ASSERT_EQ(views.loadings.size(), 2u);
    EXPECT_EQ(views.loadings[1].playback, settled);
    EXPECT_EQ(view->loadingView(), views.loadings[1].view);
    EXPECT_EQ(view->settledLoadingPlayback(), settled);
    // With neither a playback nor a worked time left, the bottle is removed from the existing
    // view.
    view->setLoading(nullptr, std::nullopt);
    EXPECT_EQ(view->loadingView(), nullptr);
}

// A new entry of the same kind updates the existing response view, which keeps its identity while
// text streams in. An entry of another kind makes the view replace its content.
TEST_F(ChatBubbleViewTest, AStreamedAnswerGrowsInPlace)
{
    ChatBubbleView* view = show(of(ConversationEntry::agentResponse("First", at(2))));
    AssistantResponseView* response = view->responseView();
    view->setEntry(ConversationEntry::agentResponse("First line\nand more", at(2)));
    EXPECT_EQ(view->responseView(), response);
    EXPECT_EQ(response->markdown()->content(), "First line\nand more");
    view->setEntry(ConversationEntry::compaction("Summary", at(3)));
    EXPECT_NE(qobject_cast<CompactionRow*>(view->content()), nullptr);
}

TEST_F(ChatBubbleViewTest, ThePromptBubbleReportsItsFrameWithThePromptsText)
{
    std::vector<std::pair<QRectF, QString>> reports;
    ChatBubbleView::Inputs inputs = of(ConversationEntry::userPrompt("Ship it", at(1)));
    inputs.onUserPromptBubbleFrameChange = [&](const QRectF& frame, const QString& text) { reports.emplace_back(frame, text); };
    ChatBubbleView* view = show(std::move(inputs));
    // Showing the view is enough to cause a report. Several may arrive while the layout settles,
    // so the checks below read the last one.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().second, "Ship it");
    EXPECT_EQ(reports.back().first, view->promptBubble()->bubbleFrame());
    // The frame is in window coordinates, and its right edge meets the view's own, so the bubble
    // sits at the trailing side.
    EXPECT_EQ(reports.back().first.right(), view->mapTo(&window, QPoint(view->width(), 0)).x());
}

} // namespace vosk::testing
