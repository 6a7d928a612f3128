// How long the photo library's first scan of 500 videos takes, each read by
// ffprobe in the media sandbox, and a rescan when nothing changed (only each
// file's modification time and size). The anchor runs the same 500 ffprobe
// reports directly, without the sandbox or the library: what the scan adds
// to the reading itself.

#include "Core/DeviceData/Photos/FfprobeVideoProbe.h"
#include "Core/DeviceData/Photos/MediaCommand.h"
#include "Core/DeviceData/Photos/SystemPhotosStore.h"

#include "RunTask.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// Measures the library's scan against one set of clips, which folders() makes on its first call
// and the three cases share. The two library cases differ in when the index file goes: firstScan
// deletes it and opens a new store in each pass, while rescanWithoutChanges deletes it once and
// keeps a store that has already searched. Both go through searchVideos, which waits for the
// answer and marks the case as failed if the videos look unread.
constexpr int videoCount = 500;

// 500 one-second videos with a place, copies of one made by ffmpeg.
class VideoFolders {
public:
    VideoFolders()
    {
        QDir().mkpath(pictures());
        QDir().mkpath(videos());
        const QString first = videos() + "/clip-000.mov";
        // The location tag is where the latitude that searchVideos checks comes from. execute
        // blocks until ffmpeg ends and gives a negative number when it cannot start or crashes, so
        // the comparison with 0 catches those too.
        const int made = QProcess::execute(
            "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=1:size=320x240:rate=25", "-c:v",
                       "libx264", "-pix_fmt", "yuv420p", "-metadata", "location=+48.8577+002.2950/", first});
        if (made != 0)
            std::abort();
        // Starts at 1 because clip-000 is the original, which with 499 copies makes 500. Padding
        // to three digits turns 7 into clip-007.mov.
        for (int index = 1; index < videoCount; ++index)
            QFile::copy(first, videos() + QStringLiteral("/clip-%1.mov").arg(index, 3, 10, QLatin1Char('0')));
    }

    QString pictures() const { return m_root.filePath("Pictures"); }
    QString videos() const { return m_root.filePath("Videos"); }
    QString indexFile() const { return m_root.filePath("index.json"); }

    std::shared_ptr<vosk::SystemPhotosStore> store() const
    {
        const vosk::PhotoLibraryFolders folders{{pictures(), videos()}, false, false};
        // The lambda holds its own copy of the folders, so the store can still call it after this
        // function has returned.
        return std::make_shared<vosk::SystemPhotosStore>([folders] { return folders; }, indexFile(),
                                                         std::make_shared<vosk::FfprobeVideoProbe>());
    }

private:
    QTemporaryDir m_root;
};

const VideoFolders& folders()
{
    static const VideoFolders made;
    return made;
}

void searchVideos(benchmark::State& state, vosk::SystemPhotosStore& store)
{
    vosk::PhotoQuery query;
    query.limit = 50;
    const std::vector<vosk::PhotoAsset> found =
        testsupport::runTask(store.fetchAssets(query, vosk::PhotoMediaType::video), std::chrono::minutes(10));
    // With 500 clips to choose from, the limit gives exactly 50. A duration and a latitude on the
    // first one show that its metadata was read.
    if (found.size() != 50 || found.front().duration <= 0 || !found.front().latitude)
        state.SkipWithError("the videos were not read");
}

void firstScan(benchmark::State& state)
{
    for (auto _ : state) {
        QFile::remove(folders().indexFile());
        const std::shared_ptr<vosk::SystemPhotosStore> store = folders().store();
        searchVideos(state, *store);
    }
}

void rescanWithoutChanges(benchmark::State& state)
{
    QFile::remove(folders().indexFile());
    const std::shared_ptr<vosk::SystemPhotosStore> store = folders().store();
    searchVideos(state, *store);
    for (auto _ : state)
        searchVideos(state, *store);
}

void directFfprobeAnchor(benchmark::State& state)
{
    const QStringList files = QDir(folders().videos()).entryList({"*.mov"}, QDir::Files);
    for (auto _ : state) {
        for (const QString& file : files) {
            QProcess probe;
            probe.start(vosk::ffprobeProgram(), {"-v", "error", "-print_format", "json", "-show_format",
                                                 "-show_streams", folders().videos() + '/' + file});
            // -1 waits without a limit, where Qt's default gives up after 30 seconds. The reports
            // run one after another.
            probe.waitForFinished(-1);
            benchmark::DoNotOptimize(probe.readAllStandardOutput());
        }
    }
}

} // namespace

// Elapsed time is what counts here: ffprobe works in processes of its own, whose CPU time is not
// this process's.
BENCHMARK(firstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(rescanWithoutChanges)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(directFfprobeAnchor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
