#include "Core/Licenses/DebianCopyright.h"
#include "Core/Licenses/LicenseParagraphs.h"
#include "Core/Licenses/LicenseText.h"
#include "Screens/Licenses/LicenseTextView.h"
#include "Core/Licenses/ThirdPartyLicenses.h"

#include "Support/PinnedFont.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

namespace vosk {
namespace {

const QString commonLicenses = QStringLiteral("/usr/share/common-licenses");

// The C and C++ runtimes, the compiler's own libraries and the graphics
// drivers come with the system, not with this build.
const QSet<QString> systemPackages{
    "libc6", "libstdc++6", "libgcc-s1", "libglx0", "libopengl0", "libgl1", "libegl1", "libasan8", "libubsan1"};

// Only an abnormal end counts as a failure. The exit code is not looked at, so a search that finds
// nothing just gives output without matching lines, and the callers return an empty result.
QString outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60'000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << qPrintable(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// readelf -d prints one line for each direct dependency. From "(NEEDED) Shared library:
// [libfoo.so.1]" the capture keeps "libfoo.so.1". Libraries needed only by other libraries are not
// in the list.
QStringList neededLibraries(const QString& binary)
{
    static const QRegularExpression needed(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
    QStringList libraries;
    for (const QRegularExpressionMatch& match : needed.globalMatch(outputOf("readelf", {"-d", binary})))
        libraries.append(match.captured(1));
    return libraries;
}

// The file the process loaded for the library, as the dynamic linker found it.
QString loadedPath(const QString& library)
{
    // RTLD_NOLOAD finds the library only if it is already in the process, so the lookup cannot
    // bring in another copy. A handle that is found still adds a reference, which dlclose gives
    // back.
    void* handle = dlopen(library.toLocal8Bit().constData(), RTLD_LAZY | RTLD_NOLOAD);
    if (!handle)
        return {};
    link_map* map = nullptr;
    const bool found = dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name;
    // l_name belongs to the linker's own record, so it is copied into a QString before the handle
    // is closed. The canonical path resolves symbolic links, which lets it be compared with the
    // path from dpkg.
    const QString path = found ? QFileInfo(QString::fromLocal8Bit(map->l_name)).canonicalFilePath() : QString();
    dlclose(handle);
    return path;
}

// The package that installed the loaded file, from lines like "libfoo1:amd64: /usr/lib/.../libfoo.so.1"; other
// architectures' copies of the library are other files.
QString packageOfLibrary(const QString& library)
{
    const QString loaded = loadedPath(library);
    EXPECT_FALSE(loaded.isEmpty()) << qPrintable(library) << " is not loaded";
    // The pattern can match files of the same name in several folders, so each line is checked
    // against the loaded path.
    for (const QString& line : outputOf("dpkg", {"-S", "*/" + library}).split(u'\n', Qt::SkipEmptyParts)) {
        // Looks for a colon followed by a space, which passes over the colon in "libfoo1:amd64".
        // The path begins two characters further on.
        const qsizetype separator = line.indexOf(QStringLiteral(": "));
        // On a match, the part before the separator is cut at its first colon and then at its
        // first comma: "libfoo1:amd64" becomes "libfoo1", and of several owners the first is kept.
        if (separator > 0 && QFileInfo(line.mid(separator + 2)).canonicalFilePath() == loaded)
            return line.left(separator).section(u':', 0, 0).section(u',', 0, 0).trimmed();
    }
    return {};
}

// A file that cannot be opened gives an empty string. Every text starts with an empty string, so
// the loop over the libraries asserts that the result is not empty before it compares.
QString installedCopyright(const QString& package)
{
    QFile file("/usr/share/doc/" + package + "/copyright");
    return file.open(QIODevice::ReadOnly) ? DebianCopyright::withEmptyLines(QString::fromUtf8(file.readAll()))
                                          : QString();
}

TEST(InstalledLicensesTest, EveryLibraryTheProgramLinksHasARowWithItsPackagesLicense)
{
    QStringList rowTexts;
    for (const ThirdPartyLicense& license : thirdPartyLicenses())
        rowTexts.append(licenseText(license));

    const QStringList libraries = neededLibraries(QCoreApplication::applicationFilePath());
    // Without a lower bound, a change in readelf's output that broke the pattern would leave an
    // empty list, and the loop would pass without checking anything.
    ASSERT_GT(libraries.size(), 10);
    for (const QString& library : libraries) {
        const QString package = packageOfLibrary(library);
        ASSERT_FALSE(package.isEmpty()) << qPrintable(library);
        if (systemPackages.contains(package))
            continue;
        const QString copyright = installedCopyright(package);
        ASSERT_FALSE(copyright.isEmpty()) << qPrintable(package);
        EXPECT_TRUE(std::any_of(
            rowTexts.begin(), rowTexts.end(), [&](const QString& text) { return text.startsWith(copyright); }))
            << qPrintable(library) << " (" << qPrintable(package) << ") has no licence row";
    }
}

TEST(InstalledLicensesTest, EveryRowLoadsAndNamesALicense)
{
    ASSERT_FALSE(thirdPartyLicenses().isEmpty());
    for (const ThirdPartyLicense& license : thirdPartyLicenses()) {
        EXPECT_FALSE(license.license.isEmpty()) << qPrintable(license.name);
        // The resource name is the display name without spaces and hyphens: a row called "Foo
        // Bar-x" would need "License-FooBarx".
        EXPECT_EQ(license.resource, "License-" + QString(license.name).remove(QRegularExpression("[ -]")));
        EXPECT_NE(licenseText(license), unloadableLicenseText()) << qPrintable(license.name);
    }
}

TEST(InstalledLicensesTest, TheQtPageShowsTheInstalledTexts)
{
    testing::PinnedFont font;
    const auto& licenses = thirdPartyLicenses();
    const auto qt
        = std::find_if(licenses.begin(), licenses.end(), [](const auto& license) { return license.name == "Qt"; });
    ASSERT_NE(qt, licenses.end());
    EXPECT_EQ(qt->license, "LGPL-3 or GPL-2");

    const std::optional<QString> installed
        = DebianCopyright::packageLicenseText("/usr/share/doc/libqt6core6/copyright", commonLicenses);
    ASSERT_TRUE(installed);
    EXPECT_EQ(licenseText(*qt), *installed);
    QFile gpl3(commonLicenses + "/GPL-3");
    ASSERT_TRUE(gpl3.open(QIODevice::ReadOnly));
    // The copyright file first, then the common licence texts it names, whole.
    EXPECT_TRUE(licenseText(*qt).startsWith(installedCopyright("libqt6core6")));
    EXPECT_TRUE(licenseText(*qt).contains(QString::fromUtf8(gpl3.readAll())));

    LicenseTextView page(*qt);
    page.resize(520, 600);
    // The view reads its text when it is shown, so paragraphs() is compared only after this.
    page.show();
    EXPECT_EQ(page.paragraphs(), licenseParagraphs(*installed));
}

} // namespace
} // namespace vosk
