/*
 * Checks the rules for picked attachments: the MIME type derived from a file name, how many picks
 * are kept beside those already pending, and how much room is left. The first two run as
 * parameterised tests over tables of cases, the last as a plain test, and the last two share the
 * same limit of five.
 */
#include "Core/ChatAttachments/AttachmentImportRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace vosk;

namespace {

struct MimeCase {
    const char* fileName;
    const char* mimeType;
};

// Empty because it just ties the case type to a suite name for TEST_P.
class AttachmentMimeTypeTest : public ::testing::TestWithParam<MimeCase> {};

struct KeptCase {
    // How many attachments are already there before the picks are added.
    std::size_t pending;
    QStringList picks;
    QStringList kept;
};

class AttachmentPickCapTest : public ::testing::TestWithParam<KeptCase> {};

} // namespace

TEST_P(AttachmentMimeTypeTest, OnlyAPdfExtensionInAnyCaseIsAPdf)
{
    EXPECT_EQ(AttachmentImportRules::mimeTypeOf(QString::fromUtf8(GetParam().fileName)).toStdString(),
              std::string(GetParam().mimeType));
}

// The last extension decides: bundle.tar.pdf is a PDF, report.pdf.txt is not, and a file named
// just pdf has no extension and counts as text.
INSTANTIATE_TEST_SUITE_P(Names, AttachmentMimeTypeTest,
                         ::testing::Values(MimeCase{"report.pdf", "application/pdf"},
                                           MimeCase{"REPORT.PDF", "application/pdf"},
                                           MimeCase{"Scan.Pdf", "application/pdf"},
                                           MimeCase{"bundle.tar.pdf", "application/pdf"},
                                           MimeCase{"notes.md", "text/plain"},
                                           MimeCase{"Makefile", "text/plain"},
                                           MimeCase{"report.pdf.txt", "text/plain"},
                                           MimeCase{"pdf", "text/plain"}));

TEST_P(AttachmentPickCapTest, KeepsTheFirstPicksThatFitBesideThePending)
{
    EXPECT_EQ(AttachmentImportRules::keptPicks(GetParam().picks, GetParam().pending), GetParam().kept);
}

// Picks are kept from the front, in order: with 3 pending there is room for 2, so a and b stay and
// c and d are dropped. With 7 pending, already over the limit, none are kept.
INSTANTIATE_TEST_SUITE_P(
    Counts, AttachmentPickCapTest,
    ::testing::Values(KeptCase{0, {"a", "b", "c", "d"}, {"a", "b", "c", "d"}},
                      KeptCase{3, {"a", "b", "c", "d"}, {"a", "b"}},
                      KeptCase{4, {"a", "b"}, {"a"}},
                      KeptCase{5, {"a"}, {}},
                      KeptCase{7, {"a"}, {}},
                      KeptCase{0, {"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e"}},
                      KeptCase{2, {}, {}}));

TEST(AttachmentRoomTest, FiveAttachmentsAtMostAndNeverLessThanNoRoom)
{
    EXPECT_EQ(AttachmentImportRules::room(0), 5u);
    EXPECT_EQ(AttachmentImportRules::room(3), 2u);
    EXPECT_EQ(AttachmentImportRules::room(5), 0u);
    // Subtracting 9 from 5 in unsigned arithmetic would wrap to a huge number, so a count past the
    // limit has to give zero.
    EXPECT_EQ(AttachmentImportRules::room(9), 0u);
}
