// How long opening a chat takes: "history.json" read from disk and decoded
// into conversation entries, for generated histories of several sizes,
// written by the store itself. A 40 MB history should open in well under a
// frame budget of a few hundred milliseconds, also in a process that has
// just started, as when the app opens its last chat at launch (Fresh).

#include "FreshProcess.h"
#include "GeneratedHistory.h"
#include "Storage/ChatStateStore.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

namespace {

using namespace duzudevi;

const QString threadID = QStringLiteral("benchmark-chat");

struct StoredHistory {
    std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    std::unique_ptr<ChatStateStore> store;
    size_t entryCount = 0;
    qint64 fileBytes = 0;
};

StoredHistory& storedHistory(int64_t megabytes)
{
    static std::map<int64_t, StoredHistory> histories;
    StoredHistory& stored = histories[megabytes];
    if (!stored.store) {
        stored.store = std::make_unique<ChatStateStore>(stored.folder->path());
        const std::vector<ConversationEntry> entries = generated::history(size_t(megabytes) * 1000000);
        stored.entryCount = entries.size();
        stored.store->saveConversationHistory(entries, threadID);
        stored.store->waitForPendingWrites();
        stored.fileBytes = QFileInfo(*stored.store->threadDirectory(threadID) + QStringLiteral("/history.json")).size();
    }
    return stored;
}

void openChatHistory(benchmark::State& state)
{
    StoredHistory& stored = storedHistory(state.range(0));
    for (auto _ : state) {
        const std::vector<ConversationEntry> entries = stored.store->loadConversationHistory(threadID);
        if (entries.size() != stored.entryCount)
            state.SkipWithError("the history did not read back whole");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * stored.fileBytes);
    state.counters["file_MB"] = double(stored.fileBytes) / 1e6;
    state.counters["entries"] = double(stored.entryCount);
}

// In the child: the store over the stored chats, then the one call timed.
freshprocess::Measurement openInFreshProcess(const std::vector<std::string>& arguments)
{
    const ChatStateStore store(QString::fromStdString(arguments.at(0)));
    const size_t expectedEntries = std::stoul(arguments.at(1));
    const freshprocess::Stopwatch stopwatch;
    const std::vector<ConversationEntry> entries = store.loadConversationHistory(threadID);
    const freshprocess::Measurement measured = stopwatch.stop();
    if (entries.size() != expectedEntries)
        std::exit(1);
    return measured;
}

void openChatHistoryFresh(benchmark::State& state)
{
    StoredHistory& stored = storedHistory(state.range(0));
    freshprocess::measure(state, "open", {stored.folder->path().toStdString(), std::to_string(stored.entryCount)});
    state.SetBytesProcessed(int64_t(state.iterations()) * stored.fileBytes);
}

} // namespace

BENCHMARK(openChatHistory)->ArgName("MB")->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond);
BENCHMARK(openChatHistoryFresh)->ArgName("MB")->Arg(4)->Arg(40)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"open", openInFreshProcess}});
}
