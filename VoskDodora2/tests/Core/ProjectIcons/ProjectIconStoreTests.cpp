/*
 * Checks how ProjectIconStore finds, decodes and keeps one icon per project id. A test lays out
 * folders and image files, calls refresh, waits until isLoading turns false and then looks at the
 * image, its source file and the iconsChanged signals. Loads run in the background, so some tests
 * also replace, forget or destroy while one is under way. The last ones call the static decodeIcon
 * directly. Solid colours tell which file was used: the centre pixel is enough.
 */
#include "Core/ProjectIcons/ProjectIconStore.h"

#include "Support/ProjectIconFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vosk::testing {
namespace {

using tests::icoOf;
using tests::pngOf;
using tests::solidImage;

class ProjectIconStoreTests : public ::testing::Test {
protected:
    ~ProjectIconStoreTests() override
    {
        // Nothing may still read once the environment goes.
        testsupport::waitUntil([this] { return !anyLoading(); });
    }

    bool anyLoading() const
    {
        // Covers the ids that went through refreshed. A test that calls the store directly has to
        // wait for that load some other way.
        return std::any_of(ids.begin(), ids.end(), [this](const QString& id) { return store.isLoading(id); });
    }
    // Refreshes and waits for the outcome.
    bool refreshed(const QString& id, const std::optional<QString>& folder)
    {
        // Noted before the load starts, so the destructor waits for it even when the test stops
        // early.
        ids.push_back(id);
        store.refresh(id, folder);
        return testsupport::waitUntil([&] { return !store.isLoading(id); });
    }
    QString write(const QString& relativePath, const QByteArray& bytes) const
    {
        return environment.temp.writeFile(relativePath, bytes);
    }
    // The middle of a solid image keeps its colour through scaling.
    static QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    // Declared before the store and therefore destroyed after it, so files and logger outlast the
    // store.
    tests::ScopedProjectsEnvironment environment;
    ProjectIconStore store;
    std::vector<QString> ids;
};

TEST_F(ProjectIconStoreTests, AWebsiteRepositoryShowsItsFaviconAsAThumbnailOfAtMost240Pixels)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    const QString favicon = write(QStringLiteral("projects/Site/favicon.png"), pngOf(solidImage({512, 256}, Qt::red)));
    QSignalSpy published(&store, &ProjectIconStore::iconsChanged);

    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    const QImage icon = store.icon(QStringLiteral("site"));
    // The longer side sets the scale: 512 becomes 240, and 256 becomes 256 * 240 / 512 = 120.
    EXPECT_EQ(icon.size(), QSize(240, 120)) << "scaled down with its proportions";
    EXPECT_EQ(centreOf(icon), QColor(Qt::red));
    EXPECT_EQ(store.source(QStringLiteral("site"))->file, favicon);
    ASSERT_EQ(published.size(), 1);
    // The signal's first argument is the id of the project whose icon changed.
    EXPECT_EQ(published[0][0].toString(), QStringLiteral("site"));
}

TEST_F(ProjectIconStoreTests, AWebPIconThePageLinksIsDecoded)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    write(QStringLiteral("projects/Site/index.html"),
          "<html><head><link rel=\"icon\" sizes=\"96x96\" href=\"img/icon.webp\"></head></html>");
    QByteArray webp;
    QBuffer buffer(&webp);
    buffer.open(QIODevice::WriteOnly);
    // Saving needs Qt's WebP plugin; without it the test stops here and not at a puzzling colour
    // below.
    ASSERT_TRUE(solidImage({96, 96}, Qt::green).save(&buffer, "WEBP", 100)) << "Qt's image format plugins are installed";
    write(QStringLiteral("projects/Site/img/icon.webp"), webp);

    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    const QColor centre = centreOf(store.icon(QStringLiteral("site")));
    // Pure green is 0, 255, 0. The bounds leave a little room for differences from encoding.
    EXPECT_LT(centre.red(), 10);
    EXPECT_GT(centre.green(), 245);
}

