/*
 * Tests the library that keeps src/haptics.js in a repository, working on real files in temporary
 * folders. The usual path is to put the file into some state, call upsert, remove or
 * ensureManifest, then read it back either as raw bytes or through the library's own parser.
 * Between them the tests fix three rules: an edit touches only the HAPTICS map, content that
 * cannot be edited is moved aside or left alone but not lost, and nothing is written through a
 * link. Where the reason for a refusal matters, it is read from the captured log events.
 */
#include "CapturingLogger.h"
#include "Core/Haptics/GameHapticLibrary.h"
#include "Core/Haptics/HapticsManifestTemplate.h"
#include "Core/Haptics/HapticsManifestText.h"
#include "Foundation/Paths.h"
#include "TemporaryFolder.h"
#include "ToolEngine/RepositoryFileWrites.h"
#include "Support/SwappedFolderCalls.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

namespace vosk::GameHapticLibrary {
namespace {

using duzudevi::Json;

// A small valid effect for tests that do not care what is saved. In the manifest its keys come out
// alphabetically as intensity, time, type, not in the order written here.
const Json tap = Json::parse(R"({"events":[{"type":"transient","time":0,"intensity":0.6}]})");

// Decoding replaces bytes that are not valid UTF-8, so tests that must prove a file is unchanged
// to the byte call readFile instead.
QString manifestText(const testsupport::TemporaryFolder& repository)
{
    return QString::fromUtf8(repository.readFile(QStringLiteral("src/haptics.js")));
}

// Goes through the library's parser rather than a text search, so comparing the result checks
// which entries parse and also their order.
QStringList names(const testsupport::TemporaryFolder& repository)
{
    QStringList list;
    for (const Haptic& haptic : haptics(manifestText(repository)))
        list.append(haptic.name);
    return list;
}

// Returns bare file names, so callers put "src/" in front before reading one. The list is empty
// when src does not exist.
QStringList setAsideFiles(const testsupport::TemporaryFolder& repository)
{
    return QDir(repository.filePath(QStringLiteral("src"))).entryList({QStringLiteral("haptics.unreadable-*.js")});
}

TEST(GameHapticLibraryTests, FirstSaveWritesTheTemplateThenEditsOnlyTheMap)
{
    testsupport::TemporaryFolder repository;
    ASSERT_TRUE(upsert(QStringLiteral("coin"), tap, repository.path()));
    const QString text = manifestText(repository);
    // Rendering an empty map over the saved text must give the template back, which shows that the
    // save changed nothing outside the map.
    EXPECT_EQ(render({}, text), manifestTemplate());
    EXPECT_TRUE(text.contains(
        QStringLiteral("export const HAPTICS = {\n  coin: { events: [{ intensity: 0.6, time: 0, type: 'transient' }] }\n};")));

    ASSERT_TRUE(upsert(QStringLiteral("hit"), tap, repository.path()));
    // Saving under a name already present replaces the whole effect instead of merging: the
    // earlier intensity and type are gone, and coin is still listed once, ahead of hit.
    ASSERT_TRUE(upsert(QStringLiteral("coin"), Json::parse(R"({"events":[{"time":1}]})"), repository.path()));
    EXPECT_EQ(names(repository), (QStringList{QStringLiteral("coin"), QStringLiteral("hit")}));
    EXPECT_EQ(haptics(manifestText(repository)).value(0).json, QStringLiteral("{ events: [{ time: 1 }] }"));

    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::removed);
    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::absent);
    EXPECT_EQ(names(repository), QStringList{QStringLiteral("hit")});
    EXPECT_EQ(remove(QStringLiteral("hit"), repository.path()), RemoveOutcome::removed);
    // Taking out the last entry restores the template exactly, so no comma or blank line may stay
    // behind in the emptied map.
    EXPECT_EQ(manifestText(repository), manifestTemplate());
}

