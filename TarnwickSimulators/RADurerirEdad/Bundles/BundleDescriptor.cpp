#include "RADurerirEdad/Bundles/BundleDescriptor.h"

#include "RADurerirEdad/Bundles/CodesignProvider.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Storage/TemporaryDirectory.h"
#include "RADurerirEdad/Subprocess/HostSubprocessLauncher.h"
#include "RADurerirEdad/Subprocess/SubprocessRunner.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

#include "Foundation/PropertyList.h"
#include "RADurerirEdad/Text/LastPathComponent.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace radureriredad {

BundleDescriptorError BundleDescriptorError::binaryPathUnavailable(const QString& bundlePath)
{
    return BundleDescriptorError(QStringLiteral("Could not obtain binary path for bundle ") + bundlePath,
                                 QStringLiteral("binary_path_unavailable"));
}

BundleDescriptorError BundleDescriptorError::bundleLoadFailed(const QString& path)
{
    return BundleDescriptorError(QStringLiteral("Failed to load bundle at path ") + path, QStringLiteral("bundle_load_failed"));
}

BundleDescriptorError BundleDescriptorError::bundleIdentifierUnavailable(const QString& name, const QString& path)
{
    return BundleDescriptorError(QStringLiteral("Could not obtain Bundle ID for bundle '") + name + QStringLiteral("' at ") + path,
                                 QStringLiteral("bundle_identifier_unavailable"));
}

BundleDescriptorError BundleDescriptorError::noApplicationInIPA(const QStringList& presentFiles)
{
    return BundleDescriptorError(QStringLiteral("Could not find an Application in IPA, present files ")
                                     + CollectionInformation::oneLineDescription(presentFiles),
                                 QStringLiteral("no_application_in_ipa"));
}

BundleDescriptorError BundleDescriptorError::multipleApplicationsInIPA(qsizetype count, const QStringList& found)
{
    return BundleDescriptorError(QStringLiteral("Expected only one Application in IPA, found %1: ").arg(count)
                                     + CollectionInformation::oneLineDescription(found),
                                 QStringLiteral("multiple_applications_in_ipa"));
}

namespace {

// The two layouts of a bundle: where its Info.plist and executable are.
struct BundleLayout {
    QString infoPlist;
    QString executableFolder;
};

BundleLayout layoutOf(const QString& path)
{
    if (QFileInfo(path + QStringLiteral("/Contents/Info.plist")).isFile())
        return {path + QStringLiteral("/Contents/Info.plist"), path + QStringLiteral("/Contents/MacOS")};
    return {path + QStringLiteral("/Info.plist"), path};
}

duzudevi::PropertyList infoOf(const BundleLayout& layout)
{
    QFile file(layout.infoPlist);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::optional<duzudevi::PropertyList> info = duzudevi::PropertyList::read(file.readAll());
    if (!info || !info->dictionary())
        return {};
    return *info;
}

} // namespace

BundleDescriptor BundleDescriptor::read(const QString& path, bool fallbackIdentifier)
{
    if (!QFileInfo(path).isDir())
        throw BundleDescriptorError::bundleLoadFailed(path);
    const BundleLayout layout = layoutOf(path);
    const duzudevi::PropertyList info = infoOf(layout);
    const std::optional<QString> executable = info.textMember(QStringLiteral("CFBundleExecutable"));
    const QString name = info.textMember(QStringLiteral("CFBundleName"))
                             .value_or(executable.value_or(QFileInfo(path).completeBaseName()));
    QString identifier = info.textMember(QStringLiteral("CFBundleIdentifier")).value_or(QString());
    if (identifier.isEmpty()) {
        if (!fallbackIdentifier)
            throw BundleDescriptorError::bundleIdentifierUnavailable(lastPathComponent(path), path);
        identifier = name;
    }
    if (!executable || executable->isEmpty() || !QFileInfo::exists(layout.executableFolder + u'/' + *executable))
        throw BundleDescriptorError::binaryPathUnavailable(QFileInfo(path).absoluteFilePath());
    BinaryDescriptor binary = BinaryDescriptor::read(layout.executableFolder + u'/' + *executable);
    return {name, identifier, path, std::move(binary)};
}