TEST_F(ProjectIconStoreTests, AFolderOfRepositoriesTakesTheOneNamedLikeTheFolderFirst)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    // alpha comes first both by name and in order of creation, so a green result can only come
    // from preferring the folder's own name.
    for (const QString name : {"alpha", "Garden"})
        tests::typedRepository(environment.temp, "projects/Garden/" + name, RepoType::webApp, folder, name);
    write(QStringLiteral("projects/Garden/alpha/favicon.png"), pngOf(solidImage({32, 32}, Qt::blue)));
    write(QStringLiteral("projects/Garden/Garden/favicon.png"), pngOf(solidImage({32, 32}, Qt::green)));

    ASSERT_TRUE(refreshed(QStringLiteral("garden"), folder));
    EXPECT_EQ(centreOf(store.icon(QStringLiteral("garden"))), QColor(Qt::green));
    EXPECT_EQ(store.icon(QStringLiteral("garden")).size(), QSize(32, 32)) << "a small icon is never enlarged";
}

TEST_F(ProjectIconStoreTests, WithoutAPackIconTheRepositoriesAreSearchedBeforeTheFolderItself)
{
    const QString folder = environment.projectFolder(QStringLiteral("Orchard"));
    // A bare repository layout with no project type given, so the search for an icon file is what
    // has to find something.
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Orchard/site"));
    const QString inRepository = write(QStringLiteral("projects/Orchard/site/public/favicon.png"),
                                       pngOf(solidImage({16, 16}, Qt::blue)));
    write(QStringLiteral("projects/Orchard/favicon.png"), pngOf(solidImage({16, 16}, Qt::green)));

    ASSERT_TRUE(refreshed(QStringLiteral("orchard"), folder));
    EXPECT_EQ(centreOf(store.icon(QStringLiteral("orchard"))), QColor(Qt::blue));

    // With the blue file gone the same refresh has to search again and ends at the green one in
    // the folder.
    ASSERT_TRUE(QFile::remove(inRepository));
    ASSERT_TRUE(refreshed(QStringLiteral("orchard"), folder));
    EXPECT_EQ(centreOf(store.icon(QStringLiteral("orchard"))), QColor(Qt::green)) << "the folder comes last";
}

TEST_F(ProjectIconStoreTests, AnUnchangedFilePublishesNothingAndATouchedOneIsDecodedAgain)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    const QString favicon = write(QStringLiteral("projects/Site/icon.png"), pngOf(solidImage({64, 64}, Qt::red)));
    // Set a minute back so that the later date differs for certain, however coarsely the file
    // system keeps time.
    ASSERT_TRUE(tests::setModified(favicon, QDateTime::currentDateTime().addSecs(-60)));
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    QSignalSpy published(&store, &ProjectIconStore::iconsChanged);
    // The key belongs to this very image data. Decoding the file again would give another key even
    // for equal pixels, so comparing it shows that nothing was decoded.
    const qint64 shown = store.icon(QStringLiteral("site")).cacheKey();

    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_EQ(published.size(), 0);
    EXPECT_EQ(store.icon(QStringLiteral("site")).cacheKey(), shown) << "the same image stays";

    // New content under the same name: only the new date tells.
    write(QStringLiteral("projects/Site/icon.png"), pngOf(solidImage({64, 64}, Qt::blue)));
    ASSERT_TRUE(tests::setModified(favicon, QDateTime::currentDateTime()));
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_EQ(published.size(), 1);
    EXPECT_EQ(centreOf(store.icon(QStringLiteral("site"))), QColor(Qt::blue));
}

