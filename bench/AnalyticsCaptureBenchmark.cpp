// One analytics event handed to the service's client on the main thread:
// `Capture` is ProductAnalyticsManager::capture of "chat_submitted" with six
// properties to a client that keeps nothing, as the ~170 call sites do. The
// goal is 50 µs or less per event; the wrapper reads the client under a lock
// and makes the wire name, with no disk work inline.

#include "Core/Analytics/AnalyticsClient.h"
#include "Core/Analytics/ProductAnalyticsManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class DroppingClient final : public vosk::AnalyticsClient {
public:
    void capture(const QString& event, const QVariantMap& properties) override
    {
        benchmark::DoNotOptimize(event);
        benchmark::DoNotOptimize(properties);
    }
    void identify(const QString&, const QVariantMap&) override { }
    void setPersonProperties(const QVariantMap&) override { }
    void reset() override { }
    void flush() override { }
    QString deviceID() const override { return QStringLiteral("device"); }
    QString distinctID() const override { return QStringLiteral("person"); }
};

void Capture(benchmark::State& state)
{
    vosk::ProductAnalyticsManager::start(std::make_shared<DroppingClient>());
    const QVariantMap properties{{QStringLiteral("model"), QStringLiteral("gpt-5")},
                                 {QStringLiteral("provider"), QStringLiteral("openAI")},
                                 {QStringLiteral("prompt_length"), 240},
                                 {QStringLiteral("attachment_count"), 1},
                                 {QStringLiteral("has_project"), true},
                                 {QStringLiteral("chat_id"), QStringLiteral("6F1C2A9E-1B7D-4D54-9C2E-3A0B5E7D9F11")}};
    for (auto _ : state)
        vosk::ProductAnalyticsManager::capture(vosk::AnalyticsEvent::chatSubmitted, properties);
    vosk::ProductAnalyticsManager::start(nullptr);
}
BENCHMARK(Capture)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
