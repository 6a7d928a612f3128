/*
 * Checks that StateFile::read returns the exact bytes of large, small and empty files read in
 * turn, and that a result kept from one read does not change when later reads follow.
 */
#include "Storage/StateFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// The QFile is closed, and so flushed, by its destructor on return, before the caller reads the
// path. A failed write is recorded without stopping the test.
QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "could not write " << path.toStdString();
    return path;
}

} // namespace

// Reads share one buffer per thread; every reader still gets its own file,
// whether it kept the bytes of an earlier read or not.
TEST(StateFileRead, EachReadGetsItsOwnFileWhatEarlierReadersKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Longer than 3 MiB by three bytes, with a different ending, so a read that stops early cannot
    // compare equal.
    const QByteArray large = QByteArray(3 * 1024 * 1024, 'L') + "end";
    const QByteArray small = "{\"small\":true}";
    const QString largePath = writeFile(folder, "large.json", large);
    const QString smallPath = writeFile(folder, "small.json", small);
    const QString emptyPath = writeFile(folder, "empty.json", {});

    const StateFile::ReadResult first = StateFile::read(largePath);
    ASSERT_EQ(first.status, StateFile::ReadStatus::read);
    EXPECT_EQ(first.bytes, large);

    const StateFile::ReadResult second = StateFile::read(smallPath);
    EXPECT_EQ(second.bytes, small);
    EXPECT_EQ(first.bytes, large) << "a later read changed bytes an earlier reader holds";

    // Going from large to small to empty would expose bytes left over from a longer read.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(StateFile::read(largePath).bytes, large);
        EXPECT_EQ(StateFile::read(smallPath).bytes, small);
        const StateFile::ReadResult empty = StateFile::read(emptyPath);
        EXPECT_EQ(empty.status, StateFile::ReadStatus::read);
        EXPECT_TRUE(empty.bytes.isEmpty());
    }
    // A file that is not there has its own status; the empty file above counts as read.
    EXPECT_EQ(StateFile::read(folder.filePath("missing.json")).status, StateFile::ReadStatus::missing);
}
