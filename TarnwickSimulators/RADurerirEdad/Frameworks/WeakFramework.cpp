#include "RADurerirEdad/Frameworks/WeakFramework.h"

#include "RADurerirEdad/Frameworks/BundleCode.h"
#include "RADurerirEdad/Frameworks/CurrentUser.h"
#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"
#include "RADurerirEdad/Frameworks/WeakFrameworkError.h"
#include "RADurerirEdad/Host/HostPaths.h"
#include "RADurerirEdad/Xcode/XcodeConfiguration.h"

#include <QDir>
#include <QFileInfo>

namespace radureriredad {

namespace {

QString joinedPath(const QString& basePath, const QString& relativePath)
{
    if (relativePath.isEmpty())
        return QDir::cleanPath(basePath);
    return QDir::cleanPath(basePath + QLatin1Char('/') + relativePath);
}

// The folder two levels above the base: the Xcode bundle for its developer
// folder, "/Library/Developer" for CoreSimulator.
QString expectedPrefix(const QString& basePath)
{
    QString prefix = QDir::cleanPath(basePath);
    for (int level = 0; level < 2; ++level) {
        const qsizetype slash = prefix.lastIndexOf(QLatin1Char('/'));
        prefix = slash <= 0 ? QStringLiteral("/") : prefix.left(slash);
    }
    return prefix;
}

QString systemFramework(const char* path)
{
    return HostPaths::resolve(QString::fromLatin1(path));
}

} // namespace

WeakFramework::WeakFramework(QString basePath, QString relativePath, QStringList requiredClassNames, bool rootPermitted)
    : m_name(QFileInfo(joinedPath(basePath, relativePath)).completeBaseName())
    , m_basePath(std::move(basePath))
    , m_relativePath(std::move(relativePath))
    , m_requiredClassNames(std::move(requiredClassNames))
    , m_rootPermitted(rootPermitted)
{
}

WeakFramework::WeakFramework(const QString& path, QStringList requiredClassNames, bool rootPermitted)
    : WeakFramework(path, QString(), std::move(requiredClassNames), rootPermitted)
{
}

WeakFramework WeakFramework::xcodeFramework(const QString& relativePath, QStringList requiredClassNames)
{
    return WeakFramework(XcodeConfiguration::developerDirectory(), relativePath, std::move(requiredClassNames), false);
}

WeakFramework WeakFramework::coreSimulator()
{
    return WeakFramework(systemFramework("/Library/Developer/PrivateFrameworks/CoreSimulator.framework"),
                         {QStringLiteral("SimDevice")}, false);
}

WeakFramework WeakFramework::simulatorKit()
{
    const QString shared = QStringLiteral("../SharedFrameworks/SimulatorKit.framework");
    const bool sharedExists = QFileInfo::exists(joinedPath(XcodeConfiguration::developerDirectory(), shared));
    return xcodeFramework(sharedExists ? shared : QStringLiteral("Library/PrivateFrameworks/SimulatorKit.framework"), {});
}

WeakFramework WeakFramework::dtxConnectionServices()
{
    return xcodeFramework(QStringLiteral("../SharedFrameworks/DTXConnectionServices.framework"),
                          {QStringLiteral("DTXConnection"), QStringLiteral("DTXRemoteInvocationReceipt")});
}

WeakFramework WeakFramework::xcTest()
{
    return xcodeFramework(QStringLiteral("Platforms/MacOSX.platform/Developer/Library/Frameworks/XCTest.framework"),
                          {QStringLiteral("XCTestConfiguration"), QStringLiteral("XCSynthesizedEventRecord"),
                           QStringLiteral("XCAccessibilityElement")});
}

WeakFramework WeakFramework::dodoraDevice()
{
    return WeakFramework(systemFramework("/System/Library/PrivateFrameworks/DodoraDevice.framework"), {}, true);
}

WeakFramework WeakFramework::accessibilityPlatformTranslation()
{
    return WeakFramework(systemFramework("/System/Library/PrivateFrameworks/AccessibilityPlatformTranslation.framework"),
                         {QStringLiteral("AXPTranslationObject")}, false);
}

void WeakFramework::load(const LoggerPointer& logger) const
{
    if (!m_requiredClassNames.isEmpty() && allRequiredClassesPresent()) {
        logDebug(logger, m_name + QStringLiteral(": Already loaded, skipping"));
        checkClassLocations(logger);
        return;
    }
    if (CurrentUser::name() == QStringLiteral("root") && !m_rootPermitted)
        throw WeakFrameworkError::rootUserForbidden(m_relativePath);
    const QString path = joinedPath(m_basePath, m_relativePath);
    if (!QFileInfo::exists(path))
        throw WeakFrameworkError::fileMissing(path);
    if (!BundleCode::canOpen(path))
        throw WeakFrameworkError::bundleLoadFailed(path);
    logDebug(logger, m_name + QStringLiteral(": Loading from ") + path);
    BundleCode::load(path);
    logDebug(logger, m_name + QStringLiteral(": Successfully loaded"));
    checkRequiredClassesPresent();
    checkClassLocations(logger);
}

bool WeakFramework::allRequiredClassesPresent() const
{
    for (const QString& className : m_requiredClassNames) {
        if (!RuntimeClassRegistry::lookUpClass(className))
            return false;
    }
    return true;
}

void WeakFramework::checkRequiredClassesPresent() const
{
    for (const QString& className : m_requiredClassNames) {
        if (!RuntimeClassRegistry::lookUpClass(className))
            throw WeakFrameworkError::missingRequiredClass(className, m_name);
    }
}

void WeakFramework::checkClassLocations(const LoggerPointer& logger) const
{
    const QString prefix = expectedPrefix(m_basePath);
    for (const QString& className : m_requiredClassNames) {
        const std::optional<RuntimeClassEntry> entry = RuntimeClassRegistry::lookUpClass(className);
        if (!entry)
            throw WeakFrameworkError::bundleUnavailable(className);
        if (!entry->bundlePath.startsWith(prefix)) {
            throw WeakFrameworkError::loadedFromWrongDirectory(QFileInfo(entry->bundlePath).fileName(),
                                                               entry->bundlePath, m_basePath);
        }
        logDebug(logger, m_name + QStringLiteral(": ") + className + QStringLiteral(" has correct path of ") + prefix);
    }
}

void WeakFramework::logDebug(const LoggerPointer& logger, const QString& message) const
{
    if (logger)
        logger->debug()->log(message);
}

} // namespace radureriredad
