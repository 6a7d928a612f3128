/*
 * Runs XcodeProjectFileChange::write on a small project on disk and checks that a set of files is
 * replaced as one: each gets its new text, or none is touched. The tests share a fixture that
 * writes a project file and a plist with "old" texts, and they read contents, modes and folder
 * listings back from disk afterwards. Listings are compared whole, so a leftover temporary file
 * fails a test just as a lost neighbour does. The last test instead lays unfinished records in the
 * app's folder and runs FileSetChange::finishInterrupted over them.
 */
#include "Core/XcodeProjects/XcodeProjectFileChange.h"

#include "Core/StepJournals/FileSetChange.h"

#include "Core/XcodeProjects/XcodeProjectError.h"

#include "Support/ScopedProjectsEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vosk {
namespace {

// A file that cannot be opened reads as "(missing)", so it can't be mistaken for an empty one and
// the failed comparison says what happened.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Masks off the file type and keeps the permission bits with setuid, setgid and sticky; 0 means
// the path could not be examined.
mode_t modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Hidden brings in dot files and System brings in links that lead nowhere, so nothing in the
// folder escapes a comparison. A folder that does not exist gives an empty list, the same as an
// empty one.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class XcodeProjectFileChangeTest : public ::testing::Test {
protected:
    XcodeProjectFileChangeTest()
    {
        // The project file is then set to 0664, because a new file under the usual umask 022 would
        // come out as 0644; only a mode carried over from the old file gives 0664 after a write.
        project = environment.temp.writeFile("Shop/Shop.xcodeproj/project.pbxproj", "old project");
        plist = environment.temp.writeFile("Shop/Shop/Info.plist", "old plist");
        ::chmod(QFile::encodeName(project).constData(), 0664);
    }

    QString records() const { return environment.temp.filePath("app/FileChanges"); }

    tests::ScopedProjectsEnvironment environment;
    QString project;
    QString plist;
};

// The mode is set after the file is written, so the umask of the person running the tests has no
// say in it.
void writeWithMode(const tests::ScopedProjectsEnvironment& environment, const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(environment.temp.writeFile(path, "left")).constData(), mode);
}

// Files are replaced with their modes; whatever lies beside them and no
// record of the change names stays, owner-only files named like a save's
// temporary too (with umask 077 every file a person makes is owner-only),
// and links.
TEST_F(XcodeProjectFileChangeTest, FilesAreReplacedWithTheirModesAndEveryFileBesideThemStays)
{
    // The neighbours' names all hold the target's own name, and "AbCdEf" has the six-letter shape
    // of a QSaveFile temporary. A clean-up that went by name pattern or by mode 0600 would take
    // them.
    writeWithMode(environment, "Shop/Shop.xcodeproj/.project.pbxproj.tarnwick-aBcDeF", 0644);
    writeWithMode(environment, "Shop/Shop.xcodeproj/project.pbxproj.Backup", 0600);
    writeWithMode(environment, "Shop/Shop.xcodeproj/project.pbxproj.MyCopy", 0600);
    writeWithMode(environment, "Shop/Shop.xcodeproj/project.pbxproj.AbCdEf", 0600);
    writeWithMode(environment, "Shop/Shop/Info.plist.Before", 0600);
    environment.temp.writeFile("elsewhere", "kept");
    // The link's target lies outside Shop, so the later check of "elsewhere" shows that the link
    // was not followed, and the listing shows that it was not removed.
    ASSERT_TRUE(QFile::link(environment.temp.filePath("elsewhere"),
                            environment.temp.filePath("Shop/Shop.xcodeproj/project.pbxproj.GhIjKl")));
    // No such file exists yet, so the same change has to create a file as well as replace two.
    const QString made = environment.temp.filePath("Shop/Shop/New.swift");

    XcodeProjectFileChange::write({{plist, "new plist"}, {project, "new project"}, {made, "new source"}},
                           environment.temp.filePath("Shop"));

    EXPECT_EQ(contentsOf(project), "new project");
    EXPECT_EQ(contentsOf(plist), "new plist");
    EXPECT_EQ(contentsOf(made), "new source");
    EXPECT_EQ(modeOf(project), 0664U);
    // There was no earlier mode to carry over here, so a plain 0644 is expected.
    EXPECT_EQ(modeOf(made), 0644U);
    EXPECT_EQ(namesIn(environment.temp.filePath("Shop/Shop.xcodeproj")),
              (QStringList{".project.pbxproj.tarnwick-aBcDeF", "project.pbxproj", "project.pbxproj.AbCdEf",
                           "project.pbxproj.Backup", "project.pbxproj.GhIjKl", "project.pbxproj.MyCopy"}));
    EXPECT_EQ(namesIn(environment.temp.filePath("Shop/Shop")), (QStringList{"Info.plist", "Info.plist.Before", "New.swift"}));
    EXPECT_EQ(contentsOf(environment.temp.filePath("Shop/Shop/Info.plist.Before")), "left");
    EXPECT_EQ(contentsOf(environment.temp.filePath("elsewhere")), "kept");
    EXPECT_EQ(namesIn(records()), QStringList());
}

