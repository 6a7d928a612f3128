/*
 * Checks the mockup card, the strip and the viewer, from the choice of what a card shows down to
 * clicks and drawn pixels. A table of cases drives RoadmapMockupCardContent::of() without any
 * widget. The widget tests write picture files into a temporary project, show a card or a strip,
 * and two of them follow a click into the RoadmapMockupViewer it opens. Pictures load in the
 * background and a closed viewer is deleted later, so the tests wait for a signal or send the
 * pending deletions before they look.
 */
#include "Screens/Roadmap/RoadmapMockupCardContent.h"
#include "Screens/Roadmap/RoadmapMockupCardPicture.h"
#include "Screens/Roadmap/RoadmapMockupImages.h"
#include "Screens/Roadmap/RoadmapMockupStrip.h"
#include "Screens/Roadmap/RoadmapMockupViewer.h"

#include "Support/RoadmapFiles.h"
#include "Support/ScopedProjectsEnvironment.h"
#include "Views/Animation/ReducedMotion.h"
#include "Views/Symbols/StandardColor.h"
#include "ScopedHangGuard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

// A nullopt imageID stands for a mockup that has no picture yet. The third field gets the same
// text each time, as no check here looks at it.
RoadmapMockup mockup(const char* id, const char* title, std::optional<QString> imageID)
{
    return {QString::fromUtf8(id), QString::fromUtf8(title), QStringLiteral("A screen."), std::move(imageID)};
}

// front, back and opens hold mockup ids, with nullopt where the card must have none. name becomes
// the end of the test's name, so it must be unique and made of letters, digits or underscores.
struct CardCase {
    const char* name;
    std::vector<RoadmapMockup> mockups;
    RoadmapItemStatus status;
    std::optional<const char*> front;
    std::optional<const char*> back;
    std::optional<const char*> opens;
    const char* label;
    bool highlighted;
};

class RoadmapMockupCardContentTest : public ::testing::TestWithParam<CardCase> { };

const RoadmapMockup drawnSignIn = mockup("m1", "Sign in", QStringLiteral("img-1"));
const RoadmapMockup drawnFeed = mockup("m2", "Feed", QStringLiteral("img-2"));
const RoadmapMockup drawnProfile = mockup("m3", "Profile", QStringLiteral("img-3"));
// Shares its id and title with drawnSignIn, so that the two differ only in having a picture.
const RoadmapMockup undrawnSignIn = mockup("m1", "Sign in", std::nullopt);