TEST(GameHapticLibraryTests, ALinkedSourceFolderOrManifestIsNotWrittenThrough)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder outside;
    // The link leads to a valid manifest, so a refused save comes from the link and not from what
    // the file contains.
    outside.writeFile(QStringLiteral("haptics.js"), manifestTemplate().toUtf8());
    const QByteArray theirs = outside.readFile(QStringLiteral("haptics.js"));
    for (const QString& linked : {QStringLiteral("src"), QStringLiteral("src/haptics.js")}) {
        SCOPED_TRACE(linked.toStdString());
        testsupport::TemporaryFolder repository;
        // A link at src/haptics.js needs a real src folder to sit in, while a link at src needs
        // that name to be free, so the folder is made only for the second case.
        if (linked.contains(u'/'))
            repository.makeFolder(QStringLiteral("src"));
        const QString target = linked.contains(u'/') ? outside.filePath(QStringLiteral("haptics.js")) : outside.path();
        ASSERT_TRUE(QFile::link(target, repository.filePath(linked)));
        EXPECT_FALSE(upsert(QStringLiteral("coin"), tap, repository.path()));
        EXPECT_EQ(outside.readFile(QStringLiteral("haptics.js")), theirs);
        // Unchanged bytes are not enough: a file set aside or left over next to the manifest would
        // show up in this listing.
        EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files), QStringList{QStringLiteral("haptics.js")});
    }
}

// An agent's command swaps "src" for a link to a copy of it outside, over
// and over: a manifest without a map is set aside and replaced only beneath
// the repository, never where the link leads.
TEST(GameHapticLibraryTests, ASwappedSourceFolderLeadsNoSetAsideOrWriteOutside)
{
    using Way = testsupport::FolderLinkSwapper::Way;
    testsupport::ScopedCapturingLogger logger;
    const QByteArray ownCode = "// the person's own code, without a map\nexport const speed = 1;\n";
    for (const Way way : {Way::exchange, Way::moveAndLink}) {
        SCOPED_TRACE(way == Way::exchange ? "exchanged" : "moved and linked");
        testsupport::TemporaryFolder repository;
        testsupport::TemporaryFolder outside;
        repository.writeFile(QStringLiteral("src/haptics.js"), ownCode);
        const QString source = repository.filePath(QStringLiteral("src"));
        const testsupport::DecoyFolder decoy(source, outside.filePath(QStringLiteral("src")));
        // Each round first puts the mapless code back, because a successful ensureManifest leaves
        // a template there and later rounds would have nothing to set aside. Results are ignored,
        // since a call that meets the link may rightly fail; only the effect outside counts.
        const tests::SwappedFolderCalls made = tests::callsBesideSwaps(source, decoy, way, [&repository, &ownCode] {
            duzudevi::RepositoryFileWrites::writeFile(repository.path(), QStringLiteral("src/haptics.js"), ownCode);
            ensureManifest(repository.path());
        });
        // Without at least one swap, an empty list of changes would prove nothing.
        EXPECT_GT(made.swaps, 0);
        EXPECT_TRUE(made.decoyChanges.isEmpty()) << made.decoyChanges.join(u'\n').toStdString();
    }
}

TEST(GameHapticLibraryTests, NothingToRemoveWithoutAManifestAndNoFileIsMade)
{
    testsupport::TemporaryFolder repository;
    // A missing manifest means the name is absent, not that removal failed, and unlike a save it
    // must not create the file.
    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::absent);
    EXPECT_FALSE(repository.exists(QStringLiteral("src/haptics.js")));
}

TEST(GameHapticLibraryTests, ManifestWithoutAMapIsKeptByRemoveAndSetAsideBySave)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder repository;
    // The map is opened but its closing brace is missing, so the file counts as having no map
    // although coin can be seen in it. That is why removing coin gives failed and not absent.
    const QByteArray ownCode = "// the person's own code\nexport const HAPTICS = {\n  coin: { events: [] },\n";
    repository.writeFile(QStringLiteral("src/haptics.js"), ownCode);

    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::failed);
    EXPECT_EQ(repository.readFile(QStringLiteral("src/haptics.js")), ownCode);
    EXPECT_TRUE(setAsideFiles(repository).isEmpty());

    // A save needs a map to write into, so it moves the file aside and starts from the template.
    // Nothing is carried over: hit is the only name afterwards, and coin lives on only in the file
    // set aside.
    ASSERT_TRUE(upsert(QStringLiteral("hit"), tap, repository.path()));
    const QStringList setAside = setAsideFiles(repository);
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(repository.readFile(QStringLiteral("src/") + setAside[0]), ownCode);
    EXPECT_EQ(names(repository), QStringList{QStringLiteral("hit")});
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("set_aside_haptics_manifest")).size(), 1);
}

