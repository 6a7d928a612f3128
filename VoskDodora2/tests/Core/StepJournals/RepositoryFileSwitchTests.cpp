#include "Core/StepJournals/RepositoryFileSwitch.h"
#include "Core/StepJournals/StepJournal.h"

#include "Foundation/UserFacingError.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "FolderEntries.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// A repository with an icon and a page of its own; the switch replaces both
// and adds a second icon in a folder it makes.
class RepositoryFileSwitchTest : public ::testing::Test {
protected:
    RepositoryFileSwitchTest()
    {
        environment.temp.writeFile("projects/site/icon.png", "old icon");
        environment.temp.writeFile("projects/site/index.html", "old page");
    }
    ~RepositoryFileSwitchTest() override { StepJournal::setStepHookForTesting(nullptr); }

    std::optional<QString> putNewSet() const
    {
        return RepositoryFileSwitch::put(repository, {{QStringLiteral("icon.png"), "new icon"},
                                                      {QStringLiteral("icons/large.png"), "new large"},
                                                      {QStringLiteral("index.html"), "new page"}});
    }

    // The repository as a reader finds it, hidden names included.
    QString reading() const
    {
        return testsupport::entriesOf(repository).join(u' ') + QStringLiteral(" | ")
            + QString::fromUtf8(contentsOf(repository + QStringLiteral("/icon.png")) + " / "
                                + contentsOf(repository + QStringLiteral("/icons/large.png")) + " / "
                                + contentsOf(repository + QStringLiteral("/index.html")));
    }

    tests::ScopedProjectsEnvironment environment;
    QString repository = environment.temp.filePath("projects/site");
};

} // namespace

// A step that fails once some files were switched takes them all back: what
// a failed install reports is what the site shows, at once and after the
// next launch.
TEST_F(RepositoryFileSwitchTest, AFailedSwitchStepChangesNothing)
{
    const QString before = reading();
    StepJournal::setStepHookForTesting([](const QString&, const QString& step) {
        if (step == QStringLiteral("switching index.html"))
            throw duzudevi::UserFacingError(QStringLiteral("the page could not be switched"), QStringLiteral("test"));
    });
    EXPECT_EQ(putNewSet(), QStringLiteral("the page could not be switched"));
    EXPECT_EQ(reading(), before);

    StepJournal::setStepHookForTesting(nullptr);
    RepositoryFileSwitch::finishInterrupted();
    EXPECT_EQ(reading(), before);
    EXPECT_TRUE(StepJournal::unfinished(QStringLiteral("FileSwitches")).empty());
}

// A process that ends midway through the switch leaves it for the launch,
// which completes it, what the files replaced gone.
TEST_F(RepositoryFileSwitchTest, ASwitchLeftMidwayIsCompletedAtTheLaunch)
{
    struct Ended {};
    StepJournal::setStepHookForTesting([](const QString&, const QString& step) {
        if (step == QStringLiteral("switching index.html"))
            throw Ended();
    });
    EXPECT_THROW(putNewSet(), Ended);
    EXPECT_EQ(contentsOf(repository + QStringLiteral("/index.html")), "old page") << "the page's turn had not come";

    StepJournal::setStepHookForTesting(nullptr);
    RepositoryFileSwitch::finishInterrupted();
    EXPECT_EQ(reading(), QStringLiteral("icon.png icons index.html | new icon / new large / new page"));
    EXPECT_TRUE(StepJournal::unfinished(QStringLiteral("FileSwitches")).empty());
}

} // namespace vosk::testing
