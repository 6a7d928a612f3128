/*
 * Draws the publish sheet's buttons off a light or dark palette and under a chosen flavour, then
 * checks label colours, sampled pixels, sizes and clicks. The flavour is shared state read through
 * NoltTint, so tests set it with a ScopedFlavor before they build a control. Colours are checked
 * twice where it matters: once as the control reports them and once as pixels of the grabbed
 * image. The last test checks that the symbols listed there have icons.
 */
#include "Screens/Publishing/CapsuleSurface.h"
#include "Screens/Publishing/LinkActionButton.h"
#include "Screens/Publishing/SheetActionButton.h"
#include "Screens/Publishing/SheetCloseButton.h"
#include "Views/Style/NoltTint.h"
#include "Views/Symbols/StandardColor.h"
#include "Views/Symbols/SystemSymbols.h"
#include "Support/ScopedFlavor.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vosk {
namespace {

using testing::ScopedFlavor;

// The palette is the only thing that tells the controls light from dark in these tests; no scheme
// is set elsewhere.
QPalette paletteOf(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(250, 250, 250));
    palette.setColor(QPalette::WindowText, dark ? QColor(235, 235, 235) : QColor(20, 20, 20));
    palette.setColor(QPalette::PlaceholderText, QColor(140, 140, 140));
    return palette;
}

// Each channel is compared by itself, so at 24 a colour may be off by 24 in red, green and blue at
// once and still match.
bool isNear(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Pixels of the drawn widget near a colour: the title's strokes, say.
int countNear(const QImage& image, const QColor& color)
{
    // The wider tolerance of 40 also lets in blended pixels at the edges of strokes, so callers
    // test for more than a few matches, not an exact count.
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isNear(image.pixelColor(x, y), color, 40) ? 1 : 0;
    return count;
}

// Leaves the widget shown at the given size, so a caller can change it and grab() again without
// another call.
QImage drawn(QWidget& widget, QSize size)
{
    widget.resize(size);
    widget.show();
    // ASSERT_TRUE works only in functions that return void, so a window that never appears is
    // recorded as a failure and the grab still runs.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(SheetActionButton, EachKindHasItsLabelColourAndCapsule)
{
    ScopedFlavor matcha(NoltFlavor::matcha);
    const QColor matchaAccent = NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::matcha).value();
    struct Row {
        SheetActionButton::Kind kind;
        QColor label;
        bool filledWithAccent;
    };
    const Row rows[] = {
        {SheetActionButton::Kind::prominent, NoltFlavors::accentForeground(ColorScheme::light, NoltFlavor::matcha), true},
        {SheetActionButton::Kind::plain, paletteOf(false).color(QPalette::WindowText), false},
        {SheetActionButton::Kind::destructive, standardColor(StandardColor::red, paletteOf(false)), false},
    };
    for (const Row& row : rows) {
        const std::string label = "kind " + std::to_string(int(row.kind));
        SheetActionButton button(QStringLiteral("Publish"), row.kind, {});
        button.setPalette(paletteOf(false));
        EXPECT_EQ(button.labelColor(), row.label) << label;
        const QImage image = drawn(button, QSize(320, button.sizeHint().height()));
        // Half-way across and four pixels down lies above the title, so this reads the capsule and
        // not a letter.
        const QColor capsule = image.pixelColor(image.width() / 2, 4);
        // Comparing two truth values covers both directions: the prominent kind must show the
        // accent, and the other two must not.
        EXPECT_EQ(isNear(capsule, matchaAccent, 4), row.filledWithAccent) << label << ": " << capsule.name().toStdString();
        EXPECT_GT(countNear(image, row.label), 10) << label << ": the title is drawn in its colour";
    }
}

TEST(SheetActionButton, ClassicProminentIsBlackOnLightAndWhiteOnDarkAndFollowsTheFlavour)
{
    ScopedFlavor classic(NoltFlavor::classic);
    SheetActionButton button(QStringLiteral("Publish Changes"), SheetActionButton::Kind::prominent, {});
    button.setPalette(paletteOf(false));
    EXPECT_EQ(drawn(button, QSize(300, 44)).pixelColor(150, 4), QColor(Qt::black));
    button.setPalette(paletteOf(true));
    // The button is still 300 by 44 from the first drawing, so x = 150 stays its middle. The new
    // palette must show in this next paint.
    EXPECT_EQ(button.grab().toImage().pixelColor(150, 4), QColor(Qt::white));
    NoltTint::shared().setFlavor(NoltFlavor::strawberry);
    // The dark palette is still set, hence the dark accent. rgb() compares 8-bit channels, while
    // == on QColor also looks at the colour's spec and finer precision.
    EXPECT_EQ(button.grab().toImage().pixelColor(150, 4).rgb(),
              NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::strawberry)->rgb())
        << "an open button takes a new flavour";
}

