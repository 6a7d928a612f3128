// One save of a running turn's resumable request, as every change of the run
// log and every checkpoint makes it: the log's lines become the request's
// progress lines, the request is encoded and "resumable.json" is written
// (atomically, through the chat store's writer queue). The chat carries a
// generated history of about 5 or 20 MB, which every save copies along; the
// run log holds 1,000 or 5,000 lines, the checkpoint the running turn's
// messages. Measured separately: the encoding alone, without the disk, and
// the first save of a process that has just started (Fresh).

#include "Core/ChatSession/ToolActionLine.h"
#include "FreshProcess.h"
#include "GeneratedHistory.h"
#include "Json/JsonText.h"
#include "Storage/ChatStateStore.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <map>

namespace {

using namespace duzudevi;

// Both the save and the later size check use this one id; with different ids storedBytes would
// look in a folder that save never wrote.
const QString threadID = QStringLiteral("benchmark-chat");
// Decimal, matching the division by 1e6 behind the file_MB counter.
constexpr size_t megabyte = 1'000'000;
constexpr size_t checkpointMessageBytes = 400'000;

// The four kinds of line rotate by index, so 1,000 lines hold 250 thinking and 750 toolCompleted
// entries. Index 5 gives 5 % 4 = 1, "Read src/module5.cpp". Each line gets its own UUID.
std::vector<vosk::ToolActionLine> runLog(int64_t lineCount)
{
    using Kind = vosk::ToolActionLine::Kind;
    std::vector<vosk::ToolActionLine> lines;
    for (int64_t index = 0; index < lineCount; ++index) {
        switch (index % 4) {
        case 0: lines.push_back({QUuid::createUuid(), QStringLiteral("Thinking about the build"), Kind::thinking, false}); break;
        case 1: lines.push_back({QUuid::createUuid(), QStringLiteral("Read src/module%1.cpp").arg(index), Kind::toolCompleted, false}); break;
        case 2: lines.push_back({QUuid::createUuid(), QStringLiteral("Ran cmake --build build --parallel 2"), Kind::toolCompleted, false}); break;
        default: lines.push_back({QUuid::createUuid(), QStringLiteral("Edited src/module%1.cpp: 3 lines changed").arg(index), Kind::toolCompleted, false}); break;
        }
    }
    return lines;
}

// The history size is the only input that varies; the checkpoint's messages are requested at
// 400,000 bytes for every case. The progress log starts as an empty list because the lines are
// converted from the run log anew at each save or encoding.
ResumableChatRequest runningRequest(size_t historyBytes)
{
    generated::TextSource text;
    ResumableChatRequest request;
    request.id = QStringLiteral("4f6c1a52-9d0e-4d7b-a1c2-7e3b5f9a0c11");
    request.prompt = QStringLiteral("Make the build pass and add the missing tests");
    request.serverUserPrompt = *request.prompt;
    request.conversationHistory = generated::history(historyBytes);
    request.createdAt = Date::fromSecondsSinceReference(760000000.0);
    AgentLoopCheckpoint checkpoint;
    checkpoint.messagesData = generated::transcript(text, checkpointMessageBytes);
    checkpoint.round = 40;
    checkpoint.maxRounds = 200;
    checkpoint.executedToolNames = {QStringLiteral("read_file"), QStringLiteral("bash"), QStringLiteral("modify_file")};
    request.checkpoint = std::move(checkpoint);
    request.progressLog = std::vector<ResumableChatProgressLine>();
    return request;
}

// Members are destroyed in reverse order, so the store goes before the temporary folder it writes
// into. Keep folder declared above store.
struct RunningTurn {
    std::unique_ptr<QTemporaryDir> folder = std::make_unique<QTemporaryDir>();
    std::unique_ptr<ChatStateStore> store;
    ResumableChatRequest request;
    std::vector<vosk::ToolActionLine> log;
    std::vector<AgentLoopSegment> segments;
};

void prepare(RunningTurn& turn, int64_t lineCount, int64_t historyMegabytes)
{
    turn.store = std::make_unique<ChatStateStore>(turn.folder->path());
    turn.request = runningRequest(size_t(historyMegabytes) * megabyte);
    turn.log = runLog(lineCount);
    // One finished segment of 299 seconds and one without an end, as for a turn that is still
    // running.
    turn.segments = {{Date::fromSecondsSinceReference(760000001.0), Date::fromSecondsSinceReference(760000300.0)},
                     {Date::fromSecondsSinceReference(760000400.0), std::nullopt}};
}

// Turns are cached by their pair of arguments, so repeated calls of a benchmark function, and the
// save and encode cases with equal arguments, share one generated input. References into a
// std::map stay valid when other entries are added.
RunningTurn& runningTurn(int64_t lineCount, int64_t historyMegabytes)
{
    static std::map<std::pair<int64_t, int64_t>, RunningTurn> turns;
    RunningTurn& turn = turns[{lineCount, historyMegabytes}];
    // A new map entry is default-constructed with a null store, which marks it as not yet
    // prepared.
    if (!turn.store)
        prepare(turn, lineCount, historyMegabytes);
    return turn;
}

void save(RunningTurn& turn)
{
    turn.store->saveResumableChatRequest(
        turn.request.updating(std::nullopt, vosk::resumableProgressLines(turn.log), turn.segments), threadID);
    // Without this wait the timing could end while the write is still queued, and the size check
    // could run before the file exists.
    turn.store->waitForPendingWrites();
}

// QFileInfo reports size 0 for a file that does not exist, which is why callers treat 0 as a
// failed save.
qint64 storedBytes(const RunningTurn& turn)
{
    return QFileInfo(*turn.store->threadDirectory(threadID) + QStringLiteral("/resumable.json")).size();
}

void saveResumableRequest(benchmark::State& state)
{
    RunningTurn& turn = runningTurn(state.range(0), state.range(1));
    for (auto _ : state)
        save(turn);
    const qint64 bytes = storedBytes(turn);
    if (bytes == 0)
        state.SkipWithError("resumable.json was not written");
    // Throughput counts the stored file's size once per iteration: 10 iterations of a
    // 6,000,000-byte file count as 60,000,000 bytes.
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["history_entries"] = double(turn.request.conversationHistory.size());
}

void encodeResumableRequest(benchmark::State& state)
{
    RunningTurn& turn = runningTurn(state.range(0), state.range(1));
    for (auto _ : state) {
        // Converting the log and updating the request are timed too, as they are part of each
        // save.
        const ResumableChatRequest updated =
            turn.request.updating(std::nullopt, vosk::resumableProgressLines(turn.log), turn.segments);
        const QByteArray encoded = JsonText::pretty(updated.toJson());
        benchmark::DoNotOptimize(encoded.data());
    }
}

// In the child: the running turn made, then its first save timed.
freshprocess::Measurement saveInFreshProcess(const std::vector<std::string>& arguments)
{
    // A local turn instead of the cached one, prepared before the stopwatch starts, so generating
    // the history is not counted.
    RunningTurn turn;
    prepare(turn, 1000, std::stoll(arguments.at(0)));
    const freshprocess::Stopwatch stopwatch;
    save(turn);
    // Stopped before the file check, to keep that lookup out of the result.
    const freshprocess::Measurement measured = stopwatch.stop();
    if (storedBytes(turn) == 0)
        std::exit(1);
    return measured;
}

void saveResumableRequestFresh(benchmark::State& state)
{
    // The history size travels to the child as text and is parsed there as its first argument;
    // "save" must match the name registered in main.
    freshprocess::measure(state, "save", {std::to_string(state.range(0))});
}

void sizes(benchmark::internal::Benchmark* benchmark)
{
    // The order matters: range(0) is read as log lines and range(1) as megabytes. Each later pair
    // changes one value of the first.
    benchmark->ArgNames({"log_lines", "history_MB"})->Args({1000, 5})->Args({5000, 5})->Args({1000, 20});
}

} // namespace

// Real time, since waiting for the writer would barely show in this thread's CPU time.
BENCHMARK(saveResumableRequest)->Apply(sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeResumableRequest)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(saveResumableRequestFresh)->ArgName("history_MB")->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv)
{
    return freshprocess::main(argc, argv, {{"save", saveInFreshProcess}});
}
