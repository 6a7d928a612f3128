/*
 * Runs the map tools "search", "directions" and "current_location" from their JSON arguments to
 * their outcome, with a real store, client and position provider against a fake map service.
 * call() builds the integration, runs one tool and returns its PackToolOutcome; answerOf() and
 * failureOf() wrap it for the two ways it can end. A test sets the service's answers first, makes
 * the call, then compares the JSON or the sentence and often the requests the service received.
 * The last two tests build their own integration to try configurations the fixture does not have.
 */
#include "Core/DeviceData/Location/MapsIntegration.h"

#include "CapturingLogger.h"
#include "Core/DeviceData/Location/FakeMapService.h"
#include "Core/DeviceData/Location/LocationProvider.h"
#include "Core/DeviceData/Location/MapServiceClient.h"
#include "Core/DeviceData/Location/NmeaFixes.h"
#include "Core/DeviceData/Location/SystemMapsStore.h"
#include "Foundation/HttpClient.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <numbers>

using namespace vosk;
using namespace vosktest;
using duzudevi::Json;

namespace {

// The second place has an empty name, no extratags and the type "yes", to show what is filled in
// or left out: its name becomes the address up to the first comma, "10 Rue Oberkampf", and it gets
// no category. Coordinates arrive as text and must leave as numbers.
const QByteArray twoPlaces = R"([
  {"name": "Chez Nous", "display_name": "Chez Nous, 3 Rue de Rivoli, 75004 Paris, France", "lat": "48.8556",
   "lon": "2.3522", "category": "amenity", "type": "fast_food",
   "extratags": {"phone": "+33 1 23 45 67 89", "website": "https://chez.example/menu"}},
  {"name": "", "display_name": "10 Rue Oberkampf, 75011 Paris, France", "lat": "48.8649", "lon": "2.3700",
   "category": "place", "type": "yes"}
])";

// The figures sit on the halves: 1.2345 km is 1234.5 m and gives 1235, and 1770 s is 29.5 minutes
// and gives 30. The blank instruction must not turn up as a step.
const QByteArray drivingTrip = R"({"trip": {"status": 0, "units": "kilometers",
  "summary": {"length": 1.2345, "time": 1770, "has_toll": true, "has_ferry": true},
  "legs": [{"maneuvers": [{"instruction": "Drive north on Rue de Rivoli."}, {"instruction": " "},
                          {"instruction": "You have arrived at your destination."}]}]}})";

class MapsIntegrationTest : public ::testing::Test {
protected:
    // The tool's outcome, with the person's location allowed unless said.
    PackToolOutcome call(const QString& name, const Json& arguments)
    {
        // Integration and store are new on each call, while provider, http and service belong to
        // the fixture. A fix found by one call and the recorded requests therefore carry over to
        // the next.
        MapsIntegration integration;
        integration.store = std::make_shared<SystemMapsStore>(*provider, MapServiceClient(service.configuration(), http),
                                                              [this] { return locationAllowed; });
        integration.dates = DeviceDates(QTimeZone("Europe/Berlin"));
        integration.now = [this] { return clock; };
        return testsupport::runTask(integration.call(name, arguments));
    }

    // A successful answer read back as JSON.
    Json answerOf(const QString& name, const Json& arguments)
    {
        const PackToolOutcome outcome = call(name, arguments);
        EXPECT_TRUE(outcome.success) << outcome.message.toStdString();
        return Json::parse(outcome.message.toStdString());
    }

    std::string failureOf(const QString& name, const Json& arguments)
    {
        const PackToolOutcome outcome = call(name, arguments);
        EXPECT_FALSE(outcome.success);
        return outcome.message.toStdString();
    }

    // Members are initialised in the order they are declared: folder and active must come before
    // provider, whose initialiser writes the file and passes the flag on.
    testsupport::TemporaryFolder folder;
    std::shared_ptr<bool> active = std::make_shared<bool>(true);
    std::unique_ptr<LocationProvider> provider = std::make_unique<LocationProvider>(
        nmeaFileSource(folder.writeFile(QStringLiteral("fix.nmea"), munichFixAtOnce()), active));
    FakeMapService service;
    duzudevi::HttpClient http;
    bool locationAllowed = true;
    // 90.7 s after the fix: the age must read 90, since the fraction is dropped; rounding would
    // give 91.
    duzudevi::Date clock = munichFixTime().addingSeconds(90.7);
};

constexpr double earthRadiusMeters = 6'371'008.8;

