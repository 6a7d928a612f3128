/*
 * Runs real ProjectIcon tiles against project folders on disk and checks them by their state and
 * by the pixels they draw. A tile reads the repository type and asks the shared ProjectIconStore
 * for an icon once it is on screen; it does so again when a note concerns its folder, when its
 * project changes or when the project's work ends. Most tests therefore show the tile, let it
 * settle, change something and wait for the outcome. Loading takes real time and is polled, while
 * fades run on a manual clock that a test has to advance.
 */
#include "Views/Controls/ProjectIcon/ProjectIcon.h"

#include "Core/Application/AppNotifications.h"
#include "Core/ProjectIcons/ProjectIconStore.h"
#include "Projects/ProjectModel.h"
#include "Core/RunConfiguration/RunConfigurationStore.h"

#include "Support/ManualAnimationClock.h"
#include "Support/PinnedFont.h"
#include "Support/ProjectIconFiles.h"
#include "Support/ScopedProjectsEnvironment.h"

#include "RunTask.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace vosk::testing {
namespace {

using namespace std::chrono_literals;
using tests::pngOf;
using tests::solidImage;

// The placeholder is drawn in the palette's secondary colour, a cyan here, so
// its pixels stand apart from the grey ground, the white window, the icons'
// reds, greens and blues and their blends.
bool isSymbolPixel(QColor pixel)
{
    // The pure placeholder colour (0, 160, 160) has green and blue 160 above red and equal to each
    // other. A grey such as 230 has no difference at all, and pure green or blue fails because
    // just one of the two stands above red.
    return pixel.green() - pixel.red() > 60 && pixel.blue() - pixel.red() > 60
        && qAbs(pixel.green() - pixel.blue()) < 50;
}

QRect symbolBounds(const QImage& drawn)
{
    // Starts as a null rectangle, and uniting with a null one gives the other, so the first hit
    // sets the bounds. With no hit the result stays empty, which tests use to tell that no symbol
    // is drawn.
    QRect bounds;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (isSymbolPixel(drawn.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool holdsColor(const QImage& drawn, QColor color)
{
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            // Each channel may be off by less than 40, so smoothed or slightly blended pixels
            // still count.
            if (qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40
                && qAbs(pixel.blue() - color.blue()) < 40)
                return true;
        }
    }
    return false;
}

// A wide icon in stripes: green outer eighths, which filling a square tile
// cuts away, then red and blue halves of what remains.
QImage stripedIcon()
{
    // Filling a 76 pixel tile scales this to 152 by 76 and cuts 38 pixels from each side, which is
    // 60 in the source. Columns 60 to 180 remain: red up to the middle of the tile and blue from
    // there on.
    QImage image = solidImage({240, 120}, Qt::green);
    QPainter painter(&image);
    painter.fillRect(QRect(30, 0, 90, 120), Qt::red);
    painter.fillRect(QRect(120, 0, 90, 120), Qt::blue);
    return image;
}

// Gives each test a temporary projects folder, a store, a stopped clock and a palette whose
// colours can be told apart in a grabbed image. The helpers hand out raw pointers; the models and
// host windows stay owned by the fixture until the test ends.
class ProjectIconTests : public ::testing::Test {
protected:
    ProjectIconTests()
    {
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::PlaceholderText, QColor(0, 160, 160));
    }

    // The pointer stays valid as more projects are added: a growing vector moves the unique_ptrs,
    // not the models behind them.
    duzudevi::ProjectModel* project(const QString& name, const QString& path)
    {
        projects.push_back(std::make_unique<duzudevi::ProjectModel>(name, path));
        return projects.back().get();
    }
    // A project whose folder is a git repository, of a type when one is given.
    duzudevi::ProjectModel* repositoryProject(const QString& name, std::optional<RepoType> type)
    {
        const QString folder = testsupport::initRepository(environment.temp, "projects/" + name);
        // The dot names the project folder itself as the repository. Without a type nothing is
        // stored, so the tile finds none.
        if (type)
            RunConfigurationStore::setRepoType(*type, QStringLiteral("."), folder);
        return project(name, folder);
    }
    QString writeIcon(duzudevi::ProjectModel* owner, const QImage& image, const QString& name = "favicon.png")
    {
        // The folder is derived from the project's name, so this suits projects that live under
        // projects/ by that name. Writing the file tells nobody; a test has to post a note or
        // start a refresh in another way.
        return environment.temp.writeFile("projects/" + owner->name() + "/" + name, pngOf(image));
    }

    // The tile on a white window of its own size.
    ProjectIcon* tile(duzudevi::ProjectModel* shown, int size = 76, int radius = 17, bool running = false)
    {
        // The host stays hidden, so a tile can be examined before its first refresh. It owns the
        // tile as its parent, and the fixture keeps the host.
        auto host = std::make_unique<QWidget>();
        host->setPalette(palette);
        host->setAutoFillBackground(true);
        host->resize(size, size);
        auto* made = new ProjectIcon(shown, size, radius, running, store, host.get());
        hosts.push_back(std::move(host));
        return made;
    }
    static void show(ProjectIcon* shown)
    {
        shown->window()->show();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown->window()));
    }
    // Lets the tile's refresh run and waits for the store's load.
    bool settle(ProjectIcon* shown)
    {
        // The refresh is posted, not run directly. Without these turns isLoading could be false
        // simply because no load had begun, and the wait would end too early.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // A tile without a project is looked up under an empty id.
        const QString id = shown->project() ? shown->project()->id() : QString();
        return testsupport::waitUntil([&] { return !store.isLoading(id); });
    }
    // Grabs the host window and not the tile, so the white around the rounded corners is in the
    // picture. It works on a hidden window as well.
    static QImage drawn(ProjectIcon* shown) { return shown->window()->grab().toImage(); }

    vosk::testing::PinnedFont font;
    ManualAnimationClock clock;
    tests::ScopedProjectsEnvironment environment;
    QPalette palette;
    // Gone before the environment: it waits for its work.
    ProjectIconStore store;
    std::vector<std::unique_ptr<duzudevi::ProjectModel>> projects;
    // Declared last and so destroyed first: the tiles go before the projects they show and the
    // store they were given.
    std::vector<std::unique_ptr<QWidget>> hosts;
};

