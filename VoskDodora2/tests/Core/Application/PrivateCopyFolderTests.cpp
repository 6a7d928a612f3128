/*
 * Runs PrivateCopyFolder on real folders and reads the outcome back from disk: where copies go,
 * their modes, and what is left after removal. The first fixture points the cache variable at a
 * temporary folder and covers lifetime, copying and release; the second also sets the home, the
 * temporary roots and the project folders, to check which cache is chosen or refused. Both change
 * state of the whole process, such as environment variables and the umask, and put it back
 * afterwards, so these tests must not run at the same time in one process.
 */
#include "Core/Application/PrivateCopyFolder.h"

#include "Support/PrivateCopyModes.h"

#include "FileAttributes.h"
#include "ScopedEnvironmentVariable.h"
#include "TemporaryFolder.h"

#include "Configuration/Vidiv.h"
#include "Foundation/UserFacingError.h"
#include "Storage/ProjectLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>

using vosk::PrivateCopyFolder;
using vosk::testing::listed;
using vosk::testing::modesBelow;
using vosk::testing::notPrivateBelow;
using vosk::testing::ScopedUmask;
using Area = PrivateCopyFolder::Area;

namespace {

class PrivateCopyFolderTest : public ::testing::Test {
protected:
    testsupport::TemporaryFolder cache;
    // Reads the path of the cache folder, so it must be declared after it. Members go in reverse
    // order, so the variable is also gone before the folder it names.
    testsupport::ScopedEnvironmentVariable cacheHome{"XDG_CACHE_HOME", cache.path().toUtf8()};
    testsupport::TemporaryFolder picked;
    // The usual umask, with which a plain mkdir or open gives everyone read access.
    ScopedUmask umask{022};

    // Writes the contents to a file and opens it for reading only. A caller may pass get() of the
    // returned temporary straight to copyInto, as the descriptor lives until the end of that full
    // expression.
    duzudevi::FileDescriptor openPicked(const QByteArray& contents) const
    {
        return duzudevi::FileDescriptor(
            ::open(QFile::encodeName(picked.writeFile(QStringLiteral("photo.jpg"), contents)).constData(), O_RDONLY));
    }
};

} // namespace

TEST_F(PrivateCopyFolderTest, EveryFolderAndFileIsThisUsersAloneAndGoesWithTheValue)
{
    QString folderPath;
    {
        // The inner block ends this value's life, so that the check after it sees what the
        // destructor left.
        const PrivateCopyFolder folder(Area::temporaryCopies);
        folderPath = folder.path();
        EXPECT_EQ(QFileInfo(folderPath).path(), cache.filePath(QStringLiteral("Tarnwick/TemporaryCopies")));
        const QString empty = folder.createFile(QStringLiteral("empty.mp4"));
        const QString copy = folder.copyInto(openPicked("jpeg bytes").get(), QStringLiteral("photo.jpg"));

        EXPECT_EQ(QFileInfo(empty).size(), 0);
        QFile copied(copy);
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), QByteArray("jpeg bytes"));
        // The folder's last path part differs from run to run, so the expected listing is built
        // from it.
        const QString uuid = QFileInfo(folderPath).fileName();
        EXPECT_EQ(listed(modesBelow(cache.path())),
                  listed({"Tarnwick folder 700", "Tarnwick/TemporaryCopies folder 700",
                          "Tarnwick/TemporaryCopies/" + uuid + " folder 700",
                          "Tarnwick/TemporaryCopies/" + uuid + "/empty.mp4 file 600",
                          "Tarnwick/TemporaryCopies/" + uuid + "/photo.jpg file 600"}));
        // The name was taken by copyInto above; createFile has to refuse it rather than empty the
        // copy.
        EXPECT_THROW(folder.createFile(QStringLiteral("photo.jpg")), duzudevi::UserFacingError) << "never replaced";
    }
    EXPECT_FALSE(QFileInfo::exists(folderPath));
}

TEST_F(PrivateCopyFolderTest, AKeptFolderStaysUntilTheLeftoversAreRemoved)
{
    QStringList kept;
    for (const Area area : {Area::chatAttachments, Area::temporaryCopies}) {
        PrivateCopyFolder folder(area);
        folder.copyInto(openPicked("left").get(), QStringLiteral("photo.jpg"));
        // Without this the folder would go at the end of each pass, and nothing would be left over
        // to remove.
        folder.keep();
        kept.append(folder.path());
        EXPECT_TRUE(PrivateCopyFolder::isFolderOf(area, folder.path()));
    }
    EXPECT_TRUE(QFileInfo::exists(kept[0]) && QFileInfo::exists(kept[1]));
    EXPECT_TRUE(notPrivateBelow(cache.path()).isEmpty()) << notPrivateBelow(cache.path()).join(", ").toStdString();

    PrivateCopyFolder::removeLeftovers();

    // The area folders go along with the kept folders in them; just their common parent stays.
    EXPECT_EQ(listed(modesBelow(cache.path())), "Tarnwick folder 700");
}

