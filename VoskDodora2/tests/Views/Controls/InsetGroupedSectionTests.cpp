/*
 * Checks that InsetGroupedSection.setRows deletes the rows it drops but keeps a row that appears
 * in both the old and the new list. QPointers show the difference, as they turn null when their
 * widget is deleted.
 */
#include "Views/Controls/InsetGroupedSection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

TEST(InsetGroupedSectionTests, NewRowsReplaceTheOldOnesButARowKeptAmongThemStays)
{
    InsetGroupedSection section(16);
    // A child is visible only inside a shown parent, so the final visibility check depends on
    // this.
    section.show();
    QPointer<QLabel> first = new QLabel(QStringLiteral("first"));
    QPointer<QLabel> kept = new QLabel(QStringLiteral("kept"));
    section.setRows({first, kept});

    auto* added = new QLabel(QStringLiteral("added"));
    section.setRows({kept, added});
    // Added rows are shown, and replaced ones deleted, on the next turn.
    QCoreApplication::sendPostedEvents();
    // Outside an event loop the plain call above leaves deferred deletions queued, so they are
    // asked for by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(section.rows(), (QList<QWidget*>{kept, added}));
    EXPECT_TRUE(kept->isVisible());
}

} // namespace
} // namespace vosk::testing
