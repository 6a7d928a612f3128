/*
 * Runs ProjectLayout::detect on small folder trees and checks whether it reports one repository or
 * a plain folder with the names of the repositories inside it. The trees are built in a temporary
 * folder owned by the fixture, and results are compared with values made by repository() and
 * folder(). One test pins the C locale first, to show that the order of names does not depend on
 * it.
 */
#include "Storage/ProjectLayout.h"

#include "CapturingLogger.h"
#include "TemporaryFolder.h"

#include <QFile>
#include <QLocale>

#include <clocale>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

class ProjectLayoutTest : public ::testing::Test {
protected:
    // Makes a repository sub-folder: only the ".git" entry matters.
    void makeRepository(const QString& relativePath) const { temp.makeFolder(relativePath + "/.git"); }

    testsupport::TemporaryFolder temp;
};

// Pins the C locale, as on build machines, for one test.
class CLocale {
public:
    CLocale()
        : m_previousDefault(QLocale())
    {
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(QLocale::c());
    }
    ~CLocale() { QLocale::setDefault(m_previousDefault); }

private:
    QLocale m_previousDefault;
};

} // namespace

TEST_F(ProjectLayoutTest, AFolderWithItsOwnGitEntryIsOneRepository)
{
    makeRepository("Project");
    // The inner repository must not show up: a ".git" entry in the folder itself decides the
    // result before its children count.
    makeRepository("Project/Inner");
    EXPECT_EQ(ProjectLayout::detect(temp.filePath("Project")), ProjectLayout::repository());
    EXPECT_TRUE(ProjectLayout::repository().repositories().isEmpty());

    // Here ".git" is a file, as git makes it in a linked worktree, so a check that accepted only a
    // ".git" folder would fail.
    temp.writeFile("Worktree/.git", "gitdir: /elsewhere");
    EXPECT_TRUE(ProjectLayout::detect(temp.filePath("Worktree")).isRepository());
}

TEST_F(ProjectLayoutTest, AFolderListsOnlyItsImmediateVisibleRepositories)
{
    makeRepository("Project/Visible");
    makeRepository("Project/.Hidden");
    // Deeper has no ".git" of its own and the repository sits one level further down, so neither
    // name may be listed.
    makeRepository("Project/Deeper/Nested");
    temp.makeFolder("Project/Plain");
    temp.writeFile("Project/notes.txt", "x");
    makeRepository("Elsewhere/Linked");
    // The target is a real repository, so the entry can only be left out because it is a symbolic
    // link.
    ASSERT_TRUE(QFile::link(temp.filePath("Elsewhere/Linked"), temp.filePath("Project/Link")));

    EXPECT_EQ(ProjectLayout::detect(temp.filePath("Project")), ProjectLayout::folder({"Visible"}));
    EXPECT_EQ(ProjectLayout::detect(temp.makeFolder("Empty")), ProjectLayout::folder({}));
    EXPECT_FALSE(ProjectLayout::detect(temp.makeFolder("Empty")).isRepository());
}

TEST_F(ProjectLayoutTest, AMissingOrUnlistableFolderHasNoRepositoriesAndLogsNothing)
{
    testsupport::ScopedCapturingLogger logger;
    EXPECT_EQ(ProjectLayout::detect(temp.filePath("Missing")), ProjectLayout::folder({}));
    EXPECT_EQ(ProjectLayout::detect(temp.writeFile("file.txt", "x")), ProjectLayout::folder({}));
    EXPECT_TRUE(logger->events().isEmpty());
}

TEST_F(ProjectLayoutTest, RepositoriesComeInNaturalOrderEvenUnderTheCLocale)
{
    const CLocale cLocale;
    for (const char* name : {"Lib10", "lib2", "App", "lib1", "Zeta", "app2"})
        makeRepository(QString("Project/") + name);
    // Digits compare as numbers and case is ignored, so lib2 comes before Lib10 because 2 < 10.
    // Plain byte order would give App, Lib10, Zeta, app2, lib1, lib2.
    EXPECT_EQ(ProjectLayout::detect(temp.filePath("Project")).repositories(),
              QStringList({"App", "app2", "lib1", "lib2", "Lib10", "Zeta"}));
}
