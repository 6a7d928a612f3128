/*
 * Turns an exception into a short label by testing its dynamic type against known error classes;
 * the first match decides the form, and the readable type name is the fallback.
 */
#include "Core/Backend/AnalyticsErrorDetail.h"

#include "Core/Backend/NetError.h"

#include "Foundation/HttpError.h"
#include "Git/LibGit2Error.h"
#include "Storage/FileSystemError.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vosk {

namespace {

// The error's type as its code names it, as "duzudevi::GitHubAuth::SignInError".
QString typeName(const std::exception& error)
{
    // Through a reference to a polymorphic class typeid gives the thrown object's own type, not
    // std::exception.
    const char* mangled = typeid(error).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free. If it fails, the raw name is used.
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                                &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
}

} // namespace

QString analyticsErrorDetail(const std::exception& error)
{
    if (const auto* libgit2 = dynamic_cast<const duzudevi::LibGit2Error*>(&error))
        return QStringLiteral("libgit2 %1 %2").arg(libgit2->libgit2Message()).arg(libgit2->libgit2Code());
    if (const auto* http = dynamic_cast<const duzudevi::HttpError*>(&error)) {
        const NetError failure = NetError::fromHttpError(*http);
        return QStringLiteral("%1 %2").arg(failure.domain).arg(failure.code);
    }
    if (const auto* file = dynamic_cast<const duzudevi::FileSystemError*>(&error))
        return QStringLiteral("NSPOSIXErrorDomain %1").arg(file->errorNumber());
    // The general class is tested last, so an error that also matches a test above keeps that
    // form.
    if (const auto* ours = dynamic_cast<const duzudevi::UserFacingError*>(&error))
        return QStringLiteral("%1 %2").arg(typeName(error), ours->code());
    return typeName(error);
}

} // namespace vosk
