/*
 * Covers the allowance display on the home screen, from the wording up to the bottle it stands
 * beside. HomeAllowanceLine computes texts and the tap area, HomeAllowanceRow shows the texts, and
 * HomeAllowanceButton turns a tap into HomeAllowanceNote::show(). The note is the shared link: it
 * holds the row's frame for the button and the shown state for the row. HomeGreetingBottle joins
 * these with the balance published in FreeSips::shared(), which is process-wide, so tests that
 * publish must clear it again.
 */
#include "Core/Accounts/FreeSips.h"
#include "Screens/HomeGreeting/HomeAllowanceButton.h"
#include "Screens/HomeGreeting/HomeAllowanceLine.h"
#include "Screens/HomeGreeting/HomeAllowanceNote.h"
#include "Screens/HomeGreeting/HomeAllowanceRow.h"
#include "Screens/HomeGreeting/HomeGreetingBottle.h"
#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Views/Style/NoltTint.h"
#include "Screens/NoltBottle/VoskBottleNoltView.h"

#include "RunTask.h"
#include "Support/ManualSleeps.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;

// Half a minute past the minute on purpose, so that rounding in the countdown and the wait for the
// next minute can be told apart.
const QDateTime now(QDate(2026, 3, 1), QTime(15, 20, 30));
// Fixed, so that "9 PM" does not depend on the machine's locale.
const QLocale english(QLocale::English, QLocale::UnitedStates);

// The limit is 100, so the number of sips is also the percentage. The default refill is 65 minutes
// after now, at 16:25:30.
SipsBalance balance(qint64 sips, std::optional<QDateTime> refill = now.addSecs(65 * 60))
{
    return SipsBalance{sips, 100, refill};
}

// The application font at the desktop's standard size, so the greeting's
// line is 41 high, for one test.
class ScopedStandardFont {
public:
    ScopedStandardFont()
    {
        QFont standard = m_saved;
        standard.setPointSizeF(10);
        QApplication::setFont(standard);
    }
    ~ScopedStandardFont() { QApplication::setFont(m_saved); }

private:
    // Initialized before the constructor's body runs, so it holds the font from before the change.
    QFont m_saved = QApplication::font();
};

// The shared allowance store holds this reading for one test.
class ScopedBalance {
public:
    explicit ScopedBalance(std::optional<SipsBalance> reading) { FreeSips::shared().publish(std::move(reading)); }
    // Clears the store instead of restoring an earlier reading, so two of these must not be
    // nested.
    ~ScopedBalance() { FreeSips::shared().publish(std::nullopt); }
};

} // namespace

TEST(HomeAllowanceLine, ExplainsOnATapAndCountsDownWhenLittleIsLeft)
{
    using HomeAllowanceLine::explanation;
    // The countdown starts below 10 %: 10 of 100 is still enough, 9 is not.
    EXPECT_EQ(explanation(balance(10), false, now, english), std::nullopt) << "10 % shows the percentage alone";
    // The countdown runs from the start of the minute: 15:20 to 16:25:30.
    EXPECT_EQ(explanation(balance(9), false, now, english), QStringLiteral("(Resets in 1h 5m)"));
    EXPECT_EQ(explanation(balance(0), false, now, english), QStringLiteral("(Resets in 1h 5m)"));
    // The result still holds a string, unlike the nullopt for a balance that is not low.
    EXPECT_EQ(explanation(balance(9, std::nullopt), false, now, english), QString()) << "no refill: the countdown shows nothing";

    const QDateTime nine(QDate(2026, 3, 1), QTime(21, 0));
    EXPECT_EQ(explanation(balance(50, nine), true, now, english), QStringLiteral("(daily allowance, refills 9 PM)"));
    // After a tap the explanation takes precedence over the countdown, even at 9 %.
    EXPECT_EQ(explanation(balance(9, nine), true, now, english), QStringLiteral("(daily allowance, refills 9 PM)"));
    EXPECT_EQ(explanation(balance(50, std::nullopt), true, now, english), QStringLiteral("(daily allowance)"));
    EXPECT_EQ(HomeAllowanceLine::percentText(42), QStringLiteral("42%"));
    // From 15:20:30 to 15:21:00.
    EXPECT_EQ(HomeAllowanceLine::untilNextMinute(now), 30s);
}