TEST_F(ProjectIconTests, AFreshTileShowsTheRepositoryPictureUntilItHasReadTheType)
{
    ProjectIcon* site = tile(repositoryProject(QStringLiteral("Site"), RepoType::webApp));
    EXPECT_EQ(site->fallbackImage(), QStringLiteral("repo_icon"));
    EXPECT_FALSE(site->repoType());
    EXPECT_EQ(site->accessibleName(), QStringLiteral("Repository"));
    // Drawn before the tile was ever shown, so this image holds the state without a type.
    const QImage before = drawn(site);

    show(site);
    ASSERT_TRUE(settle(site));
    EXPECT_EQ(site->repoType(), RepoType::webApp);
    EXPECT_EQ(site->fallbackImage(), QStringLiteral("globe"));
    EXPECT_EQ(site->accessibleName(), QStringLiteral("Globe"));
    const QImage after = drawn(site);

    // Near the top edge in the middle: inside the outline but clear of the symbol, so the bare
    // ground is seen. Equal red and blue make it a grey.
    EXPECT_NEAR(before.pixelColor(38, 4).red(), 230, 2) << "the faint ground";
    EXPECT_EQ(before.pixelColor(38, 4).red(), before.pixelColor(38, 4).blue());
    EXPECT_EQ(before.pixelColor(1, 1), QColor(Qt::white)) << "outside the rounded corner";
    const QRect picture = symbolBounds(before);
    // The square runs from 20 to 55 in both directions, the middle 36 of the tile's 76 pixels.
    EXPECT_TRUE(QRect(20, 20, 36, 36).contains(picture)) << "centred and small";
    EXPECT_GT(picture.width(), 12);
    EXPECT_FALSE(symbolBounds(after).isEmpty());
    EXPECT_NE(before, after) << "the globe replaced the picture";
}