TEST(SheetActionButton, AClickRunsTheActionOnceAndTheButtonTakesTheFullWidth)
{
    int runs = 0;
    QWidget bar;
    auto* layout = new QVBoxLayout(&bar);
    auto* button = new SheetActionButton(QStringLiteral("Unpublish"), SheetActionButton::Kind::destructive, [&runs] { ++runs; });
    // Adding the button to the layout makes bar its parent, so bar deletes it. The counter is
    // declared before bar and outlives the action that refers to it.
    layout->addWidget(button);
    bar.resize(400, 100);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // The margins are read from the layout, since their size depends on the style. Widths are
    // settled only once the window is shown.
    EXPECT_EQ(button->width(), bar.width() - layout->contentsMargins().left() - layout->contentsMargins().right());
    EXPECT_GE(button->height(), button->fontMetrics().height() + 2 * SheetActionButton::verticalPadding);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

TEST(CapsuleSurface, TheProminentFillIsTheAccentOrBlackAndWhiteForClassic)
{
    struct Row {
        NoltFlavor flavor;
        bool dark;
        QColor fill;
    };
    const Row rows[] = {
        {NoltFlavor::classic, true, Qt::white},
        {NoltFlavor::classic, false, Qt::black},
        {NoltFlavor::matcha, false, *NoltFlavors::accentColor(ColorScheme::light, NoltFlavor::matcha)},
        {NoltFlavor::banana, true, *NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::banana)},
    };
    for (const Row& row : rows) {
        const std::string label = NoltFlavors::rawValue(row.flavor).toStdString() + (row.dark ? " dark" : " light");
        // This call gets the flavour as an argument, so it needs no shared flavour; the button
        // drawn below does.
        EXPECT_EQ(CapsuleSurface::prominentFill(row.flavor, paletteOf(row.dark)), row.fill) << label;
        // Lives for one pass of the loop, so each row sets its own flavour afresh.
        ScopedFlavor flavor(row.flavor);
        // The final true asks for the filled capsule; the Copy button in the next test passes
        // false and gets glass.
        LinkActionButton open(QStringLiteral("Open"), QStringLiteral("safari"), true);
        open.setPalette(paletteOf(row.dark));
        const QImage image = drawn(open, QSize(120, LinkActionButton::buttonHeight));
        EXPECT_EQ(image.pixelColor(60, 3).rgb(), row.fill.rgb()) << label << ": the capsule as drawn";
        EXPECT_EQ(open.labelColor(), NoltFlavors::accentForeground(row.dark ? ColorScheme::dark : ColorScheme::light, row.flavor))
            << label;
        EXPECT_GT(countNear(image, open.labelColor()), 10) << label << ": the label is drawn on the fill";
    }
}

TEST(LinkActionButton, OnGlassTheLabelIsTheTextColourAndItCanBeRelabelled)
{
    ScopedFlavor matcha(NoltFlavor::matcha);
    LinkActionButton copy(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), false);
    copy.setPalette(paletteOf(true));
    EXPECT_EQ(copy.labelColor(), paletteOf(true).color(QPalette::WindowText));
    const QImage image = drawn(copy, QSize(120, LinkActionButton::buttonHeight));
    // The glass colour itself is not pinned. It only has to differ from the accent by more than 30
    // in at least one channel.
    EXPECT_FALSE(isNear(image.pixelColor(60, 3), *NoltFlavors::accentColor(ColorScheme::dark, NoltFlavor::matcha), 30))
        << "glass, not the accent";
    EXPECT_EQ(copy.sizeHint().height(), 44);
    // Text and symbol are replaced together, so the label can't change and leave the old icon
    // behind.
    copy.setLabel(QStringLiteral("Copied"), QStringLiteral("checkmark"));
    EXPECT_EQ(copy.text(), QStringLiteral("Copied"));
    EXPECT_EQ(copy.symbol(), QStringLiteral("checkmark"));
}

TEST(SheetCloseButton, ClosesTheDialogThatHoldsIt)
{
    QDialog sheet;
    auto* layout = new QVBoxLayout(&sheet);
    // The button sits in a plain widget inside the dialog, so its direct parent is not the thing
    // it has to close.
    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    auto* close = new SheetCloseButton;
    innerLayout->addWidget(close);
    layout->addWidget(inner);
    sheet.resize(300, 120);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    EXPECT_GE(close->height(), SheetCloseButton::minimumHeight);
    EXPECT_EQ(close->width(), inner->width() - innerLayout->contentsMargins().left() - innerLayout->contentsMargins().right());
    EXPECT_EQ(close->titleColor(), NoltTint::shared().tintColor(close->palette()));
    // The spy records only signals sent after it is made, so it must come before the click.
    QSignalSpy finished(&sheet, &QDialog::finished);
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_EQ(finished.count(), 1);
    // The signal's one argument is the dialog's result: closing this way must count as rejecting,
    // not accepting.
    EXPECT_EQ(finished.first().first().toInt(), int(QDialog::Rejected));
    EXPECT_FALSE(sheet.isVisible());
}

TEST(PublishSheetSymbols, EverySymbolThePublishSheetNamesHasAnIcon)
{
    // The list is written by hand, so a symbol added to the sheet is covered only once its name is
    // added here too.
    for (const char* symbol : {"globe", "link", "person.2", "doc.on.doc", "checkmark", "square.and.arrow.up", "safari",
                               "checkmark.circle.fill", "circle", "exclamationmark.triangle.fill", "wrench.and.screwdriver"})
        EXPECT_FALSE(SystemSymbols::isPlaceholder(QString::fromLatin1(symbol))) << symbol;
}

} // namespace
} // namespace vosk
