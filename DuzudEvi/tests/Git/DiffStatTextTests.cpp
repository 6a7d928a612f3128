#include "Git/DiffStatText.h"
#include "Git/LibGit2Objects.h"
#include "Git/LibGit2Repository.h"
#include "Git/LibGit2RepositoryDiff.h"
#include "GitTesting.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace duzudevi;
using namespace duzudevi::LibGit2Repository;
using testsupport::TemporaryFolder;

namespace {

QByteArray statTestLines(int count, const char* word)
{
    QByteArray text;
    for (int number = 0; number < count; ++number)
        text += word + QByteArray::number(number) + '\n';
    return text;
}

// HEAD against the working folder, renames found, as the diffs are made.
DiffHandle workingDiffSinceHead(git_repository* repository)
{
    git_diff_options options;
    check(git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION), "diff_options_init");
    const TreeHandle tree = headTree(repository);
    git_diff* made = nullptr;
    check(git_diff_tree_to_workdir_with_index(&made, repository, tree.get(), &options), "diff");
    DiffHandle diff(made);
    check(git_diff_find_similar(diff.get(), nullptr), "diff_find_similar");
    return diff;
}

QString libgit2StatText(git_repository* repository, size_t width)
{
    const DiffHandle diff = workingDiffSinceHead(repository);
    git_diff_stats* made = nullptr;
    check(git_diff_get_stats(&made, diff.get()), "diff_get_stats");
    const DiffStatsHandle stats(made);
    OwnedBuffer text;
    check(git_diff_stats_to_buf(text.get(), stats.get(), GIT_DIFF_STATS_FULL, width), "diff_stats_to_buf");
    return text.text();
}

// Our stat text from patches made one by one, kept alive with their deltas.
QString ourStatText(git_repository* repository, size_t width)
{
    const DiffHandle diff = workingDiffSinceHead(repository);
    std::vector<PatchHandle> patches;
    std::vector<DiffStatFile> files;
    for (size_t index = 0; index < git_diff_num_deltas(diff.get()); ++index) {
        git_patch* made = nullptr;
        check(git_patch_from_diff(&made, diff.get(), index), "patch_from_diff");
        patches.emplace_back(made);
        DiffStatFile file{git_patch_get_delta(made), 0, 0};
        check(git_patch_line_stats(nullptr, &file.insertions, &file.deletions, made), "patch_line_stats");
        files.push_back(file);
    }
    return QString::fromStdString(diffStatText(files, width));
}

QString libgit2PatchText(git_repository* repository)
{
    const DiffHandle diff = workingDiffSinceHead(repository);
    OwnedBuffer text;
    check(git_diff_to_buf(text.get(), diff.get(), GIT_DIFF_FORMAT_PATCH), "diff_to_buf");
    return text.text();
}

} // namespace

TEST(DiffStatText, IsLibGit2sOwnForScaledRenamedBinaryAndModeOnlyFiles)
{
    TemporaryFolder folder;
    const QString repository = gittesting::repositoryWithCommit(folder, QStringLiteral("repo"));
    folder.writeFile(QStringLiteral("repo/src/a/old-name.txt"), statTestLines(30, "kept "));
    folder.writeFile(QStringLiteral("repo/top-level.txt"), statTestLines(30, "moved "));
    folder.writeFile(QStringLiteral("repo/shrinks.txt"), statTestLines(12, "gone "));
    folder.writeFile(QStringLiteral("repo/picture.bin"), QByteArray("\x00\x01\x02", 3));
    folder.writeFile(QStringLiteral("repo/tool.sh"), "echo\n");
    gittesting::commitAll(repository, QStringLiteral("Files"));

    gittesting::git(repository, {QStringLiteral("mv"), QStringLiteral("src/a/old-name.txt"), QStringLiteral("src/b.txt")});
    folder.makeFolder(QStringLiteral("repo/lib"));
    gittesting::git(repository, {QStringLiteral("mv"), QStringLiteral("top-level.txt"), QStringLiteral("lib/moved.txt")});
    folder.writeFile(QStringLiteral("repo/shrinks.txt"), statTestLines(2, "gone "));
    folder.writeFile(QStringLiteral("repo/picture.bin"), QByteArray("\x00\x01\x02\x03\x04", 5));
    QFile::setPermissions(folder.filePath(QStringLiteral("repo/tool.sh")),
                          QFile::permissions(folder.filePath(QStringLiteral("repo/tool.sh"))) | QFile::ExeOwner);
    folder.writeFile(QStringLiteral("repo/a/very/long/path/to/a/file/that/takes/much/of/the/line.txt"),
                     statTestLines(150, "new "));
    gittesting::git(repository, {QStringLiteral("add"), QStringLiteral("-A")});

    const RepositoryHandle opened = openRepository(repository);
    // No scaling, scaled down to fit, wide enough for every bar, squeezed to the narrowest bar.
    for (const size_t width : {size_t(0), size_t(80), size_t(1000), size_t(20)})
        EXPECT_EQ(ourStatText(opened.get(), width).toStdString(), libgit2StatText(opened.get(), width).toStdString()) << width;

    const DiffHandle diff = workingDiffSinceHead(opened.get());
    const GitDiff both = makeDiff(diff.get(), true);
    EXPECT_EQ(both.filesChanged, 6);
    EXPECT_EQ(both.stat, libgit2StatText(opened.get(), 80));
    EXPECT_EQ(both.patch, libgit2PatchText(opened.get()));
    EXPECT_TRUE(both.stat.contains(QStringLiteral(" src/{a/old-name.txt => b.txt} ")));
    EXPECT_TRUE(both.stat.contains(QStringLiteral("Bin 3 -> 5 bytes")));
}