TEST(HomeAllowanceLine, TapAreaIsGenerousAroundTheLine)
{
    const QRectF area = HomeAllowanceLine::tapArea(QRectF(100, 400, 60, 16));
    EXPECT_EQ(area.size(), QSizeF(76, 44));
    // The line's own centre is at x = 130. The area's is 8 further right because the extra width
    // is added on the right and the left edge stays at 100.
    EXPECT_EQ(area.center(), QPointF(138, 408));
    EXPECT_EQ(HomeAllowanceLine::tapArea(QRectF(0, 0, 60, 30)).height(), 50);
}

TEST(HomeAllowanceNote, ATapShowsTheExplanationForThreeSecondsFromTheLatestTap)
{
    // Declared before the note, which may still be waiting on a sleep when it is destroyed.
    ManualSleeps sleeps;
    HomeAllowanceNote note(sleeps.function());
    QSignalSpy shown(&note, &HomeAllowanceNote::shownChanged);
    note.show();
    EXPECT_TRUE(note.isShown());
    ASSERT_EQ(sleeps.sleeps().size(), 1u);
    EXPECT_EQ(sleeps.sleeps()[0].duration, 3000ms);

    // A second tap, two seconds later, starts the three seconds again.
    note.show();
    EXPECT_TRUE(sleeps.isCancelled(0));
    ASSERT_EQ(sleeps.sleeps().size(), 2u);
    // The condition never holds, so this waits the full 20 ms and gives the cancelled sleep time
    // to do harm.
    testsupport::waitUntil([] { return false; }, 20ms);
    EXPECT_TRUE(note.isShown()) << "the first wait's end hides nothing";

    sleeps.runOut(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !note.isShown(); }));
    // The second show() changed only the wait, not the state, so it sent no signal.
    EXPECT_EQ(shown.count(), 2) << "shown once, hidden once";

    QSignalSpy frames(&note, &HomeAllowanceNote::frameChanged);
    note.setFrame(QRectF(1, 2, 3, 4));
    note.setFrame(QRectF(1, 2, 3, 4));
    // Setting an equal frame is silent, which spares listeners needless layout work.
    EXPECT_EQ(frames.count(), 1);
}

TEST(HomeAllowanceRow, ShowsTheExplanationWhileTheNoteIsShownAndTheCountdownWhenLow)
{
    ManualSleeps sleeps;
    HomeAllowanceNote note(sleeps.function());
    QWidget window;
    // The window owns the row and is declared after the note, so the row is gone before the note
    // it refers to.
    auto* row = new HomeAllowanceRow(note, [] { return now; }, &window);
    window.show();
    row->setBalance(balance(50, std::nullopt));
    EXPECT_EQ(row->percentText(), QStringLiteral("50%"));
    EXPECT_EQ(row->explanation(), std::nullopt);
    const int narrow = row->sizeHint().width();

    note.show();
    EXPECT_EQ(row->explanation(), QStringLiteral("(daily allowance)"));
    EXPECT_GT(row->sizeHint().width(), narrow) << "the row keeps its natural size";
    // Ends the three seconds of the show() above; hiding follows on a later turn, hence the wait.
    sleeps.runOut(0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row->explanation(); }));

    // Low now, so the countdown appears without a tap.
    row->setBalance(balance(9));
    EXPECT_EQ(row->explanation(), QStringLiteral("(Resets in 1h 5m)"));
    row->setBalance(std::nullopt);
    EXPECT_FALSE(row->isVisible());
}

TEST(HomeAllowanceButton, TakesTapsOnlyAroundTheLineAndLetsOtherClicksThrough)
{
    QWidget window;
    window.resize(600, 600);
    auto* beneath = new QPushButton(QStringLiteral("Beneath"), &window);
    beneath->setGeometry(0, 0, 600, 600);
    ManualSleeps sleeps;
    HomeAllowanceNote note(sleeps.function());
    // Created after the push button and therefore stacked above it; only its limited tap area lets
    // clicks reach what lies beneath.
    auto* button = new HomeAllowanceButton(note, &window);
    window.show();
    EXPECT_FALSE(button->isVisible()) << "no line on screen, no tap target";

    note.setFrame(QRectF(100, 400, 60, 16));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->geometry(), window.rect());
    // Centred on the line at y = 408: 22 up gives 386, and 44 is the least height.
    EXPECT_EQ(button->tapArea(), QRect(100, 386, 76, 44));

    QSignalSpy clicked(beneath, &QPushButton::clicked);
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(300, 100));
    EXPECT_EQ(window.childAt(300, 100), beneath);
    EXPECT_EQ(window.childAt(138, 408), button);
    // The button fills the window, so its own coordinates are the window's.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(138, 408));
    EXPECT_TRUE(note.isShown());

    // An empty frame means that no line is on screen.
    note.setFrame(QRectF());
    EXPECT_FALSE(button->isVisible());
}

