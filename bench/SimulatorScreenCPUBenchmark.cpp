// What an attached phone's screen costs in CPU, through the stand-in
// simulator service: a 1290×2796 screen at 60 frames a second for 60 s, and
// the same phone left idle. The goal is the service and the app's client
// together under 10 % of a core while frames stream and at most 1 % idle.
// The client is a thread of this program that does with each frame what the
// app's simulator stage does: it wakes on the doorbell, takes the frame at
// the stage's size out of the mapped surface and paints it as the stage
// paints. Xvfb and the device's frame source stand for the simulator and are
// reported apart. The resident memory of the service and of this program is
// read at the start and the end of the stream, which must stay flat. Frames
// are painted on the phone's display from this program at 60 Hz, as an app
// on the phone would draw them. TARNWICK_SCREEN_BENCH_SECONDS makes the
// stream shorter for a quick check; the idle window lasts at most 10 s of it.

#include "ProcessFigures.h"
#include "StandInBenchPhone.h"

#include "Support/ServiceProcess.h"

#include "ServiceWire/SharedSurface.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QPainter>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using duzudevi::Json;

constexpr standinbench::BenchScreen phoneScreen{1290, 2796, 3};
constexpr int framesPerSecond = 60;
constexpr auto frameInterval = std::chrono::microseconds(1000000 / framesPerSecond);

std::chrono::seconds streamLength()
{
    const int seconds = qEnvironmentVariableIntValue("TARNWICK_SCREEN_BENCH_SECONDS");
    return std::chrono::seconds(seconds > 0 ? seconds : 60);
}

std::chrono::seconds idleLength() { return std::min(streamLength(), std::chrono::seconds(10)); }

// The phone booted in this program, the stand-in service started as the app
// starts it (as the regular user when this runs as root), and the phone
// attached, with the surface the reply carried.
class AttachedBenchPhone {
public:
    AttachedBenchPhone()
        : m_phone(QStringLiteral("1160"), phoneScreen)
        , m_service(QStringLiteral(TARNWICK_STANDIN_SERVICE),
                    {QStringLiteral("TARNWICK_STANDIN_HOST_ROOT=") + m_phone.hostRoot(), QStringLiteral("TARNWICK_STANDIN_CATALOG=") + m_phone.writeCatalog()},
                    launcher())
    {
        m_service.call(QStringLiteral("attachWithDevice:deviceSet:developerDirectory:reply:"),
                       Json::array({m_phone.udid(), m_phone.folder(), m_phone.developerFolder()}), 1);
        QList<int> descriptors;
        const std::optional<Json> reply = m_service.reply(1, &descriptors);
        if (reply && descriptors.size() == 2 && (*reply)["args"][0] == Json({{"surface", 0}})) {
            m_surface = servicewire::SharedSurface::adopt(descriptors[0], descriptors[1]);
            return;
        }
        for (const int descriptor : descriptors)
            ::close(descriptor);
    }

    ~AttachedBenchPhone()
    {
        m_service.closeConnection();
        m_service.waitForExit();
    }

    AttachedBenchPhone(const AttachedBenchPhone&) = delete;
    AttachedBenchPhone& operator=(const AttachedBenchPhone&) = delete;

    const std::shared_ptr<const servicewire::SharedSurface>& surface() const { return m_surface; }
    const simtest::ServiceProcess& service() const { return m_service; }
    const standin::StandInDisplay& display() const { return *m_phone.device()->display(); }

    // The service's processes: the one started, or those below the launcher.
    QList<qint64> servicePids() const
    {
        return launcher().isEmpty() ? QList<qint64>{m_service.pid()} : processfigures::descendantsOf(m_service.pid());
    }

private:
    static QString launcher() { return ::geteuid() == 0 ? QStringLiteral(TARNWICK_RUN_AS_REGULAR_USER) : QString(); }

    const standinbench::StandInBenchPhone m_phone;
    simtest::ServiceProcess m_service;
    std::shared_ptr<const servicewire::SharedSurface> m_surface;
};

