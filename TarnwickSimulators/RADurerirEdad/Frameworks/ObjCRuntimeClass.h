#pragma once

#include "RADurerirEdad/Errors/ExceptionGuard.h"
#include "RADurerirEdad/Frameworks/RuntimeClassRegistry.h"

#include "Foundation/UserFacingError.h"

#include <functional>
#include <memory>
#include <optional>

namespace radureriredad {

class ObjCRuntimeClassError : public duzudevi::UserFacingError {
public:
    static ObjCRuntimeClassError allocationFailed(const QString& className);
    static ObjCRuntimeClassError initializerRaised(const QString& className, const duzudevi::UserFacingError& underlying);
    static ObjCRuntimeClassError initializerReturnedNil(const QString& className);

private:
    using UserFacingError::UserFacingError;
};

// A framework class found by name.
struct ObjCRuntimeClass {
    QString name;
    std::shared_ptr<RuntimeClassObject> cls;

    // None when no loaded framework made the name known.
    static std::optional<ObjCRuntimeClass> named(const QString& name);

    // The class object as an interface the caller knows, or none.
    template<class Interface>
    std::shared_ptr<Interface> classObjectAs() const
    {
        return std::dynamic_pointer_cast<Interface>(cls);
    }

    // Allocates an instance and lets the initialiser set it up; an exception
    // it raises becomes initializerRaised.
    template<class T>
    std::shared_ptr<T> instantiate(const std::function<std::shared_ptr<T>(std::shared_ptr<T>)>& initialize) const
    {
        std::shared_ptr<T> instance = std::dynamic_pointer_cast<T>(cls->allocateInstance());
        if (!instance)
            throw ObjCRuntimeClassError::allocationFailed(name);
        std::shared_ptr<T> initialized;
        try {
            initialized = guarded([&] { return initialize(instance); });
        } catch (const duzudevi::UserFacingError& raised) {
            throw ObjCRuntimeClassError::initializerRaised(name, raised);
        }
        if (!initialized)
            throw ObjCRuntimeClassError::initializerReturnedNil(name);
        return initialized;
    }
};

} // namespace radureriredad
