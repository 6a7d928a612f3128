// A four-year search of one calendar of Evolution Data Server holding 5,000
// one-off events (one every seven hours) and 20 daily series, which together
// give 34,200 occurrences in the range. Run inside a private session bus
// with fresh folders (VoskDodora2/tests/device-data-services.sh).
//
// - `storeRange`: the shared store's events of the range, recurrences
//   expanded by the service.
// - `findEventsTool`: the find_events tool over the same range: the store's
//   fetch, then sorting and writing the answer's JSON.
// - `objectListAnchor`: the anchor: the service's own list of the stored
//   components in the range, without expansion, on the same worker thread.

#include "Core/DeviceData/Calendar/CalendarIntegration.h"
#include "Core/DeviceData/Calendar/EventKitCalendarStore.h"
#include "Core/DeviceData/Calendar/EventKitStore.h"
#include "Core/DeviceData/EdsHeaders.h"
#include "Core/DeviceData/EdsWorker.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <stdexcept>

namespace {

using namespace vosk;
using duzudevi::Date;

constexpr int oneOffEvents = 5000;
constexpr int dailySeries = 20;
// 1,460 days from rangeStart end at 2029-12-31T00:00Z, as 2028 is a leap year. Both kinds of event
// must fit inside: the last one-off starts 4,999 × 7 = 34,993 hours in (day 1,458), and each daily
// series gives 1,460 occurrences, so 5,000 + 20 × 1,460 = 34,200. A change to any of these
// constants changes that sum.
constexpr double rangeSeconds = 1460.0 * 86400.0;

const Date rangeStart = Date::fromDateTime(QDateTime::fromString("2026-01-01T00:00:00Z", Qt::ISODate));

// Hands the job to the shared worker and blocks until its result is there, with ten minutes as the
// limit. A lambda doesn't let the compiler deduce Result through std::function, so callers name
// it, as in `onWorker<int>`.
template<class Result>
Result onWorker(std::function<Result()> job)
{
    return testsupport::runTask(EdsWorker::shared().run<Result>(std::move(job)), std::chrono::minutes(10));
}

// Turns a GLib error into an exception; null means success. The text is copied first because
// clearing frees it. The pointer comes by value, so the caller's own copy isn't reset, and the
// throw keeps the caller from going on with it.
void failOn(GError* error)
{
    if (!error)
        return;
    const std::string message = error->message;
    g_clear_error(&error);
    throw std::runtime_error(message);
}

// The iCalendar form of a moment, such as 20260101T000000Z. The Z is a literal in the format, so
// the conversion has to be in UTC; fractions of a second are dropped.
QByteArray utcText(Date moment)
{
    return QDateTime::fromSecsSinceEpoch(qint64(moment.unixSeconds()), QTimeZone::utc())
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
        .toLatin1();
}

// One half-hour event as iCalendar text, whose lines end in CRLF. The index makes the UID unique
// within the calendar; an empty rule leaves out RRULE and gives a one-off event.
QByteArray eventText(int index, Date start, const QByteArray& rule)
{
    QByteArray text = "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(index) + "\r\nSUMMARY:Event "
        + QByteArray::number(index) + "\r\nDTSTART:" + utcText(start) + "\r\nDTEND:" + utcText(start.addingSeconds(1800))
        + "\r\n";
    if (!rule.isEmpty())
        text += "RRULE:" + rule + "\r\n";
    return text + "END:VEVENT\r\n";
}

// The calendar's uid, made and filled on first use.
const QString& benchCalendar()
{
    // A static local, so the benchmarks share one calendar however often the library calls them.
    // If the job throws, the static stays unset and the next call tries again.
    static const QString uid = onWorker<QString>([] {
        ESourceRegistry* registry = EdsWorker::shared().registry();
        GError* error = nullptr;
        ESource* source = e_source_new(nullptr, nullptr, &error);
        failOn(error);
        // Name, parent and backend are set before the commit, which hands the finished description
        // to the registry.
        e_source_set_display_name(source, "Benchmark");
        e_source_set_parent(source, "local-stub");
        e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, E_SOURCE_EXTENSION_CALENDAR)),
                                          "local");
        e_source_registry_commit_source_sync(registry, source, nullptr, &error);
        failOn(error);
        EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
        failOn(error);
        GSList* components = nullptr;
        for (int index = 0; index < oneOffEvents + dailySeries; ++index) {
            const bool series = index >= oneOffEvents;
            // Indexes from 5,000 on are the series, an hour apart: 5,003 starts at 03:00 on the
            // first day and repeats daily.
            const Date start = series ? rangeStart.addingSeconds(3600.0 * (index - oneOffEvents))
                                      : rangeStart.addingSeconds(7 * 3600.0 * index);
            components = g_slist_prepend(
                components, i_cal_component_new_from_string(eventText(index, start, series ? "FREQ=DAILY" : "").constData()));
        }
        e_cal_client_create_objects_sync(E_CAL_CLIENT(client), components, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr,
                                         &error);
        g_slist_free_full(components, g_object_unref);
        g_object_unref(client);
        // The uid's text belongs to the source, so it is copied before the source is released.
        const QString made = QString::fromUtf8(e_source_get_uid(source));
        g_object_unref(source);
        // Checked last, so the list, client and source are released even when creating the events
        // failed.
        failOn(error);
        return made;
    });
    return uid;
}

