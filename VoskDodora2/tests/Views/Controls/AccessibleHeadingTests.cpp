/*
 * Checks what a screen reader is told about headings, by asking Qt's accessibility layer for a
 * widget's interface and reading its role, name and child count. Plain labels become headings
 * through markAsHeading, while a Wordmark is one from construction.
 */
#include "Views/Controls/AccessibleHeading.h"
#include "Views/Controls/PlainLabel.h"
#include "Views/Controls/Wordmark.h"

#include <QAccessible>
#include <QLabel>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// The result may be null when Qt has no interface for the widget, so the tests assert on it before
// the first dereference.
QAccessibleInterface* accessibleOf(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

TEST(AccessibleHeading, ALabelMarkedAsHeadingIsReadAsOneByItsNameOrElseItsText)
{
    QWidget window;
    QLabel* titled = plainLabel(QStringLiteral("Help Tarnwick Grow"), TextStyle::Title3, &window);
    markAsHeading(titled);
    QLabel* named = plainLabel(QStringLiteral("Grow"), TextStyle::Title3, &window);
    // The accessible name differs from the visible text, so the check below can tell which of the
    // two is read.
    named->setAccessibleName(QStringLiteral("Help Tarnwick Grow, please"));
    markAsHeading(named);
    QLabel* unmarked = plainLabel(QStringLiteral("Body"), TextStyle::Body, &window);

    ASSERT_NE(accessibleOf(titled), nullptr);
    EXPECT_EQ(accessibleOf(titled)->role(), QAccessible::Heading);
    EXPECT_EQ(accessibleOf(titled)->text(QAccessible::Name), QStringLiteral("Help Tarnwick Grow"));
    EXPECT_EQ(accessibleOf(named)->role(), QAccessible::Heading);
    EXPECT_EQ(accessibleOf(named)->text(QAccessible::Name), QStringLiteral("Help Tarnwick Grow, please"));
    EXPECT_NE(accessibleOf(unmarked)->role(), QAccessible::Heading);
}

TEST(AccessibleHeading, AWordmarkReadsAsOneHeadingOfAllItsRuns)
{
    // Only the trailing run is passed in. The expected name is longer because the Wordmark puts
    // its own first run before it.
    Wordmark wordmark(TextStyle::Title, {{QStringLiteral(" for iPhone"), QFont::Normal}});
    QAccessibleInterface* accessible = accessibleOf(&wordmark);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Heading);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Tarnwick for iPhone"));
    EXPECT_EQ(accessible->childCount(), 0) << "the runs are not read one by one";
}

} // namespace
} // namespace vosk