// One degree comes to about 111,195 m. The box test also passes longitudes; for those the result
// holds on the equator and has to be multiplied by the cosine of the latitude elsewhere.
double metersBetweenLatitudes(double south, double north)
{
    return (north - south) * std::numbers::pi / 180 * earthRadiusMeters;
}

} // namespace

TEST_F(MapsIntegrationTest, SearchListsEveryPlaceInTheServicesOrderWithWhatEachHas)
{
    service.answerSearch(twoPlaces);

    // The blanks around the words must go, while "&" and "+" have to survive the URL: an unescaped
    // "&" would end the value of q after "fish ".
    const Json answer = answerOf("search", {{"query", "  fish & chips + peas  "}});

    const Json expected = Json::parse(R"({"places": [
      {"name": "Chez Nous", "address": "Chez Nous, 3 Rue de Rivoli, 75004 Paris, France", "latitude": 48.8556,
       "longitude": 2.3522, "phone": "+33 1 23 45 67 89", "url": "https://chez.example/menu", "category": "Fast food"},
      {"name": "10 Rue Oberkampf", "address": "10 Rue Oberkampf, 75011 Paris, France", "latitude": 48.8649,
       "longitude": 2.37}]})");
    EXPECT_EQ(answer, expected);
    ASSERT_EQ(service.requests("/search").size(), 1);
    const testsupport::HttpRequest request = service.requests("/search").front();
    EXPECT_EQ(request.query.queryItemValue("q", QUrl::FullyDecoded), QStringLiteral("fish & chips + peas"));
    EXPECT_EQ(request.query.queryItemValue("format"), QStringLiteral("jsonv2"));
    EXPECT_FALSE(request.query.hasQueryItem("viewbox"));
    EXPECT_EQ(request.header("user-agent"), QByteArray("Tarnwick/test"));
}

TEST_F(MapsIntegrationTest, SearchAnsweredWithoutPlacesSucceedsWithAnEmptyList)
{
    // No answer is set, so the fake's empty list comes back with status 200; finding nothing
    // counts as success.
    EXPECT_EQ(answerOf("search", {{"query", "nothing here"}}), Json::parse(R"({"places": []})"));
}

TEST_F(MapsIntegrationTest, SearchNearAPointLooksInABoxReachingTheRadiusEachWay)
{
    // A whole number is accepted written either way, 500 or 500.0.
    for (const Json& radius : {Json(500), Json(500.0)}) {
        service.answerSearch(twoPlaces);
        answerOf("search", {{"query", "cafe"}, {"near", " 48.85 , 2.35 "}, {"radius_meters", radius}});
    }

    ASSERT_EQ(service.requests("/search").size(), 2);
    for (const testsupport::HttpRequest& request : service.requests("/search")) {
        const QStringList corners = request.query.queryItemValue("viewbox", QUrl::FullyDecoded).split(',');
        ASSERT_EQ(corners.size(), 4);
        // The corners come as west, north, east, south. With 500 m each way round 48.85, 2.35 that
        // is about 2.3432, 48.8545, 2.3568, 48.8455.
        const double west = corners[0].toDouble(), north = corners[1].toDouble();
        const double east = corners[2].toDouble(), south = corners[3].toDouble();
        EXPECT_NEAR((north + south) / 2, 48.85, 1e-9);
        EXPECT_NEAR((east + west) / 2, 2.35, 1e-9);
        EXPECT_NEAR(metersBetweenLatitudes(south, north), 1000, 0.01);
        // A degree of longitude shrinks with the cosine of the latitude, about 0.658 here, so a
        // box 1000 m wide needs about 0.0137 degrees from west to east against 0.0090 from south
        // to north.
        EXPECT_NEAR(metersBetweenLatitudes(west, east) * std::cos(48.85 * std::numbers::pi / 180), 1000, 0.01);
        // Without bounded, Nominatim takes the viewbox as a preference and may return places
        // outside it.
        EXPECT_EQ(request.query.queryItemValue("bounded"), QStringLiteral("1"));
    }
}

TEST_F(MapsIntegrationTest, ARadiusWithoutNearIsIgnored)
{
    answerOf("search", {{"query", "cafe"}, {"radius_meters", 500}});

    ASSERT_EQ(service.requests("/search").size(), 1);
    EXPECT_FALSE(service.requests("/search").front().query.hasQueryItem("viewbox"));
}