// Front belongs to the first mockup and back to the second, each filled only if that one has a
// picture: with m1 undrawn and m2 drawn, m2 stays at the back and front is empty, while a click
// still opens m1. A single mockup is named in the label; none or several are counted, including a
// third that the card does not draw. The highlight follows inProgress alone, so an undrawn mockup
// gets it too.
INSTANTIATE_TEST_SUITE_P(
    Cards, RoadmapMockupCardContentTest,
    ::testing::Values(
        CardCase{"None", {}, RoadmapItemStatus::pending, std::nullopt, std::nullopt, std::nullopt, "0 mockups", false},
        CardCase{"OneDrawn", {drawnSignIn}, RoadmapItemStatus::pending, "m1", std::nullopt, "m1", "Mockup: Sign in", false},
        CardCase{"ThreeDrawn", {drawnSignIn, drawnFeed, drawnProfile}, RoadmapItemStatus::inProgress, "m1", "m2", "m1",
                 "3 mockups", true},
        CardCase{"OnlyTheSecondDrawn", {undrawnSignIn, drawnFeed}, RoadmapItemStatus::done, std::nullopt, "m2", "m1",
                 "2 mockups", false},
        CardCase{"OneUndrawn", {undrawnSignIn}, RoadmapItemStatus::inProgress, std::nullopt, std::nullopt, "m1",
                 "Mockup: Sign in", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Brings the card's side to the same optional type as text() does for the expected side. Two empty
// values then compare equal, and ids compare by their characters, not by pointer.
std::optional<QString> idOf(const std::optional<RoadmapMockup>& mockup)
{
    if (!mockup)
        return std::nullopt;
    return mockup->id;
}

std::optional<QString> text(const std::optional<const char*>& id)
{
    if (!id)
        return std::nullopt;
    return QString::fromUtf8(*id);
}

TEST_P(RoadmapMockupCardContentTest, DrawsTheFirstTwoDrawnMockupsAndOpensTheFirst)
{
    const CardCase& card = GetParam();
    const RoadmapMockupCardContent content = RoadmapMockupCardContent::of(card.mockups, card.status);
    EXPECT_EQ(idOf(content.front), text(card.front));
    EXPECT_EQ(idOf(content.back), text(card.back));
    EXPECT_EQ(idOf(content.opens), text(card.opens));
    EXPECT_EQ(content.accessibilityLabel, QString::fromUtf8(card.label));
    EXPECT_EQ(content.isBorderHighlighted, card.highlighted);
}

class RoadmapMockupViewsTest : public ::testing::Test {
protected:
    // The switch is one for the whole process, so the destructor turns it off again for the tests
    // that run afterwards.
    RoadmapMockupViewsTest() { ReducedMotion::shared().setOn(true); }
    ~RoadmapMockupViewsTest() override
    {
        // Loads that were begun end before their images and folders go.
        QThreadPool::globalInstance()->waitForDone();
        ReducedMotion::shared().setOn(false);
    }

    tests::ScopedProjectsEnvironment environment;
    QString project = environment.projectFolder(QStringLiteral("Garden"));
};

// DrawWindowBackground is left out, so whatever the widget does not paint stays white. The image
// has one pixel for each unit of the widget's size, so positions such as cardBox() can be used as
// pixel positions without scaling.
QImage drawnWidget(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The wide limit of 50 for each channel lets a border pixel pass that is blended with its
// neighbours along the tilted edge.
bool isOrangeish(QRgb pixel, const QColor& orange)
{
    return std::abs(qRed(pixel) - orange.red()) < 50 && std::abs(qGreen(pixel) - orange.green()) < 50 &&
           std::abs(qBlue(pixel) - orange.blue()) < 50;
}

// The card's left edge, halfway down: the front card is turned only a
// little there, so its border lies within a pixel or two of the untilted box.
bool hasOrangeBorder(const QImage& image, const QRectF& box, const QColor& orange)
{
    // Tries nine pixels, from 4 left of the edge to 4 right of it. The box must therefore begin at
    // least 4 pixels inside the image, as QImage::pixel() needs a position within it.
    const int y = int(box.center().y());
    for (int x = int(box.left()) - 4; x <= int(box.left()) + 4; ++x) {
        if (isOrangeish(image.pixel(x, y), orange))
            return true;
    }
    return false;
}

} // namespace

TEST_F(RoadmapMockupViewsTest, TheCardsBorderIsOrangeOnlyWhileTheMilestoneIsBuilt)
{
    tests::writeMockupPicture(project, QStringLiteral("img-1"));
    RoadmapMockupImages images(RoadmapMockupImages::thumbnailCacheBytes, RoadmapMockupImages::pictureCacheBytes);
    RoadmapMockupCardPicture picture(project, {drawnSignIn}, RoadmapItemStatus::inProgress, images);
    // Made before show(), so that the signal is caught however soon the load ends.
    QSignalSpy loaded(&picture, &RoadmapMockupCardPicture::picturesLoaded);
    picture.show();
    ASSERT_TRUE(loaded.wait(testsupport::hangLimitInMilliseconds));
    const QColor orange = standardColor(StandardColor::orange, picture.palette());
    EXPECT_TRUE(hasOrangeBorder(drawnWidget(picture), picture.cardBox(), orange));
    EXPECT_EQ(picture.accessibleName(), QStringLiteral("Mockup: Sign in"));

    // There is no wait this time: the picture is already loaded, and the new status has to show in
    // the very next drawing.
    picture.setStatus(RoadmapItemStatus::done);
    EXPECT_FALSE(hasOrangeBorder(drawnWidget(picture), picture.cardBox(), orange));
}

TEST_F(RoadmapMockupViewsTest, AClickOpensTheFirstMockupOverTheWindowAndEscClosesIt)
{
    tests::writeMockupPicture(project, QStringLiteral("img-2"));
    QWidget window;
    window.resize(500, 700);
    // Declared after window, its parent, so that it is destroyed first. The other way round, the
    // window would try to delete a child that lives on the stack.
    RoadmapMockupCardPicture picture(project, {undrawnSignIn, drawnFeed}, RoadmapItemStatus::pending, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(&picture, Qt::LeftButton, {}, picture.rect().center());
    RoadmapMockupViewer* viewer = picture.viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->mockup().id, QStringLiteral("m1")) << "the first mockup, drawn or not";
    EXPECT_EQ(viewer->geometry(), window.rect());
    EXPECT_EQ(viewer->titleLabel()->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(viewer->closeButton()->accessibleName(), QStringLiteral("Close"));
    EXPECT_FALSE(viewer->picture()) << "no picture to load";

    QSignalSpy closed(viewer, &RoadmapMockupViewer::closed);
    QTest::keyClick(viewer, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    // The viewer goes by a deferred delete, which the test sends itself because it does not return
    // to an event loop here. Only then does viewer() have to read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picture.viewer(), nullptr);
}

TEST_F(RoadmapMockupViewsTest, TheStripShowsOnlyDrawnMockupsAndItsCloseButtonCloses)
{
    tests::writeMockupPicture(project, QStringLiteral("img-1"));
    tests::writeMockupPicture(project, QStringLiteral("img-3"));
    QWidget window;
    window.resize(500, 700);
    RoadmapMockupStrip strip(project, {drawnSignIn, mockup("m2", "Feed", std::nullopt), drawnProfile}, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(strip.items().size(), 2);
    EXPECT_EQ(strip.items().at(0)->accessibleName(), QStringLiteral("Mockup: Sign in"));
    EXPECT_EQ(strip.items().at(1)->accessibleName(), QStringLiteral("Mockup: Profile"));
    // QRect::right() is x + width - 1, hence the extra 1: an item at 0 that is 100 wide has its
    // right at 99, and with the next one at 110 the gap is 110 - 99 - 1 = 10.
    EXPECT_EQ(strip.items().at(1)->x() - strip.items().at(0)->geometry().right() - 1, RoadmapMockupStrip::spacing);

    // m2 has no picture and so gets no item, which makes index 1 the third mockup, m3.
    QTest::mouseClick(strip.items().at(1), Qt::LeftButton, {}, QPoint(20, 20));
    RoadmapMockupViewer* viewer = strip.viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->mockup().id, QStringLiteral("m3"));
    QSignalSpy pictureLoaded(viewer, &RoadmapMockupViewer::pictureLoaded);
    // wait() reports only a signal that comes while it runs, so this relies on the load ending
    // after the click has returned.
    ASSERT_TRUE(pictureLoaded.wait(testsupport::hangLimitInMilliseconds));
    EXPECT_TRUE(viewer->picture());

    QTest::mouseClick(viewer->closeButton(), Qt::LeftButton, {}, viewer->closeButton()->rect().center());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strip.viewer(), nullptr);
}

} // namespace vosk::testing
