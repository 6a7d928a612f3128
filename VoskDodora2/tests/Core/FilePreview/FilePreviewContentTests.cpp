/*
 * Loads real files through FilePreviewContent::load and checks which kind each becomes: image,
 * text, pdf or unavailable. The fixture's helpers create a file in a temporary folder and return
 * its path, which goes straight into load. The assertions then read the fields that belong to the
 * kind, with a fatal check of the kind first where the later ones make no sense without it.
 */
#include "Core/FilePreview/FilePreviewContent.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "Core/FilePreview/TwoPagePdf.h"

#include <gtest/gtest.h>

namespace vosk::testing {
namespace {

using FilePreviewContentKind = FilePreviewContent::Kind;

// Files of every kind a preview meets, in a temporary folder.
class FilePreviewFiles : public ::testing::Test {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // The local QFile closes and flushes on return, so the bytes are on disk before the caller
        // loads the path.
        return file.fileName();
    }

    QString writeImage(const QString& name, QSize size, QColor colour) const
    {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled before it is saved; the suffix
        // of the name picks the file format.
        image.fill(colour);
        EXPECT_TRUE(image.save(path(name)));
        return path(name);
    }

    // Two A4 pages: the upper half of the first one black.
    QString writePdf(const QString& name) const
    {
        writeTwoPagePdf(path(name));
        return path(name);
    }

    // Each test has a fixture and so a folder of its own, removed with its contents at the end.
    QTemporaryDir folder;
};

} // namespace

TEST_F(FilePreviewFiles, ImagesAreDecodedNoLargerThanAPreviewNeeds)
{
    const FilePreviewContent small = FilePreviewContent::load(writeImage(QStringLiteral("small.png"), {40, 30}, Qt::red));
    ASSERT_EQ(small.kind, FilePreviewContentKind::image);
    EXPECT_EQ(small.image.size(), QSize(40, 30));
    EXPECT_EQ(small.image.pixelColor(5, 5), QColor(Qt::red));

    const FilePreviewContent wide = FilePreviewContent::load(writeImage(QStringLiteral("wide.png"), {6000, 30}, Qt::blue));
    ASSERT_EQ(wide.kind, FilePreviewContentKind::image);
    EXPECT_EQ(wide.image.width(), FilePreviewContent::imageSideLimit);
    // The proportions are kept: 30 rows become 20, two thirds, as the 6000 columns shrink to the
    // side limit.
    EXPECT_EQ(wide.image.height(), 20);

    // A header that asks for 400 million pixels is not decoded at all.
    QByteArray huge("P6\n20000 20000\n255\n");
    // The pixels announced would take 20000 x 20000 x 3 = 1.2 billion bytes. The 300 here are a
    // stub, so the size has to be judged from the header.
    huge.append(QByteArray(300, '\x7f'));
    const FilePreviewContent refused = FilePreviewContent::load(write(QStringLiteral("huge.ppm"), huge));
    EXPECT_EQ(refused.kind, FilePreviewContentKind::unavailable);
    // The flag tells this refusal apart from a file that has no preview for another reason.
    EXPECT_TRUE(refused.isTooLarge);
}