TEST_F(MapsIntegrationTest, NearWithoutAUsableRadiusIsRefusedBeforeNearIsRead)
{
    // Location is refused, so reading near "current" would give another message.
    locationAllowed = false;
    // Zero, negative, fractional and text radii are refused like a missing one; null marks the
    // round in which the member is left out.
    for (const Json& radius : {Json(0), Json(-5), Json(2.5), Json("500"), Json(nullptr)}) {
        Json arguments = {{"query", "cafe"}, {"near", "current"}};
        if (!radius.is_null())
            arguments["radius_meters"] = radius;
        EXPECT_EQ(failureOf("search", arguments), "radius_meters is needed with near: how far around it to look.")
            << radius.dump();
    }
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(MapsIntegrationTest, ANamedNearIsTheFirstPlaceFoundForIt)
{
    service.answerSearch(twoPlaces);

    // The name costs a search of its own: the first request looks up "Chez Nous" without a box,
    // the second looks for "cafe" in the box round the place found.
    answerOf("search", {{"query", "cafe"}, {"near", "Chez Nous"}, {"radius_meters", 200}});

    ASSERT_EQ(service.requests("/search").size(), 2);
    const QUrlQuery lookup = service.requests("/search").at(0).query;
    EXPECT_EQ(lookup.queryItemValue("q"), QStringLiteral("Chez Nous"));
    EXPECT_FALSE(lookup.hasQueryItem("viewbox"));
    const QStringList corners = service.requests("/search").at(1).query.queryItemValue("viewbox", QUrl::FullyDecoded).split(',');
    ASSERT_EQ(corners.size(), 4);
    // 48.8556 belongs to the first place in the list; the second would give 48.8649.
    EXPECT_NEAR((corners[1].toDouble() + corners[3].toDouble()) / 2, 48.8556, 1e-9);
}

TEST_F(MapsIntegrationTest, ANamedNearThatNothingMatchesSaysSoWithTheServicesName)
{
    // The unset search answer is an empty list. No place for near is a failure, unlike no place
    // for the query.
    EXPECT_EQ(failureOf("search", {{"query", "cafe"}, {"near", "Atlantis"}, {"radius_meters", 200}}),
              "OpenStreetMap found no place called Atlantis.");
}

TEST_F(MapsIntegrationTest, NearCurrentIsThePositionWhenAllowedAndARefusalOtherwise)
{
    service.answerSearch(twoPlaces);
    // "Current Location" is read as the position and not looked up as a name, so the first
    // recorded request is already the search with a box.
    answerOf("search", {{"query", "cafe"}, {"near", "Current Location"}, {"radius_meters", 100}});
    const QStringList corners = service.requests("/search").front().query.queryItemValue("viewbox", QUrl::FullyDecoded).split(',');
    ASSERT_EQ(corners.size(), 4);
    EXPECT_NEAR((corners[1].toDouble() + corners[3].toDouble()) / 2, munichLatitude, 1e-9);

    locationAllowed = false;
    EXPECT_EQ(failureOf("search", {{"query", "cafe"}, {"near", "here"}, {"radius_meters", 100}}),
              "The user's location is not available; give latitude,longitude or a place instead.");
}

TEST_F(MapsIntegrationTest, DirectionsDriveByDefaultAndRoundMetersAndMinutesHalvesAway)
{
    service.answerRoute(drivingTrip);

    // The blank after the comma in "48.8649, 2.37" is accepted. With no mode given, driving is
    // used and "auto" is sent.
    const Json answer = answerOf("directions", {{"from", "48.8556,2.3522"}, {"to", "48.8649, 2.37"}});

    const Json expected = Json::parse(R"({"mode": "driving", "routes": [{"distance_meters": 1235,
      "travel_time_minutes": 30, "has_tolls": true, "advisories": ["The route takes a ferry."],
      "steps": ["Drive north on Rue de Rivoli.", "You have arrived at your destination."]}]})");
    EXPECT_EQ(answer, expected);
    ASSERT_EQ(service.requests("/route").size(), 1);
    const Json body = Json::parse(service.requests("/route").front().body.toStdString());
    EXPECT_EQ(body["costing"], "auto");
    EXPECT_EQ(body["locations"], Json::parse(R"([{"lat": 48.8556, "lon": 2.3522}, {"lat": 48.8649, "lon": 2.37}])"));
    // Two points need no search.
    EXPECT_TRUE(service.requests("/search").isEmpty());
}

