/*
 * Checks when a media preview creates its player, how it lays out video and sound, and which files
 * it refuses. No player exists until the view is shown: show() checks the file and then either
 * builds a player or puts up an unavailable view. The tests therefore change files between
 * construction, appearance and playback to see which moment counts. Starting, decoding and reading
 * the duration take time and are awaited, while pausing and refusal are expected immediately.
 */
#include "Screens/FileDetail/ProjectFileMediaPreviewView.h"

#include "Views/Controls/ContentUnavailableView.h"
#include "Views/Controls/NavigationItem.h"
#include "Views/Media/MediaPlaybackControls.h"
#include "Views/Media/MediaPlayerSurface.h"
#include "Foundation/Paths.h"

#include "TestLocations.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_media_preview_view_tests {
namespace {

// Only guards against a hang.
constexpr int patience = 60000;

QString mediaFixture(const QString& name)
{
    return QStringLiteral(TARNWICK_FIXTURE_RESOURCES_FOLDER "/../Media/") + name;
}

// A project with a video (ten red frames, then ten blue ones) and a second
// of a tone in it; beside it, a folder outside the project with a video of
// its own and a folder whose name starts with the project's.
struct Folders {
    Folders()
    {
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        for (const QString& folder : {root, base + "/outside", base + "/project2"})
            QDir().mkpath(folder);
        QFile::copy(mediaFixture("red-then-blue.webm"), root + "/clip.webm");
        QFile::copy(mediaFixture("tone.wav"), root + "/tone.wav");
        QFile::copy(mediaFixture("red-then-blue.webm"), base + "/outside/secret.webm");
        // "project2" begins with the project's own path as text, so a check by plain prefix,
        // without a separator, would take it for part of the project.
        QFile::copy(mediaFixture("red-then-blue.webm"), base + "/project2/clip.webm");
        QFile::link(base + "/outside/secret.webm", root + "/link-out.webm");
    }

    QTemporaryDir temporary;
    QString base;
    QString root;
};

// Allows values up to 15 in each channel, so that rendering need not give an exact zero.
bool isBlack(QColor color)
{
    return color.red() < 16 && color.green() < 16 && color.blue() < 16;
}

TEST(ProjectFileMediaPreviewView, AVideoPlaysWhenAskedAndPausesOutOfSightWithoutResuming)
{
    Folders folders;
    ProjectFileMediaPreviewView view(folders.root, folders.root + "/clip.webm", false);
    EXPECT_EQ(NavigationItem::of(&view)->title(), "clip.webm");
    EXPECT_EQ(view.player(), nullptr);
    view.resize(320, 240);
    view.show();
    // Kept to compare after the view is hidden and shown again: the same player must come back,
    // not a new one that would start from the beginning.
    QMediaPlayer* player = view.player();
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(view.surface()->hasOverlay());
    EXPECT_EQ(view.surface()->playerArea(), QRectF(view.surface()->rect()));
    // Nothing plays until the person starts it.
    EXPECT_NE(player->playbackState(), QMediaPlayer::PlayingState);

    view.controls()->playButton()->click();
    // A playing state alone would not show that anything was decoded, so the test waits for a
    // frame to reach the surface.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.surface()->hasFrame(); }, patience)) << player->errorString().toStdString();
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PlayingState);

    // Hiding pauses within the call, without a wait. Showing the view again must leave it paused
    // until the person presses play.
    view.hide();
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);
    view.show();
    EXPECT_EQ(view.player(), player);
    EXPECT_EQ(player->playbackState(), QMediaPlayer::PausedState);
}

TEST(ProjectFileMediaPreviewView, AudioHasA16By9AreaWithTheWaveformSymbolAndNoPicture)
{
    Folders folders;
    ProjectFileMediaPreviewView view(folders.root, folders.root + "/tone.wav", true);
    // Taller than 16 by 9 on purpose: a width of 320 gives an area 180 high, centred in 400 from
    // 110 to 290, which leaves page above and below it to look at.
    view.resize(320, 400);
    view.show();
    ASSERT_NE(view.player(), nullptr);
    // The duration becomes known once the file is loaded; before that, a lack of video would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.player()->duration() > 0; }, patience))
        << view.player()->errorString().toStdString();
    EXPECT_FALSE(view.player()->hasVideo());

    MediaPlayerSurface* surface = view.surface();
    const QRectF area = surface->playerArea();
    EXPECT_EQ(area.width(), surface->width());
    EXPECT_NEAR(area.width() / area.height(), 16.0 / 9.0, 0.01);
    EXPECT_NEAR(area.center().y(), surface->height() / 2.0, 0.5);
    ASSERT_TRUE(surface->hasOverlay());

    const QImage shot = surface->grab().toImage();
    const QPoint centre = area.center().toPoint();
    // A point in the left part of the area, at x = 60 when the surface is 320 wide, to sample the
    // black background beside the symbol.
    EXPECT_TRUE(isBlack(shot.pixelColor(centre.x() - 100, centre.y())));
    // The symbol, half-transparent white, is drawn in the middle of the area.
    int symbolPixels = 0;
    const int half = ProjectFileMediaPreviewView::waveformSide / 2;
    // Counts the brighter pixels in a square of the symbol's size. The limit is low because the
    // check is that something is drawn there, not what shape it has.
    for (int y = centre.y() - half; y < centre.y() + half; ++y)
        for (int x = centre.x() - half; x < centre.x() + half; ++x)
            symbolPixels += shot.pixelColor(x, y).lightness() > 60 ? 1 : 0;
    EXPECT_GT(symbolPixels, 20);
    // Above the area, the page shows through.
    EXPECT_FALSE(isBlack(shot.pixelColor(centre.x(), static_cast<int>(area.top()) - 5)));
}

