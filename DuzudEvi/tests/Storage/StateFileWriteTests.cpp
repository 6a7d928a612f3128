#include "Storage/StateFile.h"

#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace duzudevi;

namespace {

// While an object lives, no file of the process may grow past the limit:
// a write past it fails with EFBIG, as on a full disk or a full quota,
// instead of the signal that would end the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST(StateFileWrite, AWriteTheDiskCutsShortFailsAndLeavesTheFileAsItWas)
{
    testsupport::TemporaryFolder folder;
    const QString path = folder.filePath("state.json");
    ASSERT_EQ(StateFile::writeAtomically(path, "{\"kept\":true}"), std::nullopt);

    struct Case {
        const char* what;
        qsizetype bytes;
        rlim_t limit;
    };
    // Qt hands a small write to the disk only when the file closes.
    const Case cases[] = {
        {"a large write", 1 << 20, 64 * 1024},
        {"a write that fits Qt's buffer", 8 * 1024, 1024},
    };
    for (const Case& example : cases) {
        std::optional<QString> failure;
        {
            const FileSizeLimit limit(example.limit);
            failure = StateFile::writeAtomically(path, QByteArray(example.bytes, 'x'));
        }

        EXPECT_TRUE(failure) << example.what << ": a cut-short write was reported as written";
        QFile written(path);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), "{\"kept\":true}") << example.what;
        EXPECT_EQ(QDir(folder.filePath(".")).entryList(QDir::Files | QDir::Hidden), QStringList{"state.json"})
            << example.what << ": no temporary file is left behind";
    }
}
