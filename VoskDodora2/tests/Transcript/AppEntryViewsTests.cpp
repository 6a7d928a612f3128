/*
 * Checks that the shared view factories hand out the application's real widgets, set up with the
 * values passed in. The factories return general types, so each test casts the result to the
 * concrete class with qobject_cast, which gives null for another type. The first test goes through
 * the factories for transcript entries, the second through the marks of a handoff row.
 */
#include "Transcript/AppEntryViews.h"

#include "Support/PinnedFont.h"
#include "Transcript/AgentLoadingPlayback.h"
#include "Transcript/AgentLoadingView.h"
#include "Transcript/AttachmentThumbnailsView.h"
#include "Transcript/ChatHandoffRow.h"
#include "Transcript/ChatUnreadMark.h"
#include "Transcript/DocumentChipView.h"
#include "Transcript/RunningChatIndicator.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace vosk::testing {

TEST(AppEntryViewsTest, EntriesPlaceTheAppsOwnChipsThumbnailsAndBottle)
{
    // Declared before the widgets, so it outlives them.
    PinnedFont font;
    AppEntryViews& views = AppEntryViews::shared();
    QWidget parent;

    // The parent owns what the factories make, so nothing here is deleted by hand.
    auto* chip = qobject_cast<DocumentChipView*>(views.documentChip(QStringLiteral("Plan.md"), 2, &parent));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->displayName(), QStringLiteral("Plan.md"));
    EXPECT_EQ(chip->parentWidget(), &parent);

    // The same picture is passed twice and must give two thumbnails, so equal images are not
    // merged.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto* thumbnails = qobject_cast<AttachmentThumbnailsView*>(views.attachmentThumbnails({image, image}, &parent));
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->thumbnails().size(), 2);

    // A settled playback is at its end from the outset: finished, with a calm progress of 1.0 at
    // the present moment, though nothing started it here.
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
    // makeMark() is given no parent, so the test takes ownership of the widget.
    std::unique_ptr<QWidget> unread(services.makeMark({ChatHandoffRow::Mark::Kind::unread, TurnOutcome::failed}));
    auto* mark = qobject_cast<ChatUnreadMark*>(unread.get());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->outcome(), TurnOutcome::failed);
    // A running chat has no outcome yet, hence nullopt.
    std::unique_ptr<QWidget> running(services.makeMark({ChatHandoffRow::Mark::Kind::running, std::nullopt}));
    EXPECT_NE(qobject_cast<RunningChatIndicator*>(running.get()), nullptr);
}

} // namespace vosk::testing
