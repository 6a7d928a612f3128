/*
 * Writes files with telling names and bytes into a temporary project, then checks which kind of
 * preview each gets. The first test keeps to files inside the root, where the name and then the
 * bytes can decide. The second puts images and a movie name outside the root, where neither counts
 * and the answer is text. The last one pins the strings that the kinds turn into.
 */
#include "Core/ProjectFiles/ProjectFilePreviewKind.h"

#include "Foundation/Paths.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_preview_kind_tests {
namespace {

// QFile does not make missing folders, so the parent is made first. ASSERT_TRUE needs a function
// returning void, and on failure it leaves just this helper: the calling test goes on.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(duzudevi::Paths::parent(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Encodes a real image in memory, so that a file whose name has no extension can still be known as
// an image by its bytes.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(ProjectFilePreviewKind, GoesByLocationNameTypeAndThenBytes)
{
    QTemporaryDir temporary;
    const QString base = *duzudevi::Paths::canonical(temporary.path());
    const QString root = base + "/project";
    const QByteArray png = pngBytes();
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"/>";
    struct Row {
        QString name;
        QByteArray bytes;
        ProjectFilePreviewKind kind;
    };
    // The names without an extension show the bytes deciding: "screenshot" is an image. The mp4,
    // m4a and mp3 rows hold plain words, so there the name alone decides. SVG stays text under
    // either kind of name, and ts and mts, which are also video extensions, stay source text. An
    // unknown extension with no bytes at all is text.
    const QList<Row> rows{
        {"screenshot", png, ProjectFilePreviewKind::image},
        {"photo.png", png, ProjectFilePreviewKind::image},
        {"PHOTO.PNG", png, ProjectFilePreviewKind::image},
        {"logo.SVG", svg, ProjectFilePreviewKind::text},
        {"drawing", svg, ProjectFilePreviewKind::text},
        {"module.mts", "export const a = 1;\n", ProjectFilePreviewKind::text},
        {"main.ts", "let a = 1;\n", ProjectFilePreviewKind::text},
        {"README.md", "# Read me\n", ProjectFilePreviewKind::text},
        {"clip.mp4", "not really a movie", ProjectFilePreviewKind::video},
        {"voice.m4a", "not really a sound", ProjectFilePreviewKind::audio},
        {"song.mp3", "not really a sound", ProjectFilePreviewKind::audio},
        {"notes.txt", "hello\n", ProjectFilePreviewKind::text},
        {"empty.zzqx", "", ProjectFilePreviewKind::text},
    };
    // Where the file system ignores case, photo.png and PHOTO.PNG are one file. Both rows hold the
    // same bytes, so the order of writing does not matter.
    for (const Row& row : rows)
        write(root + "/" + row.name, row.bytes);
    for (const Row& row : rows)
        EXPECT_EQ(projectFilePreviewKind(root, root + "/" + row.name), row.kind) << row.name.toStdString();
}

TEST(ProjectFilePreviewKind, AFileOutsideTheRootIsTextWhateverItsNameOrBytes)
{
    QTemporaryDir temporary;
    const QString base = *duzudevi::Paths::canonical(temporary.path());
    const QString root = base + "/project";
    // No file is written into the root here, so it has to be made before a link can be placed in
    // it.
    QDir().mkpath(root);
    write(base + "/outside/photo.png", pngBytes());
    write(base + "/outside/screenshot", pngBytes());
    write(base + "/project-sibling/clip.mp4", "movie");
    // Without this link the first two expectations would ask about paths that do not exist, and
    // not about images lying outside.
    ASSERT_TRUE(QFile::link(base + "/outside", root + "/out"));

    EXPECT_EQ(projectFilePreviewKind(root, root + "/out/photo.png"), ProjectFilePreviewKind::text);
    EXPECT_EQ(projectFilePreviewKind(root, root + "/out/screenshot"), ProjectFilePreviewKind::text);
    EXPECT_EQ(projectFilePreviewKind(root, root + "/../outside/photo.png"), ProjectFilePreviewKind::text);
    // The sibling's path starts with the root's path as a string, so a plain prefix comparison
    // would take the clip for a project file and call it a video.
    EXPECT_EQ(projectFilePreviewKind(root, base + "/project-sibling/clip.mp4"), ProjectFilePreviewKind::text);
}

TEST(ProjectFilePreviewKind, NamesItsKindsForAnalytics)
{
    // The strings are written out, so a change to a reported name fails here.
    EXPECT_EQ(duzudevi::enumToString(ProjectFilePreviewKind::image), "image");
    EXPECT_EQ(duzudevi::enumToString(ProjectFilePreviewKind::video), "video");
    EXPECT_EQ(duzudevi::enumToString(ProjectFilePreviewKind::audio), "audio");
    EXPECT_EQ(duzudevi::enumToString(ProjectFilePreviewKind::text), "text");
}

} // namespace
} // namespace vosk::project_file_preview_kind_tests
