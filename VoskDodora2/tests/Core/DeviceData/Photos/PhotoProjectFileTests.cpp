/*
 * Checks how a path given by a chat becomes a file in its project, and that nothing is written
 * outside it. The work has two steps: projectFile turns the argument into a Destination, then
 * writeFile or placeFile uses it, checking links again because the folders may have changed in
 * between. Refusals arrive as DeviceToolError, which the fixture's helpers turn into text to
 * compare. The tests use real folders and symbolic links, and look at the disk afterwards.
 */
#include "Core/DeviceData/DeviceToolError.h"
#include "Core/DeviceData/Photos/PhotoProjectFile.h"
#include "RunTask.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vosk;
using duzudevi::AgentScope;

namespace {

class PhotoProjectFileTest : public ::testing::Test {
protected:
    PhotoProjectFileTest()
        : project(places.makeFolder(QStringLiteral("project")))
        , outside(places.makeFolder(QStringLiteral("outside")))
        , scratchpad(places.makeFolder(QStringLiteral("scratchpad")))
        , scope(project, {}, scratchpad, false)
    {
    }

    QString refusal(const QString& argument) const
    {
        try {
            // Only the check runs here, without a write. An exception of another type is not
            // caught and fails the test.
            PhotoProjectFile::projectFile(argument, scope);
        } catch (const DeviceToolError& error) {
            return error.message();
        }
        return QStringLiteral("accepted");
    }

    QString writeRefusal(const QString& argument, const QByteArray& bytes) const
    {
        try {
            // Both steps are inside the try, so the text returned may come from the check or from
            // the write.
            const PhotoProjectFile::Destination destination = PhotoProjectFile::projectFile(argument, scope);
            testsupport::runTask(PhotoProjectFile::writeFile(destination, bytes, scope));
        } catch (const DeviceToolError& error) {
            return error.message();
        }
        return QStringLiteral("written");
    }

    static QString notInProject(const QString& argument)
    {
        return argument + QStringLiteral(" is not a file in this chat's project. Paths are relative to the project root.");
    }

    static QStringList entriesOf(const QString& folder)
    {
        // Hidden and System also list dot files and broken links, so leftovers of a write cannot
        // go unnoticed.
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }

