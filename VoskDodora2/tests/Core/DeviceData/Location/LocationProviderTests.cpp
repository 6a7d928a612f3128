/*
 * Tests how LocationProvider chooses between asking its source, returning the last known fix and
 * giving nothing. The fixture feeds it NMEA sentences from a temporary file and holds the flag
 * that says whether the app is on screen; fixRequestsSent() then shows whether the source was
 * asked or a stored answer was used. Coroutines run to their end through runTask, and two helpers
 * start a pair of calls so that they overlap.
 */
#include "Core/DeviceData/Location/LocationProvider.h"

#include "Core/DeviceData/Location/NmeaFixes.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace vosk;
using namespace vosktest;

namespace {

class LocationProviderTest : public ::testing::Test {
protected:
    // A provider over the nmea source reading the file; the app is on
    // screen while `active` says so.
    std::unique_ptr<LocationProvider> providerReading(const QByteArray& sentences,
                                                      std::chrono::milliseconds fixTimeLimit = std::chrono::seconds(5))
    {
        const QString path = folder.writeFile(QStringLiteral("fixes.nmea"), sentences);
        // The source gets the shared flag itself, so a test can take the app off screen after the
        // provider is built by writing to *active.
        return std::make_unique<LocationProvider>(vosktest::nmeaFileSource(path, active, fixTimeLimit));
    }

    testsupport::TemporaryFolder folder;
    std::shared_ptr<bool> active = std::make_shared<bool>(true);
};

// Both callers' results, once both have ended.
QCoro::Task<std::pair<std::optional<LocationRecord>, std::optional<LocationRecord>>> twoCallers(LocationProvider* provider)
{
    // A QCoro task starts running as soon as it is created, so both requests are under way before
    // the first co_await. Awaiting the first before making the second would test two requests in a
    // row instead.
    QCoro::Task<std::optional<LocationRecord>> first = provider->location();
    QCoro::Task<std::optional<LocationRecord>> second = provider->location();
    std::optional<LocationRecord> firstFix = co_await std::move(first);
    std::optional<LocationRecord> secondFix = co_await std::move(second);
    co_return std::make_pair(firstFix, secondFix);
}

QCoro::Task<void> twoPermissionRequests(LocationProvider* provider)
{
    // Both start before either is awaited, so that the second can come while the permission is
    // still undecided.
    QCoro::Task<void> first = provider->requestWhenInUse();
    QCoro::Task<void> second = provider->requestWhenInUse();
    co_await std::move(first);
    co_await std::move(second);
}

} // namespace

TEST_F(LocationProviderTest, CallersWhoAskTogetherShareOneFix)
{
    std::unique_ptr<LocationProvider> provider = providerReading(munichFix());

    const auto [first, second] = testsupport::runTask(twoCallers(provider.get()));

    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first, second);
    // Two callers but one request: the second joined the one already under way.
    EXPECT_EQ(provider->fixRequestsSent(), 1);
    EXPECT_NEAR(first->latitude, munichLatitude, 1e-9);
    EXPECT_NEAR(first->longitude, munichLongitude, 1e-9);
    // The source's own time of the fix, not the time it was asked for.
    EXPECT_EQ(first->timestamp, munichFixTime());
    EXPECT_FALSE(first->address.has_value());
}

TEST_F(LocationProviderTest, InTheBackgroundTheLastKnownFixComesAtOnceWithItsOwnTime)
{
    std::unique_ptr<LocationProvider> provider = providerReading(munichFix());
    const std::optional<LocationRecord> fresh = testsupport::runTask(provider->location());
    ASSERT_TRUE(fresh.has_value());

    *active = false;
    const std::optional<LocationRecord> known = testsupport::runTask(provider->location());

    EXPECT_EQ(known, fresh);
    EXPECT_EQ(known->timestamp, munichFixTime());
    // Still the one request made for the fresh fix, so the second answer came from memory.
    EXPECT_EQ(provider->fixRequestsSent(), 1);
}

TEST_F(LocationProviderTest, InTheBackgroundWithoutAKnownFixNothingIsAskedOrAnswered)
{
    *active = false;
    // The flag is already false when the provider is made, so it has had no chance to find a fix.
    std::unique_ptr<LocationProvider> provider = providerReading(munichFix());

    EXPECT_EQ(testsupport::runTask(provider->location()), std::nullopt);
    EXPECT_EQ(provider->fixRequestsSent(), 0);
}

TEST_F(LocationProviderTest, ASourceThatNeverFindsAFixIsGivenUpAtTheTimeLimit)
{
    // The sentences bring no fix, so it is the 200 ms limit that has to end the wait.
    std::unique_ptr<LocationProvider> provider = providerReading(noFix() + noFix(), std::chrono::milliseconds(200));

    // A guard against a hang, well past the given limit and well short of
    // the provider's own 20 seconds, which a provider ignoring the given
    // limit would wait.
    EXPECT_EQ(testsupport::runTask(provider->location(), std::chrono::seconds(10)), std::nullopt);
    // Running out of time says nothing about the permission, which stays undecided.
    EXPECT_EQ(provider->authorization(), LocationAuthorization::notDetermined);
}

TEST_F(LocationProviderTest, AFixThatDoesNotComeInTimeGivesTheEarlierOne)
{
    std::unique_ptr<LocationProvider> provider = providerReading(munichFixAtOnce(), std::chrono::milliseconds(300));
    const std::optional<LocationRecord> first = testsupport::runTask(provider->location());
    ASSERT_TRUE(first.has_value());

    // The file has nothing more to say.
    const std::optional<LocationRecord> second = testsupport::runTask(provider->location());

    EXPECT_EQ(second, first);
    // 2 here, against 1 in the background test: on screen the source is asked again, and the
    // earlier fix is returned only once that request has brought nothing.
    EXPECT_EQ(provider->fixRequestsSent(), 2);
}

TEST_F(LocationProviderTest, ThePermissionIsSettledByTheFirstAnswerAndNotAskedAgain)
{
    std::unique_ptr<LocationProvider> provider = providerReading(munichFix());
    ASSERT_EQ(provider->authorization(), LocationAuthorization::notDetermined);

    testsupport::runTask(provider->requestWhenInUse());
    EXPECT_EQ(provider->authorization(), LocationAuthorization::allowed);
    testsupport::runTask(provider->requestWhenInUse());

    // The second requestWhenInUse() found the permission settled and ended without a request.
    EXPECT_EQ(provider->fixRequestsSent(), 1);
}

TEST_F(LocationProviderTest, PermissionRequestsWhileUndecidedAllEndWithTheFirstAnswer)
{
    std::unique_ptr<LocationProvider> provider = providerReading(munichFix());

    testsupport::runTask(twoPermissionRequests(provider.get()));

    EXPECT_EQ(provider->authorization(), LocationAuthorization::allowed);
    EXPECT_EQ(provider->fixRequestsSent(), 1);
}

TEST(LocationProviderWithoutSourceTest, AMissingPositionServiceAnswersAtOnceWithNothing)
{
    LocationSourceSettings settings;
    settings.sourceName = QStringLiteral("no-such-position-source");
    // The app counts as on screen, so the empty answers below come from the unknown source name
    // and not from being in the background.
    settings.appIsActive = [] { return true; };
    LocationProvider provider(settings);

    testsupport::runTask(provider.requestWhenInUse());

    EXPECT_EQ(provider.authorization(), LocationAuthorization::serviceMissing);
    EXPECT_EQ(testsupport::runTask(provider.location()), std::nullopt);
    EXPECT_EQ(provider.fixRequestsSent(), 0);
}