TEST(ProjectFileMediaPreviewView, AFileOutsideTheProjectIsRefusedOnEveryAppearance)
{
    Folders folders;
    // Four ways out of the project: a direct path, a link, ".." and a neighbour whose name extends
    // the project's.
    const QString cases[] = {
        folders.base + "/outside/secret.webm",
        folders.root + "/link-out.webm",
        folders.root + "/../outside/secret.webm",
        folders.base + "/project2/clip.webm",
    };
    for (const QString& file : cases) {
        SCOPED_TRACE(file.toStdString());
        ProjectFileMediaPreviewView view(folders.root, file, false);
        // The second round makes sure that hiding and showing a refused view neither creates a
        // player nor loses the message.
        for (int appearance = 0; appearance < 2; ++appearance) {
            view.show();
            EXPECT_EQ(view.player(), nullptr);
            ASSERT_NE(view.unavailableView(), nullptr);
            EXPECT_TRUE(view.unavailableView()->isVisible());
            EXPECT_EQ(view.unavailableView()->titleLabel()->text(), "Could Not Read File");
            EXPECT_EQ(view.unavailableView()->descriptionLabel()->text(),
                      "Refusing to read a file outside the project directory.");
            view.hide();
        }
    }
}

TEST(ProjectFileMediaPreviewView, ALinkSwappedToPointOutsideBeforeItAppearsIsRefused)
{
    Folders folders;
    const QString link = folders.root + "/linked.webm";
    ASSERT_TRUE(QFile::link(folders.root + "/clip.webm", link));
    // The link still points inside the project at this moment, so a check made only in the
    // constructor would accept it. The target is swapped before show(), which has to resolve the
    // path again.
    ProjectFileMediaPreviewView view(folders.root, link, false);
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(folders.base + "/outside/secret.webm", link));
    view.show();
    EXPECT_EQ(view.player(), nullptr);
    EXPECT_EQ(view.unavailableView()->descriptionLabel()->text(),
              "Refusing to read a file outside the project directory.");
}

TEST(ProjectFileMediaPreviewView, ThePlayerReadsTheFileThatWasCheckedWhateverHappensToItsPath)
{
    Folders folders;
    const QString file = folders.root + "/clip.webm";
    ProjectFileMediaPreviewView view(folders.root, file, false);
    view.show();
    ASSERT_NE(view.player(), nullptr);
    // Moves the checked file away and leaves a link to the outside under its old name. A player
    // that held on to the path would now read the other video.
    ASSERT_TRUE(QFile::rename(file, folders.root + "/moved.webm"));
    ASSERT_TRUE(QFile::link(folders.base + "/outside/secret.webm", file));
    const QString source = view.player()->source().toLocalFile();
    // The source is itself a symbolic link whose target follows the file to its new name, as the
    // link of an open descriptor does on Linux.
    EXPECT_EQ(QFile::symLinkTarget(source), folders.root + "/moved.webm");
}

TEST(ProjectFileMediaPreviewView, AFileThatIsGoneSaysSo)
{
    Folders folders;
    ProjectFileMediaPreviewView view(folders.root, folders.root + "/gone.webm", false);
    view.show();
    EXPECT_EQ(view.player(), nullptr);
    // The title is the same as for a refusal, so the description is what tells a missing file from
    // one outside the project.
    EXPECT_EQ(view.unavailableView()->titleLabel()->text(), "Could Not Read File");
    EXPECT_EQ(view.unavailableView()->descriptionLabel()->text(),
              "This file is no longer available. It may have been moved or deleted.");
}

} // namespace
} // namespace vosk::project_file_media_preview_view_tests
