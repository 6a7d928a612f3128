/*
 * Checks that the toolbar's phone button depends on the second address alone, then clicks it. The
 * click must both emit the signal and record one analytics event, so the recorder is set up first.
 */
#include "Screens/Sidebar/SidebarToolbar.h"

#include "Support/PinnedFont.h"
#include "Support/RecordingAnalyticsClient.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace vosk {
namespace {

class SidebarToolbarTest : public ::testing::Test {
protected:
    SidebarToolbarTest()
    {
        window.resize(1300, 900);
        window.show();
    }

    testing::PinnedFont font;
    QWidget window;
};

TEST_F(SidebarToolbarTest, TheToolbarOffersThePhoneAppOnlyWithItsAddress)
{
    testing::ScopedRecordingAnalytics analytics;
    const auto menuInput = [] { return MoreMenu::Input{}; };
    // Both toolbars leave the first address empty, so a difference between them comes from the
    // second. They are locals, destroyed before the fixture's window that is passed to them.
    SidebarToolbar without(menuInput, QUrl(), QUrl(), &window);
    EXPECT_FALSE(without.phoneButton()->isEnabled());

    SidebarToolbar with(menuInput, QUrl(), QUrl(QStringLiteral("https://apps.example.com/app/id1")), &window);
    ASSERT_TRUE(with.phoneButton()->isEnabled());
    QSignalSpy requested(&with, &SidebarToolbar::phoneAppRequested);
    with.phoneButton()->click();
    EXPECT_EQ(requested.count(), 1);
    const QList<testing::RecordingAnalyticsClient::Event> opened
        = analytics.client().events(QStringLiteral("other_platform_opened"));
    // An assertion, because the next line reads element 0.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].properties, (QVariantMap{{QStringLiteral("platform"), QStringLiteral("iphone")}}));
}

} // namespace
} // namespace vosk
