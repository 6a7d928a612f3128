// How long collecting a web app's files for publishing takes at its limits:
// 2,000 files of 100 MB in all, walked, read and hashed on a worker thread
// and sorted. The goal is 0.6 s. The anchor reads the same files and hashes
// them with OpenSSL, one after another, on the benchmark's thread: what the
// collection costs beyond that is the walk and its rules.

#include "Core/PublishFiles/PublishFile.h"

#include "RunTask.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int fileCount = 2000;
constexpr int filesPerFolder = 100;
// 2,000 of them make 100,000,000 bytes, just under the limit of 104,857,600.
constexpr qint64 fileBytes = 50'000;

// A web app at the limits: an entry page and 1,999 more files in 20 folders;
// in a repository, its ignore file is one of them.
class LargeSite {
public:
    explicit LargeSite(bool isRepository)
    {
        if (!m_folder.isValid())
            std::abort();
        if (isRepository && QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), m_folder.path()}) != 0)
            std::abort();
        QRandomGenerator random(20);
        QByteArray bytes(fileBytes, Qt::Uninitialized);
        const int dataFiles = isRepository ? fileCount - 1 : fileCount;
        for (int index = 0; index < dataFiles; ++index) {
            random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / int(sizeof(quint32)));
            const QString relative = index == 0
                ? QStringLiteral("index.html")
                : QStringLiteral("assets/%1/file-%2.bin").arg(index / filesPerFolder).arg(index);
            write(relative, bytes);
        }
        if (isRepository)
            write(QStringLiteral(".gitignore"), "node_modules/\n*.log\n");
    }

    QString path() const { return m_folder.path(); }
    const QStringList& files() const { return m_files; }

private:
    void write(const QString& relative, const QByteArray& bytes)
    {
        const QString path = m_folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
        m_files << path;
    }

    QTemporaryDir m_folder;
    QStringList m_files;
};

void collect(benchmark::State& state, bool isRepository)
{
    const LargeSite site(isRepository);
    for (auto _ : state) {
        const std::vector<vosk::PublishFile> files
            = testsupport::runTask(vosk::PublishFile::collect(site.path(), std::nullopt));
        if (files.size() != size_t(fileCount))
            state.SkipWithError("files were left out");
        benchmark::DoNotOptimize(files);
    }
    state.SetBytesProcessed(state.iterations() * fileCount * fileBytes);
}

void collectFolder(benchmark::State& state)
{
    collect(state, false);
}

void collectRepository(benchmark::State& state)
{
    collect(state, true);
}

// Each file read whole and hashed, nothing else.
void readAndHashAnchor(benchmark::State& state)
{
    const LargeSite site(false);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    unsigned char digest[EVP_MAX_MD_SIZE];
    for (auto _ : state) {
        for (const QString& path : site.files()) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                state.SkipWithError("a file could not be read");
            const QByteArray bytes = file.readAll();
            unsigned int length = 0;
            EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
            EVP_DigestUpdate(context, bytes.constData(), size_t(bytes.size()));
            EVP_DigestFinal_ex(context, digest, &length);
            benchmark::DoNotOptimize(digest);
        }
    }
    EVP_MD_CTX_free(context);
    state.SetBytesProcessed(state.iterations() * fileCount * fileBytes);
}

} // namespace

BENCHMARK(collectFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(collectRepository)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readAndHashAnchor)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