// Paints one bar a frame across a band of the phone's display, a step
// further each time and in the next colour; one request, so one change.
class DisplayPainter {
public:
    explicit DisplayPainter(const standin::StandInDisplayInfo& display)
    {
        const QByteArray previousAuthority = qgetenv("XAUTHORITY");
        qputenv("XAUTHORITY", display.cookiePath.toLocal8Bit());
        m_connection = xcb_connect(display.displayName.toLocal8Bit().constData(), nullptr);
        qputenv("XAUTHORITY", previousAuthority);
        if (xcb_connection_has_error(m_connection))
            return;
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_context = xcb_generate_id(m_connection);
        const quint32 values[] = {0, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
        xcb_create_gc(m_connection, m_context, m_screen->root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, values);
    }

    ~DisplayPainter() { xcb_disconnect(m_connection); }
    DisplayPainter(const DisplayPainter&) = delete;
    DisplayPainter& operator=(const DisplayPainter&) = delete;

    bool connected() const { return m_screen != nullptr; }

    // Returns once the server has drawn the frame.
    void paintNextFrame()
    {
        const int barWidth = m_screen->width_in_pixels / 10;
        const int steps = (m_screen->width_in_pixels - barWidth) / barStep;
        const quint32 colour[] = {0x203040u + quint32(m_frame % 200) * 0x010101u};
        xcb_change_gc(m_connection, m_context, XCB_GC_FOREGROUND, colour);
        const xcb_rectangle_t bar{qint16(m_frame % steps * barStep), qint16(m_screen->height_in_pixels / 2 - bandHeight / 2),
                                  quint16(barWidth), quint16(bandHeight)};
        xcb_poly_fill_rectangle(m_connection, m_screen->root, m_context, 1, &bar);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        ++m_frame;
    }

private:
    static constexpr int barStep = 12;
    static constexpr int bandHeight = 240;

    xcb_connection_t* m_connection = nullptr;
    xcb_screen_t* m_screen = nullptr;
    xcb_gcontext_t m_context = 0;
    int m_frame = 0;
};

// The stage's pixels in the workspace's column: the phone's screen in points.
constexpr QSize stagePixels(phoneScreen.widthPixels / phoneScreen.scale, phoneScreen.heightPixels / phoneScreen.scale);
// As often as the app's session tries for a whole frame on one ring.
constexpr int frameTries = 3;

// The app's side, as its simulator stage works: wakes on the doorbell,
// takes the frame at the stage's size from the mapped surface (reading only
// the pixels kept), paints it as the stage paints into its backing store,
// and reads whatever the service sends meanwhile.
class StageClient {
public:
    StageClient(std::shared_ptr<const servicewire::SharedSurface> surface, const simtest::ServiceProcess& service)
        : m_surface(std::move(surface))
        , m_service(service)
        , m_thread([this] { showUntilStopped(); })
    {
    }

    ~StageClient()
    {
        m_running = false;
        m_thread.join();
    }

    StageClient(const StageClient&) = delete;
    StageClient& operator=(const StageClient&) = delete;

    // The CPU time the client's thread has spent.
    double cpuSeconds()
    {
        clockid_t clock {};
        timespec spent {};
        if (pthread_getcpuclockid(m_thread.native_handle(), &clock) != 0 || clock_gettime(clock, &spent) != 0)
            return 0;
        return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
    }
    int framesShown() const { return m_shown; }
    int framesTorn() const { return m_torn; }
    int wireMessages() const { return m_messages; }

private:
    void showUntilStopped()
    {
        QImage backingStore(stagePixels, QImage::Format_ARGB32_Premultiplied);
        while (m_running) {
            pollfd doorbell{m_surface->doorbell(), POLLIN, 0};
            quint64 rings = 0;
            if (::poll(&doorbell, 1, 100) == 1 && ::read(m_surface->doorbell(), &rings, sizeof rings) == sizeof rings)
                takeAndPaint(backingStore);
            while (m_service.receive(std::chrono::milliseconds(0)))
                ++m_messages;
        }
    }

    // A ring whose tries all met a frame being written keeps the frame
    // before, which is painted again.
    void takeAndPaint(QImage& backingStore)
    {
        for (int attempt = 0; attempt < frameTries; ++attempt) {
            if (std::optional<QImage> frame = m_surface->frame(stagePixels)) {
                m_shown.fetch_add(1);
                m_frame = std::move(*frame);
                break;
            }
            m_torn.fetch_add(1);
        }
        paint(backingStore);
    }

    void paint(QImage& backingStore) const
    {
        QPainter painter(&backingStore);
        painter.fillRect(backingStore.rect(), Qt::black);
        if (m_frame.isNull())
            return;
        const QSizeF bounds(stagePixels);
        // The stage turns the frame with the device about its centre; the phone stays upright here.
        painter.translate(QRectF(backingStore.rect()).center());
        painter.rotate(0);
        painter.drawImage(QRectF(QPointF(-bounds.width() / 2, -bounds.height() / 2), bounds), m_frame);
    }

