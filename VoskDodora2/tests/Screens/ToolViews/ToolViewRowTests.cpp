#include "Screens/ToolViews/ToolViewRow.h"

#include "Views/Animation/FrameTicker.h"
#include "Views/Controls/SmallProgressIndicator.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using duzudevi::Date;
using namespace std::chrono_literals;

class ToolViewRowTest : public ::testing::Test {
protected:
    ToolViewRowTest()
    {
        ticker.setClock(animationClock.dates(origin));
    }

    PinnedFont font;
    ManualAnimationClock animationClock;
    const Date origin = Date::fromSecondsSinceReference(7000.25);
    FrameTicker ticker;
    const duzudevi::ToolViewReference reference{QStringLiteral("view-1"), QStringLiteral("Linear <i>"),
                                                QStringLiteral("Create issue")};
};

} // namespace

TEST_F(ToolViewRowTest, ARowStartsEmptyWithItsHeaderOverTheProgressIndicator)
{
    ToolViewRow row(reference, QStringLiteral("chat-3"), ticker);
    EXPECT_EQ(row.reference(), reference);
    EXPECT_EQ(row.chatID(), QStringLiteral("chat-3"));
    EXPECT_EQ(row.problem(), std::nullopt);
    EXPECT_EQ(row.header()->text(), QStringLiteral("Linear <i>: Create issue"));
    EXPECT_EQ(row.header()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.header()->font().weight(), QFont::DemiBold);
    ASSERT_NE(qobject_cast<SmallProgressIndicator*>(row.progressIndicator()), nullptr);
    EXPECT_EQ(row.problemLabel(), nullptr);

    row.resize(500, row.sizeHint().height());
    row.show();
    EXPECT_EQ(row.header()->pos(), QPoint(0, 0));
    EXPECT_EQ(row.progressIndicator()->pos(), QPoint(0, row.header()->height() + ToolViewRow::spacing))
        << "at the leading edge under the header";
}

TEST_F(ToolViewRowTest, AProblemSentenceTakesThePlaceOfTheIndicator)
{
    ToolViewRow row(reference, QStringLiteral("chat-3"), ticker);
    row.setProblem(QStringLiteral("This view is no longer kept."));
    EXPECT_EQ(row.progressIndicator(), nullptr);
    ASSERT_NE(row.problemLabel(), nullptr);
    EXPECT_EQ(row.problemLabel()->text(), QStringLiteral("This view is no longer kept."));
    EXPECT_EQ(row.problemLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.findChildren<SmallProgressIndicator*>().size(), 0);

    // Secondary texts follow a change to a dark palette.
    QPalette dark = row.palette();
    dark.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::PlaceholderText, QColor(0x98, 0x98, 0x9F));
    row.setPalette(dark);
    EXPECT_EQ(row.header()->palette().color(QPalette::WindowText), QColor(0x98, 0x98, 0x9F));
    EXPECT_EQ(row.problemLabel()->palette().color(QPalette::WindowText), QColor(0x98, 0x98, 0x9F));

    row.setProblem(std::nullopt);
    EXPECT_EQ(row.problemLabel(), nullptr);
    EXPECT_NE(row.progressIndicator(), nullptr);
}

TEST_F(ToolViewRowTest, TheIndicatorTurnsWithTheClockOnlyWhileItShows)
{
    EXPECT_EQ(SmallProgressIndicator::turnDegrees(Date::fromSecondsSinceReference(10.25)), 90.0);
    EXPECT_EQ(SmallProgressIndicator::turnDegrees(Date::fromSecondsSinceReference(-0.25)), 270.0);

    ToolViewRow row(reference, QStringLiteral("chat-3"), ticker);
    auto* indicator = qobject_cast<SmallProgressIndicator*>(row.progressIndicator());
    ASSERT_NE(indicator, nullptr);
    animationClock.advance(100ms);
    EXPECT_FALSE(ticker.isRunning()) << "hidden: no frames";

    row.show();
    animationClock.advance(250ms);
    EXPECT_TRUE(ticker.isRunning());
    const Date turned = indicator->frameDate();
    EXPECT_GT(turned.secondsSinceReference(), origin.secondsSinceReference());

    row.setProblem(QStringLiteral("Linear gave no page to show."));
    animationClock.advance(100ms);
    EXPECT_FALSE(ticker.isRunning()) << "nothing left that moves";
}

} // namespace vosk::testing
