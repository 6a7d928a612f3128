/*
 * Drives a toolbar button through its look, its taps, its drawing and its accessible name. A
 * Fixture builds the button from a set of fields, gives it the light palette and counts the taps
 * its action receives; tests then replace the fields, send clicks or grab the button and sample
 * pixels. Flavour changes go through the shared NoltTint, so the tests that depend on one hold a
 * ScopedFlavor. Spinner frames come from a manual clock, which makes the grabbed images
 * repeatable.
 */
#include "Views/Controls/VoskToolbarIconButton.h"

#include "Views/Style/NoltTint.h"
#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/ScopedFlavor.h"

#include <QAccessible>
#include <QTest>
#include <QTextDocument>
#include <QVariantAnimation>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::toolbar_icon_button_tests {
namespace {

using Fields = VoskToolbarIconButton::Fields;
using Look = VoskToolbarIconButton::Look;
using testing::ManualAnimationClock;
using testing::PinnedFont;
using testing::ScopedFlavor;

// These colours are both put into the palette and looked for in grabbed images, so a change here
// moves the input and the expectation together.
const QColor lightWindow(250, 250, 250);
const QColor lightText(20, 20, 20);
const QColor secondary(140, 140, 140);

// Sets the button roles as well as the window roles, since a widget style may paint a tool button
// from either pair. The placeholder colour is the one the loading spinner is expected to use.
QPalette paletteOf(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : lightWindow);
    palette.setColor(QPalette::Button, dark ? QColor(30, 30, 30) : lightWindow);
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : lightText);
    palette.setColor(QPalette::ButtonText, dark ? QColor(235, 235, 235) : lightText);
    palette.setColor(QPalette::PlaceholderText, secondary);
    return palette;
}

// A shown button with a light palette that counts its taps.
struct Fixture {
    // The action captures this fixture by address, so the fixture must stay where it was built;
    // holding a widget by value already rules out copying it. With a parent the button is neither
    // shown nor waited for: the test shows the container once the button is in it.
    explicit Fixture(const Fields& fields, QWidget* parent = nullptr)
        : button(fields.title, fields.systemImage, fields.isLoading, fields.isDisabled, fields.usesMonochromeSymbol, fields.isProminent,
                 [this] { ++taps; }, parent)
    {
        button.setPalette(paletteOf(false));
        // Fills the background from the palette, so that a pixel beside the symbol or outside the
        // capsule has a known colour.
        button.setAutoFillBackground(true);
        button.resize(button.sizeHint());
        if (!parent) {
            button.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&button));
        }
    }

    // Declared before the button, so the counter exists by the time the button receives the action
    // that increments it.
    int taps = 0;
    VoskToolbarIconButton button;
};

Fields fieldsOf(bool isLoading, bool isDisabled, bool usesMonochromeSymbol, bool isProminent)
{
    return {QStringLiteral("Enter full screen"), QStringLiteral("arrow.down.left.and.arrow.up.right"), isLoading, isDisabled,
            usesMonochromeSymbol, isProminent};
}

// Adds up the differences of the three channels and ignores alpha. Against the light text colour
// (20, 20, 20), a pixel of (33, 33, 33) differs by 39 and is near, while (34, 34, 34) differs by
// 42 and is not. The slack lets slightly blended edge pixels of a thin symbol count.
bool isNear(const QColor& pixel, const QColor& colour)
{
    return std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) + std::abs(pixel.blue() - colour.blue()) < 40;
}

// Whether any pixel of the square around the centre is within a small
// distance of the colour.
bool drawsColourNearCentre(const QImage& image, const QColor& colour, int half = 9)
{
    // Works in image pixels. In a 44-pixel image the centre is 22, so the default half of 9
    // searches columns and rows 13 to 31. The image must be large enough to hold that square.
    const QPoint centre(image.width() / 2, image.height() / 2);
    for (int y = centre.y() - half; y <= centre.y() + half; ++y) {
        for (int x = centre.x() - half; x <= centre.x() + half; ++x) {
            if (isNear(image.pixelColor(x, y), colour))
                return true;
        }
    }
    return false;
}