    // Declared first because the folders are made in it, and scope is built from those folders in
    // turn.
    testsupport::TemporaryFolder places;
    QString project;
    QString outside;
    QString scratchpad;
    AgentScope scope;
};

TEST_F(PhotoProjectFileTest, AcceptsANewPathAndAnExistingFileAndRefusesFoldersAndPlacesOutside)
{
    places.writeFile(QStringLiteral("project/photos/old.jpg"), "old");
    places.makeFolder(QStringLiteral("project/photos/album"));

    const PhotoProjectFile::Destination fresh = PhotoProjectFile::projectFile(QStringLiteral("photos/new.jpg"), scope);
    EXPECT_EQ(fresh.path, project + QStringLiteral("/photos/new.jpg"));
    EXPECT_FALSE(fresh.exists);
    EXPECT_TRUE(PhotoProjectFile::projectFile(QStringLiteral("photos/old.jpg"), scope).exists);

    EXPECT_EQ(refusal(QStringLiteral("photos/album")), QStringLiteral("photos/album is a folder."));
    // This folder really exists beside the project, so the refusal is about where the path leads,
    // not about a missing place.
    EXPECT_EQ(refusal(QStringLiteral("../outside/x.jpg")), notInProject(QStringLiteral("../outside/x.jpg")));
    // The scope has a scratchpad as well, but a path naming it is not accepted as a project file.
    EXPECT_EQ(refusal(QStringLiteral("/scratchpad/x.jpg")), notInProject(QStringLiteral("/scratchpad/x.jpg")));
    // The project root itself is answered as not being a file in the project, not as a folder like
    // photos/album.
    EXPECT_EQ(refusal(QStringLiteral(".")), notInProject(QStringLiteral(".")));
}

TEST_F(PhotoProjectFileTest, MakesTheMissingFoldersAndReplacesAFileAlreadyThere)
{
    EXPECT_EQ(writeRefusal(QStringLiteral("a/b/c/photo.jpg"), "first"), QStringLiteral("written"));
    EXPECT_EQ(places.readFile(QStringLiteral("project/a/b/c/photo.jpg")), QByteArray("first"));
    EXPECT_EQ(writeRefusal(QStringLiteral("a/b/c/photo.jpg"), "second"), QStringLiteral("written"));
    EXPECT_EQ(places.readFile(QStringLiteral("project/a/b/c/photo.jpg")), QByteArray("second"));
    // After two writes there is one entry: the second replaced the first, and no temporary file
    // stayed beside it.
    EXPECT_EQ(entriesOf(project + QStringLiteral("/a/b/c")), QStringList {QStringLiteral("photo.jpg")});
}

TEST_F(PhotoProjectFileTest, RefusesAFolderLinkThatLeadsOutAndWritesNothingOutside)
{
    ASSERT_TRUE(QFile::link(outside, project + QStringLiteral("/escape")));
    EXPECT_EQ(writeRefusal(QStringLiteral("escape/photo.jpg"), "leak"), notInProject(QStringLiteral("escape/photo.jpg")));
    // Two folders are missing below the link, so making them before checking the link would leave
    // them outside.
    EXPECT_EQ(writeRefusal(QStringLiteral("escape/new/deeper/photo.jpg"), "leak"),
              notInProject(QStringLiteral("escape/new/deeper/photo.jpg")));
    EXPECT_TRUE(entriesOf(outside).isEmpty());
}

TEST_F(PhotoProjectFileTest, NeverWritesThroughAFinalLink)
{
    places.writeFile(QStringLiteral("outside/target.jpg"), "outside");
    places.writeFile(QStringLiteral("project/inner.jpg"), "inner");
    // One link leads out of the project and the other stays inside it; each gets its own refusal.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/target.jpg"), project + QStringLiteral("/out.jpg")));
    ASSERT_TRUE(QFile::link(project + QStringLiteral("/inner.jpg"), project + QStringLiteral("/in.jpg")));

    EXPECT_EQ(writeRefusal(QStringLiteral("out.jpg"), "leak"), notInProject(QStringLiteral("out.jpg")));
    // Even a link to a file of the same project is refused, so inner.jpg keeps its content.
    EXPECT_EQ(writeRefusal(QStringLiteral("in.jpg"), "through"),
              QStringLiteral("in.jpg could not be written: it is a symbolic link, which is not written through."));
    EXPECT_EQ(places.readFile(QStringLiteral("outside/target.jpg")), QByteArray("outside"));
    EXPECT_EQ(places.readFile(QStringLiteral("project/inner.jpg")), QByteArray("inner"));
}

TEST_F(PhotoProjectFileTest, RefusesWhenALinkIsSwappedInAfterTheCheck)
{
    // The order matters: the path is accepted while "later" does not exist yet, and the check does
    // not make that folder, or the link below could not take its name.
    const PhotoProjectFile::Destination destination = PhotoProjectFile::projectFile(QStringLiteral("later/photo.jpg"), scope);
    ASSERT_TRUE(QFile::link(outside, project + QStringLiteral("/later")));
    try {
        testsupport::runTask(PhotoProjectFile::writeFile(destination, "leak", scope));
        // FAIL returns from the test, so a write that goes through is not mistaken for a refusal.
        FAIL() << "written";
    } catch (const DeviceToolError& error) {
        EXPECT_EQ(error.message(), notInProject(QStringLiteral("later/photo.jpg")));
    }
    EXPECT_TRUE(entriesOf(outside).isEmpty());
}

TEST_F(PhotoProjectFileTest, PlacesAFinishedFileAndRemovesAFile)
{
    // The finished file lies beside the project, not in it, as an exported video does before it is
    // placed.
    const QString made = places.writeFile(QStringLiteral("made.mp4"), "video bytes");
    const PhotoProjectFile::Destination destination = PhotoProjectFile::projectFile(QStringLiteral("clips/v.mp4"), scope);
    testsupport::runTask(PhotoProjectFile::placeFile(destination, made, scope));
    EXPECT_EQ(places.readFile(QStringLiteral("project/clips/v.mp4")), QByteArray("video bytes"));
    EXPECT_EQ(entriesOf(project + QStringLiteral("/clips")), QStringList {QStringLiteral("v.mp4")});

    PhotoProjectFile::removeFile(project + QStringLiteral("/clips/v.mp4"));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/clips/v.mp4")));
    try {
        // The file is already gone, so the second call must throw with the system's text for a
        // missing file instead of passing silently.
        PhotoProjectFile::removeFile(project + QStringLiteral("/clips/v.mp4"));
        FAIL() << "removed twice";
    } catch (const DeviceToolError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("No such file or directory."));
    }
}

} // namespace