TEST_F(ProjectIconStoreTests, AFileThatCannotBeDecodedIsLoggedOnceAndRemovesTheIcon)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    const QString favicon = write(QStringLiteral("projects/Site/favicon.png"), pngOf(solidImage({64, 64}, Qt::red)));
    ASSERT_TRUE(tests::setModified(favicon, QDateTime::currentDateTime().addSecs(-60)));
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    ASSERT_FALSE(store.icon(QStringLiteral("site")).isNull());
    QSignalSpy published(&store, &ProjectIconStore::iconsChanged);

    // Begins like a PNG but has no image after that, so it fails in decoding. The length of 24 is
    // 8 bytes of signature, 15 of text and the closing zero.
    write(QStringLiteral("projects/Site/favicon.png"), QByteArray("\x89PNG\r\n\x1a\n but not really", 24));
    ASSERT_TRUE(tests::setModified(favicon, QDateTime::currentDateTime()));
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_TRUE(store.icon(QStringLiteral("site")).isNull());
    EXPECT_EQ(published.size(), 1) << "the icon went away";
    // Keeping the source of the failed file lets the next refresh see that it is unchanged and not
    // try, or log, again.
    EXPECT_EQ(store.source(QStringLiteral("site"))->file, favicon) << "the new source is kept";
    const auto logged = environment.logger->eventsWithAction(QStringLiteral("load_project_icon"));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].level, duzudevi::VidivLogLevel::warning);
    EXPECT_EQ(logged[0].message, QStringLiteral("A project's icon could not be decoded"));
    EXPECT_EQ(logged[0].field(QStringLiteral("project_id")), QStringLiteral("site"));

    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_EQ(environment.logger->eventsWithAction(QStringLiteral("load_project_icon")).size(), 1) << "said only once";
    EXPECT_EQ(published.size(), 1);
}

TEST_F(ProjectIconStoreTests, NoFolderOrAFolderThatIsGoneForgetsTheProject)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    write(QStringLiteral("projects/Site/favicon.png"), pngOf(solidImage({64, 64}, Qt::red)));
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    QSignalSpy published(&store, &ProjectIconStore::iconsChanged);

    // With no folder there is nothing to load, so the project is dropped within the call and the
    // checks follow without a wait.
    store.refresh(QStringLiteral("site"), std::nullopt);
    EXPECT_TRUE(store.icon(QStringLiteral("site")).isNull()) << "at once";
    EXPECT_FALSE(store.source(QStringLiteral("site")));
    EXPECT_FALSE(store.isLoading(QStringLiteral("site")));
    EXPECT_EQ(published.size(), 1);

    // Loads the icon again first, so that the removed folder below has something to take away.
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_TRUE(store.icons().isEmpty());
    EXPECT_FALSE(store.source(QStringLiteral("site")));
    // A folder that is gone is an ordinary outcome, unlike a file that can't be decoded.
    EXPECT_TRUE(environment.logger->eventsWithAction(QStringLiteral("load_project_icon")).isEmpty()) << "nothing to say";
}

TEST_F(ProjectIconStoreTests, OfTwoRefreshesInQuickSuccessionOnlyTheSecondCounts)
{
    const QString red = tests::typedRepository(environment.temp, QStringLiteral("projects/Red"), RepoType::webApp);
    write(QStringLiteral("projects/Red/favicon.png"), pngOf(solidImage({200, 200}, Qt::red)));
    const QString blue = tests::typedRepository(environment.temp, QStringLiteral("projects/Blue"), RepoType::webApp);
    write(QStringLiteral("projects/Blue/favicon.png"), pngOf(solidImage({20, 20}, Qt::blue)));
    QSignalSpy published(&store, &ProjectIconStore::iconsChanged);

    // Not waited for: the second refresh of the same id has to arrive while this one may still be
    // running.
    store.refresh(QStringLiteral("p"), red);
    ASSERT_TRUE(refreshed(QStringLiteral("p"), blue));
    // Give the first one every chance to come back late.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(centreOf(store.icon(QStringLiteral("p"))), QColor(Qt::blue));
    // A single signal means red was not shown even briefly before blue.
    EXPECT_EQ(published.size(), 1);

    store.refresh(QStringLiteral("p"), red);
    // Takes effect at once: isLoading is false although the worker may still be busy with the
    // file.
    store.forget(QStringLiteral("p"));
    EXPECT_FALSE(store.isLoading(QStringLiteral("p")));
    // The worker takes its loads in turn: once a later one is back, so is the forgotten one.
    ASSERT_TRUE(refreshed(QStringLiteral("q"), blue));
    EXPECT_TRUE(store.icon(QStringLiteral("p")).isNull()) << "a forgotten load's result goes unused";
}

