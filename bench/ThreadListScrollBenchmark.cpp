// The sidebar's thread list scrolled from top to bottom: 200 projects and
// 20,000 chats on disk (2,000 outside any project, 90 in each project), every
// group showing all its chats, so the list holds some 20,200 entries. The
// list is 700 pixels tall.
//
// - `openList`: the list made from the stores: the store reads, the entries
//   and the rows that fit.
// - `scrollWholeList`: half a viewport per step from the top to the end and
//   back. The counters say how many times the entries were built while
//   scrolling (the goal is 0), the most rows that were widgets at once, the
//   row widgets made in all, and how many rows of the shortest kind fit in
//   the viewport with the margin kept above and below it.

#include "Screens/HomeGreeting/HomeGreetingCover.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Screens/Sidebar/SidebarSettings.h"
#include "Screens/Sidebar/SidebarState.h"
#include "Screens/Sidebar/ThreadListView.h"
#include "Screens/Sidebar/WindowNavigation.h"

#include "Configuration/Vidiv.h"
#include "Logging/VidivLogger.h"
#include "Projects/ProjectModel.h"
#include "Projects/ProjectsManager.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectLocations.h"
#include "Storage/ProjectMetadata.h"

#include "SidebarChatsOnDisk.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {


constexpr int listHeight = 700;

class SidebarOnDisk {
public:
    SidebarOnDisk()
    {
        // Nothing of the person's own folders is read or written.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_folder.filePath(QString::fromLatin1(variable)).toUtf8());
        const QString app = m_folder.filePath(QStringLiteral("app"));
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
            app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), false);
        auto state = std::make_shared<duzudevi::ChatStateStore>(app + QStringLiteral("/ZRChats"));
        duzudevi::ProjectsManager::ProjectList projects
            = sidebarbench::writeChatsAndProjects(*state, QDir(m_folder.path()), [](int) { return true; });
        for (const auto& project : projects)
            m_showingAll.insert(project->id());
        m_showingAll.insert(QStringLiteral("no-project"));
        duzudevi::ChatStore::setSharedForTesting(std::make_unique<duzudevi::ChatStore>([state] { return state; }));
        QDir().mkpath(m_folder.filePath(QStringLiteral("adopted")));
        m_projects = std::make_unique<duzudevi::ProjectsManager>(false,
            duzudevi::StoreContext{std::make_shared<duzudevi::ProjectLocations>(), duzudevi::ChatStore::shared()},
            m_folder.filePath(QStringLiteral("adopted")));
        m_projects->setProjects(std::move(projects));
    }

    // A window's list with every group showing all its chats.
    std::unique_ptr<vosk::ThreadListView> openList()
    {
        m_state.setGroupsShowingAll(m_showingAll);
        auto list
            = std::make_unique<vosk::ThreadListView>(*m_projects, m_navigation, m_state, m_settings, m_cover, m_icons);
        list->resize(900, listHeight);
        return list;
    }

private:
    QTemporaryDir m_folder;
    QSet<QString> m_showingAll;
    std::unique_ptr<duzudevi::ProjectsManager> m_projects;
    vosk::WindowNavigation m_navigation;
    vosk::SidebarState m_state;
    vosk::SidebarSettings m_settings;
    vosk::HomeGreetingCover m_cover;
    vosk::ProjectIconStore m_icons;
};

SidebarOnDisk& sidebar()
{
    static SidebarOnDisk shared;
    return shared;
}

void openList(benchmark::State& state)
{
    SidebarOnDisk& onDisk = sidebar();
    size_t entries = 0;
    for (auto _ : state) {
        const std::unique_ptr<vosk::ThreadListView> list = onDisk.openList();
        entries = list->entries().size();
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["entries"] = double(entries);
}

void scrollWholeList(benchmark::State& state)
{
    const std::unique_ptr<vosk::ThreadListView> list = sidebar().openList();
    QScrollBar* bar = list->verticalScrollBar();
    const int step = listHeight / 2;
    const int builds = list->entryBuildCount();
    int mostLive = 0;
    int steps = 0;
    for (auto _ : state) {
        for (int value = 0; value <= bar->maximum(); value += step, ++steps) {
            bar->setValue(value);
            mostLive = std::max(mostLive, list->liveRowCount());
        }
        for (int value = bar->maximum(); value >= 0; value -= step, ++steps) {
            bar->setValue(value);
            mostLive = std::max(mostLive, list->liveRowCount());
        }
    }
    const int shortestRow = list->rowRectInViewport(0).height() + vosk::ThreadListLayout::spacing;
    state.counters["entries"] = double(list->entries().size());
    state.counters["steps_per_pass"] = double(steps) / double(state.iterations());
    state.counters["entry_builds"] = double(list->entryBuildCount() - builds);
    state.counters["most_live_rows"] = double(mostLive);
    state.counters["rows_made"] = double(list->rowWidgetsMade());
    state.counters["rows_that_fit"] = double((listHeight + 2 * vosk::ThreadListView::overscan) / shortestRow + 2);
}

} // namespace

BENCHMARK(openList)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(scrollWholeList)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
