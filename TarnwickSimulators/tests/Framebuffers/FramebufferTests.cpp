#include "RIDuzudidodUravavi/Framebuffers/Framebuffer.h"
#include "RIDuzudidodUravavi/Framebuffers/FramebufferError.h"

#include "Support/CapturedLog.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace riduzudidoduravavi;

namespace {

// A real shared surface of the given identity, as a simulator hands it out.
IOSurface sharedSurface(quint64 identifier)
{
    const std::unique_ptr<servicewire::WritableSurface> writable = servicewire::WritableSurface::create(identifier, QSize(4, 4));
    return servicewire::SharedSurface::adopt(::dup(writable->descriptor()));
}

// A surface source whose callbacks the test fires by hand.
class ScriptedSurfaceSource : public FramebufferSurface {
public:
    IOSurface current;
    bool failRegistration = false;
    std::optional<SimulatorDisplayConfiguration> configurationDuringRegistration;
    std::vector<QUuid> unregistered;
    SurfaceChanged surfaceChanged;
    FrameRendered frameRendered;
    ConfigurationChanged configurationChanged;

    IOSurface currentSurface() override { return current; }
    void registerCallbacks(const QUuid&, SurfaceChanged onSurface, FrameRendered onFrame, ConfigurationChanged onConfiguration) override
    {
        surfaceChanged = std::move(onSurface);
        frameRendered = std::move(onFrame);
        configurationChanged = std::move(onConfiguration);
        if (configurationDuringRegistration)
            configurationChanged(*configurationDuringRegistration);
        if (failRegistration)
            throw FramebufferError::surfaceCallbackRegistrationFailed(QStringLiteral("no screen"));
    }
    void unregister(const QUuid& token) override { unregistered.push_back(token); }
};

QCoro::Task<std::vector<FramebufferEvent>> eventsUntilTheEnd(radureriredad::AsyncChannel<FramebufferEvent> events)
{
    std::vector<FramebufferEvent> collected;
    for (;;) {
        std::optional<FramebufferEvent> event = co_await events.next(duzudevi::CancellationToken());
        if (!event)
            break;
        collected.push_back(std::move(*event));
    }
    co_return collected;
}

// Every event of a stream that has finished (values sent before the end still arrive).
std::vector<FramebufferEvent> drained(const radureriredad::AsyncChannel<FramebufferEvent>& events)
{
    return testsupport::runTask(eventsUntilTheEnd(events));
}

SimulatorDisplayConfiguration configurationOfGeneration(quint64 generation)
{
    SimulatorDisplayConfiguration configuration;
    configuration.generation = generation;
    return configuration;
}

} // namespace

TEST(Framebuffer, DeliversOnlyRealSurfaceChanges)
{
    simtest::CapturedLog log;
    auto source = std::make_shared<ScriptedSurfaceSource>();
    const IOSurface first = sharedSurface(11);
    source->current = first;
    const auto framebuffer = Framebuffer::create(source, std::nullopt, log.logger);
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    EXPECT_EQ(attachment->initialSurface(), first);

    const IOSurface second = sharedSurface(12);
    source->surfaceChanged(sharedSurface(11));
    source->surfaceChanged(second);
    source->surfaceChanged(nullptr);
    source->surfaceChanged(nullptr);
    attachment->cancel();
    const std::vector<FramebufferEvent> events = drained(attachment->events());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, FramebufferEvent::Kind::surfaceChanged);
    EXPECT_EQ(events[0].surface, second) << "the surface object itself, not a copy";
    EXPECT_EQ(events[1].kind, FramebufferEvent::Kind::surfaceChanged);
    EXPECT_EQ(events[1].surface, nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: ignoring surface change for the already-current surface 11")), 1);
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer: ignoring surface change for the already-current surface nil")), 1);
    EXPECT_EQ(framebuffer->currentStats().ioSurfaceChangeCount, 4u);
    EXPECT_EQ(log.count(QStringLiteral("First IOSurface change callback, surface=")), 1);
}

TEST(Framebuffer, ABoundGenerationEndsTheStreamOnAnotherGeneration)
{
    simtest::CapturedLog log;
    auto source = std::make_shared<ScriptedSurfaceSource>();
    source->configurationDuringRegistration = configurationOfGeneration(4);
    const auto framebuffer = Framebuffer::create(source, 4, log.logger);
    const std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
    EXPECT_EQ(attachment->initialConfiguration(), configurationOfGeneration(4));

    source->configurationChanged(configurationOfGeneration(4));
    source->configurationChanged(configurationOfGeneration(5));
    source->frameRendered();
    const std::vector<FramebufferEvent> events = drained(attachment->events());
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].configuration, configurationOfGeneration(4)) << "the one delivered during registration";
    EXPECT_EQ(events[2].configuration, configurationOfGeneration(5));
    EXPECT_EQ(events[3].kind, FramebufferEvent::Kind::ended);
    EXPECT_EQ(events[3].endReason, SimulatorDisplayError::changed());
}

TEST(Framebuffer, CancelUnregistersOnceAndAFailedRegistrationLeavesNothing)
{
    simtest::CapturedLog log;
    auto source = std::make_shared<ScriptedSurfaceSource>();
    const auto framebuffer = Framebuffer::create(source, std::nullopt, log.logger);
    {
        std::unique_ptr<FramebufferAttachment> attachment = framebuffer->attach();
        source->frameRendered();
        attachment->cancel();
        attachment->cancel();
        EXPECT_EQ(drained(attachment->events()).size(), 1u);
        ASSERT_EQ(source->unregistered.size(), 1u);
        EXPECT_EQ(source->unregistered.front(), attachment->token());
    }
    EXPECT_EQ(source->unregistered.size(), 1u) << "releasing a cancelled attachment does nothing more";

    source->failRegistration = true;
    try {
        framebuffer->attach();
        ADD_FAILURE() << "attach succeeded";
    } catch (const FramebufferError& error) {
        EXPECT_EQ(error.errorDescription(), QStringLiteral("Failed to register framebuffer surface callbacks: no screen"));
    }
    EXPECT_EQ(source->unregistered.size(), 2u);
}

TEST(FramebufferStatsRecorder, LogsTheFirstFrameAndThenEveryFiveSeconds)
{
    simtest::CapturedLog log;
    std::chrono::nanoseconds now = std::chrono::seconds(100);
    FramebufferStatsRecorder recorder(log.logger, [&now] { return now; });
    recorder.recordIOSurfaceChange(nullptr);
    recorder.recordIOSurfaceChange(nullptr);
    recorder.recordFrameRendered();
    EXPECT_EQ(log.count(QStringLiteral("First frame-rendered callback received")), 1);
    EXPECT_EQ(log.count(QStringLiteral("First IOSurface change callback, surface=nil")), 1);
    for (int frame = 0; frame < 298; ++frame) {
        now += std::chrono::milliseconds(10);
        recorder.recordFrameRendered();
    }
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer stats")), 0);
    now = std::chrono::seconds(105);
    recorder.recordFrameRendered();
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer stats (interval): 300 frames in 5.0s (60.0/s) \u2014 2 IOSurface changes")), 1)
        << log.text().toStdString();
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer stats (total): 300 frames in 5.0s (60.0/s) \u2014 2 IOSurface changes")), 1);
    now += std::chrono::seconds(1);
    recorder.recordFrameRendered();
    EXPECT_EQ(log.count(QStringLiteral("Framebuffer stats (interval)")), 1);
    EXPECT_EQ(recorder.currentStats(), (FramebufferStats{301, 2}));
}
