/*
 * Checks the extraction of text from PDF bytes, using documents that pdffixture builds in memory.
 * Intact, blank, locked, damaged and truncated documents go through PdfText::text(), where an
 * empty optional stands for no text, whatever the cause.
 */
#include "Text/PdfText.h"

#include "Text/PdfFixture.h"

#include <QRandomGenerator>
#include <QtGlobal>
#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

struct PdfTextCase {
    const char* name;
    QByteArray pdf;
    std::optional<QString> text;
};

// Built before main() runs. That works because document() uses no namespace-scope object of its
// own file that is initialised at run time.
const QByteArray twoPages = pdffixture::document({"Hello PDF", "Second page"});

QByteArray randomBytes(qsizetype size)
{
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    QRandomGenerator generator(7);
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator.bounded(256));
    return bytes;
}

// Changes every occurrence in a copy. If the length changes, later objects move and no longer
// match the offsets in the cross-reference table.
QByteArray replaced(QByteArray pdf, const QByteArray& before, const QByteArray& after)
{
    return pdf.replace(before, after);
}

int messageCount = 0;

void countMessage(QtMsgType, const QMessageLogContext&, const QString&)
{
    ++messageCount;
}

void expectTexts(const std::vector<PdfTextCase>& cases)
{
    for (const PdfTextCase& testCase : cases)
        EXPECT_EQ(PdfText::text(testCase.pdf), testCase.text) << testCase.name;
}

} // namespace

TEST(PdfTextTest, GivesThePagesTextsInOrderALineFeedApart)
{
    expectTexts({
        {"one page", pdffixture::document({"Hello PDF"}), QStringLiteral("Hello PDF")},
        {"two pages", twoPages, QStringLiteral("Hello PDF\nSecond page")},
        {"a blank page keeps its place", pdffixture::document({"One", "", "Three"}),
         QStringLiteral("One\n\nThree")},
        {"encrypted, opening without a password", pdffixture::encryptedDocument({"Shared text"}, {}),
         QStringLiteral("Shared text")},
    });
}

TEST(PdfTextTest, GivesNothingWithoutText)
{
    expectTexts({
        {"blank pages", pdffixture::document({"", ""}), std::nullopt},
        {"no pages", pdffixture::document({}), std::nullopt},
        {"locked with a password", pdffixture::encryptedDocument({"Shared text"}, "open sesame"), std::nullopt},
    });
}

TEST(PdfTextTest, GivesNothingForDamagedData)
{
    // The first "xref" is the table's own keyword, ahead of "startxref", so that cut keeps all
    // objects and loses the table and trailer.
    expectTexts({
        {"empty", {}, std::nullopt},
        {"a header only", "%PDF-1.4 text", std::nullopt},
        {"random bytes", randomBytes(4096), std::nullopt},
        {"random bytes after a header", "%PDF-1.7\n" + randomBytes(4096), std::nullopt},
        {"cut before the cross-reference table", twoPages.left(twoPages.indexOf("xref")), std::nullopt},
        {"a page count far beyond the pages", replaced(twoPages, "/Count 2", "/Count 2000000000"), std::nullopt},
        {"pages that are page trees holding themselves",
         replaced(twoPages, "/Type /Page /Parent 2 0 R", "/Type /Pages /Kids [2 0 R] /Parent 2 0 R"), std::nullopt},
    });
}

TEST(PdfTextTest, DamagedDataLeavesTheDebugOutputQuiet)
{
    messageCount = 0;
    const QtMessageHandler previousHandler = qInstallMessageHandler(countMessage);
    // Not an ASSERT, since returning here would leave the counting handler installed for later
    // tests.
    EXPECT_EQ(PdfText::text(twoPages.left(twoPages.size() / 2)), std::nullopt);
    qInstallMessageHandler(previousHandler);
    EXPECT_EQ(messageCount, 0);
}

TEST(PdfTextTest, EveryCutOfADocumentGivesNothingOrSomeOfItsText)
{
    const QString wholeText = QStringLiteral("Hello PDF\nSecond page");
    for (qsizetype length = 0; length < twoPages.size(); ++length) {
        const auto text = PdfText::text(twoPages.left(length));
        // A cut document may still yield text, but only a contiguous piece of the whole.
        EXPECT_TRUE(!text || wholeText.contains(*text)) << "cut after " << length << " bytes";
    }
}
