/*
 * Checks that SidebarSettings reads and writes the user defaults, falls back to a default for
 * values it cannot use, and passes changes on to other instances. Tests write through the setters
 * or straight to the stored keys, then read back through the getters or signal spies. Several
 * instances stand for several windows and share nothing but the defaults.
 */
#include "Screens/Sidebar/SidebarSettings.h"

#include "ScopedUserDefaults.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

namespace vosk::testing {
namespace {

// Google Test builds a new fixture for each test, so each one gets its own ScopedUserDefaults; the
// first test counts on finding nothing stored.
class SidebarSettingsTests : public ::testing::Test {
protected:
    testsupport::ScopedUserDefaults defaults;
};

TEST_F(SidebarSettingsTests, WithNothingStoredTheListIs380WideAndNoGroupIsCollapsed)
{
    const SidebarSettings settings;
    EXPECT_EQ(settings.sidebarWidth(), 380);
    EXPECT_EQ(settings.collapsedGroupKeys(), QString());
    EXPECT_FALSE(defaults->contains(SidebarSettings::sidebarWidthKey)) << "reading writes nothing";
}

TEST_F(SidebarSettingsTests, AStoredValueThatDoesNotReadGivesTheDefault)
{
    struct StoredCase {
        const char* name;
        QVariant width;
        QVariant collapsed;
        double expectedWidth;
        QString expectedCollapsed;
    };
    // A value must have the right type and is not converted: true does not become a width of 1,
    // nor 3.0 the text "3". Each unusable value gives its own default, 380 or an empty text.
    const StoredCase cases[] = {
        {"a whole number", qint64(412), QStringLiteral("garden"), 412, QStringLiteral("garden")},
        {"a fraction", 455.5, QStringLiteral("garden\nno-project"), 455.5, QStringLiteral("garden\nno-project")},
        {"texts in place of a number, a number in place of text", QStringLiteral("wide"), 3.0, 380, QString()},
        {"a Boolean and a list", true, QStringList{"garden"}, 380, QString()},
        {"an infinite width", std::numeric_limits<double>::infinity(), QString(), 380, QString()},
    };
    // Made once, before anything is stored, so values read only at construction would fail the
    // cases.
    const SidebarSettings settings;
    for (const StoredCase& test : cases) {
        defaults->setValue(SidebarSettings::sidebarWidthKey, test.width);
        defaults->setValue(SidebarSettings::collapsedGroupKeysKey, test.collapsed);
        EXPECT_EQ(settings.sidebarWidth(), test.expectedWidth) << test.name;
        EXPECT_EQ(settings.collapsedGroupKeys(), test.expectedCollapsed) << test.name;
    }
}

TEST_F(SidebarSettingsTests, WhatOneWindowStoresEveryOtherReadsAndHearsAtOnce)
{
    SidebarSettings firstWindow;
    firstWindow.setSidebarWidth(444);
    const SidebarSettings laterWindow;
    EXPECT_EQ(laterWindow.sidebarWidth(), 444) << "a sidebar made later starts with the stored width";

    // The spies start after 444 was stored, so they count only the writes that follow.
    QSignalSpy widths(&laterWindow, &SidebarSettings::sidebarWidthChanged);
    QSignalSpy collapsed(&laterWindow, &SidebarSettings::collapsedGroupKeysChanged);
    firstWindow.setSidebarWidth(512.5);
    firstWindow.setCollapsedGroupKeys(QStringLiteral("garden\norchard"));
    // An unrelated key in the same defaults: both counts below must still be 1.
    defaults->setValue(QStringLiteral("home.greeting.signedIn"), true);

    ASSERT_EQ(widths.count(), 1) << "heard without a turn of the event loop";
    EXPECT_EQ(widths.at(0).at(0).toDouble(), 512.5);
    ASSERT_EQ(collapsed.count(), 1);
    EXPECT_EQ(collapsed.at(0).at(0).toString(), QStringLiteral("garden\norchard"));
    EXPECT_EQ(laterWindow.collapsedGroupKeys(), QStringLiteral("garden\norchard"));

    defaults->remove(SidebarSettings::sidebarWidthKey);
    ASSERT_EQ(widths.count(), 2);
    EXPECT_EQ(widths.at(1).at(0).toDouble(), 380) << "a removed width reads as the default";
}

TEST_F(SidebarSettingsTests, ANonFiniteWidthIsNeverStored)
{
    SidebarSettings settings;
    settings.setSidebarWidth(400);
    // The bad width is dropped and the earlier 400 stays; a fall back to 380 would fail.
    settings.setSidebarWidth(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(settings.sidebarWidth(), 400);
}

} // namespace
} // namespace vosk::testing