    const std::shared_ptr<const servicewire::SharedSurface> m_surface;
    const simtest::ServiceProcess& m_service;
    QImage m_frame;
    std::atomic<int> m_shown = 0;
    std::atomic<int> m_torn = 0;
    std::atomic<int> m_messages = 0;
    std::atomic<bool> m_running = true;
    std::thread m_thread;
};

long ticksOf(const QList<qint64>& pids)
{
    long ticks = 0;
    for (const qint64 pid : pids)
        ticks += processfigures::cpuTicks(pid).value_or(0);
    return ticks;
}

double residentMegabytesOf(const QList<qint64>& pids)
{
    long kilobytes = 0;
    for (const qint64 pid : pids)
        kilobytes += processfigures::statusKilobytes(pid, "VmRSS:").value_or(0);
    return double(kilobytes) / 1024.0;
}

// The CPU each party has spent up to a moment.
struct CPUSample {
    Clock::time_point at;
    long serviceTicks = 0;
    long xvfbTicks = 0;
    long frameSourceTicks = 0;
    double clientSeconds = 0;
};

CPUSample sampleCPU(const AttachedBenchPhone& phone, StageClient& client)
{
    return {Clock::now(), ticksOf(phone.servicePids()), ticksOf({phone.display().xvfbProcessIdentifier()}),
            ticksOf({phone.display().frameSourceProcessIdentifier()}), client.cpuSeconds()};
}

// Each party's share of one core between the samples, in per cent, and the machine's load.
void reportCPU(benchmark::State& state, const CPUSample& start, const CPUSample& end)
{
    const double seconds = std::chrono::duration<double>(end.at - start.at).count();
    const double tick = 1.0 / double(::sysconf(_SC_CLK_TCK));
    const auto percent = [&](double spent) { return 100.0 * spent / seconds; };
    const double service = percent(double(end.serviceTicks - start.serviceTicks) * tick);
    const double client = percent(end.clientSeconds - start.clientSeconds);
    state.counters["service_cpu_pct"] = service;
    state.counters["client_cpu_pct"] = client;
    state.counters["service_and_client_cpu_pct"] = service + client;
    state.counters["xvfb_cpu_pct"] = percent(double(end.xvfbTicks - start.xvfbTicks) * tick);
    state.counters["frame_source_cpu_pct"] = percent(double(end.frameSourceTicks - start.frameSourceTicks) * tick);
    state.counters["seconds"] = seconds;
    double load = 0;
    if (std::FILE* average = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(average, "%lf", &load) != 1)
            load = 0;
        std::fclose(average);
    }
    state.counters["load"] = load;
}

void ScreenAtSixtyFramesASecond(benchmark::State& state)
{
    const AttachedBenchPhone phone;
    if (!phone.surface()) {
        state.SkipWithError("the service did not attach the phone with its surface");
        return;
    }
    DisplayPainter painter(phone.display().info());
    if (!painter.connected()) {
        state.SkipWithError("the phone's display cannot be reached");
        return;
    }
    StageClient client(phone.surface(), phone.service());
    // A second of frames first, so the first frame's allocations are not counted.
    for (int frame = 0; frame < framesPerSecond; ++frame)
        painter.paintNextFrame();
    // The memory is read between two frames, at the start as at the end.
    std::this_thread::sleep_for(frameInterval);

    const int frames = int(streamLength().count()) * framesPerSecond;
    const QList<qint64> self{qint64(::getpid())};
    const double serviceResidentAtStart = residentMegabytesOf(phone.servicePids());
    const double clientResidentAtStart = residentMegabytesOf(self);
    const int shownBefore = client.framesShown();
    const int tornBefore = client.framesTorn();
    const int messagesBefore = client.wireMessages();
    const CPUSample start = sampleCPU(phone, client);
    for (auto _ : state) {
        for (int frame = 0; frame < frames; ++frame) {
            std::this_thread::sleep_until(start.at + frame * frameInterval);
            painter.paintNextFrame();
        }
    }
    // The last frame's painting.
    std::this_thread::sleep_for(frameInterval);
    const CPUSample end = sampleCPU(phone, client);
    reportCPU(state, start, end);
    state.counters["frames_drawn"] = frames;
    state.counters["frames_shown"] = client.framesShown() - shownBefore;
    state.counters["frames_torn"] = client.framesTorn() - tornBefore;
    state.counters["wire_messages"] = client.wireMessages() - messagesBefore;
    state.counters["service_rss_start_MB"] = serviceResidentAtStart;
    state.counters["service_rss_end_MB"] = residentMegabytesOf(phone.servicePids());
    state.counters["client_rss_start_MB"] = clientResidentAtStart;
    state.counters["client_rss_end_MB"] = residentMegabytesOf(self);
}
BENCHMARK(ScreenAtSixtyFramesASecond)->Iterations(1)->Unit(benchmark::kSecond);

void IdleAttachedPhone(benchmark::State& state)
{
    const AttachedBenchPhone phone;
    if (!phone.surface()) {
        state.SkipWithError("the service did not attach the phone with its surface");
        return;
    }
    StageClient client(phone.surface(), phone.service());
    // The attach's own work settles first.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const int shownBefore = client.framesShown();
    const CPUSample start = sampleCPU(phone, client);
    for (auto _ : state)
        std::this_thread::sleep_for(idleLength());
    const CPUSample end = sampleCPU(phone, client);
    reportCPU(state, start, end);
    state.counters["frames_shown"] = client.framesShown() - shownBefore;
}
BENCHMARK(IdleAttachedPhone)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