TEST(VoskToolbarIconButton, TheFirstOfLoadingMonochromeAndProminentDecidesTheLookAndLoadingAlwaysRefusesTaps)
{
    struct Case {
        Fields fields;
        Look look;
        bool refusesTaps;
    };
    // The rows pair flags on purpose: loading wins over everything, monochrome wins over
    // prominent, and being disabled never changes the look. Taps are refused when either loading
    // or disabled is set, whatever the look.
    const Case cases[] = {
        {fieldsOf(false, false, false, false), Look::plain, false},
        {fieldsOf(false, true, false, false), Look::plain, true},
        {fieldsOf(true, false, false, false), Look::loading, true},
        {fieldsOf(true, false, true, true), Look::loading, true},
        {fieldsOf(true, true, true, true), Look::loading, true},
        {fieldsOf(false, false, true, true), Look::monochromeSymbol, false},
        {fieldsOf(false, true, true, false), Look::monochromeSymbol, true},
        {fieldsOf(false, false, false, true), Look::prominent, false},
        {fieldsOf(false, true, false, true), Look::prominent, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VoskToolbarIconButton::lookOf(c.fields), c.look);
        EXPECT_EQ(VoskToolbarIconButton::refusesTaps(c.fields), c.refusesTaps);
    }
}

TEST(VoskToolbarIconButton, RunsItsActionOncePerTapOnlyWhileEnabled)
{
    PinnedFont font;
    Fixture plain(fieldsOf(false, false, false, false));
    QTest::mouseClick(&plain.button, Qt::LeftButton);
    EXPECT_EQ(plain.taps, 1);

    // The same button is kept throughout, so the count carries over and a refused click shows as
    // an unchanged number.
    plain.button.setFields(fieldsOf(false, true, false, false));
    QTest::mouseClick(&plain.button, Qt::LeftButton);
    EXPECT_EQ(plain.taps, 1) << "disabled";
    plain.button.setFields(fieldsOf(true, false, false, false));
    EXPECT_FALSE(plain.button.isEnabled());
    QTest::mouseClick(&plain.button, Qt::LeftButton);
    EXPECT_EQ(plain.taps, 1) << "loading refuses taps although not disabled";
    plain.button.setFields(fieldsOf(false, false, false, false));
    QTest::mouseClick(&plain.button, Qt::LeftButton);
    EXPECT_EQ(plain.taps, 2) << "enabled again on the next redraw";
}

TEST(VoskToolbarIconButton, StaysDisabledInsideADisabledContainer)
{
    PinnedFont font;
    QWidget container;
    // Added before the container is shown, because a child added to a visible parent stays hidden
    // until shown itself. It is also declared after the container and so destroyed first;
    // otherwise the container would try to delete a child that lives on the stack.
    Fixture inside(fieldsOf(false, false, false, true), &container);
    container.resize(100, 60);
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));

    container.setEnabled(false);
    EXPECT_FALSE(inside.button.isEnabled());
    QTest::mouseClick(&inside.button, Qt::LeftButton);
    EXPECT_EQ(inside.taps, 0);
    // New fields make the button work out its enabled state again, and these ask for an enabled
    // one. The container still overrides them, and the click after it is enabled again shows that
    // the button was not left disabled on its own account.
    inside.button.setFields(fieldsOf(false, false, false, false));
    EXPECT_FALSE(inside.button.isEnabled()) << "its own fields cannot enable it";

    container.setEnabled(true);
    QTest::mouseClick(&inside.button, Qt::LeftButton);
    EXPECT_EQ(inside.taps, 1);
}

TEST(VoskToolbarIconButton, TakesTapsAnywhereInASquareOf44PointsAroundASmallerSymbol)
{
    PinnedFont font;
    for (const Fields& fields : {fieldsOf(false, false, true, false), fieldsOf(false, false, false, false), fieldsOf(false, false, false, true)}) {
        // A new fixture for each look, so the tap count starts at zero and must end at one per
        // corner.
        Fixture small(fields);
        const QSize size = small.button.size();
        EXPECT_GE(size.width(), 44);
        EXPECT_GE(size.height(), 44);
        EXPECT_LT(small.button.iconSize().width(), 44);
        // Widget coordinates start at zero, so the last point inside is the size minus one; a
        // click at the full width would miss the button.
        for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                    QPoint(size.width() - 1, size.height() - 1)})
            QTest::mouseClick(&small.button, Qt::LeftButton, {}, corner);
        EXPECT_EQ(small.taps, 4) << "every corner of the square takes the tap";
    }
    // Only the monochrome look is held to exactly 44 by 44; the others need to be at least that
    // large.
    Fixture monochrome(fieldsOf(false, false, true, false));
    EXPECT_EQ(monochrome.button.sizeHint(), QSize(44, 44));
}