void storeRange(benchmark::State& state)
{
    // Fetched ahead of the loop, which keeps making and filling the calendar out of the measured
    // time.
    const QString calendar = benchCalendar();
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<EventRecord> events = testsupport::runTask(
            EventKitStore::shared().events(rangeStart, rangeStart.addingSeconds(rangeSeconds), QStringList{calendar}),
            std::chrono::minutes(10));
        found = events.size();
    }
    state.counters["occurrences"] = double(found);
}

void findEventsTool(benchmark::State& state)
{
    const QString calendar = benchCalendar();
    // UTC and a fixed current moment keep the run independent of the machine's time zone and
    // clock.
    const CalendarIntegration integration(std::make_shared<EventKitCalendarStore>(), DeviceDates(QTimeZone::utc()),
                                          [] { return rangeStart; });
    const duzudevi::Json arguments{{"start", "2026-01-01"}, {"end", "2029-12-30"}, {"calendar", calendar}};
    qsizetype answerSize = 0;
    for (auto _ : state) {
        const PackToolOutcome outcome =
            testsupport::runTask(integration.call(QStringLiteral("find_events"), arguments), std::chrono::minutes(10));
        if (!outcome.success)
            state.SkipWithError(outcome.message.toStdString().c_str());
        answerSize = outcome.message.size();
    }
    state.counters["answer_chars"] = double(answerSize);
}

void objectListAnchor(benchmark::State& state)
{
    const QString calendar = benchCalendar();
    // Spans the same moments as `storeRange`. A series counts once here, so 5,020 components are
    // expected, not 34,200.
    const QByteArray query = "(occur-in-time-range? (make-time \"" + utcText(rangeStart) + "\") (make-time \""
        + utcText(rangeStart.addingSeconds(rangeSeconds)) + "\"))";
    for (auto _ : state) {
        const int count = onWorker<int>([calendar, query] {
            ESource* source = e_source_registry_ref_source(EdsWorker::shared().registry(), calendar.toUtf8().constData());
            GError* error = nullptr;
            // Connecting is inside the timed loop, so its cost is part of the anchor's figure.
            EClient* client = e_cal_client_connect_sync(source, E_CAL_CLIENT_SOURCE_TYPE_EVENTS, guint32(-1), nullptr, &error);
            g_object_unref(source);
            failOn(error);
            GSList* components = nullptr;
            e_cal_client_get_object_list_as_comps_sync(E_CAL_CLIENT(client), query.constData(), &components, nullptr,
                                                       &error);
            // An empty list is a null pointer, which counts as 0 and is fine to free.
            const int length = int(g_slist_length(components));
            g_slist_free_full(components, g_object_unref);
            g_object_unref(client);
            failOn(error);
            return length;
        });
        benchmark::DoNotOptimize(count);
    }
}

// Real time, because this thread mostly waits while the worker and the service do the work; its
// CPU time would miss that.
BENCHMARK(storeRange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findEventsTool)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(objectListAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The Qt application object has to exist before the benchmarks run and outlive them, hence a
    // main of its own instead of `BENCHMARK_MAIN`.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