TEST_F(ProjectIconTests, AFolderOfRepositoriesShowsAFolderWhateverTheRootsType)
{
    const QString folder = environment.projectFolder(QStringLiteral("Garden"));
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Garden/app"));
    testsupport::initRepository(environment.temp, QStringLiteral("projects/Garden/site"));
    RunConfigurationStore::setRepoType(RepoType::game, QStringLiteral("."), folder);
    ProjectIcon* garden = tile(project(QStringLiteral("Garden"), folder));

    show(garden);
    ASSERT_TRUE(settle(garden));
    // The type has been read, so the folder picture below comes from the layout of two
    // repositories and not from a missing type.
    EXPECT_EQ(garden->repoType(), RepoType::game);
    EXPECT_EQ(garden->fallbackImage(), QStringLiteral("folder"));
}

TEST_F(ProjectIconTests, SettingARepositoryTypeChangesEveryVisibleTileOfTheProject)
{
    duzudevi::ProjectModel* app = repositoryProject(QStringLiteral("App"), std::nullopt);
    ProjectIcon* large = tile(app);
    ProjectIcon* small = tile(app, 40, 10);
    ProjectIcon* hidden = tile(app, 32, 8);
    show(large);
    show(small);
    // Settling one tile serves both, since loading is tracked by project id and the event turns
    // reach each widget.
    ASSERT_TRUE(settle(large));
    ASSERT_EQ(small->fallbackImage(), QStringLiteral("repo_icon"));
    const QImage before = drawn(small);

    // No note is posted by hand here; storing the type must be enough to make the visible tiles
    // read it again.
    RunConfigurationStore::setRepoType(RepoType::iOSApp, QStringLiteral("."), *app->url());
    ASSERT_TRUE(settle(large));
    EXPECT_EQ(large->fallbackImage(), QStringLiteral("swift"));
    EXPECT_EQ(small->fallbackImage(), QStringLiteral("swift"));
    EXPECT_NE(drawn(small), before);
    EXPECT_FALSE(hidden->repoType()) << "a tile that is not on screen waits until it is";

    // Coming on screen makes the tile catch up with the change it sat out.
    show(hidden);
    ASSERT_TRUE(settle(hidden));
    EXPECT_EQ(hidden->fallbackImage(), QStringLiteral("swift"));
}

TEST_F(ProjectIconTests, AnIconThatArrivesFadesInAndFillsTheRoundedTile)
{
    duzudevi::ProjectModel* site = repositoryProject(QStringLiteral("Site"), RepoType::webApp);
    ProjectIcon* shown = tile(site);
    show(shown);
    ASSERT_TRUE(settle(shown));
    ASSERT_FALSE(shown->hasImage());

    writeIcon(site, stripedIcon(), QStringLiteral("public/favicon.png"));
    AppNotifications::shared().postProjectIconStoreDidChange(*site->url() + "/public/favicon.png");
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown->hasImage(); }));
    // The image is there but the clock has not moved since it arrived, so the fade stands at its
    // very start.
    EXPECT_EQ(shown->imageOpacity(), 0);
    EXPECT_TRUE(shown->accessibleName().isEmpty()) << "the image is decoration";

    clock.advance(125ms);
    EXPECT_GT(shown->imageOpacity(), 0.5) << "eases out";
    EXPECT_LT(shown->imageOpacity(), 1);
    // Part image, part ground: red over grey keeps some of the grey's green.
    const QColor halfway = drawn(shown).pixelColor(19, 38);
    // Red over the grey of 230 leaves green at 230 times what the image does not yet cover: at an
    // opacity of 0.75 that is about 58, with red near 249.
    EXPECT_GT(halfway.green(), 30);
    EXPECT_LT(halfway.green(), 200);
    EXPECT_GT(halfway.red(), 235);

    // 125 and 150 make 275 milliseconds, past the fade's 250.
    clock.advance(150ms);
    EXPECT_EQ(shown->imageOpacity(), 1);
    const QImage full = drawn(shown);
    // Columns 19 and 57 are the middles of the tile's left and right halves.
    EXPECT_EQ(full.pixelColor(19, 38), QColor(Qt::red));
    EXPECT_EQ(full.pixelColor(57, 38), QColor(Qt::blue));
    EXPECT_FALSE(holdsColor(full, Qt::green)) << "the overhanging ends are cut off";
    EXPECT_EQ(full.pixelColor(1, 1), QColor(Qt::white)) << "the image is clipped to the corners";
    // Halfway down, the outline's left edge is straight, so the image must reach it although the
    // corner at the same column is white.
    EXPECT_EQ(full.pixelColor(1, 38), QColor(Qt::red)) << "and fills the edges";
    EXPECT_TRUE(symbolBounds(full).isEmpty());
}

