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

using Kind = ProjectFilePreviewKind;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(duzudevi::Paths::parent(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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
        Kind kind;
    };
    const QList<Row> rows{
        {"screenshot", png, Kind::image},
        {"photo.png", png, Kind::image},
        {"PHOTO.PNG", png, Kind::image},
        {"logo.SVG", svg, Kind::text},
        {"drawing", svg, Kind::text},
        {"module.mts", "export const a = 1;\n", Kind::text},
        {"main.ts", "let a = 1;\n", Kind::text},
        {"README.md", "# Read me\n", Kind::text},
        {"clip.mp4", "not really a movie", Kind::video},
        {"voice.m4a", "not really a sound", Kind::audio},
        {"song.mp3", "not really a sound", Kind::audio},
        {"notes.txt", "hello\n", Kind::text},
        {"empty.zzqx", "", Kind::text},
    };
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
    QDir().mkpath(root);
    write(base + "/outside/photo.png", pngBytes());
    write(base + "/outside/screenshot", pngBytes());
    write(base + "/project-sibling/clip.mp4", "movie");
    ASSERT_TRUE(QFile::link(base + "/outside", root + "/out"));

    EXPECT_EQ(projectFilePreviewKind(root, root + "/out/photo.png"), Kind::text);
    EXPECT_EQ(projectFilePreviewKind(root, root + "/out/screenshot"), Kind::text);
    EXPECT_EQ(projectFilePreviewKind(root, root + "/../outside/photo.png"), Kind::text);
    EXPECT_EQ(projectFilePreviewKind(root, base + "/project-sibling/clip.mp4"), Kind::text);
}

TEST(ProjectFilePreviewKind, NamesItsKindsForAnalytics)
{
    EXPECT_EQ(duzudevi::enumToString(Kind::image), "image");
    EXPECT_EQ(duzudevi::enumToString(Kind::video), "video");
    EXPECT_EQ(duzudevi::enumToString(Kind::audio), "audio");
    EXPECT_EQ(duzudevi::enumToString(Kind::text), "text");
}

} // namespace
} // namespace vosk::project_file_preview_kind_tests
