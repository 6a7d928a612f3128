#include "Core/Licenses/DebianCopyright.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace vosk {
namespace {

struct EmptyLineCase {
    const char* what;
    QString copyright;
    QString expected;
};

class DebianCopyrightEmptyLinesTest : public ::testing::TestWithParam<EmptyLineCase> { };

// A line holding just an indent and one full stop loses both but keeps its line end: " .\r\n"
// becomes "\r\n". Without an indent, or with any other text, the line stays as it was.
TEST_P(DebianCopyrightEmptyLinesTest, MakesOnlyIndentedFullStopsEmpty)
{
    EXPECT_EQ(DebianCopyright::withEmptyLines(GetParam().copyright), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Lines, DebianCopyrightEmptyLinesTest,
    ::testing::Values(
        EmptyLineCase{"a space and a full stop", "License: MIT\n text\n .\n more\n", "License: MIT\n text\n\n more\n"},
        EmptyLineCase{"a tab and a full stop", "License: MIT\n text\n\t.\n more", "License: MIT\n text\n\n more"},
        EmptyLineCase{"a full stop with Windows line ends", " a\r\n .\r\n b", " a\r\n\r\n b"},
        EmptyLineCase{"a full stop at the start of a line stays", "a\n.\nb", "a\n.\nb"},
        EmptyLineCase{"a full stop after text stays", " end of sentence.\n ..", " end of sentence.\n .."},
        EmptyLineCase{"no other line changes", "Files: *\nCopyright: 2020 Someone <mail@host>\n",
            "Files: *\nCopyright: 2020 Someone <mail@host>\n"}));

// A license of nullopt means no name was found, which is not equal to an empty string.
struct LicenseNameCase {
    const char* what;
    QString copyright;
    std::optional<QString> license;
};

class DebianCopyrightLicenseNameTest : public ::testing::TestWithParam<LicenseNameCase> { };

TEST_P(DebianCopyrightLicenseNameTest, ReadsTheLicenseOfAllFiles)
{
    EXPECT_EQ(DebianCopyright::licenseOfAllFiles(GetParam().copyright), GetParam().license) << GetParam().what;
}

// Ends with an empty line, so the text each case adds starts a paragraph of its own.
const QString header = QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                                      "Upstream-Name: thing\n\n");

INSTANTIATE_TEST_SUITE_P(Paragraphs, DebianCopyrightLicenseNameTest,
    ::testing::Values(
        LicenseNameCase{"the paragraph of all files after others",
            header + "Files: src/*\nCopyright: a\nLicense: GPL-2\n\nFiles: *\nCopyright: b\nLicense: LGPL-3 or GPL-2\n",
            QStringLiteral("LGPL-3 or GPL-2")},
        LicenseNameCase{"only the first line of the field",
            header + "Files: *\nLicense: Expat\n Permission is hereby granted\n .\n more\n", QStringLiteral("Expat")},
        LicenseNameCase{
            "field names in any case and spacing", header + "files:   *\nlicense:   MIT  \n", QStringLiteral("MIT")},
        LicenseNameCase{"all files named among other patterns", header + "Files: debian/*\n *\nLicense: ISC\n",
            QStringLiteral("ISC")},
        LicenseNameCase{
            "a star inside a pattern is not all files", header + "Files: src/*.c\nLicense: GPL-2\n", std::nullopt},
        LicenseNameCase{"a stand-alone License paragraph is not all files",
            header + "License: Apache-2.0\n text\n\nFiles: *\nLicense: BSD-3-clause\n", QStringLiteral("BSD-3-clause")},
        LicenseNameCase{"paragraphs split by a line of spaces", header + "Files: *\n   \nLicense: MIT\n", std::nullopt},
        LicenseNameCase{"a License field without a first line", header + "Files: *\nLicense:\n MIT\n", std::nullopt},
        LicenseNameCase{"a free-form file", "This package was debianized by someone.\n\nIt is GPL.\n", std::nullopt},
        LicenseNameCase{"Windows line ends", header + "Files: *\r\nLicense: MIT\r\n", QStringLiteral("MIT")}));

class DebianCopyrightFilesTest : public ::testing::Test {
protected:
    DebianCopyrightFilesTest()
    {
        common.writeFile("GPL-2", "GPL two text\n");
        common.writeFile("LGPL-2.1", "LGPL two one text\n");
        common.writeFile("Apache-2.0", "Apache text");
    }

    testsupport::TemporaryFolder common;
    testsupport::TemporaryFolder packages;
};

TEST_F(DebianCopyrightFilesTest, NamesTheCommonLicensesInOrderOfFirstMentionOnce)
{
    // The full stop ending the first sentence is not part of LGPL-2.1, though the one inside the
    // name is; quotes and commas end a name too. GPL-3 drops out because common has no such file,
    // and the last line yields nothing: one path is in another folder, the other climbs out.
    const QString copyright
        = QStringLiteral("see /usr/share/common-licenses/LGPL-2.1.\n"
                         "or `/usr/share/common-licenses/GPL-2'\n"
                         "again /usr/share/common-licenses/LGPL-2.1 and \"/usr/share/common-licenses/Apache-2.0\",\n"
                         "missing /usr/share/common-licenses/GPL-3.\n"
                         "elsewhere /usr/share/licenses/MIT and /usr/share/common-licenses/../../etc/passwd\n");
    EXPECT_EQ(DebianCopyright::namedCommonLicenses(copyright, common.path()),
        (QStringList{"LGPL-2.1", "GPL-2", "Apache-2.0"}));
}

TEST_F(DebianCopyrightFilesTest, ComposesTheCopyrightWithTheTextsItNames)
{
    const QString copyrightPath = packages.writeFile("thing/copyright",
        "Files: *\nLicense: GPL-2\n On Debian systems see /usr/share/common-licenses/GPL-2.\n .\n Also "
        "/usr/share/common-licenses/Apache-2.0");
    // The indented full stop has become an empty line, and the texts follow in order of mention.
    // One empty line separates the parts whether or not a part ended in a newline.
    EXPECT_EQ(DebianCopyright::packageLicenseText(copyrightPath, common.path()),
        QStringLiteral("Files: *\nLicense: GPL-2\n On Debian systems see /usr/share/common-licenses/GPL-2.\n\n Also "
                       "/usr/share/common-licenses/Apache-2.0\n\nGPL two text\n\nApache text"));
}

TEST_F(DebianCopyrightFilesTest, GivesNoTextForAMissingOrNonUtf8Copyright)
{
    EXPECT_EQ(DebianCopyright::packageLicenseText(packages.filePath("missing/copyright"), common.path()), std::nullopt);
    // The byte e9 is é in Latin-1, but in UTF-8 it opens a three-byte sequence that a newline
    // cannot continue, so decoding must fail.
    const QString latin1 = packages.writeFile("latin/copyright", QByteArray("Files: *\nLicense: MIT\n Caf\xe9\n"));
    EXPECT_EQ(DebianCopyright::packageLicenseText(latin1, common.path()), std::nullopt);
}

} // namespace
} // namespace vosk