TEST(VoskToolbarIconButton, DrawsEachLookInItsOwnColours)
{
    PinnedFont font;
    ScopedFlavor strawberry(NoltFlavor::strawberry);

    // Prominent is set too, so the missing capsule shows that monochrome takes precedence in the
    // drawing and not just in lookOf.
    Fixture monochrome(fieldsOf(false, false, true, true));
    const QImage monochromeDrawn = monochrome.button.grab().toImage();
    EXPECT_TRUE(drawsColourNearCentre(monochromeDrawn, lightText)) << "the symbol in the primary colour";
    const QColor accent = NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::strawberry).value();
    // Beside the symbol the background shows, as the style draws it for a
    // button under the pointer or not.
    EXPECT_FALSE(isNear(monochromeDrawn.pixelColor(8, monochromeDrawn.height() / 2), accent)) << "no prominent capsule";

    Fixture prominent(fieldsOf(false, false, false, true));
    const QImage prominentDrawn = prominent.button.grab().toImage();
    // Column 8 at half height lies inside the capsule but left of the symbol, whereas (1, 1) falls
    // in the corner that the rounded end leaves free.
    EXPECT_EQ(prominentDrawn.pixelColor(8, prominentDrawn.height() / 2).rgb(), accent.rgb()) << "the capsule in the flavour's accent";
    EXPECT_EQ(prominentDrawn.pixelColor(1, 1), lightWindow) << "outside the capsule";
    EXPECT_TRUE(drawsColourNearCentre(prominentDrawn, Qt::white)) << "the symbol in the label colour";

    Fixture plain(fieldsOf(false, false, false, false));
    const QImage plainDrawn = plain.button.grab().toImage();
    EXPECT_FALSE(isNear(plainDrawn.pixelColor(8, plainDrawn.height() / 2), accent)) << "no capsule of its own";
    EXPECT_FALSE(drawsColourNearCentre(plainDrawn, accent));
    // Compared with the application's palette, not the one set on the button: a plain symbol does
    // not take its colour from the button's own text role.
    EXPECT_TRUE(drawsColourNearCentre(plainDrawn, QGuiApplication::palette().color(QPalette::WindowText)))
        << "the symbol in the text colour of the app";
}

TEST(VoskToolbarIconButton, LoadingTurnsASpinnerInPlaceOfTheSymbolWhileShown)
{
    PinnedFont font;
    ManualAnimationClock clock;
    // Monochrome and prominent are both set, so neither the symbol nor the capsule may show
    // through while loading.
    Fixture loading(fieldsOf(true, false, true, true));
    clock.advance(std::chrono::milliseconds(0));
    const QImage first = loading.button.grab().toImage();
    EXPECT_TRUE(drawsColourNearCentre(first, secondary)) << "the spinner in the secondary colour";
    EXPECT_FALSE(drawsColourNearCentre(first, lightText)) << "neither the monochrome symbol";
    EXPECT_FALSE(isNear(first.pixelColor(8, first.height() / 2), NoltTint::shared().tintColor(paletteOf(false))))
        << "nor the prominent capsule";

    clock.advance(std::chrono::milliseconds(250));
    const QImage quarterTurn = loading.button.grab().toImage();
    EXPECT_NE(first, quarterTurn) << "the spinner turns";
    // With the 250 ms before, this makes 1000 ms, one whole turn, so the image must equal the
    // first one exactly. A different speed or a rounding drift in the angle would fail here.
    clock.advance(std::chrono::milliseconds(750));
    EXPECT_EQ(loading.button.grab().toImage(), first) << "a full turn a second";

    // The same pointer is read after hiding, showing and changing the fields, so the button has to
    // stop and restart this one animation and not delete it and make another.
    auto* turning = loading.button.findChild<QVariantAnimation*>();
    ASSERT_NE(turning, nullptr);
    EXPECT_EQ(turning->state(), QAbstractAnimation::Running);
    loading.button.hide();
    EXPECT_EQ(turning->state(), QAbstractAnimation::Stopped) << "a hidden spinner takes no frames";
    loading.button.show();
    EXPECT_EQ(turning->state(), QAbstractAnimation::Running);
    loading.button.setFields(fieldsOf(false, false, false, false));
    EXPECT_EQ(turning->state(), QAbstractAnimation::Stopped) << "nor one that was put away";
}

