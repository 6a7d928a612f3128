/*
 * Checks that SelectionFocusRingRemover takes the focus rings off selectable text and leaves other
 * rings alone. The remover is attached to a place widget; areaAround finds the enclosing scroll
 * area, or the window if there is none, and the rings inside that area are removed when the place
 * is shown. The tests put QFocusFrames on the views by hand and read from widget() whether each
 * still holds its view.
 */
#include "Views/Bridges/SelectionFocusRingRemover.h"

#include <QFocusFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

// A frame follows the view it is set on, so widget() gives the view while the ring is there and
// null once it has been taken off. Making rings by hand keeps the tests free of focus and of the
// platform's style.
QFocusFrame* frameAround(QWidget* view)
{
    auto* frame = new QFocusFrame(view->parentWidget());
    frame->setWidget(view);
    return frame;
}

TEST(SelectionFocusRingRemover, OnlySelectableTextViewsOfTheScrollAreaLoseTheirRings)
{
    QWidget window;
    auto* outerLayout = new QVBoxLayout(&window);
    auto* outsideLabel = new QLabel(QStringLiteral("outside the scroll area"), &window);
    // As selectable as the label inside, so its place outside the scroll area is all that can
    // spare its ring.
    outsideLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scrollArea = new QScrollArea(&window);
    outerLayout->addWidget(outsideLabel);
    outerLayout->addWidget(scrollArea);

    // Made without a parent; the scroll area takes ownership in setWidget below.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* selectable = new QLabel(QStringLiteral("**selectable** text"), content);
    selectable->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* plain = new QLabel(QStringLiteral("plain"), content);
    auto* browser = new QTextBrowser(content);
    auto* field = new QLineEdit(content);
    // An empty widget among the texts, which marks the scroll area to be searched.
    auto* place = new QWidget(content);
    for (QWidget* widget : {static_cast<QWidget*>(selectable), static_cast<QWidget*>(plain), static_cast<QWidget*>(browser),
                            static_cast<QWidget*>(field), place})
        layout->addWidget(widget);
    scrollArea->setWidget(content);

    QFocusFrame* selectableRing = frameAround(selectable);
    QFocusFrame* browserRing = frameAround(browser);
    QFocusFrame* fieldRing = frameAround(field);
    QFocusFrame* plainRing = frameAround(plain);
    QFocusFrame* outsideRing = frameAround(outsideLabel);
    new SelectionFocusRingRemover(place);
    EXPECT_EQ(selectableRing->widget(), selectable) << "nothing happens before the place is shown";

    window.show();
    // Checked before the event loop has run, so the removal must happen within show() itself.
    EXPECT_EQ(selectableRing->widget(), nullptr) << "removed at once when shown";
    // A view made while showing is caught on the next turn.
    auto* late = new QLabel(QStringLiteral("late"), content);
    // This label and its ring did not exist during show(), so the first removal cannot have
    // reached them.
    late->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(late);
    QFocusFrame* lateRing = frameAround(late);
    // Waiting runs the event loop, which gives the later removal its turn.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(lateRing->widget(), nullptr);

    EXPECT_EQ(selectableRing->widget(), nullptr);
    EXPECT_EQ(browserRing->widget(), nullptr) << "a read-only text browser is selectable text";
    // This attribute lets macOS draw a ring, so it must be off as well as the frame being gone.
    EXPECT_FALSE(selectable->testAttribute(Qt::WA_MacShowFocusRect));
    EXPECT_EQ(fieldRing->widget(), field) << "an editable field keeps its ring";
    EXPECT_EQ(plainRing->widget(), plain) << "so does a label whose text cannot be selected";
    EXPECT_EQ(outsideRing->widget(), outsideLabel) << "views outside the scroll area keep theirs";
}

TEST(SelectionFocusRingRemover, WithoutAScrollAreaTheWholeWindowIsSearched)
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("text"), &window);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Sets the place one level deeper than the label, so a search of just the place's parent would
    // miss it.
    auto* inner = new QWidget(&window);
    auto* place = new QWidget(inner);
    EXPECT_EQ(SelectionFocusRingRemover::areaAround(place), &window);
    QFocusFrame* ring = frameAround(label);
    // Called directly, with no remover made and the window never shown, so the search and removal
    // work without any events.
    SelectionFocusRingRemover::removeFocusRings(SelectionFocusRingRemover::areaAround(place));
    EXPECT_EQ(ring->widget(), nullptr);
}

} // namespace
} // namespace vosk
