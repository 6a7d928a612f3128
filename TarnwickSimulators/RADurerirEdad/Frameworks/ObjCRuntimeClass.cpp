#include "RADurerirEdad/Frameworks/ObjCRuntimeClass.h"

namespace radureriredad {

ObjCRuntimeClassError ObjCRuntimeClassError::allocationFailed(const QString& className)
{
    return {QStringLiteral("An instance of %1 could not be allocated").arg(className),
            QStringLiteral("allocation_failed")};
}

ObjCRuntimeClassError ObjCRuntimeClassError::initializerRaised(const QString& className,
                                                               const duzudevi::UserFacingError& underlying)
{
    return {QStringLiteral("The initializer of %1 raised: %2").arg(className, underlying.message()),
            QStringLiteral("initializer_raised")};
}

ObjCRuntimeClassError ObjCRuntimeClassError::initializerReturnedNil(const QString& className)
{
    return {QStringLiteral("The initializer of %1 returned nil").arg(className),
            QStringLiteral("initializer_returned_nil")};
}

std::optional<ObjCRuntimeClass> ObjCRuntimeClass::named(const QString& name)
{
    std::optional<RuntimeClassEntry> entry = RuntimeClassRegistry::lookUpClass(name);
    if (!entry)
        return std::nullopt;
    return ObjCRuntimeClass{entry->name, entry->classObject};
}

} // namespace radureriredad
