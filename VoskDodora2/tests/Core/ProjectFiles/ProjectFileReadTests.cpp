#include "Core/ProjectFiles/ProjectFileRead.h"

#include "Foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

// A namespace of its own: the tests compile in batches with other files.
namespace vosk::project_file_read_tests {
namespace {

using ProjectFileReadOutcome = ProjectFileRead::Outcome;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(duzudevi::Paths::parent(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A project folder and, beside it, a folder sharing its name as a prefix
// and one outside it.
struct Folders {
    Folders()
    {
        base = *duzudevi::Paths::canonical(temporary.path());
        root = base + "/project";
        write(root + "/notes.txt", "hello from the project\n");
        write(base + "/project-secrets/key.txt", "sibling\n");
        write(base + "/outside/secret.txt", "outside\n");
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(root + "/picture.png");
        QFile::link(base + "/outside/secret.txt", root + "/link-out.txt");
        QFile::link(root + "/notes.txt", root + "/link-in.txt");
        QFile::link(base + "/outside", root + "/folder-out");
        QFile::link(base + "/project-secrets", root + "/sibling-link");
        ::mkfifo((root + "/pipe").toUtf8().constData(), 0600);
    }

    QTemporaryDir temporary;
    QString base;
    QString root;
};

TEST(ProjectFileRead, ReadsOnlyWhatStillLiesInsideTheRoot)
{
    Folders folders;
    struct Case {
        QString file;
        ProjectFileReadOutcome outcome;
        FilePreviewContent::Kind kind;
    };
    using Kind = FilePreviewContent::Kind;
    const QList<Case> cases{
        {folders.root + "/notes.txt", ProjectFileReadOutcome::read, Kind::text},
        {folders.root + "/picture.png", ProjectFileReadOutcome::read, Kind::image},
        // A final link is never followed, even one that stays inside.
        {folders.root + "/link-out.txt", ProjectFileReadOutcome::outsideRoot, Kind::unavailable},
        {folders.root + "/link-in.txt", ProjectFileReadOutcome::outsideRoot, Kind::unavailable},
        // A folder on the way that became a link out.
        {folders.root + "/folder-out/secret.txt", ProjectFileReadOutcome::outsideRoot, Kind::unavailable},
        {folders.root + "/sibling-link/key.txt", ProjectFileReadOutcome::outsideRoot, Kind::unavailable},
        {folders.base + "/project-secrets/key.txt", ProjectFileReadOutcome::outsideRoot, Kind::unavailable},
        {folders.root + "/gone.txt", ProjectFileReadOutcome::missing, Kind::unavailable},
        // A pipe put in a file's place is not waited on.
        {folders.root + "/pipe", ProjectFileReadOutcome::read, Kind::unavailable},
    };
    for (const Case& test : cases) {
        const ProjectFileRead read = ProjectFileRead::load(folders.root, test.file);
        EXPECT_EQ(read.outcome, test.outcome) << test.file.toStdString();
        EXPECT_EQ(read.content.kind, test.kind) << test.file.toStdString();
    }
    EXPECT_EQ(ProjectFileRead::load(folders.root, folders.root + "/notes.txt").content.text, "hello from the project\n");
    EXPECT_EQ(ProjectFileRead::load(folders.root + "/missing-root", folders.root + "/notes.txt").outcome,
              ProjectFileReadOutcome::outsideRoot);
}

} // namespace
} // namespace vosk::project_file_read_tests
