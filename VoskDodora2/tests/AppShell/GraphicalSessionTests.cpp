/*
 * Checks two linked decisions over a table of cases: which platform plug-ins are to be tried, and
 * whether one of them has a display to connect to. Each case is turned into a process environment
 * and a command line. The platform list computed from these is then passed to the availability
 * check with the same environment, so both answers describe one launch.
 */
#include "AppShell/GraphicalSession.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

QProcessEnvironment environmentOf(const QList<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    return environment;
}

struct PlatformCase {
    const char* name;
    QStringList arguments;
    QList<std::pair<QString, QString>> variables;
    QStringList platforms;
    bool available;
};

// Failures name the case, not its bytes.
void PrintTo(const PlatformCase& tested, std::ostream* out)
{
    *out << tested.name;
}

class GraphicalSessionTest : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(GraphicalSessionTest, KnowsWhichPlatformsQtTriesAndWhetherOneFindsItsDisplay)
{
    const QProcessEnvironment environment = environmentOf(GetParam().variables);
    // The program name comes first, as in a real argument list, so the case's own arguments start
    // at index 1.
    const QStringList platforms = GraphicalSession::requestedPlatforms(QStringList{QStringLiteral("Tarnwick")} + GetParam().arguments, environment);
    EXPECT_EQ(platforms, GetParam().platforms);
    EXPECT_EQ(GraphicalSession::isAvailable(platforms, environment), GetParam().available);
}

// One usable platform in the list is enough: a Wayland session with just DISPLAY=":1" gives
// wayland and xcb, and xcb makes it available. A display of another kind doesn't help, so xcb
// alone with WAYLAND_DISPLAY set is unavailable. In "wayland-egl:foo=1;xcb" the semicolon
// separates platforms and the text from the colon on is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphicalSessionTest,
    ::testing::Values(
        PlatformCase{"NothingSetX11WithoutDisplay", {}, {}, {"xcb"}, false},
        PlatformCase{"NothingSetX11WithDisplay", {}, {{"DISPLAY", ":0"}}, {"xcb"}, true},
        PlatformCase{"AnEmptyDisplayIsNone", {}, {{"DISPLAY", ""}}, {"xcb"}, false},
        PlatformCase{"X11AskedForWithoutDisplay", {}, {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {"xcb"}, false},
        PlatformCase{"WaylandSessionWithItsDisplay", {}, {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-0"}}, {"wayland", "xcb"}, true},
        PlatformCase{"WaylandSessionWithXWaylandOnly", {}, {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, {"wayland", "xcb"}, true},
        PlatformCase{"WaylandSessionWithoutEither", {}, {{"XDG_SESSION_TYPE", "wayland"}}, {"wayland", "xcb"}, false},
        PlatformCase{"AListWithOptions", {}, {{"QT_QPA_PLATFORM", "wayland-egl:foo=1;xcb"}}, {"wayland-egl", "xcb"}, false},
        PlatformCase{"OffscreenNeedsNoDisplay", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, {"offscreen"}, true},
        PlatformCase{"TheArgumentWinsOverTheVariable", {"-platform", "offscreen"}, {{"QT_QPA_PLATFORM", "xcb"}}, {"offscreen"}, true},
        PlatformCase{"TheDoubleDashArgument", {"--platform", "xcb"}, {{"QT_QPA_PLATFORM", "offscreen"}}, {"xcb"}, false},
        PlatformCase{"APlatformArgumentWithoutValueCountsForNothing", {"-platform"}, {{"DISPLAY", ":0"}}, {"xcb"}, true}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vosk
