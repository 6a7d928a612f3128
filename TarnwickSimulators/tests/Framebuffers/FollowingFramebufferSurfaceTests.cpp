#include "RIDuzudidodUravavi/Framebuffers/FollowingFramebufferSurface.h"

#include "Support/CapturedLog.h"
#include "Support/FakeDisplayCommands.h"

#include "ServiceWire/SharedSurface.h"

#include "Foundation/UserFacingError.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace riduzudidoduravavi;

namespace {

using Configurations = radureriredad::AsyncChannel<SimulatorDisplayConfiguration>;

IOSurface makeSurface(std::uint64_t identifier)
{
    const std::unique_ptr<servicewire::WritableSurface> writable = servicewire::WritableSurface::create(identifier, QSize(4, 4));
    return servicewire::SharedSurface::adopt(::dup(writable->descriptor()));
}

// One display's surface: it counts registrations and can refuse them.
class ScreenSurface : public FramebufferSurface {
public:
    explicit ScreenSurface(std::uint64_t identifier)
        : surface(makeSurface(identifier))
    {
    }

    IOSurface surface;
    // Registration calls from now on that fail, by their index.
    std::set<int> failingCalls;
    int calls = 0;
    std::map<QUuid, std::pair<SurfaceChanged, FrameRendered>> registered;

    IOSurface currentSurface() override { return surface; }
    void registerCallbacks(const QUuid& token, SurfaceChanged changed, FrameRendered rendered, ConfigurationChanged) override
    {
        if (failingCalls.count(calls++))
            throw duzudevi::UserFacingError(QStringLiteral("registration refused"), QStringLiteral("refused"));
        registered[token] = {std::move(changed), std::move(rendered)};
    }
    void unregister(const QUuid& token) override { registered.erase(token); }

    // The callbacks as the display delivers them, also to registrations
    // that left (a late callback).
    void renderFrame(const std::vector<FrameRendered>& alsoLate = {})
    {
        for (const auto& [token, callbacks] : registered)
            callbacks.second();
        for (const FrameRendered& late : alsoLate)
            late();
    }
};

struct Registrant {
    QUuid token = QUuid::createUuid();
    int frames = 0;
    std::vector<std::uint64_t> surfaces;
    std::vector<quint64> generations;
};

void spinUntil(const std::function<bool()>& done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > 5000)
            throw std::runtime_error("the surface did not get there");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

SimulatorDisplayConfiguration activeOn(const QString& uniqueID, quint64 generation)
{
    SimulatorDisplayConfiguration configuration;
    configuration.generation = generation;
    configuration.displays = {simtest::integratedDisplay(uniqueID, SimulatorDisplayActivity::active)};
    configuration.active = SimulatorDisplayConfiguration::ActiveDisplay::identified(configuration.displays.front());
    return configuration;
}

class FollowingSurface : public ::testing::Test {
protected:
    simtest::CapturedLog log;
    std::map<QString, std::shared_ptr<ScreenSurface>> screens{{QStringLiteral("A"), std::make_shared<ScreenSurface>(1)},
                                                              {QStringLiteral("B"), std::make_shared<ScreenSurface>(2)}};
    std::vector<Configurations> streams;
    int locates = 0;

    std::shared_ptr<FollowingFramebufferSurface> make(FollowingFramebufferSurface::Movement movement)
    {
        return FollowingFramebufferSurface::create(
            QStringLiteral("A"), screens.at(QStringLiteral("A")), movement,
            [this] {
                streams.emplace_back();
                return streams.back();
            },
            [this](QString uniqueID) -> QCoro::Task<std::shared_ptr<FramebufferSurface>> {
                ++locates;
                const auto found = screens.find(uniqueID);
                if (found == screens.end())
                    throw duzudevi::UserFacingError(QStringLiteral("no screen ") + uniqueID, QStringLiteral("no_screen"));
                co_return std::shared_ptr<FramebufferSurface>(found->second);
            },
            log.logger);
    }

    static void add(FollowingFramebufferSurface& surface, Registrant& registrant)
    {
        surface.registerCallbacks(
            registrant.token, [&registrant](const IOSurface& changed) { registrant.surfaces.push_back(changed->surfaceID()); },
            [&registrant] { ++registrant.frames; },
            [&registrant](const SimulatorDisplayConfiguration& configuration) { registrant.generations.push_back(configuration.generation); });
    }

    void send(const SimulatorDisplayConfiguration& configuration)
    {
        spinUntil([this] { return !streams.empty(); });
        streams.back().send(configuration);
    }
};

} // namespace

