/*
 * Tests the ColumnDivider widget from three sides: mouse events, the accessibility interface and
 * rendered pixels. The divider does not own the column's width; it emits resizeRequested, and the
 * fixture plays the owner by passing each value back through setColumnWidth. A signal spy counts
 * the requests, which shows both what was asked for and when nothing was.
 */
#include "Views/Controls/ColumnDivider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

class ColumnDividerTests : public ::testing::Test {
protected:
    // Without the connection the divider would keep reporting its old width, and the checks that
    // read it after an action would fail.
    ColumnDividerTests()
    {
        divider.resize(ColumnDivider::grabWidth, 200);
        // The owner stores every width it is asked for and hands it back.
        QObject::connect(&divider, &ColumnDivider::resizeRequested, &divider,
                         [this](double width) { divider.setColumnWidth(width); });
    }

    // The global position is derived from the local one so the two agree. sendEvent delivers
    // before it returns, so the spy can be read straight after a call.
    void send(QEvent::Type type, QPointF local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, local, divider.mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(&divider, &event);
    }
    void press(QPointF at) { send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    // Follows Qt's convention: a move names no button of its own and lists the held ones, while a
    // release no longer lists the button that went up.
    void moveTo(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    ColumnDivider divider{{400, {320, 560}, false}, QStringLiteral("Makes the list wider or narrower.")};
    // Declared after the divider because it connects to it on construction, and members are built
    // in order of declaration.
    QSignalSpy requests{&divider, &ColumnDivider::resizeRequested};
};

TEST_F(ColumnDividerTests, DraggingTheStripAsksForTheWidthItWasDraggedTo)
{
    press({10, 100});
    moveTo({11, 100});
    EXPECT_EQ(requests.count(), 0) << "one pixel is a click";
    // The press was at x = 10, so this is 400 + 100 = 500. The next move asks for 890 and is held
    // to 560, and x = 60 gives 450 although the stored width is 560 by then.
    moveTo({110, 100});
    moveTo({500, 100});
    moveTo({60, 100});
    release({60, 100});
    // One request for each of the three moves; neither the press nor the release adds one.
    ASSERT_EQ(requests.count(), 3);
    EXPECT_EQ(requests.at(0).at(0).toDouble(), 500);
    EXPECT_EQ(requests.at(1).at(0).toDouble(), 560);
    EXPECT_EQ(requests.at(2).at(0).toDouble(), 450) << "from the start width, not the bound";
    EXPECT_FALSE(divider.isDragging());

    moveTo({200, 100});
    EXPECT_EQ(requests.count(), 3) << "no drag without a press";

    send(QEvent::MouseButtonPress, {10, 100}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {90, 100}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(requests.count(), 3) << "only the primary button drags";
}

TEST_F(ColumnDividerTests, AssistiveTechnologiesSeeOneAdjustableDividerWithItsWidthInPoints)
{
    // Set while the range still begins at 320, yet read below as 250, so setColumnWidth does not
    // clamp.
    divider.setColumnWidth(250.7);
    divider.setRange({200, 560});
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&divider);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Divider"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("250 points"));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Makes the list wider or narrower."));
    EXPECT_EQ(accessible->childCount(), 0);

    QAccessibleActionInterface* actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The step works on the exact width: 250.7 + 40 = 290.7, spoken as 290.
    actions->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("290 points"));
    divider.setColumnWidth(230);
    // 230 - 40 = 190, which is under the lower bound of 200.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(divider.column().width, 200) << "held to the lower bound";
    actions->doAction(QAccessibleActionInterface::pressAction());
    // The two requests are the increase and the decrease, so setColumnWidth does not emit one
    // either. If it did, the fixture's handler would call itself.
    EXPECT_EQ(requests.count(), 2) << "other actions do nothing";

    QAccessibleValueInterface* value = accessible->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 200);
    EXPECT_EQ(value->maximumValue().toDouble(), 560);
    value->setCurrentValue(900.0);
    EXPECT_EQ(divider.column().width, 560);
}

TEST_F(ColumnDividerTests, DrawsOneHairlineInTheMiddleOfAClearStrip)
{
    divider.setAutoFillBackground(false);
    QPalette palette = divider.palette();
    // A black foreground on a white image makes even a faint line measurable.
    palette.setColor(QPalette::WindowText, Qt::black);
    divider.setPalette(palette);
    QImage image(divider.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // DrawChildren alone leaves out the window background, which render draws by default and which
    // would cover the white that the side pixels are compared with.
    divider.render(&image, {}, {}, QWidget::DrawChildren);
    const int middle = ColumnDivider::grabWidth / 2;
    EXPECT_LT(qGray(image.pixel(middle, 100)), 250) << "the hairline";
    EXPECT_EQ(image.pixel(middle - 1, 100), qRgb(255, 255, 255)) << "clear beside it";
    EXPECT_EQ(image.pixel(middle + 1, 100), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(0, 100), qRgb(255, 255, 255));
}

} // namespace
} // namespace vosk::testing
