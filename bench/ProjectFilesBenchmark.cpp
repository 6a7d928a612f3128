// The project files browser's models over a generated project: a tree of
// 200,000 files (20 folders of 20 sub-folders of 500 files) and beside it a
// folder of 1,000 entries (50 of them git working copies, whose HEAD each
// listing reads). Listings run as the screens run them, through
// ProjectFolderListing: off the GUI thread and back through the event loop,
// timed from the reload to the new entries. The search index of the tree is
// built once per iteration of its own case; the keystroke cases answer one
// query each from a model whose index is loaded. The files are made once,
// outside the timing.

#include "Configuration/Vidiv.h"
#include "Core/ProjectFiles/ProjectFileIndex.h"
#include "Core/ProjectFiles/ProjectFilesSearchModel.h"
#include "Core/ProjectFiles/ProjectFolderListing.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int topFolders = 20;
constexpr int subFolders = 20;
constexpr int filesPerFolder = 500;
constexpr int wideFolderFiles = 950;
constexpr int wideFolderRepositories = 50;

const char* const fileKinds[] = {"view.cpp", "model.h", "README.md", "index.ts", "style.css", "test.py", "data.json"};

void touch(const QString& path, const QByteArray& bytes = {})
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
    ::close(fd);
}

class GeneratedProject {
public:
    GeneratedProject()
    {
        // The root's listing reads the project's run configuration from the app's folders.
        const QString app = m_folder.path() + QStringLiteral("/app");
        duzudevi::Vidiv::configure(std::make_shared<duzudevi::NullLogger>(), app, app + QStringLiteral("/UserProjects"),
                                   app + QStringLiteral("/ZRMeta"), app + QStringLiteral("/ZRChats"), true);
        root = m_folder.path() + QStringLiteral("/project");
        for (int top = 0; top < topFolders; ++top) {
            for (int sub = 0; sub < subFolders; ++sub) {
                const QString folder = root + QStringLiteral("/module%1/part%2").arg(top).arg(sub);
                QDir().mkpath(folder);
                for (int file = 0; file < filesPerFolder; ++file)
                    touch(folder + QStringLiteral("/item%1_%2").arg(file).arg(fileKinds[file % std::size(fileKinds)]));
            }
        }
        wide = m_folder.path() + QStringLiteral("/wide");
        for (int repository = 0; repository < wideFolderRepositories; ++repository) {
            const QString git = wide + QStringLiteral("/repo%1/.git").arg(repository);
            QDir().mkpath(git);
            touch(git + QStringLiteral("/HEAD"), "ref: refs/heads/main\n");
        }
        for (int file = 0; file < wideFolderFiles; ++file)
            touch(wide + QStringLiteral("/entry%1.txt").arg(file), "x");
    }

    QString root;
    QString wide;

private:
    QTemporaryDir m_folder;
};

GeneratedProject& project()
{
    static GeneratedProject made;
    return made;
}

void waitForListing(vosk::ProjectFolderListing& listing)
{
    QEventLoop loop;
    QObject::connect(&listing, &vosk::ProjectFolderListing::isReloadingChanged, &loop, [&] {
        if (!listing.isReloading())
            loop.quit();
    });
    listing.reload();
    loop.exec();
}

void listFolder(benchmark::State& state, const QString& folder)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        // A new screen each time: its first listing.
        vosk::ProjectFolderListing listing(folder, folder, std::nullopt);
        waitForListing(listing);
        entries = listing.items().size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

void listTreeRoot(benchmark::State& state)
{
    listFolder(state, project().root);
}

void listThousandEntryFolder(benchmark::State& state)
{
    listFolder(state, project().wide);
}

void buildSearchIndex(benchmark::State& state)
{
    std::size_t entries = 0;
    for (auto _ : state) {
        entries = vosk::ProjectFileIndex::build(project().root).size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = double(entries);
}

std::unique_ptr<vosk::ProjectFilesSearchModel> loadedModel()
{
    auto model = std::make_unique<vosk::ProjectFilesSearchModel>(project().root);
    QEventLoop loop;
    QObject::connect(model.get(), &vosk::ProjectFilesSearchModel::isIndexingChanged, &loop, &QEventLoop::quit);
    model->setSearchText(QStringLiteral("warm"));
    loop.exec();
    return model;
}

// Each iteration is one keystroke; the queries cycle.
void answerKeystrokes(benchmark::State& state, const QStringList& typed)
{
    const std::unique_ptr<vosk::ProjectFilesSearchModel> model = loadedModel();
    qsizetype next = 0;
    std::size_t results = 0;
    for (auto _ : state) {
        model->setSearchText(typed.at(next));
        next = (next + 1) % typed.size();
        results = model->resultCount();
        benchmark::DoNotOptimize(results);
    }
    state.counters["indexed"] = double(model->indexedCount());
    state.counters["results"] = double(results);
}

// Every keystroke a new word: each one scans the whole index.
void keystrokeScanningTheIndex(benchmark::State& state)
{
    answerKeystrokes(state, {QStringLiteral("e"), QStringLiteral("m"), QStringLiteral("item"), QStringLiteral("zq"),
                             QStringLiteral("part1 view")});
}

// Typing a query on and erasing it: each keystroke adds or removes a letter.
void keystrokeTypingAQuery(benchmark::State& state)
{
    answerKeystrokes(state, {QStringLiteral("m"), QStringLiteral("mo"), QStringLiteral("mod"), QStringLiteral("mode"),
                             QStringLiteral("model"), QStringLiteral("model."), QStringLiteral("model.h"),
                             QStringLiteral("model. "), QStringLiteral("model"), QStringLiteral("mod")});
}

} // namespace

BENCHMARK(listTreeRoot)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(listThousandEntryFolder)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(buildSearchIndex)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(keystrokeScanningTheIndex)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokeTypingAQuery)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