TEST_F(MapsIntegrationTest, ARouteWithoutTollsAdvisoriesOrStepsHasNoSuchMembers)
{
    // A false toll flag, no ferry flag and no legs leave has_tolls, advisories and steps out
    // entirely, not as false or empty lists. The length has no units beside it and is still read
    // as kilometers: 2 becomes 2000 m.
    service.answerRoute(R"({"trip": {"summary": {"length": 2, "time": 60, "has_toll": false}, "legs": []}})");

    const Json answer = answerOf("directions", {{"from", "1,2"}, {"to", "3,4"}, {"mode", "walking"}});

    EXPECT_EQ(answer, Json::parse(R"({"mode": "walking", "routes": [{"distance_meters": 2000, "travel_time_minutes": 1}]})"));
    EXPECT_EQ(Json::parse(service.requests("/route").front().body.toStdString())["costing"], "pedestrian");
}

TEST_F(MapsIntegrationTest, TransitGivesOneRouteWithDistanceAndTimeAlone)
{
    // The same trip as for driving, with its toll, ferry and instructions, so their absence below
    // comes from the mode and not from the data.
    service.answerRoute(drivingTrip);

    const Json answer = answerOf("directions", {{"from", "1,2"}, {"to", "3,4"}, {"mode", " transit "}});

    EXPECT_EQ(answer, Json::parse(R"({"mode": "transit", "routes": [{"distance_meters": 1235, "travel_time_minutes": 30}]})"));
    EXPECT_EQ(Json::parse(service.requests("/route").front().body.toStdString())["costing"], "multimodal");
}

TEST_F(MapsIntegrationTest, NoRouteSaysSoForTheMode)
{
    // The fake's unset route answer is status 400 with error_code 442, which is read as no route
    // found and not as a failure of the service.
    EXPECT_EQ(failureOf("directions", {{"from", "1,2"}, {"to", "3,4"}, {"mode", "walking"}}),
              "OpenStreetMap found no walking route.");
}

TEST_F(MapsIntegrationTest, DirectionsBetweenNamedPlacesGoFromTheFirstPlaceFoundForEach)
{
    service.answerSearch(twoPlaces);
    service.answerRoute(drivingTrip);

    answerOf("directions", {{"from", "Chez Nous"}, {"to", "Oberkampf"}});

    const Json body = Json::parse(service.requests("/route").front().body.toStdString());
    EXPECT_EQ(body["locations"][0], Json::parse(R"({"lat": 48.8556, "lon": 2.3522})"));
    EXPECT_EQ(service.requests("/search").size(), 2);
}