TEST_F(PrivateCopyFolderTest, ACopyCutShortLeavesNoFileBehind)
{
    const PrivateCopyFolder folder(Area::temporaryCopies);
    // Set before the copy begins, so the cut comes at a known point and not by timing.
    const std::atomic<bool> stopped{true};
    EXPECT_THROW(folder.copyInto(openPicked("bytes").get(), QStringLiteral("photo.jpg"), &stopped),
                 duzudevi::UserFacingError);
    EXPECT_EQ(listed(modesBelow(folder.path())), "");
}

TEST_F(PrivateCopyFolderTest, AReleasedFileTakesTheModeTheUmaskGivesANewFile)
{
    const PrivateCopyFolder folder(Area::temporaryCopies);
    // The expected mode is 0666 without the mask's bits: 022 gives 0644, 077 gives 0600 and 002
    // gives 0664.
    for (const auto& [mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {077, 0600}, {002, 0664}}) {
        const ScopedUmask asked(mask);
        // The mask is written in octal, as in "video-22.mp4", so each pass has a name of its own
        // and createFile doesn't meet a taken one.
        const QString name = QStringLiteral("video-%1.mp4").arg(mask, 0, 8);
        const QString file = folder.createFile(name);
        folder.release(name);
        EXPECT_EQ(testsupport::permissionBits(file), mode) << "umask " << std::oct << mask;
    }
    EXPECT_EQ(testsupport::permissionBits(folder.path()), mode_t(0700)) << "the folder still guards them";
}

