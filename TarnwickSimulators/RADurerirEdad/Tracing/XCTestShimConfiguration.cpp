#include "RADurerirEdad/Tracing/XCTestShimConfiguration.h"

#include "RADurerirEdad/Bundles/BundledResources.h"
#include "RADurerirEdad/Bundles/CodesignProvider.h"
#include "RADurerirEdad/Logging/ControlCoreGlobalConfiguration.h"
#include "RADurerirEdad/Text/CollectionInformation.h"

#include "Foundation/SharedOutcome.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace radureriredad {

XCTestShimError::XCTestShimError(Kind kind, QString message)
    : UserFacingError(std::move(message), QStringLiteral("test_shim_error"))
    , m_kind(kind)
{
}

XCTestShimError XCTestShimError::shimMissing(const QString& path)
{
    return {Kind::shimMissing, QStringLiteral("No shim located at expected location of ") + path};
}

XCTestShimError XCTestShimError::shimUnsigned(const QString& path)
{
    return {Kind::shimUnsigned, QStringLiteral("Shim at path ") + path + QStringLiteral(" was required to be signed, but it was not")};
}

XCTestShimError XCTestShimError::shimDirectoryMissing(const QString& directory)
{
    return {Kind::shimDirectoryMissing,
            QStringLiteral("A shim directory was searched for at '") + directory + QStringLiteral("', but it was not there")};
}

XCTestShimError XCTestShimError::shimsMissingInDirectory(const QString& directory, const QString& underlying)
{
    return {Kind::shimsMissingInDirectory,
            QStringLiteral("Could not find all shims ")
                + CollectionInformation::oneLineDescription(
                    QStringList{QLatin1String(XCTestShimConfiguration::iOSShimName), QLatin1String(XCTestShimConfiguration::macOSShimName)})
                + QStringLiteral(" in the expected directory ") + directory + QStringLiteral(": ") + underlying};
}

XCTestShimError XCTestShimError::searchPathUnresolvable()
{
    return {Kind::searchPathUnresolvable, QStringLiteral("Unable to determine the shim search path.")};
}

XCTestShimError XCTestShimError::shimDirectoryWritableByOthers(const QString& directory)
{
    return {Kind::shimDirectoryWritableByOthers,
            QStringLiteral("The shim directory ") + directory + QStringLiteral(" can be written by other users, so its shims are not used")};
}

namespace {

QCoro::Task<QString> checkShim(QString directory, QString name)
{
    const QString path = directory + u'/' + name;
    if (!QFileInfo::exists(path))
        throw XCTestShimError::shimMissing(path);
    if (ControlCoreGlobalConfiguration::confirmCodesignaturesAreValid()) {
        const CodesignProvider codesign(QString(), nullptr);
        try {
            co_await codesign.cdHash(path, duzudevi::CancellationToken());
        } catch (const duzudevi::UserFacingError&) {
            throw XCTestShimError::shimUnsigned(path);
        }
    }
    co_return path;
}

void refuseWritableByOthers(const QString& directory)
{
    struct stat status {};
    if (::stat(directory.toLocal8Bit().constData(), &status) == 0 && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw XCTestShimError::shimDirectoryWritableByOthers(directory);
}

// Both shims in order, the iOS shim's failure first.
QCoro::Task<XCTestShimConfiguration> checkDirectory(QString directory)
{
    if (!QFileInfo::exists(directory))
        throw XCTestShimError::shimDirectoryMissing(directory);
    refuseWritableByOthers(directory);
    XCTestShimConfiguration configuration;
    configuration.iOSSimulatorTestShimPath = co_await checkShim(directory, QLatin1String(XCTestShimConfiguration::iOSShimName));
    configuration.macOSTestShimPath = co_await checkShim(directory, QLatin1String(XCTestShimConfiguration::macOSShimName));
    co_return configuration;
}

} // namespace

QCoro::Task<QString> XCTestShimConfiguration::findShimDirectory()
{
    const std::optional<QString> directory = BundledResources::directoryPath();
    if (!directory)
        throw XCTestShimError::searchPathUnresolvable();
    try {
        co_await checkDirectory(*directory);
    } catch (const XCTestShimError& error) {
        throw XCTestShimError::shimsMissingInDirectory(*directory, error.message());
    }
    co_return *directory;
}

QCoro::Task<XCTestShimConfiguration> XCTestShimConfiguration::fromDirectory(QString directory)
{
    co_await checkDirectory(directory);
    co_return co_await checkDirectory(std::move(directory));
}

QCoro::Task<XCTestShimConfiguration> XCTestShimConfiguration::defaultShimConfiguration()
{
    const QString directory = co_await findShimDirectory();
    co_return co_await fromDirectory(directory);
}

QCoro::Task<XCTestShimConfiguration> XCTestShimConfiguration::sharedShimConfiguration()
{
    // Made on the first caller's thread; its coroutines resume there.
    static const duzudevi::SharedOutcome<XCTestShimConfiguration> shared(defaultShimConfiguration());
    co_return co_await shared.wait();
}

EnvironmentMap XCTestShimConfiguration::unarmedAudioInjectionEnvironment(EnvironmentMap environment)
{
    environment.try_emplace(QLatin1String(audioInjectionEnvironmentVariable), QStringLiteral("0"));
    return environment;
}

} // namespace radureriredad