TEST_F(ProjectIconTests, ANoteAboutASiblingFolderIsIgnoredAndOneDeepInsideRefreshes)
{
    duzudevi::ProjectModel* app = repositoryProject(QStringLiteral("app"), RepoType::webApp);
    const QString sibling = environment.projectFolder(QStringLiteral("app-2"));
    ProjectIcon* shown = tile(app);
    show(shown);
    ASSERT_TRUE(settle(shown));
    // Written after the tile has settled, so any refresh from here on would find an icon. A tile
    // still without an image then proves that none took place.
    writeIcon(app, solidImage({64, 64}, Qt::red));

    AppNotifications::shared().postProjectIconStoreDidChange(sibling);
    AppNotifications::shared().postProjectIconStoreDidChange(QString());
    // Gives a refresh started by mistake several chances to run before its absence is checked.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(store.isLoading(app->id()));
    EXPECT_FALSE(shown->hasImage()) << "no refresh began";

    // No file exists at this path. The note merely has to lie inside the project's folder; the
    // refresh then finds the favicon written above.
    AppNotifications::shared().postProjectIconStoreDidChange(*app->url() + "/web/public/img/icon.png");
    EXPECT_TRUE(testsupport::waitUntil([&] { return shown->hasImage(); }));
}

TEST_F(ProjectIconTests, WhenTheProjectsWorkEndsTheTileReloadsItsIcon)
{
    duzudevi::ProjectModel* site = repositoryProject(QStringLiteral("Site"), RepoType::webApp);
    ProjectIcon* shown = tile(site, 36, 9, true);
    show(shown);
    ASSERT_TRUE(settle(shown));
    writeIcon(site, solidImage({64, 64}, Qt::red));

    // The tile was made as running, so this repeats its state; the reload belongs to the change
    // from running to not running.
    shown->setRunning(true);
    EXPECT_FALSE(store.isLoading(site->id())) << "starting work changes nothing";
    shown->setRunning(false);
    // A load whose worker is done before the store awaits it ends at once.
    EXPECT_TRUE(store.isLoading(site->id()) || !store.icon(site->id()).isNull()) << "at once";
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown->hasImage(); }));
    clock.advance(300ms);
    EXPECT_EQ(drawn(shown).pixelColor(18, 18), QColor(Qt::red));
}