TEST_F(XcodeProjectFileChangeTest, AFileThatCannotBeWrittenLeavesEveryFileAsItWas)
{
    // The folder Shop/Missing does not exist, so this file cannot be made. It stands between two
    // good ones in the list, so both a file before it and one after it must keep their old texts.
    const QString unwritable = environment.temp.filePath("Shop/Missing/Info.plist");
    try {
        XcodeProjectFileChange::write({{plist, "new plist"}, {unwritable, "never"}, {project, "new project"}},
                               environment.temp.filePath("Shop"));
        // Reached only if write returns normally; the exception is caught by hand because its kind
        // and message are examined as well.
        ADD_FAILURE() << "the change was made";
    } catch (const XcodeProjectError& error) {
        EXPECT_EQ(error.kind(), XcodeProjectError::Kind::writeFailed);
        EXPECT_TRUE(error.message().contains(unwritable)) << error.message().toStdString();
    }
    EXPECT_EQ(contentsOf(project), "old project");
    EXPECT_EQ(contentsOf(plist), "old plist");
    EXPECT_EQ(namesIn(environment.temp.filePath("Shop/Shop")), QStringList{"Info.plist"});
    EXPECT_EQ(namesIn(environment.temp.filePath("Shop/Shop.xcodeproj")), QStringList{"project.pbxproj"});
    EXPECT_EQ(namesIn(records()), QStringList());
}

// The folders a change makes are part of it: a change refused leaves none of
// them, one made leaves them holding its files. (A kill midway is the crash
// tests' to try.)
TEST_F(XcodeProjectFileChangeTest, TheFoldersAChangeMakesComeOnlyWithItsFiles)
{
    // Neither Widget nor Sources exists yet, so a refused change has two levels of folders to
    // leave out.
    const QString extension = environment.temp.filePath("Shop/Widget/Sources");
    const QString source = extension + "/Widget.swift";
    const QString unwritable = environment.temp.filePath("Shop/Missing/Info.plist");
    EXPECT_THROW(XcodeProjectFileChange::write({{source, "widget"}, {unwritable, "never"}, {project, "new project"}},
                     environment.temp.filePath("Shop"), {extension}),
        XcodeProjectError);
    // Names the whole of Shop: Widget is absent, and so is Missing, the folder the unwritable file
    // would have needed.
    EXPECT_EQ(namesIn(environment.temp.filePath("Shop")), (QStringList{"Shop", "Shop.xcodeproj"}));
    EXPECT_EQ(contentsOf(project), "old project");
    EXPECT_EQ(namesIn(records()), QStringList());

    // The same change without the unwritable file goes through, so the refusal above was due to
    // that file and not to the new folders.
    XcodeProjectFileChange::write({{source, "widget"}, {project, "new project"}}, environment.temp.filePath("Shop"), {extension});
    EXPECT_EQ(contentsOf(source), "widget");
    EXPECT_EQ(namesIn(extension), QStringList{"Widget.swift"});
    EXPECT_EQ(contentsOf(project), "new project");
    EXPECT_EQ(namesIn(records()), QStringList());
}

// A file outside the boundary, or one reached through a link in it, is
// refused before anything is written; what the link leads to stays.
TEST_F(XcodeProjectFileChangeTest, NoFileOutsideItsBoundaryOrBehindALinkIsWritten)
{
    environment.temp.writeFile("Other/Other.xcodeproj/project.pbxproj", "other project");
    // Through this link, Shop/Linked.xcodeproj/project.pbxproj begins with the boundary's path yet
    // resolves into Other, so comparing path texts alone would let it pass.
    ASSERT_TRUE(QFile::link(environment.temp.filePath("Other/Other.xcodeproj"), environment.temp.filePath("Shop/Linked.xcodeproj")));
    struct Case {
        const char* name;
        QString path;
    };
    for (const Case& example : {Case{"outside", environment.temp.filePath("Other/Other.xcodeproj/project.pbxproj")},
                                Case{"behind a link", environment.temp.filePath("Shop/Linked.xcodeproj/project.pbxproj")}}) {
        SCOPED_TRACE(example.name);
        try {
            // The plist is a permitted file and comes first; its old text afterwards shows that
            // one refused path stops the whole set. It also leaves the second case the same
            // starting point as the first.
            XcodeProjectFileChange::write({{plist, "new plist"}, {example.path, "never"}}, environment.temp.filePath("Shop"));
            ADD_FAILURE() << "the change was made";
        } catch (const XcodeProjectError& error) {
            EXPECT_EQ(error.kind(), XcodeProjectError::Kind::writeFailed);
        }
        EXPECT_EQ(contentsOf(environment.temp.filePath("Other/Other.xcodeproj/project.pbxproj")), "other project");
        EXPECT_EQ(contentsOf(plist), "old plist");
        EXPECT_EQ(namesIn(records()), QStringList());
    }
}

// A record that cannot be read names no files to finish: it is kept for a
// later launch and told, and what a killed record's write left goes.
TEST_F(XcodeProjectFileChangeTest, AnUnreadableRecordIsKeptAndLogged)
{
    // Well-formed JSON with nothing but a step, so it doesn't say which files to finish.
    // B.json.new breaks off in the middle of a word, as a write that was cut short would.
    environment.temp.writeFile("app/XcodeChanges/A.json", R"({"step": "renaming"})");
    environment.temp.writeFile("app/XcodeChanges/B.json.new", R"({"step": "ren)");
    FileSetChange::finishInterrupted();
    EXPECT_EQ(namesIn(environment.temp.filePath("app/XcodeChanges")), QStringList{"A.json"});
    const auto logged = environment.logger->eventsWithAction("file_set_change");
    // Asserted rather than expected, because front() on an empty list is undefined. A count of one
    // also means the removed B.json.new is not reported under this action.
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.front().message, "An unfinished Xcode change could not be read");
    EXPECT_EQ(contentsOf(project), "old project");
}

} // namespace
} // namespace vosk