TEST_F(MapsIntegrationTest, DirectionsArgumentsAreCheckedInOrder)
{
    struct Case {
        Json arguments;
        std::string message;
    };
    // Blank text and a number count as missing. The mode has to match in lower case, so "Driving"
    // is refused, while blanks round it are trimmed, as the transit test shows.
    const std::vector<Case> cases{
        {{{"to", "1,2"}}, "from is required."},
        {{{"from", "  "}, {"to", "1,2"}}, "from is required."},
        {{{"from", "1,2"}}, "to is required."},
        {{{"from", "1,2"}, {"to", 7}}, "to is required."},
        {{{"from", "1,2"}, {"to", "3,4"}, {"mode", "Driving"}}, "mode must be one of: driving, walking, transit."},
        {{{"from", "1,2"}, {"to", "3,4"}, {"mode", "cycling"}}, "mode must be one of: driving, walking, transit."},
    };
    for (const Case& each : cases)
        EXPECT_EQ(failureOf("directions", each.arguments), each.message) << each.arguments.dump();
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(MapsIntegrationTest, DirectionsFromCurrentNeedTheLocationAllowedBeforeAnySearch)
{
    locationAllowed = false;

    EXPECT_EQ(failureOf("directions", {{"from", "current"}, {"to", "Chez Nous"}}),
              "The user has not allowed Tarnwick to see their location; name the place instead of current.");
    // "Chez Nous" would need a search, so the empty list shows that the permission is checked
    // first.
    EXPECT_TRUE(service.requests().isEmpty());

    // The location is still refused here; routes between named places do not need it.
    service.answerRoute(drivingTrip);
    service.answerSearch(twoPlaces);
    EXPECT_TRUE(call("directions", {{"from", "Chez Nous"}, {"to", "Oberkampf"}}).success);
}

TEST_F(MapsIntegrationTest, DirectionsFromCurrentStartAtThePosition)
{
    service.answerRoute(drivingTrip);

    answerOf("directions", {{"from", "me"}, {"to", "1,2"}});

    const Json start = Json::parse(service.requests("/route").front().body.toStdString())["locations"][0];
    EXPECT_NEAR(start["lat"].get<double>(), munichLatitude, 1e-9);
    EXPECT_NEAR(start["lon"].get<double>(), munichLongitude, 1e-9);
}

TEST_F(MapsIntegrationTest, DirectionsFromCurrentWithoutAPositionAskForAName)
{
    *active = false; // off screen, and no fix known yet

    // The location is allowed here, so the sentence speaks of a missing position and not of a
    // missing permission.
    EXPECT_EQ(failureOf("directions", {{"from", "current"}, {"to", "1,2"}}),
              "The user's location is not available; name the place instead.");
}

TEST_F(MapsIntegrationTest, ThrottlingHasItsOwnSentenceAndOtherFailuresTheIntegrations)
{
    // The body "{}" is the same for 429 and 500, so the status alone picks the sentence.
    service.answerSearch("{}", 429);
    EXPECT_EQ(failureOf("search", {{"query", "cafe"}}),
              "OpenStreetMap is limiting how often Tarnwick asks; try again in a while.");

    service.answerRoute("{}", 429);
    EXPECT_EQ(failureOf("directions", {{"from", "1,2"}, {"to", "3,4"}}),
              "OpenStreetMap is limiting how often Tarnwick asks; try again in a while.");

    service.answerSearch("{}", 500);
    EXPECT_EQ(failureOf("search", {{"query", "cafe"}}),
              "Location and Maps could not do that: the map service answered with status 500.");

    // The status is the default 200, so this failure comes from reading the body.
    service.answerSearch("not json");
    EXPECT_EQ(failureOf("search", {{"query", "cafe"}}),
              "Location and Maps could not do that: the map service's answer could not be read.");
}

TEST_F(MapsIntegrationTest, ARefusalIsLoggedWithoutThePlacesOrCoordinatesAsked)
{
    testsupport::ScopedCapturingLogger logger;
    service.answerSearch("{}", 429);

    // Coordinates for near need no lookup, so one request is sent and one event is expected.
    failureOf("search", {{"query", "Secret Garden"}, {"near", "48.85,2.35"}, {"radius_meters", 100}});

    const QList<testsupport::CapturedEvent> events = logger->eventsWithAction(QStringLiteral("map_service_request"));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.front().field(QStringLiteral("status")), QStringLiteral("429"));
    EXPECT_EQ(events.front().field(QStringLiteral("host")), QStringLiteral("127.0.0.1"));
    // Every captured event is searched, not just the one for the request. "48.8" also catches the
    // corners of the box, since 100 m round 48.85 runs from about 48.8491 to 48.8509.
    for (const testsupport::CapturedEvent& event : logger->events()) {
        for (const QVariant& value : event.fields) {
            EXPECT_FALSE(value.toString().contains(QStringLiteral("Secret"))) << event.message.toStdString();
            EXPECT_FALSE(value.toString().contains(QStringLiteral("48.8"))) << event.message.toStdString();
        }
    }
}

TEST_F(MapsIntegrationTest, CurrentLocationGivesTheFixWithItsAddressAgeAndZone)
{
    service.answerReverse(R"({"display_name": "Marienplatz 1, 80331 München, Deutschland", "lat": "48.1373"})");

    const Json answer = answerOf("current_location", Json::object());

    // Berlin is still on winter time on 23 March, hence +01:00. The clock stands 90.7 s after the
    // fix at 13:35:19, and the fraction is not printed.
    EXPECT_EQ(answer["now"], "2024-03-23T13:36:49+01:00");
    EXPECT_EQ(answer["time_zone"], "Europe/Berlin");
    const Json& location = answer["location"];
    EXPECT_NEAR(location["latitude"].get<double>(), munichLatitude, 1e-9);
    EXPECT_NEAR(location["longitude"].get<double>(), munichLongitude, 1e-9);
    EXPECT_EQ(location["found"], "2024-03-23T13:35:19+01:00");
    EXPECT_EQ(location["age_seconds"], 90);
    EXPECT_EQ(location["address"], "Marienplatz 1, 80331 München, Deutschland");
    ASSERT_EQ(service.requests("/reverse").size(), 1);
    const QUrlQuery reverse = service.requests("/reverse").front().query;
    EXPECT_NEAR(reverse.queryItemValue("lat").toDouble(), munichLatitude, 1e-9);
    EXPECT_NEAR(reverse.queryItemValue("lon").toDouble(), munichLongitude, 1e-9);
}