TEST(GameHapticLibraryTests, ManifestThatIsNotUtf8IsSetAsideNeverOverwritten)
{
    testsupport::TemporaryFolder repository;
    // The byte e9 would start a multi-byte sequence in UTF-8, but a colon follows it, so the text
    // cannot be decoded even though the map is well formed.
    const QByteArray latin1 = "export const HAPTICS = {\n  caf\xe9: { events: [] }\n};";
    repository.writeFile(QStringLiteral("src/haptics.js"), latin1);
    EXPECT_EQ(remove(QStringLiteral("caf"), repository.path()), RemoveOutcome::failed);
    ASSERT_TRUE(ensureManifest(repository.path()));
    const QStringList setAside = setAsideFiles(repository);
    ASSERT_EQ(setAside.size(), 1);
    // Compared as bytes, because a decoded and re-encoded copy would have lost the e9.
    EXPECT_EQ(repository.readFile(QStringLiteral("src/") + setAside[0]), latin1);
    EXPECT_EQ(manifestText(repository), manifestTemplate());
}

TEST(GameHapticLibraryTests, BrokenEntryIsRepairedAwayBeforeTheNextEdit)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder repository;
    QString text = manifestTemplate();
    // This relies on the template spelling its empty map exactly so; otherwise nothing is replaced
    // and the check for coin below fails. The entry named broken has a time without a value, while
    // coin is valid and has to survive.
    text.replace(QStringLiteral("export const HAPTICS = {\n};"),
                 QStringLiteral("export const HAPTICS = {\n  coin: { events: [{ time: 0 }] },\n  broken: { events: [{ time: }] }\n};"));
    repository.writeFile(QStringLiteral("src/haptics.js"), text.toUtf8());

    ASSERT_TRUE(upsert(QStringLiteral("hit"), tap, repository.path()));
    EXPECT_EQ(names(repository), (QStringList{QStringLiteral("coin"), QStringLiteral("hit")}));
    const QList<testsupport::CapturedEvent> repairs = logger->eventsWithAction(QStringLiteral("repair_haptics_manifest"));
    ASSERT_EQ(repairs.size(), 1);
    EXPECT_EQ(repairs[0].message, QStringLiteral("Repaired a haptics manifest that no longer parsed"));
    // The save already repaired the file, so a second look finds nothing to do.
    EXPECT_FALSE(repairIfNeeded(repository.path()));
}

TEST(GameHapticLibraryTests, FailedWriteLeavesTheManifestAsItWas)
{
    // Root is not bound by permission bits, so the writes below would succeed and the test would
    // fail for no good reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder repository;
    ASSERT_TRUE(upsert(QStringLiteral("coin"), tap, repository.path()));
    const QByteArray before = repository.readFile(QStringLiteral("src/haptics.js"));
    const QString source = repository.filePath(QStringLiteral("src"));
    // Without the write bit no file can be created or renamed in src, but the manifest can still
    // be read, so both calls get as far as writing.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ExeOwner);

    EXPECT_FALSE(upsert(QStringLiteral("hit"), tap, repository.path()));
    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::failed);
    // Restored ahead of the ASSERT below, which can leave the test early, so that the temporary
    // folder can still be emptied.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(repository.readFile(QStringLiteral("src/haptics.js")), before);
    const QList<testsupport::CapturedEvent> failures = logger->eventsWithAction(QStringLiteral("remove_haptic"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].message, QStringLiteral("Failed to write haptics manifest"));
    EXPECT_EQ(failures[0].field(QStringLiteral("haptic_name")), QStringLiteral("coin"));
}

