// How long the usage meters of many open composers take to follow a new
// allowance balance: the store announces it, every meter reads its figures
// again and the window paints. The goal is 5 ms or less for 20 composers.

#include "WidgetBenchmark.h"

#include "Core/Accounts/FreeSips.h"
#include "Core/Application/AppState.h"
#include "Core/Models/ChatModelPicks.h"
#include "Core/Models/HostedModels.h"
#include "Screens/Usage/UsageRingView.h"

#include "ChatGPTAuth/AIProviderSettings.h"
#include "Settings/UserDefaults.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

QCoro::Task<> noEndpoints()
{
    co_return;
}

vosk::SipsBalance allowance(qint64 sips)
{
    vosk::SipsBalance balance;
    balance.sips = sips;
    balance.dailySips = 100;
    return balance;
}

// Settings of their own, in a folder that goes with the benchmark.
struct PrivateSettings {
    PrivateSettings()
    {
        duzudevi::UserDefaults::setSharedForTesting(
            std::make_shared<duzudevi::UserDefaults>(folder.filePath(QStringLiteral("Tarnwick.json"))));
        duzudevi::AIProviderSettings::setSelectedProvider(duzudevi::AIProvider::freeModels);
    }
    ~PrivateSettings() { duzudevi::UserDefaults::setSharedForTesting(nullptr); }

    QTemporaryDir folder;
};

// A window with one meter per open composer, each on a free-model chat of its own.
struct OpenComposers {
    explicit OpenComposers(int count)
    {
        vosk::UsageRingEnvironment environment;
        environment.picks = &picks;
        environment.hostedModels = &models;
        environment.freeSips = &sips;
        environment.appState = &appState;
        sips.publish(allowance(70));
        auto* row = new QHBoxLayout(&window);
        for (int i = 0; i < count; ++i) {
            row->addWidget(new vosk::UsageRingView(QStringLiteral("chat-%1").arg(i), 10'000, true, false, [] {},
                                                   environment));
        }
        window.show();
        widgetbench::runEventLoop(50);
    }

    PrivateSettings settings;
    vosk::HostedModels models{noEndpoints};
    vosk::ChatModelPicks picks;
    vosk::FreeSips sips;
    vosk::AppState appState{true};
    QWidget window;
};

void balanceChange(benchmark::State& state)
{
    OpenComposers composers(int(state.range(0)));
    qint64 sips = 70;
    for (auto _ : state) {
        sips = sips == 70 ? 30 : 70;
        composers.sips.publish(allowance(sips));
        // The frame that shows it.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(balanceChange)->ArgName("composers")->Arg(20)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN();
