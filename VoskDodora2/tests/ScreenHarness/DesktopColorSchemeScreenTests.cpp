#include "ScreenHarness/FakeSettingsPortal.h"
#include "ScreenHarness/ScreenTest.h"

#include "Screens/Sidebar/ProjectRowsNavigationView.h"

#include <memory>

namespace vosk::screens {
namespace {

// The app on a desktop whose settings portal prefers the dark scheme, with
// the project "Slate".
class DesktopColorSchemeScreenTest : public ScreenTest<DesktopColorSchemeScreenTest> {
public:
    static ScreenSession::Options launchOptions()
    {
        return {.prepare = [](ScreenSession& session) {
            session.makeProjectFolder(QStringLiteral("Slate"));
            portal() = std::make_unique<FakeSettingsPortal>(FakeSettingsPortal::dark);
        }};
    }

    static void TearDownTestSuite()
    {
        ScreenTest<DesktopColorSchemeScreenTest>::TearDownTestSuite();
        portal().reset();
    }

protected:
    static std::unique_ptr<FakeSettingsPortal>& portal()
    {
        static std::unique_ptr<FakeSettingsPortal> served;
        return served;
    }

    // The lightness of the window's ground in the band above the columns,
    // in the sidebar, beside it and at the bottom: a single scheme paints
    // them all alike.
    static QList<int> groundLightness(QWidget* window)
    {
        const Screenshot shot = Screenshot::of(window);
        const int width = window->width();
        const int height = window->height();
        const QList<QPoint> places{{width / 2, 4}, {width / 8, height / 2 + 120}, {width * 3 / 4, height / 3},
                                   {width * 3 / 4, height - 4}};
        QList<int> lightness;
        for (const QPoint& place : places)
            lightness.append(shot.pixel(window, place).lightness());
        return lightness;
    }

    static bool allBelow(const QList<int>& values, int limit)
    {
        return std::all_of(values.begin(), values.end(), [limit](int value) { return value < limit; });
    }
    static bool allAbove(const QList<int>& values, int limit)
    {
        return std::all_of(values.begin(), values.end(), [limit](int value) { return value > limit; });
    }
};

std::string described(const QList<int>& values)
{
    std::string text;
    for (int value : values)
        text += std::to_string(value) + " ";
    return text;
}

} // namespace

TEST_F(DesktopColorSchemeScreenTest, EveryPartOfTheWindowTakesTheDesktopsSchemeAndFollowsItsChange)
{
    ASSERT_TRUE(portal() && portal()->isServing()) << "the tests' portal could not take its name on the bus";
    auto* sidebar = waitFor<ProjectRowsNavigationView>();
    ASSERT_TRUE(sidebar);
    QWidget* window = sidebar->window();
    // Told again, for a launch that read the desktop before this portal served.
    portal()->setColorScheme(FakeSettingsPortal::dark);
    QList<int> lightness;
    EXPECT_TRUE(waitUntil([&] { return allBelow(lightness = groundLightness(window), 80); }))
        << "not dark throughout: " << described(lightness);

    portal()->setColorScheme(FakeSettingsPortal::light);
    EXPECT_TRUE(waitUntil([&] { return allAbove(lightness = groundLightness(window), 180); }))
        << "not light throughout: " << described(lightness);

    portal()->setColorScheme(FakeSettingsPortal::dark);
    EXPECT_TRUE(waitUntil([&] { return allBelow(lightness = groundLightness(window), 80); }))
        << "not dark throughout again: " << described(lightness);
}

} // namespace vosk::screens