TEST(VoskToolbarIconButton, AProminentLabelIsReadableOnTheFlavourAndFollowsAChangeOfFlavourOrScheme)
{
    PinnedFont font;
    struct Case {
        NoltFlavor flavor;
        bool dark;
        QColor label;
    };
    const Case cases[] = {
        {NoltFlavor::banana, false, Qt::black},     {NoltFlavor::banana, true, Qt::black},
        {NoltFlavor::strawberry, false, Qt::white}, {NoltFlavor::matcha, true, Qt::black},
        {NoltFlavor::classic, false, Qt::white},    {NoltFlavor::thaiTea, false, Qt::white},
    };
    // The loop below sets the shared flavour directly; this guard keeps that within the test.
    ScopedFlavor restore(NoltFlavor::classic);
    Fixture prominent(fieldsOf(false, false, false, true));
    for (const Case& c : cases) {
        // One open button goes through all the cases, so each row also checks that nothing remains
        // of the flavour and scheme before it.
        NoltTint::shared().setFlavor(c.flavor);
        prominent.button.setPalette(paletteOf(c.dark));
        EXPECT_EQ(prominent.button.prominentLabel(), c.label) << NoltFlavors::rawValue(c.flavor).toStdString() << (c.dark ? " dark" : "");
    }

    NoltTint::shared().setFlavor(NoltFlavor::matcha);
    prominent.button.setPalette(paletteOf(false));
    const QImage matcha = prominent.button.grab().toImage();
    // The palette is left alone between the two grabs, so the flavour by itself has to change the
    // fill.
    NoltTint::shared().setFlavor(NoltFlavor::boba);
    const QImage boba = prominent.button.grab().toImage();
    const int middle = matcha.height() / 2;
    EXPECT_EQ(matcha.pixelColor(8, middle).rgb(), NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::matcha)->rgb());
    EXPECT_EQ(boba.pixelColor(8, middle).rgb(), NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::boba)->rgb())
        << "the open button takes the new flavour";

    const QColor enabledLabel = prominent.button.prominentLabel();
    const QColor enabledFill = prominent.button.prominentFill();
    // The opposite of ProminentButton, which keeps its tint and subdues the label when disabled.
    // Here the label stays and the fill loses opacity.
    prominent.button.setFields(fieldsOf(false, true, false, true));
    EXPECT_EQ(prominent.button.prominentLabel(), enabledLabel) << "disabled, the label keeps its colour";
    EXPECT_LT(prominent.button.prominentFill().alphaF(), enabledFill.alphaF()) << "and the fill is dimmed";
}

TEST(VoskToolbarIconButton, AMonochromeButtonDrawsNoTitleButNamesItselfByItAsPlainText)
{
    PinnedFont font;
    // Holds both things Qt may interpret in a text: tags, which can turn a tooltip into rich text,
    // and an ampersand, which can mark a shortcut key.
    const QString title = QStringLiteral("<b>Build</b> & run");
    Fixture monochrome({title, QStringLiteral("play.fill"), false, false, true, false});
    monochrome.button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(monochrome.button.sizeHint(), QSize(44, 44)) << "the symbol alone";
    Fixture plain({title, QStringLiteral("play.fill"), false, false, false, false});
    plain.button.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    EXPECT_GT(plain.button.sizeHint().width(), 44) << "the container shows a plain button's title";

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&monochrome.button);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), title);

    const QString toolTip = monochrome.button.toolTip();
    QTextDocument shown;
    // Reads the tooltip as QToolTip would, which guesses from the text whether it is rich. The raw
    // title would be taken as rich and come out as "Build & run" without its tags, so the button
    // has to hand over a form that displays them.
    if (Qt::mightBeRichText(toolTip))
        shown.setHtml(toolTip);
    else
        shown.setPlainText(toolTip);
    EXPECT_EQ(shown.toPlainText(), title) << "the tooltip shows the title's own characters";
}

} // namespace
} // namespace vosk::toolbar_icon_button_tests
