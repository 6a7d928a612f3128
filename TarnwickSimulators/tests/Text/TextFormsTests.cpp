#include "RADurerirEdad/Text/BooleanText.h"
#include "RADurerirEdad/Text/CollectionInformation.h"
#include "RADurerirEdad/Text/DateText.h"
#include "RADurerirEdad/Text/NumberText.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <limits>

using namespace radureriredad;

TEST(DoubleText, ShowsTheShortestFormWithOneZeroForWholeNumbers)
{
    const std::vector<std::pair<double, QString>> cases = {
        {30, "30.0"}, {0.5, "0.5"}, {0, "0.0"}, {14400, "14400.0"}, {0.1, "0.1"}, {-2.25, "-2.25"},
        {1e-5, "1e-05"}, {1e16, "1e+16"}, {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"}, {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(doubleText(value), text) << value;
}

TEST(BooleanText, FollowsThePlatformRule)
{
    for (const char* yes : {"YES", "true", "1", "2", " +007", "y", "T"})
        EXPECT_TRUE(booleanFromText(QString::fromLatin1(yes))) << yes;
    for (const char* no : {"NO", "0", "false", "", "  ", "-0", "x1"})
        EXPECT_FALSE(booleanFromText(QString::fromLatin1(no))) << no;
}

TEST(DateText, WritesLogDatesWithTheZoneAndDescriptionsInUtc)
{
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 9, 45), Qt::OffsetFromUTC, 3600 + 1800);
    EXPECT_EQ(standardDateDescription(moment), "2024-03-05 12:37:09 +0000");
    EXPECT_EQ(zoneOffsetText(-5 * 3600), "-0500");
    EXPECT_EQ(zoneOffsetText(5 * 3600 + 45 * 60), "+0545");
    EXPECT_TRUE(logLineDate(moment).contains(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.045[+-]\\d{4}$")));
}

TEST(CollectionInformation, DescribesListsAndMapsOnOneLine)
{
    EXPECT_EQ(CollectionInformation::oneLineDescription(QStringList{"a", "1", "b"}), "[a, 1, b]");
    EXPECT_EQ(CollectionInformation::oneLineDescription(QStringList{}), "[]");
    EXPECT_EQ(CollectionInformation::oneLineDescription(std::vector<std::pair<QString, QString>>{{"key", "value"}}), "{key => value}");
    EXPECT_EQ(CollectionInformation::oneLineDescription(std::vector<std::pair<QString, QString>>{}), "{}");
}
