#include "Core/StepJournals/FileSetChange.h"

#include "Foundation/UserFacingError.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "DecoyFolder.h"
#include "FolderLinkSwapper.h"
#include "QStringPrinting.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vosk::testing {

// A repository below the projects folder, which the chat's commands can
// write: its parent moved and replaced by a link to a copy, exchanged with
// such a link, or exchanged with the copy itself, over and over while
// changes are made. Each change lands in the
// repository or fails; the copy never changes.
TEST(FileSetChangeParentSwap, AParentSwappedForALinkLeadsNoChangeElsewhere)
{
    tests::ScopedProjectsEnvironment environment;
    environment.temp.writeFile("projects/site/index.html", "old page");
    const QString repository = environment.temp.filePath("projects/site");
    auto change = [&repository](const QByteArray& page) {
        FileSetChange::make({FileSetChange::Part{repository, {{"index.html", page}, {"icons/icon.png", page}}, {}, {"icons"}}});
    };
    change("first page");
    const testsupport::DecoyFolder decoy(environment.temp.filePath("projects"), environment.temp.filePath("decoy"));

    using Way = testsupport::FolderLinkSwapper::Way;
    for (const auto way : {Way::exchange, Way::moveAndLink, Way::exchangeWithTarget}) {
        testsupport::FolderLinkSwapper swapper(environment.temp.filePath("projects"), decoy.path(), way);
        for (int attempt = 0; attempt < 150; ++attempt) {
            try {
                change("page " + QByteArray::number(attempt));
            } catch (const duzudevi::UserFacingError&) {
            }
        }
        ASSERT_TRUE(swapper.stop());
        EXPECT_GT(swapper.swaps(), 0);
    }
    FileSetChange::finishInterrupted();
    EXPECT_EQ(decoy.changes(), QStringList());
    change("last page");
    QFile page(repository + "/index.html");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("last page"));
}

} // namespace vosk::testing
