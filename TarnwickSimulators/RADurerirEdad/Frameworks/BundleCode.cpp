#include "RADurerirEdad/Frameworks/BundleCode.h"

#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"
#include "RADurerirEdad/Frameworks/WeakFrameworkError.h"

#include "Foundation/PropertyList.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>

namespace radureriredad {

namespace {

std::optional<duzudevi::PropertyList> bundleInfo(const QString& bundlePath)
{
    QFile file(QDir(bundlePath).filePath(QStringLiteral("Info.plist")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return duzudevi::PropertyList::read(file.readAll());
}

std::optional<QString> executablePath(const QString& bundlePath)
{
    const std::optional<duzudevi::PropertyList> info = bundleInfo(bundlePath);
    if (!info)
        return std::nullopt;
    const duzudevi::PropertyList* executable = info->member(QStringLiteral("CFBundleExecutable"));
    if (!executable || !executable->text() || executable->text()->contains(QLatin1Char('/')))
        return std::nullopt;
    return QDir(bundlePath).filePath(*executable->text());
}

QString lastLoaderError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

} // namespace

SymbolLookupError SymbolLookupError::symbolMissing(const QString& symbol)
{
    return {QStringLiteral("The symbol %1 is not in the loaded image").arg(symbol), QStringLiteral("symbol_missing")};
}

SymbolLookupError SymbolLookupError::executableUnavailable(const QString& bundlePath, const QString& reason)
{
    return {QStringLiteral("The code of the bundle at %1 cannot be opened: %2").arg(bundlePath, reason),
            QStringLiteral("executable_unavailable")};
}

bool BundleCode::canOpen(const QString& bundlePath)
{
    return bundleInfo(bundlePath).has_value();
}

void BundleCode::load(const QString& bundlePath)
{
    const std::optional<QString> executable = executablePath(bundlePath);
    if (!executable)
        throw BundleCodeLoadError(bundlePath, QStringLiteral("the Info.plist names no executable"));
    void* handle = dlopen(QFile::encodeName(*executable).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw BundleCodeLoadError(bundlePath, lastLoaderError());
    auto* entry = reinterpret_cast<TarnwickFrameworkEntry*>(dlsym(handle, frameworkEntryName));
    if (!entry)
        return;
    RuntimeClassRegistry::registerClasses(bundlePath, [entry](RuntimeClassRegistrar& registrar) { entry(&registrar); });
}

void* BundleCode::dlopenExecutablePath(const QString& bundlePath)
{
    const std::optional<QString> executable = executablePath(bundlePath);
    if (!executable)
        throw SymbolLookupError::executableUnavailable(bundlePath, QStringLiteral("the Info.plist names no executable"));
    void* handle = dlopen(QFile::encodeName(*executable).constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        throw SymbolLookupError::executableUnavailable(bundlePath, lastLoaderError());
    return handle;
}

void* symbolFromHandle(void* handle, const QString& symbol)
{
    void* address = symbolFromHandleIfPresent(handle, symbol);
    if (!address)
        throw SymbolLookupError::symbolMissing(symbol);
    return address;
}

void* symbolFromHandleIfPresent(void* handle, const QString& symbol)
{
    return dlsym(handle, symbol.toUtf8().constData());
}

} // namespace radureriredad