TEST_F(MapsIntegrationTest, CurrentLocationWithoutAnAddressKeepsEverythingElse)
{
    // The address is an extra: an error body with status 200, a failing service and throttling all
    // just leave it out, though 429 makes a search fail.
    for (int status : {200, 500, 429}) {
        service.answerReverse(R"({"error": "Unable to geocode"})", status);

        const Json location = answerOf("current_location", Json::object())["location"];

        EXPECT_FALSE(location.contains("address")) << status;
        for (const char* member : {"latitude", "longitude", "accuracy_meters", "found", "age_seconds"})
            EXPECT_TRUE(location.contains(member)) << member;
    }
}

TEST_F(MapsIntegrationTest, CurrentLocationRefusedOrUnknownSaysWhatToDo)
{
    locationAllowed = false;
    EXPECT_EQ(failureOf("current_location", Json::object()),
              "The user has not allowed Tarnwick to see their location; they can in Tarnwick's Settings → "
              "Integrations → Location and Maps.");

    locationAllowed = true;
    *active = false;
    // Nothing is known yet even after the call above, so a refused call leaves no fix behind.
    EXPECT_EQ(failureOf("current_location", Json::object()),
              "This computer has no position yet. With the app on screen it can find one.");
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(MapsIntegrationTest, ArgumentsThatAreNoObjectReadAsEmpty)
{
    // An array, a text and null are treated like an empty object, so the tool reports its first
    // missing argument.
    for (const Json& arguments : {Json::array({"cafe"}), Json("cafe"), Json(nullptr)})
        EXPECT_EQ(failureOf("search", arguments), "query is required.") << arguments.dump();
}

TEST_F(MapsIntegrationTest, AToolNameIsMatchedExactly)
{
    EXPECT_EQ(failureOf("Search", {{"query", "cafe"}}), "Location and Maps has no tool Search.");
    EXPECT_EQ(failureOf("navigate", Json::object()), "Location and Maps has no tool navigate.");
}

TEST(MapsWithoutServiceTest, SearchAndRoutesSayThatNoMapServiceIsSetUp)
{
    testsupport::TemporaryFolder folder;
    LocationProvider provider(
        nmeaFileSource(folder.writeFile(QStringLiteral("fix.nmea"), munichFixAtOnce()), std::make_shared<bool>(true)));
    duzudevi::HttpClient http;
    MapsIntegration integration;
    // A configuration left at its defaults counts as having no map service.
    integration.store = std::make_shared<SystemMapsStore>(provider, MapServiceClient(MapServiceConfiguration{}, http),
                                                          [] { return true; });
    integration.now = [] { return munichFixTime(); };

    for (const auto& [tool, arguments] : std::vector<std::pair<QString, Json>>{
             {"search", {{"query", "cafe"}}}, {"directions", {{"from", "1,2"}, {"to", "3,4"}}}}) {
        const PackToolOutcome outcome = testsupport::runTask(integration.call(tool, arguments));
        EXPECT_EQ(outcome.message.toStdString(),
                  "Location and Maps could not do that: no map service is set up in this build of Tarnwick.");
    }
    // The position needs no map service; it comes without an address.
    const PackToolOutcome here = testsupport::runTask(integration.call("current_location", Json::object()));
    EXPECT_TRUE(here.success) << here.message.toStdString();
}

TEST(MapsWithoutServiceTest, APlainHttpServiceAwayFromThisMachineIsNeverAsked)
{
    testsupport::TemporaryFolder folder;
    LocationProvider provider(
        nmeaFileSource(folder.writeFile(QStringLiteral("fix.nmea"), munichFixAtOnce()), std::make_shared<bool>(true)));
    duzudevi::HttpClient http;
    MapServiceConfiguration configuration;
    configuration.name = QStringLiteral("Plain Maps");
    // The scheme is http and the host is not this machine, a pair the client refuses. The expected
    // sentence names the address, so the refusal comes from that check and not from a failed
    // connection.
    configuration.searchURL = QUrl(QStringLiteral("http://maps.example/search"));
    MapsIntegration integration;
    integration.store =
        std::make_shared<SystemMapsStore>(provider, MapServiceClient(configuration, http), [] { return true; });

    const PackToolOutcome outcome = testsupport::runTask(integration.call("search", {{"query", "cafe"}}));

    EXPECT_EQ(outcome.message.toStdString(),
              "Location and Maps could not do that: the map service's address is not an https address.");
}
