// The projects step after adding an integration, shown for 1,000 projects:
// the step is made, sorted by last edit, reads every project's switch file
// (every tenth project has the integration switched off in its file) and
// draws the switch rows near the viewport, each with its project's icon.
// Timed from making the step to the end of its first shown turn of the event
// loop, and one more read of the switch files.

#include "Configuration/Vidiv.h"
#include "Core/Integrations/AppIntegrationStore.h"
#include "Core/Integrations/Model/IntegrationsModel.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Integrations/IntegrationStore.h"
#include "Integrations/ProjectIntegrationSwitches.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Screens/Integrations/IntegrationProjectsStep.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectStateStore.h"

#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
// Keep this a multiple of 10. The fixture switches off indexes 0, 10, ... 990, which makes 100
// files, and the timed loop expects projectCount / 10 = 100 of them. With 1,005 projects the
// fixture would write 101 files against an expected 100.
constexpr int projectCount = 1000;
const QString integrationID = QStringLiteral("notes");

// Member order matters here. The temporary folder comes first because the store's initializer
// builds its path from it, and so it is also removed last. The model comes after the store because
// it is given a pointer to it, so it is destroyed first.
class ThousandProjects {
public:
    ThousandProjects()
    {
        const QString app = m_root.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        m_locations = std::make_shared<duzudevi::ProjectLocations>();
        // The same object becomes the shared locations and goes into the manager's StoreContext,
        // so both work on one set of locations. The shared chat store has to be set before the
        // manager is made, because that context takes ChatStore::shared().
        duzudevi::ProjectLocations::setSharedForTesting(m_locations);
        auto states = std::make_shared<duzudevi::ChatStateStore>(app + QStringLiteral("/ZRChats"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([states] { return states; }));
        projects = std::make_unique<duzudevi::ProjectsManager>(
            false, duzudevi::StoreContext{m_locations, duzudevi::ChatStore::shared()});

        duzudevi::ProjectsManager::ProjectList list;
        for (int index = 0; index < projectCount; ++index) {
            // Padding to four digits gives index 7 the name "Project 0007", so names sorted as
            // text follow the index.
            const QString name = QStringLiteral("Project %1").arg(index, 4, 10, QChar(u'0'));
            const QString folder = app + QStringLiteral("/UserProjects/") + name;
            QDir().mkpath(folder);
            // The edit time is scattered so that sorting by last edit has work to do. Index 1
            // lands 37 s after the base and index 14 at 14 * 37 % 500 = 18 s, before it. As 37 and
            // 500 share no factor, the first 500 projects get 500 different times and the next 500
            // repeat them, so each time is shared by two projects.
            list.push_back(std::make_shared<duzudevi::ProjectModel>(
                name, folder,
                duzudevi::ProjectMetadata::make(name, duzudevi::Date::fromUnixSeconds(1'700'000'000 + index * 37 % 500))));
            if (index % 10 == 0)
                switchOff(folder);
        }
        projects->setProjects(std::move(list));

        duzudevi::Integration notes;
        notes.id = integrationID;
        notes.slug = integrationID;
        notes.name = QStringLiteral("Notes");
        notes.kind = duzudevi::IntegrationKind::mcp(
            {QUrl(QStringLiteral("https://notes.example/mcp")), duzudevi::MCPAuth::none()});
        store.add(notes, std::nullopt, std::nullopt);
        vosk::IntegrationsModelServices services;
        services.store = &store;
        services.capture = [](vosk::AnalyticsEvent, QVariantMap) {};
        services.deviceAccess.current = [](duzudevi::DeviceIntegrationKind) { return vosk::DeviceAccess::denied; };
        model = std::make_unique<vosk::IntegrationsModel>(services);
    }

    // The destructor's body runs before the members are destroyed, so the icon store's shared work
    // is ended while the projects and their folders still exist.
    ~ThousandProjects() { vosk::ProjectIconStore::endSharedWork(); }

    QTemporaryDir m_root;
    std::shared_ptr<duzudevi::ProjectLocations> m_locations;
    std::unique_ptr<duzudevi::ProjectsManager> projects;
    duzudevi::IntegrationStore store{vosk::AppIntegrationStore::setupIn(m_root.filePath(QStringLiteral("ZRIntegrations")))};
    std::unique_ptr<vosk::IntegrationsModel> model;

private:
    static void switchOff(const QString& folder)
    {
        const QString stateFolder = duzudevi::ProjectStateStore::stateDirectory(folder);
        // The lock needs a name: it is then held until the function returns and covers the write
        // below. An unnamed temporary would be released at the end of its own statement.
        const duzudevi::ProjectIntegrationSwitches::Lock lock(stateFolder);
        duzudevi::ProjectIntegrationSwitches::set(stateFolder, {integrationID},
                                                  duzudevi::ProjectIntegrationSwitches::Switch::off, integrationID);
    }
};

void showProjectsStep(benchmark::State& state)
{
    // Filled once, outside the loop, so writing 1,000 folders is not timed. It must outlive each
    // step, which is handed the projects and the model from it.
    ThousandProjects filled;
    double readMs = 0;
    double rowWidgets = 0;
    for (auto _ : state) {
        vosk::IntegrationProjectsStep step(integrationID, {}, QPointer(filled.projects.get()), *filled.model,
                                           vosk::ProjectIconStore::shared());
        step.resize(700, 900);
        step.show();
        QApplication::processEvents();
        // The rows in the state cover all 1,000 projects, while projectSwitches() below counts the
        // widgets that were made. The check therefore proves that every project was read, even
        // though few are drawn.
        if (step.state().rows.size() != std::size_t(projectCount) || step.offProjectIDs().size() != projectCount / 10)
            state.SkipWithError("the step does not show the projects as stored");
        rowWidgets += double(step.projectSwitches().size());
        // The switch files alone, as a second showing reads them again.
        const Clock::time_point start = Clock::now();
        // This read has its own clock, started after the checks, so read_ms holds the reload
        // alone. The reload also counts in the iteration's total time.
        step.reload();
        readMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    // Both counters are sums over the loop that kAvgIterations divides by the iterations: ten
    // reads of 12 ms add up to 120 and are reported as 12.
    state.counters["read_ms"] = benchmark::Counter(readMs, benchmark::Counter::kAvgIterations);
    state.counters["row_widgets"] = benchmark::Counter(rowWidgets, benchmark::Counter::kAvgIterations);
}
BENCHMARK(showProjectsStep)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// The anchor: the same step for a person without projects (its one line in
// place of the switches), made and shown the same way.
void showProjectsStepWithoutProjectsAnchor(benchmark::State& state)
{
    ThousandProjects filled;
    // Only the list is emptied. The folders and switch files stay on disk, so the setup matches
    // the benchmark above and the difference lies in what the step has to show.
    filled.projects->setProjects({});
    for (auto _ : state) {
        vosk::IntegrationProjectsStep step(integrationID, {}, QPointer(filled.projects.get()), *filled.model,
                                           vosk::ProjectIconStore::shared());
        step.resize(700, 900);
        step.show();
        QApplication::processEvents();
        if (!step.state().everyChatLine)
            state.SkipWithError("the step shows projects");
        step.reload();
    }
}
BENCHMARK(showProjectsStepWithoutProjectsAnchor)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

TARNWICK_WIDGET_BENCHMARK_MAIN()
