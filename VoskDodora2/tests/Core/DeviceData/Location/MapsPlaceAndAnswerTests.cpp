/*
 * Checks three sides of MapsIntegration without a real map service: how a typed place argument is
 * read, how a found position and a route are written as JSON, and which tools are on offer. The
 * place texts run as a parameter table against the static parsePlace. The position answer goes
 * through the whole call(), fed by a store with one fixed record, a fixed time zone and a clock
 * the test sets, so its texts and numbers are exact.
 */
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Location/MapsIntegration.h"
#include "Core/DeviceData/Location/RouteRecord.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace vosk;
using duzudevi::Json;

namespace {

// The text as a user or model might type it, and the place it must be read as: the current one, a
// coordinate or a name.
struct PlaceCase {
    const char* text;
    MapPlace place;
};

class MapsParsePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

// A store that knows one position and nothing else, for the answer's form.
class OnePositionStore : public MapsStore {
public:
    explicit OnePositionStore(LocationRecord record)
        : m_record(std::move(record))
    {
    }

    QString serviceName() const override { return QStringLiteral("OpenStreetMap"); }
    bool locationAllowed() const override { return true; }
    QCoro::Task<std::optional<LocationRecord>> currentLocation() override { co_return m_record; }
    QCoro::Task<std::vector<PlaceRecord>> search(QString, std::optional<MapCoordinate>, std::optional<double>) override
    {
        // The co_return after the throw is never reached, but it makes the function a coroutine.
        // The exception is therefore kept in the task and surfaces where the task is awaited, not
        // at the call.
        throw DeviceToolError(QStringLiteral("no search here"));
        co_return {};
    }
    QCoro::Task<MapItemBox> mapItem(MapPlace) override
    {
        throw DeviceToolError(QStringLiteral("no places here"));
        co_return {};
    }
    QCoro::Task<std::vector<RouteRecord>> routes(MapItemBox, MapItemBox, MapsTravelMode) override
    {
        throw DeviceToolError(QStringLiteral("no routes here"));
        co_return {};
    }

private:
    LocationRecord m_record;
};

} // namespace

TEST_P(MapsParsePlaceTest, ReadsThePlaceArgument)
{
    EXPECT_EQ(MapsIntegration::parsePlace(QString::fromUtf8(GetParam().text)), GetParam().place) << GetParam().text;
}

// Words for the current place match whole, trimmed and in any case, so "current position" stays a
// name. A coordinate needs two numbers in range: 90 and -180 still count, while 91 or 181 turns
// the text into a name. Empty pieces between commas are dropped, so ",90,,-180," has two numbers,
// but "1,2,3" has one too many. "48,85" becomes latitude 48 and longitude 85, even if a decimal
// comma was meant. Names lose their outer spaces.
INSTANTIATE_TEST_SUITE_P(
    Places, MapsParsePlaceTest,
    ::testing::Values(PlaceCase{"current", CurrentPlace{}}, PlaceCase{"  Current Location \n", CurrentPlace{}},
                      PlaceCase{"HERE", CurrentPlace{}}, PlaceCase{"me", CurrentPlace{}},
                      PlaceCase{"48.85,2.35", MapCoordinate{48.85, 2.35}},
                      PlaceCase{" -33.9 ,  151.2 ", MapCoordinate{-33.9, 151.2}},
                      PlaceCase{",90,,-180,", MapCoordinate{90, -180}},
                      PlaceCase{"91,2", NamedPlace{QStringLiteral("91,2")}},
                      PlaceCase{"1,181", NamedPlace{QStringLiteral("1,181")}},
                      PlaceCase{"1,2,3", NamedPlace{QStringLiteral("1,2,3")}},
                      PlaceCase{"48,85", MapCoordinate{48, 85}},
                      PlaceCase{"48.85 2.35", NamedPlace{QStringLiteral("48.85 2.35")}},
                      PlaceCase{"1,5e", NamedPlace{QStringLiteral("1,5e")}},
                      PlaceCase{"  Rue de Rivoli, Paris ", NamedPlace{QStringLiteral("Rue de Rivoli, Paris")}},
                      PlaceCase{"current position", NamedPlace{QStringLiteral("current position")}}));

