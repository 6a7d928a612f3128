/*
 * Finds the developer folder of the selected Xcode and derives the other Xcode paths, versions and
 * the Simulator bundle from it. The first developerDirectory() call, or a valid folder offered
 * before it, fills one mutex-guarded cache that later calls share. The contents folder is the
 * parent of that folder, while the simulator SDK and Simulator.app lie below it. Property lists
 * are read again on each call. An empty text means that no folder was found; it is cached as well,
 * but a later offer may still replace it.
 */
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Host/ProcessEnvironment.h"
#include "RADurerirEdad/Xcode/XcodeDirectoryError.h"

#include "Foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <atomic>
#include <cmath>
#include <mutex>

namespace radureriredad::XcodeConfiguration {

namespace {

struct ConfigurationState {
    std::mutex mutex;
    // Without a value no lookup has run yet; an empty text records a lookup that found nothing and
    // is not repeated.
    std::optional<QString> developerDirectory;
    // Atomic because developerDirectoryFromXcodeSelect() reads it without the mutex:
    // developerDirectory() already holds that mutex when it gets there, and locking it twice would
    // deadlock.
    std::atomic_int xcodeSelectTimeoutMilliseconds = 10000;
};

ConfigurationState& configurationState()
{
    static ConfigurationState state;
    return state;
}

QString resolvingLinks(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath() is empty for a path that doesn't exist. Keeping the given path lets
    // validateDeveloperDirectory() refuse it by name.
    return canonical.isEmpty() ? path : canonical;
}

std::optional<QString> plistText(const QString& path, const QString& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<duzudevi::PropertyList> list = duzudevi::PropertyList::read(file.readAll());
    if (!list)
        return std::nullopt;
    const duzudevi::PropertyList* value = list->member(key);
    // A file that can't be opened, an unreadable list, an absent key and a value that is no text
    // all end in the same nullopt, so callers need just one fallback.
    if (!value || !value->text())
        return std::nullopt;
    return *value->text();
}

QString computedDeveloperDirectory()
{
    try {
        // With no link on disk, resolvingLinks() hands back the link's own path, which validation
        // refuses as missing; that exception leads on to xcode-select.
        return validateDeveloperDirectory(resolvingLinks(HostPaths::resolve(QStringLiteral("/var/db/xcode_select_link"))));
    } catch (const XcodeDirectoryError&) {
    }
    try {
        // A failed launch throws a UserFacingError that is no XcodeDirectoryError, so the narrower
        // catch used above would not cover it.
        return developerDirectoryFromXcodeSelect();
    } catch (const std::exception&) {
        return QString();
    }
}

// Below an empty folder a path stays relative, never rooted at "/".
QString joined(const QString& folder, const QString& relative)
{
    if (folder.isEmpty())
        return QDir::cleanPath(relative);
    // cleanPath() also merges the double slash that a folder of "/" produces: "/" and "Info.plist"
    // give "/Info.plist".
    return QDir::cleanPath(folder + QLatin1Char('/') + relative);
}

} // namespace

QString developerDirectory()
{
    ConfigurationState& state = configurationState();
    // The lock is held through the whole lookup, including a run of xcode-select, so concurrent
    // first callers wait for one result instead of each starting the tool.
    std::scoped_lock lock(state.mutex);
    if (!state.developerDirectory)
        state.developerDirectory = computedDeveloperDirectory();
    return *state.developerDirectory;
}

void offerDeveloperDirectory(const QString& path)
{
    if (path.isEmpty())
        return;
    ConfigurationState& state = configurationState();
    std::scoped_lock lock(state.mutex);
    if (state.developerDirectory && !state.developerDirectory->isEmpty()) {
        // The cached folder had its links resolved before it was stored, so the offer is resolved
        // too; the same folder named through a link is then no conflict.
        if (resolvingLinks(path) != *state.developerDirectory)
            throw DeveloperDirectoryConflictError(*state.developerDirectory);
        return;
    }
    // An invalid offer is dropped without an error and leaves the cache as it was, so the next
    // developerDirectory() call still decides.
    try {
        state.developerDirectory = validateDeveloperDirectory(resolvingLinks(path));
    } catch (const XcodeDirectoryError&) {
    }
}

QString contentsDirectory()
{
    const QString developer = developerDirectory();
    const qsizetype slash = developer.lastIndexOf(QLatin1Char('/'));
    // "/Applications/Xcode.app/Contents/Developer" gives "/Applications/Xcode.app/Contents",
    // "/Developer" gives "/", and the empty text of a failed lookup has no slash and stays empty.
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : developer.left(slash);
}

double xcodeVersionNumber()
{
    const std::optional<QString> text =
        plistText(joined(contentsDirectory(), QStringLiteral("Info.plist")), QStringLiteral("CFBundleShortVersionString"));
    bool valid = false;
    // The whole text must read as one number: "15.4" gives 15.4, while "15.4.1" leaves valid false
    // and yields NaN. NaN compares unequal to everything, so test it with isnan.
    const double number = text ? text->toDouble(&valid) : 0;
    return valid ? number : std::nan("");
}

OperatingSystemVersion xcodeVersion()
{
    const std::optional<QString> text =
        plistText(joined(contentsDirectory(), QStringLiteral("Info.plist")), QStringLiteral("CFBundleShortVersionString"));
    return OSVersion::operatingSystemVersion(text.value_or(QString()));
}

QString iosSDKVersion()
{
    return plistText(joined(developerDirectory(), QStringLiteral("Platforms/iPhoneSimulator.platform/Info.plist")),
                     QStringLiteral("Version"))
        .value_or(QString());
}

BundleDescriptor simulatorApp()
{
    // DeviceHub.app in the contents folder wins when it exists; otherwise Simulator.app below the
    // developer folder is used.
    const QString deviceHub = joined(contentsDirectory(), QStringLiteral("Applications/DeviceHub.app"));
    const QString path = QFileInfo::exists(deviceHub)
        ? deviceHub
        : joined(developerDirectory(), QStringLiteral("Applications/Simulator.app"));
    if (!QFileInfo(path).isDir())
        throw SimulatorAppUnavailableError(path);
    const QString info = joined(path, QStringLiteral("Contents/Info.plist"));
    // Falls back from the bundle name to the executable name and then to the folder name, where
    // "Simulator.app" gives "Simulator".
    QString name = plistText(info, QStringLiteral("CFBundleName"))
                       .value_or(plistText(info, QStringLiteral("CFBundleExecutable"))
                                     .value_or(QFileInfo(path).completeBaseName()));
    QString identifier =
        plistText(info, QStringLiteral("CFBundleIdentifier")).value_or(QStringLiteral("com.apple.iphonesimulator"));
    return BundleDescriptor{std::move(name), std::move(identifier), path, std::nullopt};
}

QString validateDeveloperDirectory(const std::optional<QString>& path)
{
    // The comparisons are textual, so callers resolve links first. "/" exists on disk and would
    // pass the last check, which is why it is refused separately.
    if (!path)
        throw XcodeDirectoryError::pathNil();
    if (*path == HostPaths::resolve(QStringLiteral("/Library/Developer/CommandLineTools")))
        throw XcodeDirectoryError::commandLineToolsOnly();
    if (*path == QStringLiteral("/"))
        throw XcodeDirectoryError::rootPath();
    if (!QFileInfo::exists(*path))
        throw XcodeDirectoryError::pathDoesNotExist(*path);
    return *path;
}

QString developerDirectoryFromXcodeSelect()
{
    const int timeout = configurationState().xcodeSelectTimeoutMilliseconds;
    QProcess tool;
    tool.setProcessEnvironment(ProcessEnvironment::snapshot());
    tool.start(HostPaths::resolve(QStringLiteral("/usr/bin/xcode-select")), {QStringLiteral("--print-path")});
    if (!tool.waitForStarted())
        throw duzudevi::UserFacingError(tool.errorString(), QStringLiteral("launch_failed"));
    if (!tool.waitForFinished(timeout)) {
        tool.kill();
        // Waits for the killed process to end, so that the QProcess isn't destroyed while its
        // child still runs.
        tool.waitForFinished();
        throw XcodeDirectoryError::xcodeSelectTimedOut();
    }
    const QString standardError = QString::fromUtf8(tool.readAllStandardError());
    // An exit code means something only after a normal exit, so a crash is reported as status -1.
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        throw XcodeDirectoryError::xcodeSelectFailed(tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
                                                     standardError);
    // Trimming removes the newline that ends the printed path; left in, it would become part of
    // the file name.
    const QString output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    if (output.isEmpty())
        throw XcodeDirectoryError::emptyXcodeSelectOutput(standardError);
    const QString resolved = resolvingLinks(output);
    return validateDeveloperDirectory(resolved);
}

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void resetForTests(int xcodeSelectTimeoutMilliseconds)
{
    ConfigurationState& state = configurationState();
    std::scoped_lock lock(state.mutex);
    state.developerDirectory.reset();
    state.xcodeSelectTimeoutMilliseconds = xcodeSelectTimeoutMilliseconds;
}
#endif

} // namespace radureriredad::XcodeConfiguration