TEST_F(FilePreviewFiles, WebPagesAndDrawingsShowAsTheirTextAndNothingOfThemRuns)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The text must equal the source to the last character, so markup is neither rendered nor
    // stripped. README has no suffix to go by.
    const Case cases[] = {
        {"notes.txt", "first line\nsecond line\n"},
        {"page.html", "<html><body onload=\"fetch('https://example.com')\"><script>alert(1)</script><b>x</b></body></html>"},
        {"drawing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                        "<image href=\"file:///etc/passwd\"/><rect width=\"10\" height=\"10\"/></svg>"},
        {"script.py", "print('hello')\n"},
        {"README", "A file without an extension\n"},
    };
    for (const Case& c : cases) {
        const FilePreviewContent content = FilePreviewContent::load(write(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(content.kind, FilePreviewContentKind::text) << c.name;
        EXPECT_EQ(content.text, QString::fromUtf8(c.bytes)) << c.name;
        EXPECT_FALSE(content.isTextCut) << c.name;
    }
}

// The type registry calls ".mts" and ".ts" video streams; the code editor's
// languages claim them as TypeScript.
TEST_F(FilePreviewFiles, FilesOfTheCodeLanguagesShowAsTextWhateverTheirRegisteredType)
{
    const QByteArray source = "export const answer: number = 42;\n";
    // The suffix of Guide.MD is in capitals, so the match must ignore case.
    for (const char* name : {"module.mts", "App.ts", "script.cts", "Guide.MD"}) {
        const FilePreviewContent content = FilePreviewContent::load(write(QString::fromLatin1(name), source));
        EXPECT_EQ(content.kind, FilePreviewContentKind::text) << name;
        EXPECT_EQ(content.text, QString::fromUtf8(source)) << name;
    }
}

TEST_F(FilePreviewFiles, LongTextsAreCutAtTheLimitAndAHalvedCharacterIsDropped)
{
    constexpr qint64 limit = FilePreviewContent::textByteLimit;
    // A file of exactly the limit is whole and not marked as cut. Its letters are one byte each,
    // so bytes and characters can be compared directly.
    const FilePreviewContent exact = FilePreviewContent::load(write(QStringLiteral("exact.txt"), QByteArray(limit, 'a')));
    ASSERT_EQ(exact.kind, FilePreviewContentKind::text);
    EXPECT_EQ(exact.text.size(), limit);
    EXPECT_FALSE(exact.isTextCut);

    // The limit falls inside the two bytes of "é".
    QByteArray longer(limit - 1, 'a');
    // The byte c3 is the last one inside the limit and a9 the first outside. Decoding the lone
    // half would give a replacement character, so the text ends at limit - 1.
    longer.append("\xc3\xa9 and more");
    const FilePreviewContent cut = FilePreviewContent::load(write(QStringLiteral("longer.txt"), longer));
    ASSERT_EQ(cut.kind, FilePreviewContentKind::text);
    EXPECT_TRUE(cut.isTextCut);
    EXPECT_EQ(cut.text.size(), limit - 1);
    EXPECT_FALSE(cut.text.contains(QChar::ReplacementCharacter));
}

TEST_F(FilePreviewFiles, PdfPagesOpenWithTheirSizes)
{
    const FilePreviewContent pdf = FilePreviewContent::load(writePdf(QStringLiteral("document.pdf")));
    ASSERT_EQ(pdf.kind, FilePreviewContentKind::pdf);
    // Fatal, since the next lines dereference the document.
    ASSERT_TRUE(pdf.pdf);
    EXPECT_EQ(pdf.pdf->pageCount(), 2);
    // A4 is 210 x 297 mm, at 72 points to the inch about 595.3 x 841.9; the tolerance of 1 takes
    // in the rounding.
    EXPECT_NEAR(pdf.pdf->pageSize(0).width(), 595, 1);
    EXPECT_NEAR(pdf.pdf->pageSize(0).height(), 842, 1);

    // The header is that of a PDF, so the refusal must come from opening the document and not from
    // its first bytes.
    const FilePreviewContent damaged =
        FilePreviewContent::load(write(QStringLiteral("damaged.pdf"), "%PDF-1.4\nnothing else"));
    EXPECT_EQ(damaged.kind, FilePreviewContentKind::unavailable);
}

TEST_F(FilePreviewFiles, OtherFilesHaveNoPreview)
{
    QByteArray binary;
    // 7919 is odd, so each run of 256 indexes yields all 256 byte values once: the same bytes in
    // every run of the test, and no valid UTF-8.
    for (int index = 0; index < 4096; ++index)
        binary.append(char((index * 7919) % 256));
    binary[0] = '\0';
    EXPECT_EQ(FilePreviewContent::load(write(QStringLiteral("blob.bin"), binary)).kind, FilePreviewContentKind::unavailable);
    EXPECT_EQ(FilePreviewContent::load(folder.path()).kind, FilePreviewContentKind::unavailable) << "a folder";
    EXPECT_EQ(FilePreviewContent::load(path(QStringLiteral("missing.txt"))).kind, FilePreviewContentKind::unavailable);
    // The name ends in .txt, so the suffix alone would make it text, and reading the link's target
    // would not come to an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path(QStringLiteral("zero.txt"))));
    EXPECT_EQ(FilePreviewContent::load(path(QStringLiteral("zero.txt"))).kind, FilePreviewContentKind::unavailable)
        << "a device is never read";
}

} // namespace vosk::testing