TEST_F(ProjectIconTests, AProjectWithoutAFolderShowsTheRepositoryPictureAndDropsItsImage)
{
    duzudevi::ProjectModel* nowhere = project(QStringLiteral("Nowhere"), QString());
    duzudevi::ProjectModel* site = repositoryProject(QStringLiteral("Site"), RepoType::webApp);
    writeIcon(site, solidImage({64, 64}, Qt::red));
    // Loads the other project's icon under this project's id, which puts an image in the store for
    // a project that has no folder to load one from.
    store.refresh(nowhere->id(), site->url());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !store.icon(nowhere->id()).isNull(); }));

    ProjectIcon* shown = tile(nowhere);
    EXPECT_TRUE(shown->hasImage()) << "a cached image shows at once";
    // The clock has not moved, so full opacity means that a cached image skips the fade.
    EXPECT_EQ(shown->imageOpacity(), 1);
    EXPECT_EQ(drawn(shown).pixelColor(38, 38), QColor(Qt::red));

    // Being shown starts the tile's refresh, and with no folder to look in, the store gives up the
    // icon it held.
    show(shown);
    ASSERT_TRUE(settle(shown));
    EXPECT_TRUE(store.icon(nowhere->id()).isNull()) << "the store dropped it";
    EXPECT_FALSE(shown->hasImage());
    // The image already counts as gone, but its opacity is checked only after the time of a whole
    // fade has passed.
    clock.advance(300ms);
    EXPECT_EQ(shown->imageOpacity(), 0);
    EXPECT_EQ(shown->fallbackImage(), QStringLiteral("repo_icon"));
    const QImage picture = drawn(shown);
    EXPECT_FALSE(holdsColor(picture, Qt::red));
    EXPECT_FALSE(symbolBounds(picture).isEmpty());
}

TEST_F(ProjectIconTests, AnotherProjectIsLoadedWhenTheTileIsGivenIt)
{
    duzudevi::ProjectModel* red = repositoryProject(QStringLiteral("Red"), RepoType::webApp);
    writeIcon(red, solidImage({64, 64}, Qt::red));
    // A game's pack knows no icon; the website icon of its folder serves.
    duzudevi::ProjectModel* blue = repositoryProject(QStringLiteral("Blue"), RepoType::game);
    writeIcon(blue, solidImage({64, 64}, Qt::blue), QStringLiteral("public/favicon.png"));
    ProjectIcon* shown = tile(red);
    show(shown);
    ASSERT_TRUE(settle(shown));
    // Finishes the fade; before that the middle pixel would still be mixed with the ground.
    clock.advance(300ms);
    ASSERT_EQ(drawn(shown).pixelColor(38, 38), QColor(Qt::red));

    shown->setProject(blue);
    // Checked before any event is processed: the old type must go in the call itself, or the tile
    // would show the wrong picture until the new one is read.
    EXPECT_FALSE(shown->repoType()) << "the other project's type is not carried over";
    ASSERT_TRUE(settle(shown));
    EXPECT_EQ(shown->repoType(), RepoType::game);
    EXPECT_EQ(shown->fallbackImage(), QStringLiteral("gamecontroller"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown->hasImage(); }));
    clock.advance(300ms);
    EXPECT_EQ(drawn(shown).pixelColor(38, 38), QColor(Qt::blue));
}

TEST_F(ProjectIconTests, ThePlaceholdersSizeFollowsTheTilesSize)
{
    const QString folder = environment.projectFolder(QStringLiteral("Plain"));
    duzudevi::ProjectModel* plain = project(QStringLiteral("Plain"), folder);
    // The three tiles are never shown, so they draw the same picture and differ in size alone. 60
    // and 59 lie on either side of a text style step, and 27 falls below the last step to the
    // fixed size.
    const QRect title = symbolBounds(drawn(tile(plain, 60, 14)));
    const QRect subheadline = symbolBounds(drawn(tile(plain, 59, 14)));
    const QRect fixed = symbolBounds(drawn(tile(plain, 27, 7)));
    // 13 points at 96 dots per inch: title 2 is 22.4 pixels, the subheadline
    // 15.3, and the small tile's font 14.85.
    EXPECT_GT(title.width(), subheadline.width() + 3);
    EXPECT_LE(title.width(), 23);
    EXPECT_LE(subheadline.width(), 16);
    EXPECT_LE(fixed.width(), 15);
    EXPECT_GE(fixed.width(), 10);
}

} // namespace
} // namespace vosk::testing