// A name that is there but cannot be removed is a failure, not an absence.
TEST(GameHapticLibraryTests, RenderRefusedBySyntaxCheckIsAFailureAndChangesNothing)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder repository;
    // The map is fine; the syntax error stands after it. Whatever is done to the map, the rendered
    // file still fails its check.
    const QByteArray text = "export const HAPTICS = {\n  coin: { events: [{ time: 0 }] }\n};\nconst broken = [;\n";
    repository.writeFile(QStringLiteral("src/haptics.js"), text);
    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::failed);
    // A name that is not in the map is answered before anything is rendered, so the broken line
    // does not matter here. It also logs nothing, which is why one refusal is expected below.
    EXPECT_EQ(remove(QStringLiteral("hit"), repository.path()), RemoveOutcome::absent);
    EXPECT_FALSE(upsert(QStringLiteral("hit"), tap, repository.path()));
    EXPECT_EQ(repository.readFile(QStringLiteral("src/haptics.js")), text);
    const QList<testsupport::CapturedEvent> refusals = logger->eventsWithAction(QStringLiteral("remove_haptic"));
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0].message, QStringLiteral("Rendered haptics manifest failed its syntax check; manifest left unchanged"));
    EXPECT_EQ(refusals[0].field(QStringLiteral("path")), repository.filePath(QStringLiteral("src/haptics.js")));
}

// A manifest that cannot be read (here a folder in its place) is kept as it
// is; a "src" that is a file leaves nowhere to write the manifest.
TEST(GameHapticLibraryTests, UnreadableManifestAndUnwritableFolderChangeNothing)
{
    testsupport::ScopedCapturingLogger logger;
    testsupport::TemporaryFolder repository;
    // Writing a file beneath this path makes haptics.js itself a folder.
    repository.writeFile(QStringLiteral("src/haptics.js/kept.txt"), "kept");
    EXPECT_FALSE(ensureManifest(repository.path()));
    EXPECT_FALSE(upsert(QStringLiteral("coin"), tap, repository.path()));
    EXPECT_EQ(remove(QStringLiteral("coin"), repository.path()), RemoveOutcome::failed);
    EXPECT_EQ(repository.readFile(QStringLiteral("src/haptics.js/kept.txt")), "kept");
    // Content that was read but has no usable map is set aside; something that could not be read
    // at all stays in place.
    EXPECT_TRUE(setAsideFiles(repository).isEmpty());

    testsupport::TemporaryFolder fileInTheWay;
    fileInTheWay.writeFile(QStringLiteral("src"), "not a folder");
    // The logger is shared with the repository above, so the check below takes the last event,
    // which belongs to this save.
    EXPECT_FALSE(upsert(QStringLiteral("coin"), tap, fileInTheWay.path()));
    EXPECT_EQ(fileInTheWay.readFile(QStringLiteral("src")), "not a folder");
    // A missing manifest is written with the effect in one write, which is what fails.
    EXPECT_EQ(logger->eventsWithAction(QStringLiteral("upsert_haptic")).last().message,
              QStringLiteral("Failed to write haptics manifest"));
}

// Each manifest's read-modify-write is serialised, however the repository's
// path is spelt: no edit of another thread is lost.
TEST(GameHapticLibraryTests, ConcurrentSavesKeepEveryEffect)
{
    // The same repository by a second way, through a link to the folder that
    // holds it (a link at the repository's own folder is not written through).
    testsupport::TemporaryFolder repository;
    testsupport::TemporaryFolder links;
    ASSERT_TRUE(QFile::link(duzudevi::Paths::parent(repository.path()), links.filePath(QStringLiteral("holder"))));
    // With the repository at /tmp/r, holder links to /tmp and the alias ends in holder/r: another
    // spelling of the same folder, in which the link is a parent and not the repository itself.
    const QString alias = links.filePath(QStringLiteral("holder/") + duzudevi::Paths::lastComponent(repository.path()));
    const auto save = [&](const QString& prefix, const QString& folder) {
        // The prefixes keep the names apart, a0 to a14 and b0 to b14, so 30 entries must remain.
        // If two saves read the same text, the later write would drop the other's entry and the
        // count would fall short.
        for (int index = 0; index < 15; ++index)
            upsert(prefix + QString::number(index), tap, folder);
    };
    std::thread first(save, QStringLiteral("a"), repository.path());
    std::thread second(save, QStringLiteral("b"), alias);
    first.join();
    second.join();
    EXPECT_EQ(names(repository).size(), 30);
}

} // namespace
} // namespace vosk::GameHapticLibrary