TEST(HomeGreetingBottle, StandsWhereTheLayoutSaysFilledToTheAllowanceWithItsLineAtItsFoot)
{
    // The positions below depend on the line's height of 41.
    const ScopedStandardFont font;
    // Published before the layer is built, so the layer starts at 42 %.
    const ScopedBalance reading(balance(42));
    HomeGreetingCover cover;
    ManualSleeps sleeps;
    HomeAllowanceNote note(sleeps.function());
    NoltTint tint(NoltFlavor::strawberry);
    QWidget window;
    window.resize(500, 300);
    auto* layer = new HomeGreetingBottle(cover, note, FreeSips::shared(), tint, [] { return now; }, &window);
    layer->setGeometry(0, 0, 500, 300);
    layer->setRiseTo(10);
    window.show();

    VoskBottleNoltView* bottle = layer->bottle();
    EXPECT_DOUBLE_EQ(bottle->level(), 0.42);
    EXPECT_EQ(bottle->flavor(), NoltFlavor::strawberry);
    // The exact box runs from 30.5 to 126.5 and widens to whole pixels, 30 to 127, which makes 97.
    EXPECT_EQ(bottle->geometry(), QRect(30, 30, 50, 97)) << "30.5 down, 96 high, about 50 wide";
    HomeAllowanceRow* row = layer->allowanceRow();
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(row->percentText(), QStringLiteral("42%"));
    EXPECT_EQ(row->geometry().left(), 90) << "10 to the right of the drawn bottle";
    EXPECT_EQ(row->geometry().bottom(), bottle->geometry().bottom());
    EXPECT_EQ(note.frame(), QRectF(row->geometry())) << "the line hands its frame in the window to the note";

    cover.setProgress(1);
    EXPECT_EQ(bottle->geometry().top(), 10);
    // From 10 to 77.2, widened to 78.
    EXPECT_EQ(bottle->geometry().height(), 68) << "70 % of 96 is 67.2";
    EXPECT_EQ(row->geometry().bottom(), bottle->geometry().bottom()) << "the line moves with the foot";

    tint.setFlavor(NoltFlavor::matcha);
    EXPECT_EQ(bottle->flavor(), NoltFlavor::matcha);

    FreeSips::shared().publish(SipsBalance{0, 100, std::nullopt});
    // An empty allowance keeps a little drink in the bottle, while the text states the true 0 %.
    EXPECT_DOUBLE_EQ(bottle->level(), 0.06);
    EXPECT_EQ(row->percentText(), QStringLiteral("0%"));
    FreeSips::shared().publish(std::nullopt);
    // An unknown balance shows a half-full bottle, not an empty one.
    EXPECT_DOUBLE_EQ(bottle->level(), 0.5);
    EXPECT_FALSE(row->isVisible()) << "no balance, no line";
    EXPECT_EQ(note.frame(), QRectF()) << "and the tap target stops catching taps";
}

TEST(HomeGreetingBottle, DrawsTheDrinkUpToItsLevelInsideTheGlass)
{
    NoltTint tint(NoltFlavor::strawberry);
    VoskBottleNoltView bottle;
    bottle.setFlavor(NoltFlavor::thaiTea);
    bottle.setLevel(0.5);
    bottle.resize(52, 100);
    QImage image(bottle.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Leaves out DrawWindowBackground, so pixels outside the bottle keep the white fill.
    bottle.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QColor drink = NoltFlavors::look(NoltFlavor::thaiTea, ColorScheme::light).tone;
    const QColor below = image.pixelColor(26, 60);
    // The body is shaded to its depth and glossed, so it lies near its tone, not on it.
    EXPECT_NEAR(below.red(), drink.red(), 48);
    EXPECT_NEAR(below.green(), drink.green(), 48);
    EXPECT_NEAR(below.blue(), drink.blue(), 48);
    // With the level at 0.5, the surface lies between the sampled heights 30 and 60.
    EXPECT_GT(image.pixelColor(26, 30).blue(), 200) << "above the surface the glass is empty";
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white)) << "outside the outline nothing is drawn";
    Q_UNUSED(tint);
}

} // namespace vosk::testing
