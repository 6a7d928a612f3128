/*
 * Checks the table that turns the desktop portal's colour scheme value into light, dark or no
 * answer.
 */
#include "Views/Style/DesktopColorScheme.h"

#include <gtest/gtest.h>

namespace {

using vosk::ColorScheme;
using vosk::DesktopColorScheme;

TEST(DesktopColorScheme, ReadsThePortalsNumbersAndRefusesAnythingElse)
{
    struct Case {
        QVariant value;
        std::optional<ColorScheme> scheme;
    };
    // Only 0 to 2 are accepted. An unknown number, a string or an empty variant gives no value,
    // which callers can tell apart from light.
    const Case cases[] = {
        {QVariant(0u), ColorScheme::light}, // no preference
        {QVariant(1u), ColorScheme::dark},
        {QVariant(2u), ColorScheme::light},
        {QVariant(3u), std::nullopt},
        {QVariant(QStringLiteral("dark")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& item : cases)
        EXPECT_EQ(DesktopColorScheme::fromPortalValue(item.value), item.scheme) << item.value.toString().toStdString();
}

} // namespace