TEST_F(ProjectIconStoreTests, AStoreGoneBeforeItsLoadEndsChangesNothing)
{
    const QString folder = tests::typedRepository(environment.temp, QStringLiteral("projects/Site"), RepoType::webApp);
    write(QStringLiteral("projects/Site/favicon.png"), pngOf(solidImage({64, 64}, Qt::red)));
    auto doomed = std::make_unique<ProjectIconStore>();
    // Turns null when the store is destroyed, which shows that nothing else kept it alive.
    QPointer<ProjectIconStore> watched(doomed.get());
    doomed->refresh(QStringLiteral("site"), folder);
    // Waits for the work under way, so nothing reads once the store is gone.
    doomed.reset();
    EXPECT_FALSE(watched);
    // The load's end then finds no store; the sanitizers would see anything else.
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // Uses the fixture's own store on the same folder, to show that destroying the other one left
    // the loading of icons working.
    ASSERT_TRUE(refreshed(QStringLiteral("site"), folder));
    EXPECT_FALSE(store.icon(QStringLiteral("site")).isNull()) << "another store is untouched";
}

TEST_F(ProjectIconStoreTests, AnIconFileOfSeveralImagesShowsTheWidestScaledTo240)
{
    // The widest image sits in the middle, so taking simply the first or the last would give red
    // or green.
    const QString file = write(QStringLiteral("icons/set.ico"),
                               icoOf({solidImage({16, 16}, Qt::red), solidImage({256, 256}, Qt::blue),
                                      solidImage({32, 32}, Qt::green)}));
    const QImage icon = ProjectIconStore::decodeIcon(file, 240);
    // 256 is above the limit of 240, so the chosen image is scaled down.
    EXPECT_EQ(icon.size(), QSize(240, 240));
    EXPECT_EQ(centreOf(icon), QColor(Qt::blue));

    const QString tie = write(QStringLiteral("icons/tie.ico"),
                              icoOf({solidImage({32, 32}, Qt::red), solidImage({32, 32}, Qt::green)}));
    EXPECT_EQ(centreOf(ProjectIconStore::decodeIcon(tie, 240)), QColor(Qt::red)) << "on a tie the earlier";
}

TEST_F(ProjectIconStoreTests, WhatIsNoIconGivesNoImage)
{
    const QString pipe = environment.temp.filePath(QStringLiteral("favicon.png"));
    // Has an icon's name but no writer: opening it to read would block the test, so the kind of
    // file must be checked first.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(ProjectIconStore::decodeIcon(pipe, 240).isNull()) << "a named pipe is never opened";
    EXPECT_TRUE(ProjectIconStore::decodeIcon(environment.temp.makeFolder(QStringLiteral("folder.png")), 240).isNull());
    EXPECT_TRUE(ProjectIconStore::decodeIcon(environment.temp.filePath(QStringLiteral("missing.png")), 240).isNull());
    EXPECT_TRUE(ProjectIconStore::decodeIcon(write(QStringLiteral("text.png"), "hello"), 240).isNull());

    // Tiny to store, far too many pixels to be an icon.
    QImage vast(12000, 6000, QImage::Format_Mono);
    // A new QImage has undefined content; filling it makes it uniform, so that it compresses well.
    vast.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(vast.save(&buffer, "PNG"));
    // Releases the bitmap before the decoding is tried.
    vast = QImage();
    EXPECT_TRUE(ProjectIconStore::decodeIcon(write(QStringLiteral("vast.png"), bytes), 240).isNull());
}

TEST_F(ProjectIconStoreTests, TheSharedStoreIsOneAndTheNoteKeepsItsName)
{
    EXPECT_EQ(&ProjectIconStore::shared(), &ProjectIconStore::shared());
    // Pins the exact text, so a changed spelling fails here and not in code that relies on the
    // name.
    EXPECT_EQ(ProjectIconStore::didChange, QStringLiteral("ProjectIconStoreDidChange"));
}

} // namespace
} // namespace vosk::testing