TEST_F(FollowingSurface, MovesEveryRegistrationToTheNewActiveDisplayAndDropsLateCallbacks)
{
    const auto surface = make(FollowingFramebufferSurface::Movement::followsActiveDisplay);
    Registrant first;
    Registrant second;
    add(*surface, first);
    add(*surface, second);
    const FramebufferSurface::FrameRendered lateFromA = screens.at(QStringLiteral("A"))->registered.at(first.token).second;

    send(activeOn(QStringLiteral("A"), 1));
    spinUntil([&] { return first.generations.size() == 1; });
    EXPECT_EQ(locates, 0) << "the current display moves nothing";

    send(activeOn(QStringLiteral("B"), 2));
    spinUntil([&] { return first.surfaces.size() == 1 && second.surfaces.size() == 1; });
    EXPECT_EQ(first.surfaces, std::vector<std::uint64_t>{2});
    EXPECT_EQ(surface->currentUniqueID(), QStringLiteral("B"));
    EXPECT_TRUE(screens.at(QStringLiteral("A"))->registered.empty());
    EXPECT_EQ(screens.at(QStringLiteral("B"))->registered.size(), 2u);
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: following display B, previously A")), 1);

    screens.at(QStringLiteral("B"))->renderFrame({lateFromA});
    EXPECT_EQ(first.frames, 1) << "the old display's late frame is dropped";
    EXPECT_EQ(surface->currentSurface()->surfaceID(), 2u);
}

TEST_F(FollowingSurface, StaysWhenTheDisplayCannotBeLocatedAndTriesAgainLater)
{
    const auto surface = make(FollowingFramebufferSurface::Movement::followsActiveDisplay);
    Registrant registrant;
    add(*surface, registrant);
    send(activeOn(QStringLiteral("C"), 1));
    spinUntil([&] { return log.count(QStringLiteral("Framebuffer: staying on display A, as display C could not be captured: no screen C")) == 1; });
    screens[QStringLiteral("C")] = std::make_shared<ScreenSurface>(3);
    send(activeOn(QStringLiteral("C"), 2));
    spinUntil([&] { return surface->currentUniqueID() == QStringLiteral("C"); });
    EXPECT_EQ(locates, 2);
}

TEST_F(FollowingSurface, AFailedMoveRestoresTheRegistrationsOnTheOldDisplay)
{
    const auto surface = make(FollowingFramebufferSurface::Movement::followsActiveDisplay);
    std::vector<Registrant> registrants(3);
    for (Registrant& registrant : registrants)
        add(*surface, registrant);
    ScreenSurface& a = *screens.at(QStringLiteral("A"));
    ScreenSurface& b = *screens.at(QStringLiteral("B"));

    b.failingCalls = {1};
    send(activeOn(QStringLiteral("B"), 1));
    spinUntil([&] { return log.count(QStringLiteral("Framebuffer: staying on display A, as display B could not be captured: registration refused")) == 1; });
    EXPECT_TRUE(b.registered.empty()) << "the one that moved was taken back";
    EXPECT_EQ(a.registered.size(), 3u);
    EXPECT_EQ(surface->currentUniqueID(), QStringLiteral("A"));
    a.renderFrame();
    EXPECT_EQ(registrants[0].frames, 1) << "a fresh gate lets the old display's frames through again";

    b.calls = 0;
    b.failingCalls = {0};
    a.calls = 0;
    a.failingCalls = {2};
    send(activeOn(QStringLiteral("B"), 2));
    spinUntil([&] { return log.count(QStringLiteral("Framebuffer: lost display A after display B could not be captured (registration refused) and "
                                                   "the current display could not be registered again: registration refused")) == 1; });
    EXPECT_EQ(a.registered.size(), 2u);
}

TEST_F(FollowingSurface, FixedSurfacesPassConfigurationsOnWithoutMoving)
{
    const auto surface = make(FollowingFramebufferSurface::Movement::fixed);
    Registrant registrant;
    add(*surface, registrant);
    send(activeOn(QStringLiteral("B"), 1));
    SimulatorDisplayConfiguration comingWithoutName = activeOn(QStringLiteral("B"), 2);
    comingWithoutName.phase = SimulatorDisplayConfiguration::Phase::transitioning(std::nullopt);
    send(comingWithoutName);
    spinUntil([&] { return registrant.generations.size() == 2; });
    settle();
    EXPECT_EQ(locates, 0);
    EXPECT_EQ(surface->currentUniqueID(), QStringLiteral("A"));
}

TEST_F(FollowingSurface, TheLastUnregisterStopsFollowingAndANewRegistrationHearsTheLastConfiguration)
{
    const auto surface = make(FollowingFramebufferSurface::Movement::followsActiveDisplay);
    Registrant first;
    add(*surface, first);
    send(activeOn(QStringLiteral("A"), 5));
    spinUntil([&] { return first.generations.size() == 1; });
    bool streamEnded = false;
    streams.back().onTermination([&] { streamEnded = true; });
    surface->unregister(first.token);
    spinUntil([&] { return streamEnded; });

    Registrant later;
    add(*surface, later);
    EXPECT_EQ(later.generations, std::vector<quint64>{5}) << "the stored configuration, at once";
    spinUntil([&] { return streams.size() == 2; });
}
