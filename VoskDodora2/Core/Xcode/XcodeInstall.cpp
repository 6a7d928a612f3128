/*
 * Finds Xcode bundles and reads their versions. Candidate ".app" paths come from a Spotlight query
 * and a listing of the applications folder; each is turned into its developer folder, dropped if
 * no version can be read there, and the rest are sorted by version.
 */
#include "Core/Xcode/XcodeInstall.h"

#include "Foundation/NaturalOrder.h"
#include "Foundation/PropertyList.h"
#include "Core/Shell/ShellEnvironment.h"
#include "Core/Xcode/HostToolPaths.h"
#include "Core/Xcode/XcodeCommand.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>

namespace vosk {

namespace {

const QString developerSuffix = QStringLiteral(".app/Contents/Developer");

// A failed search counts as one that found nothing, which leaves the folder listing to stand
// alone.
QStringList spotlightPaths(const std::optional<QString>& output)
{
    return output ? output->split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

QStringList applicationFolderPaths(const QString& folder)
{
    QStringList paths;
    // Matching on both ends of the name also finds renamed or side-by-side copies, such as
    // "Xcode-beta.app".
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(QStringLiteral("Xcode")) && name.endsWith(QStringLiteral(".app")))
            paths.append(folder + u'/' + name);
    }
    return paths;
}

} // namespace

int XcodeInstall::majorVersion() const
{
    const QStringList pieces = version.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0;
    // "26.1" gives 26, while a first piece that is not a plain number, as in "beta.2", gives 0.
    bool ok = false;
    const int major = pieces.first().toInt(&ok, 10);
    return ok ? major : 0;
}

std::optional<XcodeInstall> XcodeInstall::fromDeveloperDirectory(const QString& path)
{
    if (!path.endsWith(developerSuffix))
        return std::nullopt;
    // Drops "/Developer", so "/Applications/Xcode.app/Contents/Developer" leads to the
    // "version.plist" in "/Applications/Xcode.app/Contents".
    const QString contents = path.left(path.lastIndexOf(u'/'));
    QFile file(contents + QStringLiteral("/version.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<duzudevi::PropertyList> list = duzudevi::PropertyList::read(file.readAll());
    if (!list)
        return std::nullopt;
    const std::optional<QString> version = list->textMember(QStringLiteral("CFBundleShortVersionString"));
    if (!version)
        return std::nullopt;
    return XcodeInstall{path, *version};
}

QCoro::Task<std::vector<XcodeInstall>> XcodeInstall::installed()
{
    const HostToolPaths tools = HostToolPaths::current();
    const ShellEnvironment::Loaded loaded = co_await ShellEnvironment::current();
    const QStringList query{QStringLiteral("kMDItemCFBundleIdentifier == 'com.apple.dt.Xcode'")};
    const std::optional<QString> found = co_await XcodeCommand::plainOutput(tools.mdfind, query, loaded.environment);
    QStringList paths = spotlightPaths(found) + applicationFolderPaths(tools.applicationsFolder);
    // Both sources can report the same bundle. The comparison is on the text, and the first
    // mention stays.
    paths.removeDuplicates();
    std::vector<XcodeInstall> installs;
    for (const QString& path : paths) {
        if (std::optional<XcodeInstall> install = fromDeveloperDirectory(path + QStringLiteral("/Contents/Developer")))
            installs.push_back(*install);
    }
    // The stable sort keeps bundles of equal version in the order found, Spotlight's before the
    // folder's.
    std::stable_sort(installs.begin(), installs.end(),
                     [](const XcodeInstall& left, const XcodeInstall& right) { return versionIsAbove(left.version, right.version); });
    co_return installs;
}

bool versionIsAbove(const QString& left, const QString& right)
{
    return duzudevi::compareNaturally(left, right) > 0;
}

} // namespace vosk
