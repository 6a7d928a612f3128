// The sidebar's thread list built from the stores, as on every change of the
// chats, the projects or the list's state: 200 projects and 20,000 chats on
// disk (2,000 outside any project, 90 in each project; every tenth chat was
// never written to and has no history), read from a loaded chat store and the
// projects' models, then grouped, sorted and paged.
//
// - `buildEntries`: the store reads and the build; the goal is 20 ms or less.
//   The argument is the filter (0 all, 1 chats, 2 projects); three groups are
//   collapsed and two show all their chats.
// - `buildEntriesGrowing`: the same under the filter of all, over stores of
//   the argument's chats (a tenth outside any project, the rest spread over
//   the 200 projects): the time should grow as the chats do, and stay within
//   the goal at 40,000.
// - `buildOnly`: the build alone, from the same snapshot.
// - `buildOnlyGrowing`: the build alone from a snapshot made in memory, of
//   200 projects and the argument's chats (a tenth outside any project, the
//   rest spread over the projects, updates scattered), under the same groups'
//   states: the time should grow as the chats do.

#include "Projects/ProjectModel.h"
#include "Screens/Sidebar/ThreadListEntries.h"
#include "Storage/ChatStateStore.h"
#include "Storage/ChatStore.h"
#include "Storage/ProjectMetadata.h"
#include "Storage/SharedProjectIDs.h"

#include "SidebarChatsOnDisk.h"
#include "WidgetBenchmark.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using vosk::ThreadListEntries;

class SidebarStores {
public:
    explicit SidebarStores(int chatCount = sidebarbench::chatCount)
        : m_state(std::make_shared<duzudevi::ChatStateStore>(m_folder.filePath(QStringLiteral("chats"))))
    {
        // Every tenth chat was never written to.
        m_projects = sidebarbench::writeChatsAndProjects(
            *m_state, QDir(m_folder.path()), [](int chat) { return chat % 10 != 9; }, chatCount);
        m_chats = std::make_unique<duzudevi::ChatStore>([state = m_state] { return state; });
        m_chats->chatThreads();
    }

    // What the sidebar reads of the stores for one build.
    ThreadListEntries::Input snapshot(vosk::ThreadListFilter filter) const
    {
        ThreadListEntries::Input input;
        input.projects.reserve(m_projects.size());
        for (const auto& project : m_projects)
            input.projects.push_back({project->id(), project->lastEditedDate()});
        std::stable_sort(input.projects.begin(), input.projects.end(),
                         [](const auto& a, const auto& b) { return a.lastEditedDate > b.lastEditedDate; });
        input.chats = m_chats->listedChatsWithContent();
        input.collapsedKeys = {QStringLiteral("project-3"), QStringLiteral("project-150"), QStringLiteral("gone")};
        input.showingAllKeys = {QStringLiteral("no-project"), QStringLiteral("project-199")};
        input.filter = filter;
        return input;
    }

private:
    QTemporaryDir m_folder;
    std::shared_ptr<duzudevi::ChatStateStore> m_state;
    std::vector<std::shared_ptr<duzudevi::ProjectModel>> m_projects;
    std::unique_ptr<duzudevi::ChatStore> m_chats;
};

SidebarStores& stores()
{
    static SidebarStores shared;
    return shared;
}

SidebarStores& storesOf(int chatCount)
{
    if (chatCount == sidebarbench::chatCount)
        return stores();
    static std::map<int, std::unique_ptr<SidebarStores>> made;
    std::unique_ptr<SidebarStores>& slot = made[chatCount];
    if (!slot)
        slot = std::make_unique<SidebarStores>(chatCount);
    return *slot;
}

vosk::ThreadListFilter filterOf(const benchmark::State& state)
{
    return vosk::allThreadListFilters.at(size_t(state.range(0)));
}

void buildFromStores(benchmark::State& state, const SidebarStores& sidebar, vosk::ThreadListFilter filter)
{
    size_t entries = 0;
    for (auto _ : state) {
        const std::vector<vosk::ThreadListEntry> built = ThreadListEntries::build(sidebar.snapshot(filter));
        entries = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["entries"] = double(entries);
}

void buildEntries(benchmark::State& state)
{
    buildFromStores(state, stores(), filterOf(state));
}

void buildEntriesGrowing(benchmark::State& state)
{
    buildFromStores(state, storesOf(int(state.range(0))), vosk::ThreadListFilter::all);
}

void buildOnly(benchmark::State& state)
{
    const ThreadListEntries::Input input = stores().snapshot(filterOf(state));
    for (auto _ : state) {
        const std::vector<vosk::ThreadListEntry> built = ThreadListEntries::build(input);
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["chats"] = double(input.chats.size());
}

// Chats as the chat store lists them, newest first, their project ids shared
// as the store shares them; the input points into the chats, whose storage
// stays put when the snapshot moves.
struct GeneratedSnapshot {
    std::vector<duzudevi::ChatThread> chats;
    ThreadListEntries::Input input;
};

GeneratedSnapshot generatedSnapshot(int chatCount)
{
    GeneratedSnapshot made;
    ThreadListEntries::Input& input = made.input;
    duzudevi::SharedProjectIDs projectIDs;
    for (int project = 0; project < sidebarbench::projectCount; ++project) {
        input.projects.push_back({QStringLiteral("project-%1").arg(project),
                                  sidebarbench::start.addingSeconds(double(sidebarbench::projectCount - project) * 300.0)});
    }
    std::vector<duzudevi::ChatThread>& chats = made.chats;
    for (int chat = 0; chat < chatCount; ++chat) {
        std::optional<QString> projectID;
        if (chat % 10 != 0)
            projectID = QStringLiteral("project-%1").arg((chat * 7919) % sidebarbench::projectCount);
        const duzudevi::Date updated = sidebarbench::start.addingSeconds(double((chat * 104729) % 1000003));
        chats.push_back(duzudevi::ChatThread::make(QStringLiteral("chat-%1").arg(chat),
            QStringLiteral("Chat %1").arg(chat), sidebarbench::start, updated, duzudevi::ChatThread::Kind::chat,
            std::nullopt, std::move(projectID)));
        projectIDs.share(chats.back());
    }
    std::stable_sort(chats.begin(), chats.end(), [](const auto& a, const auto& b) { return a.updatedAt > b.updatedAt; });
    for (const duzudevi::ChatThread& chat : chats)
        input.chats.push_back(duzudevi::ListedChat::of(chat));
    input.collapsedKeys = {QStringLiteral("project-3"), QStringLiteral("project-150"), QStringLiteral("gone")};
    input.showingAllKeys = {QStringLiteral("no-project"), QStringLiteral("project-199")};
    return made;
}

void buildOnlyGrowing(benchmark::State& state)
{
    const GeneratedSnapshot snapshot = generatedSnapshot(int(state.range(0)));
    size_t entries = 0;
    for (auto _ : state) {
        const std::vector<vosk::ThreadListEntry> built = ThreadListEntries::build(snapshot.input);
        entries = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["entries"] = double(entries);
}

} // namespace

BENCHMARK(buildEntries)->ArgName("filter")->Arg(0)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(buildEntriesGrowing)->ArgName("chats")->Arg(10000)->Arg(20000)->Arg(40000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(buildOnly)->ArgName("filter")->Arg(0)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(buildOnlyGrowing)->ArgName("chats")->Arg(5000)->Arg(20000)->Arg(80000)->UseRealTime()->Unit(benchmark::kMillisecond);

TARNWICK_WIDGET_BENCHMARK_MAIN()