namespace {

// Sets an environment variable for one test, or unsets it, and puts back
// what was there.
class ScopedVariable {
public:
    // The old value is read before set() overwrites it. An unset variable is kept as nullopt,
    // apart from one set to an empty value, so that the destructor can unset it again.
    ScopedVariable(const char* name, const std::optional<QString>& value)
        : m_name(name)
        , m_previous(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    ~ScopedVariable()
    {
        if (m_previous)
            qputenv(m_name, *m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

    // May be called repeatedly: the destructor still goes back to the value from before
    // construction, not to the one set last.
    void set(const std::optional<QString>& value) const
    {
        if (value)
            qputenv(m_name, QFile::encodeName(*value));
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive this object; a string literal
    // does.
    const char* m_name;
    std::optional<QByteArray> m_previous;
};

// A folder made for one test, canonical, removed with what it holds.
class MadeFolder {
public:
    // The path is resolved from m_folder, which therefore has to be declared first. If the folder
    // could not be made the canonical path is empty, so isValid() must be asked before the path is
    // relied on.
    explicit MadeFolder(const QString& pattern)
        : m_folder(pattern)
        , m_path(QFileInfo(m_folder.path()).canonicalFilePath())
    {
    }
    bool isValid() const { return m_folder.isValid(); }
    const QString& path() const { return m_path; }
    QString made(const QString& relative) const
    {
        const QString folder = m_path + u'/' + relative;
        QDir().mkpath(folder);
        return folder;
    }
    // Makes the folder that is to hold the link first, since QFile::link doesn't make it.
    QString link(const QString& relative, const QString& target) const
    {
        const QString link = m_path + u'/' + relative;
        QDir().mkpath(QFileInfo(link).path());
        QFile::link(target, link);
        return link;
    }

private:
    QTemporaryDir m_folder;
    QString m_path;
};

// Compares text only, so both paths should be canonical. The added slash keeps "/tmpdir" from
// counting as below "/tmp".
bool lies(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// With the sandbox's own temporary roots counted, as the app counts them
// (the test programs count none, Support/PrivateCopiesInTemporaryFolders.h):
// folders below "/tmp" and, outside every temporary root, in the build's
// own folder; the home is one of those, the chats' folders none until a case
// makes them.
class PrivateCopyPlaceTest : public ::testing::Test {
protected:
    // A skip returns before the shared settings are changed. TearDown still runs then, and puts
    // back the values that are already there.
    void SetUp() override
    {
        if (!outside.isValid() || !inTmp.isValid())
            GTEST_SKIP() << "no folders for the test";
        if (lies(outside.path(), QStringLiteral("/tmp")))
            GTEST_SKIP() << "the build's folder lies below /tmp, where no home is out of the commands' reach";
        duzudevi::Vidiv::setChatsDirectory(std::nullopt);
        duzudevi::Vidiv::setUserProjectsDirectory(std::nullopt);
        duzudevi::ProjectLocations::setSharedForTesting(locations);
    }

    void TearDown() override
    {
        PrivateCopyFolder::setTemporaryRootsForTesting(countedBefore);
        duzudevi::Vidiv::setChatsDirectory(chatsBefore);
        duzudevi::Vidiv::setUserProjectsDirectory(userProjectsBefore);
        duzudevi::ProjectLocations::setSharedForTesting(locationsBefore);
    }

    QString areaIn(const QString& cacheHome) const { return cacheHome + QStringLiteral("/Tarnwick/TemporaryCopies"); }

    // This initialiser also acts: it drops the roots set for the test programs and keeps what they
    // were for TearDown. The members after it record the other shared settings before SetUp
    // changes them.
    const std::optional<QStringList> countedBefore = PrivateCopyFolder::setTemporaryRootsForTesting(std::nullopt);
    const std::optional<QString> chatsBefore = duzudevi::Vidiv::chatsDirectory();
    const std::optional<QString> userProjectsBefore = duzudevi::Vidiv::userProjectsDirectory();
    const std::shared_ptr<duzudevi::ProjectLocations> locationsBefore = duzudevi::ProjectLocations::shared();
    MadeFolder outside{QCoreApplication::applicationDirPath() + QStringLiteral("/private-copy-place-XXXXXX")};
    MadeFolder inTmp{QStringLiteral("/tmp/private-copy-place-XXXXXX")};
    // Kept in a file inside the test's own folder, so projects registered here stay out of the
    // store that was shared before.
    const std::shared_ptr<duzudevi::ProjectLocations> locations =
        std::make_shared<duzudevi::ProjectLocations>(outside.path() + QStringLiteral("/project-locations.json"));
    // Needs the outside folder, so it must stay declared below it.
    ScopedVariable home{"HOME", outside.made(QStringLiteral("home"))};
    ScopedVariable temporary{"TMPDIR", std::nullopt};
    ScopedVariable cacheHome{"XDG_CACHE_HOME", std::nullopt};
    ScopedUmask umask{022};
};

} // namespace

TEST_F(PrivateCopyPlaceTest, ACacheThatCommandsMayWriteIsRefusedForTheOneInTheHome)
{
    const QString homeCache = outside.path() + QStringLiteral("/home/.cache");
    struct Case {
        const char* what;
        // Sets the place up; answers XDG_CACHE_HOME.
        std::function<QString()> cacheHome;
        // Where the copies go: the cache given, or else the home's.
        bool given;
    };
    // The cases run in this order on one fixture. Registered projects and the chats' and projects'
    // folders stay in force for later rows, so each row uses folders of its own; the loop resets
    // just the two variables.
    const Case cases[] = {
        {"below /tmp", [&] { return inTmp.made(QStringLiteral("cache")); }, false},
        {"below $TMPDIR", [&] {
             temporary.set(outside.made(QStringLiteral("tmpdir")));
             return outside.made(QStringLiteral("tmpdir/cache"));
         }, false},
        {"below where $TMPDIR leads", [&] {
             // The variable names the link while the cache is given by its real path, so comparing
             // the two as text would miss that one holds the other.
             temporary.set(outside.link(QStringLiteral("tmpdir-link"), outside.made(QStringLiteral("tmpdir-real"))));
             return outside.made(QStringLiteral("tmpdir-real/cache"));
         }, false},
        {"$TMPDIR itself, not made yet", [&] {
             // Neither path exists yet, so the match can't depend on resolving an existing folder.
             temporary.set(outside.path() + QStringLiteral("/tmpdir-later"));
             return outside.path() + QStringLiteral("/tmpdir-later");
         }, false},
        {"through a link into /tmp", [&] {
             return outside.link(QStringLiteral("cache-link"), inTmp.made(QStringLiteral("linked")));
         }, false},
        {"below a registered project", [&] {
             locations->registerFolder(outside.made(QStringLiteral("project")), QStringLiteral("project"));
             return outside.made(QStringLiteral("project/.cache"));
         }, false},
        {"holding a registered project", [&] {
             // The reverse direction: the cache is not inside a project, but its "Tarnwick" folder
             // holds one, so commands working in that project write below it.
             locations->registerFolder(outside.made(QStringLiteral("holder/Tarnwick/work")), QStringLiteral("work"));
             return outside.path() + QStringLiteral("/holder");
         }, false},
        {"below a chat's folder", [&] {
             duzudevi::Vidiv::setChatsDirectory(outside.made(QStringLiteral("ZRChats")));
             return outside.made(QStringLiteral("ZRChats/chat/scratchpad/cache"));
         }, false},
        {"below the projects the app makes", [&] {
             duzudevi::Vidiv::setUserProjectsDirectory(outside.made(QStringLiteral("UserProjects")));
             return outside.made(QStringLiteral("UserProjects/Game/cache"));
         }, false},
        {"out of every command's reach", [&] { return outside.made(QStringLiteral("cache")); }, true},
        {"not made yet, out of reach", [&] { return outside.path() + QStringLiteral("/new/cache"); }, true},
    };
    for (const Case& testCase : cases) {
        temporary.set(std::nullopt);
        // Has to run before the variable is set and the area is asked for, since it also makes the
        // folders, links and registrations of the case.
        const QString given = testCase.cacheHome();
        cacheHome.set(given);
        const QString expected = areaIn(testCase.given ? given : homeCache);

        // Asked before a folder is made, so the choice of place can't depend on the area existing
        // already.
        EXPECT_EQ(PrivateCopyFolder::areaPath(Area::temporaryCopies).toStdString(), expected.toStdString())
            << testCase.what;
        PrivateCopyFolder folder(Area::temporaryCopies);
        EXPECT_EQ(QFileInfo(folder.path()).path().toStdString(), expected.toStdString()) << testCase.what;
        EXPECT_TRUE(PrivateCopyFolder::isFolderOf(Area::temporaryCopies, folder.path())) << testCase.what;
        // Looks for the area and not for "Tarnwick", which the case holding a project has made
        // itself.
        if (!testCase.given)
            EXPECT_FALSE(QFileInfo::exists(areaIn(given))) << testCase.what << ": nothing made there";
        // Once kept, the folder can only vanish through removeLeftovers, which must look in the
        // place chosen for this case. The check comes while the value still lives, so its
        // destructor plays no part.
        folder.keep();
        PrivateCopyFolder::removeLeftovers();
        EXPECT_FALSE(QFileInfo::exists(folder.path())) << testCase.what << ": the leftovers go from where they are";
    }
}

TEST_F(PrivateCopyPlaceTest, NoCopyIsMadeWhenCommandsMayWriteInTheHomesCacheToo)
{
    // A project may be the home's cache folder, never the home or what holds it.
    home.set(outside.made(QStringLiteral("project-home")));
    // Rules out the fallback, while the cache given next is ruled out by lying below /tmp. With
    // both refused there is no place left.
    locations->registerFolder(outside.made(QStringLiteral("project-home/.cache")), QStringLiteral("project"));
    cacheHome.set(inTmp.made(QStringLiteral("cache")));

    try {
        PrivateCopyFolder folder(Area::chatAttachments);
        ADD_FAILURE() << "made " << folder.path().toStdString();
    } catch (const duzudevi::UserFacingError& error) {
        EXPECT_EQ(error.code(), QStringLiteral("private_copies_unprotected"));
        // The message has to name both refused places, the given cache and the home's.
        EXPECT_TRUE(error.message().contains(inTmp.path() + QStringLiteral("/cache/Tarnwick")))
            << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(outside.path() + QStringLiteral("/project-home/.cache/Tarnwick")))
            << error.message().toStdString();
    }
    // Asking for the path answers an empty string here, where making a folder throws.
    EXPECT_EQ(PrivateCopyFolder::areaPath(Area::chatAttachments), QString());
    // A well-formed folder name, so that the refusal comes from the place and not from the name.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(PrivateCopyFolder::isFolderOf(Area::chatAttachments,
                                               inTmp.path() + QStringLiteral("/cache/Tarnwick/ChatAttachments/") + uuid));
    EXPECT_FALSE(QFileInfo::exists(inTmp.path() + QStringLiteral("/cache/Tarnwick")));
    EXPECT_FALSE(QFileInfo::exists(outside.path() + QStringLiteral("/project-home/.cache/Tarnwick")));
}

// As the sandbox binds it: never "/", the home or a folder holding it, so a
// home below /tmp keeps /tmp read-only for commands (scripts/run-as-regular-user).
TEST_F(PrivateCopyPlaceTest, ATemporaryRootHoldingTheHomeIsNoneCommandsWrite)
{
    // The home now lies below /tmp, so /tmp no longer counts as a root that commands write to. The
    // cache beside it is then accepted, though a cache below /tmp is refused when the home is
    // elsewhere.
    home.set(inTmp.made(QStringLiteral("home")));
    cacheHome.set(inTmp.made(QStringLiteral("cache")));

    const PrivateCopyFolder folder(Area::temporaryCopies);

    EXPECT_EQ(QFileInfo(folder.path()).path(), areaIn(inTmp.path() + QStringLiteral("/cache")));
}