bool BundleDescriptor::isApplication(const QString& path)
{
    return path.endsWith(QStringLiteral(".app")) && QFileInfo(path).isDir();
}

BundleDescriptor BundleDescriptor::findAppPath(const QString& folder, const LoggerPointer& logger)
{
    const auto log = [&logger](const QString& message) {
        if (logger)
            logger->log(message);
    };
    log(QStringLiteral("Finding Application Path from root directory ") + TemporaryDirectory::urlDescription(folder));
    QStringList applications;
    QStringList others;
    // Depth first, by hand, so nothing inside an application is listed.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeFirst();
        QDirIterator entries(current, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        QStringList children;
        while (entries.hasNext())
            children.append(entries.next());
        children.sort();
        QStringList subfolders;
        for (const QString& child : children) {
            if (isApplication(child)) {
                log(QStringLiteral("Found application at path ") + child);
                applications.append(child);
                continue;
            }
            log(QStringLiteral("Non-application path at ") + child);
            others.append(child);
            if (QFileInfo(child).isDir() && !QFileInfo(child).isSymLink())
                subfolders.append(child);
        }
        pending = subfolders + pending;
    }
    if (applications.size() == 1) {
        log(QStringLiteral("Using Application at path ") + applications.front());
        BundleDescriptor bundle = read(applications.front(), false);
        log(QStringLiteral("Bundle in IPA is ") + bundle.description());
        return bundle;
    }
    QStringList names;
    for (const QString& path : applications.size() > 1 ? applications : others)
        names.append(lastPathComponent(path));
    if (applications.size() > 1)
        throw BundleDescriptorError::multipleApplicationsInIPA(applications.size(), names);
    throw BundleDescriptorError::noApplicationInIPA(names);
}

std::vector<std::pair<QString, QString>> relocatedRunPaths(const QStringList& runPaths, const QString& selectedDeveloperDirectory)
{
    static const QRegularExpression xcodeDeveloperFolder(QStringLiteral("(/Applications/(?:xcode|Xcode).*\\.app/Contents/Developer)(.*)"));
    std::vector<std::pair<QString, QString>> replacements;
    for (const QString& runPath : runPaths) {
        const QRegularExpressionMatch match = xcodeDeveloperFolder.match(runPath);
        if (!match.hasMatch())
            continue;
        QString replaced = runPath;
        replaced.replace(match.captured(1), selectedDeveloperDirectory);
        replacements.emplace_back(runPath, replaced);
    }
    return replacements;
}

QCoro::Task<> BundleDescriptor::updatePathsForRelocation(const CodesignProvider* codesign, QString selectedDeveloperDirectory,
                                                         LoggerPointer logger, duzudevi::CancellationToken cancellation) const
{
    const QStringList runPaths = binary ? binary->rpaths() : QStringList();
    const std::vector<std::pair<QString, QString>> replacements = relocatedRunPaths(runPaths, selectedDeveloperDirectory);
    if (!replacements.empty()) {
        QStringList arguments;
        std::vector<std::pair<QString, QString>> described;
        for (const auto& [from, to] : replacements) {
            arguments << QStringLiteral("-rpath") << from << to;
            described.emplace_back(from, to);
        }
        if (binary)
            arguments << binary->path;
        logger->log(QStringLiteral("Updating rpaths for binary ") + CollectionInformation::oneLineDescription(described));
        static const HostSubprocessLauncher host;
        const Subprocess installNameTool{HostPaths::resolve(QStringLiteral("/usr/bin/install_name_tool")), arguments,
                                         SubprocessEnvironment::dodDefault(), {}};
        co_await run(installNameTool, &host, SubprocessOutput::string(), SubprocessOutput::toLogger(logger),
                     SubprocessInput::closed(), ExitPolicy::mustExitZero(), std::nullopt, nullptr, cancellation);
    }
    logger->log(QStringLiteral("Re-Codesigning after rpath update ") + path);
    co_await codesign->signBundle(path, cancellation);
}

QString BundleDescriptor::description() const
{
    return QStringLiteral("Name: ") + name + QStringLiteral(" | ID: ") + identifier;
}

} // namespace radureriredad