TEST(MapsCurrentLocationAnswerTest, RoundsTheAccuracyAndTruncatesTheAge)
{
    struct Case {
        double accuracy;
        double secondsSinceFix;
        qint64 accuracyMeters;
        qint64 ageSeconds;
    };
    const duzudevi::Date fixTime = duzudevi::Date::fromUnixSeconds(1'700'000'000);
    for (const Case& each : {Case{65.5, 90.7, 66, 90}, Case{65.49, 0.2, 65, 0}, Case{10, -30, 10, 0}}) {
        LocationRecord record;
        record.latitude = 1;
        record.longitude = 2;
        record.accuracy = each.accuracy;
        record.timestamp = fixTime;
        MapsIntegration integration;
        integration.store = std::make_shared<OnePositionStore>(record);
        integration.dates = DeviceDates(QTimeZone("America/New_York"));
        // Holds fixTime and the current case by reference, so it may be called only while this
        // round of the loop lasts; runTask finishes the call within it.
        integration.now = [&] { return fixTime.addingSeconds(each.secondsSinceFix); };

        const PackToolOutcome outcome = testsupport::runTask(integration.call("current_location", Json::object()));

        // Stops here on a failed call, whose message need not be JSON and could not be parsed
        // below.
        ASSERT_TRUE(outcome.success) << outcome.message.toStdString();
        const Json location = Json::parse(outcome.message.toStdString())["location"];
        EXPECT_EQ(location["accuracy_meters"], each.accuracyMeters) << each.accuracy;
        EXPECT_EQ(location["age_seconds"], each.ageSeconds) << each.secondsSinceFix;
        // The fix is 22:13:20 UTC; New York is five hours behind in November, so the answer
        // carries local time with its offset.
        EXPECT_EQ(location["found"], "2023-11-14T17:13:20-05:00");
        EXPECT_FALSE(location.contains("address"));
    }
}

// 1234.5 meters become 1235, where rounding to even would give 1234. 1770 seconds are 29.5 minutes
// and become 30; 89 seconds are about 1.48 and become 1. Values that are not set leave their key
// out.
TEST(MapsRouteAnswerTest, WritesWholeMetersAndMinutesWithHalvesAwayFromZero)
{
    RouteRecord route;
    route.distance = 1234.5;
    route.travelTime = 1770;
    EXPECT_EQ(route.toJson(), Json::parse(R"({"distance_meters": 1235, "travel_time_minutes": 30})"));

    route.name = QStringLiteral("A9");
    route.distance.reset();
    route.travelTime = 89;
    EXPECT_EQ(route.toJson(), Json::parse(R"({"name": "A9", "travel_time_minutes": 1})"));
}

TEST(MapsToolsTest, OffersThreeReadOnlyToolsWithTheirArguments)
{
    const std::vector<duzudevi::CatalogTool>& tools = MapsIntegration::tools();

    // The indexing below needs all three entries, so a wrong count ends the test.
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0].name, QStringLiteral("current_location"));
    EXPECT_EQ(tools[1].name, QStringLiteral("search"));
    EXPECT_EQ(tools[2].name, QStringLiteral("directions"));
    for (const duzudevi::CatalogTool& tool : tools) {
        ASSERT_TRUE(tool.annotations.has_value());
        EXPECT_EQ(tool.annotations->readOnlyHint, std::optional<bool>(true));
        EXPECT_EQ(tool.annotations->title, std::nullopt);
    }
    const Json search = tools[1].inputSchema.toJson();
    EXPECT_EQ(search["required"], Json::array({"query"}));
    EXPECT_EQ(search["properties"]["radius_meters"]["type"], "integer");
    const Json directions = tools[2].inputSchema.toJson();
    EXPECT_EQ(directions["required"], Json::array({"from", "to"}));
    EXPECT_EQ(directions["properties"]["mode"]["enum"], Json::array({"driving", "walking", "transit"}));
    // A tool without required arguments leaves the key out instead of writing an empty list.
    EXPECT_FALSE(tools[0].inputSchema.toJson().contains("required"));
    // The same address on a second call shows that tools() hands out one lasting list, not a new
    // one per call.
    EXPECT_EQ(&MapsIntegration::tools(), &tools);
}
