/*
 * Tests FolderEntries::list, which lists a single folder of a project: what it leaves out, how it
 * sorts, how it treats links, which branch and type a repository shows, and how it fails. The
 * tests fill a project folder on disk, list it and look entries up by name. Listing is confined to
 * the root, so several tests place things beside it that must not show or be reachable.
 */
#include "Core/ProjectFiles/FolderEntries.h"

#include "Core/RunConfiguration/RunConfigurationStore.h"
#include "Foundation/Paths.h"
#include "Storage/FileSystemError.h"
#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::folder_entries_tests {
namespace {

QStringList namesOf(const std::vector<ProjectFileSystemItem>& items)
{
    QStringList names;
    for (const ProjectFileSystemItem& item : items)
        names.append(item.name());
    return names;
}

// Points into the given vector, which has to outlive the result. Gives nullptr when no entry has
// the name.
const ProjectFileSystemItem* named(const std::vector<ProjectFileSystemItem>& items, const QString& name)
{
    for (const ProjectFileSystemItem& item : items) {
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

// A project folder in the test's projects folder, everything inside made
// from relative paths.
class FolderEntriesTest : public ::testing::Test {
protected:
    tests::ScopedProjectsEnvironment environment;
    // Made canonical because targets come back with links resolved, and the temporary folder's own
    // path may run through a link. Expected values such as root + "/src" could otherwise differ
    // from the listed ones.
    QString root = *duzudevi::Paths::canonical(environment.projectFolder("app"));
    // The folder that holds the root, so whatever a test puts here lies outside the project.
    QString base = duzudevi::Paths::parent(root);

    // Makes missing parent folders first, so writing "src/main.c" also creates src. The default
    // single byte is where a byteCount of 1 comes from.
    void write(const QString& relative, const QByteArray& bytes = "x") const
    {
        const QString path = root + "/" + relative;
        QDir().mkpath(duzudevi::Paths::parent(path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void folder(const QString& relative) const { QDir().mkpath(root + "/" + relative); }
    // Writing .git/HEAD is enough for the folder to be listed as a working copy with a branch; no
    // git command is run.
    void head(const QString& relative, const QByteArray& text) const { write(relative + "/.git/HEAD", text); }
};

TEST_F(FolderEntriesTest, HiddenEntriesStayExcludedFoldersGoFoldersComeFirst)
{
    for (const char* name : {"node_modules", ".git", "src", "build", "docs"})
        folder(name);
    write(".env");
    write("README.md", "hello");
    write("alpha.txt");
    // Excluded names are folder names only.
    write("dist");
    const std::vector<ProjectFileSystemItem> items = FolderEntries::list(root, root);
    // Folders come first, then files, each group sorted without regard to case. A leading dot does
    // not exclude a file, so .env stays.
    EXPECT_EQ(namesOf(items), (QStringList{"docs", "src", ".env", "alpha.txt", "dist", "README.md"}));
    EXPECT_EQ(named(items, "README.md")->byteCount, 5);
    EXPECT_EQ(named(items, "src")->byteCount, std::nullopt);
    EXPECT_EQ(named(items, "src")->url, root + "/src");
    EXPECT_EQ(named(items, "src")->target, root + "/src");

    // The highlighted entry is listed, whatever its name, under any spelling of its path.
    EXPECT_EQ(namesOf(FolderEntries::list(root, root, root + "/./build/")),
              (QStringList{"build", "docs", "src", ".env", "alpha.txt", "dist", "README.md"}));
}

TEST_F(FolderEntriesTest, NamesInTheFileBrowsersOrder)
{
    for (const char* name : {"assets10", "assets2", "Docs", "b"})
        folder(name);
    // One accented name uses e with a combining accent, the other the single composed character.
    // Both must sort as a kind of e, between B.txt and file2.txt; by code point, the composed one
    // would land after Zeta.md.
    for (const char* name : {"file10.txt", "file2.txt", "B.txt", "a.txt", "Zeta.md", "e\u0301cole.txt", "\u00e9tude.txt"})
        write(QString::fromUtf8(name));
    EXPECT_EQ(namesOf(FolderEntries::list(root, root)),
              (QStringList{"assets2", "assets10", "b", "Docs", "a.txt", "B.txt", QStringLiteral("e\u0301cole.txt"),
                           QStringLiteral("\u00e9tude.txt"), "file2.txt", "file10.txt", "Zeta.md"}));
}

TEST_F(FolderEntriesTest, LinksAreResolvedAndKeptOnlyInsideTheRoot)
{
    write("src/main.c");
    write("notes.txt");
    QDir().mkpath(base + "/outside");
    QFile(base + "/outside/secret.txt").open(QIODevice::WriteOnly);
    // Shares its first characters with the root's path. A check on the bare text prefix would take
    // it for part of the project, so the comparison has to respect the folder boundary.
    QDir().mkpath(base + "/app-secrets");
    ASSERT_TRUE(QFile::link(root + "/src", root + "/src-link"));
    ASSERT_TRUE(QFile::link(root + "/notes.txt", root + "/notes-link.txt"));
    ASSERT_TRUE(QFile::link(base + "/outside", root + "/out-folder"));
    ASSERT_TRUE(QFile::link(base + "/outside/secret.txt", root + "/out-file.txt"));
    ASSERT_TRUE(QFile::link(base + "/app-secrets", root + "/sibling"));
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/dangling"));
    ASSERT_TRUE(QFile::link(root, root + "/src/up"));
    // A named pipe is neither a file nor a folder and must not be listed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe").constData(), 0600), 0);

    const std::vector<ProjectFileSystemItem> items = FolderEntries::list(root, root);
    // src-link sorts among the folders because it leads to one. Links that lead outside, to
    // nothing, or to such a sibling are dropped.
    EXPECT_EQ(namesOf(items), (QStringList{"src", "src-link", "notes-link.txt", "notes.txt"}));
    const ProjectFileSystemItem* link = named(items, "src-link");
    // url is where the entry stands in the tree, target is where it leads once resolved.
    EXPECT_EQ(link->url, root + "/src-link");
    EXPECT_EQ(link->target, root + "/src");
    EXPECT_TRUE(link->isDirectory);
    // The size is that of notes.txt, the file behind the link.
    EXPECT_EQ(named(items, "notes-link.txt")->byteCount, 1);
    // A link back to the root is not an entry of its own tree.
    EXPECT_EQ(namesOf(FolderEntries::list(root, root + "/src")), (QStringList{"main.c"}));
}

TEST_F(FolderEntriesTest, RepositoriesCarryTheirBranchAndAtTheRootTheirType)
{
    head("web", "ref: refs/heads/main\n");
    // HEAD holds a bare commit hash here, a detached HEAD, and the first seven characters stand in
    // for the branch name.
    head("game", "0123456789abcdef0123456789abcdef01234567");
    // Has the same folder name as the typed repository at the root, which shows that a type is not
    // matched by name alone.
    head("apps/web", "ref: refs/heads/dev\n");
    folder("plain");
    RunConfigurationStore::setRepoType(RepoType::webApp, "web", root);
    RunConfigurationStore::setRepoType(RepoType::iOSApp, "plain", root);
    const std::vector<ProjectFileSystemItem> items = FolderEntries::list(root, root);
    EXPECT_EQ(named(items, "web")->repositoryBranch, "main");
    EXPECT_EQ(named(items, "web")->repoType, RepoType::webApp);
    EXPECT_EQ(named(items, "game")->repositoryBranch, "0123456");
    EXPECT_EQ(named(items, "game")->repoType, std::nullopt);
    // A type recorded for a folder that is no working copy is not shown.
    EXPECT_EQ(named(items, "plain")->repositoryBranch, std::nullopt);
    EXPECT_EQ(named(items, "plain")->repoType, std::nullopt);

    const std::vector<ProjectFileSystemItem> below = FolderEntries::list(root, root + "/apps");
    EXPECT_EQ(named(below, "web")->repositoryBranch, "dev");
    EXPECT_EQ(named(below, "web")->repoType, std::nullopt);
}

TEST_F(FolderEntriesTest, AFolderThatCannotBeListedFailsWithItsReason)
{
    QDir().mkpath(base + "/app2");
    QDir().mkpath(base + "/outside");
    ASSERT_TRUE(QFile::link(base + "/outside", root + "/out"));
    write("file.txt");
    // errorNumber is the errno value the exception must carry: EACCES for a folder outside the
    // root, ENOENT for a missing one, ENOTDIR for a file.
    struct Case {
        QString rootURL;
        QString folder;
        int errorNumber;
    };
    // By spelling, "/out" and "/../outside" both begin with the root. They leave it only once the
    // link and the dots are resolved, so the check has to come after resolving.
    const QList<Case> cases{
        {root, base + "/app2", EACCES},
        {root, root + "/out", EACCES},
        {root, root + "/../outside", EACCES},
        {root, root + "/gone", ENOENT},
        {root, root + "/file.txt", ENOTDIR},
        {base + "/missing", base + "/missing", ENOENT},
    };
    for (const Case& test : cases) {
        try {
            FolderEntries::list(test.rootURL, test.folder);
            // Reached only when list returns normally. An exception of another type passes the
            // catch below and fails the test as well.
            ADD_FAILURE() << "listed " << test.folder.toStdString();
        } catch (const duzudevi::FileSystemError& error) {
            EXPECT_EQ(error.errorNumber(), test.errorNumber) << test.folder.toStdString();
            // The message must name the folder as the caller spelled it, with any dots still in
            // it.
            EXPECT_TRUE(error.message().contains(test.folder)) << error.message().toStdString();
        }
    }
}

} // namespace
} // namespace vosk::folder_entries_tests
