/*
 * Checks how licence files are found and decoded, how two licence entries compare, and how the
 * JSON list is read. The file tests write real files below a temporary root and pass that root to
 * licenseText, which builds the path from the entry's subdirectory, resource and extension.
 * Whatever cannot be read as UTF-8 text comes back as one fixed sentence instead of an error.
 */
#include "Core/Licenses/LicenseText.h"
#include "Core/Licenses/ThirdPartyLicenses.h"

#include "TemporaryFolder.h"

#include <QSet>

#include <gtest/gtest.h>

namespace vosk {
namespace {

// Only the folder varies between entries; std::nullopt means the file lies directly in the root.
ThirdPartyLicense licenseIn(std::optional<QString> subdirectory)
{
    return {"Game Kit", "MIT License", "GAMEKIT-LICENSE", "md", std::move(subdirectory)};
}

TEST(LicenseTextTest, ReadsTheFileOnlyFromTheLicensesFolder)
{
    testsupport::TemporaryFolder root;
    root.writeFile("Templates/Game/vendor/GAMEKIT-LICENSE.md", "in the folder\r\n");
    root.writeFile("GAMEKIT-LICENSE.md", "at the top");

    // The carriage return is still there: line ends are left for the paragraph layout to handle.
    EXPECT_EQ(licenseText(licenseIn(QStringLiteral("Templates/Game/vendor")), root.path()), "in the folder\r\n");
    EXPECT_EQ(licenseText(licenseIn(std::nullopt), root.path()), "at the top");
    // A file of the same name exists at the top, but a named folder without it does not fall back
    // to that one.
    EXPECT_EQ(licenseText(licenseIn(QStringLiteral("Templates/Game3D/vendor")), root.path()), unloadableLicenseText());
}

TEST(LicenseTextTest, ShowsTheUnloadableTextForAMissingOrNonUtf8File)
{
    testsupport::TemporaryFolder root;
    root.writeFile("License-Latin.txt", QByteArray("Copyright \xa9 someone"));
    root.writeFile("License-Utf8.txt", QByteArray("Copyright \xc2\xa9 <mail@host>"));
    const auto named = [](const char* resource) { return ThirdPartyLicense{"x", "y", resource, "txt", std::nullopt}; };

    EXPECT_EQ(unloadableLicenseText(), "This license could not be loaded.");
    EXPECT_EQ(licenseText(named("License-Missing"), root.path()), unloadableLicenseText());
    EXPECT_EQ(licenseText(named("License-Latin"), root.path()), unloadableLicenseText());
    EXPECT_EQ(licenseText(named("License-Utf8"), root.path()), QStringLiteral("Copyright © <mail@host>"));
    // The extension is part of the file's name.
    EXPECT_EQ(licenseText({"x", "y", "License-Utf8", "md", std::nullopt}, root.path()), unloadableLicenseText());
}

TEST(ThirdPartyLicenseTest, EqualityAndHashCoverEveryFieldAndTheFolderPresence)
{
    const ThirdPartyLicense base{"Qt", "LGPL-3", "License-Qt", "txt", std::nullopt};
    QList<ThirdPartyLicense> variants(6, base);
    variants[1].name = "Qt SVG";
    variants[2].license = "GPL-2";
    variants[3].resource = "License-QtSVG";
    variants[4].fileExtension = "md";
    // This sets the optional to hold a null string, which must differ from an optional that holds
    // nothing.
    variants[5].subdirectory = QString();

    QSet<ThirdPartyLicense> distinct(variants.begin(), variants.end());
    EXPECT_EQ(distinct.size(), variants.size());
    EXPECT_EQ(base, variants[0]);
    EXPECT_EQ(qHash(base), qHash(variants[0]));
    for (qsizetype index = 1; index < variants.size(); ++index)
        EXPECT_NE(base, variants[index]) << index;
}

TEST(ThirdPartyLicensesTest, ReadsTheBuildsListSortedIgnoringCase)
{
    // The entries with an empty name or an empty resource are dropped. A case-sensitive sort would
    // put "libgit2" after "Qt", and the missing extension becomes "txt".
    const QList<ThirdPartyLicense> licenses = thirdPartyLicensesFromJson(R"([
        {"name": "libgit2", "license": "GPL-2 with linking exception", "resource": "License-libgit2"},
        {"name": "Qt", "license": "LGPL-3 or GPL-2", "resource": "License-Qt"},
        {"name": "", "license": "MIT", "resource": "License-"},
        {"name": "ICU", "license": "MIT", "resource": "License-ICU"},
        {"name": "GLib", "license": "LGPL-2+", "resource": ""}
    ])");
    QStringList names;
    for (const ThirdPartyLicense& license : licenses)
        names.append(license.name);
    EXPECT_EQ(names, (QStringList{"ICU", "libgit2", "Qt"}));
    EXPECT_EQ(licenses[1],
        (ThirdPartyLicense{"libgit2", "GPL-2 with linking exception", "License-libgit2", "txt", std::nullopt}));
    EXPECT_TRUE(thirdPartyLicensesFromJson("not json").isEmpty());
}

} // namespace
} // namespace vosk
