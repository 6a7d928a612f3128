#pragma once

#include <QString>
#include <memory>

namespace radureriredad {

// Any object a loaded framework hands out; the base that lets a caller ask
// whether it is of a class it knows.
class RuntimeObject {
public:
    virtual ~RuntimeObject() = default;
};

// A framework class as an object: what its class methods are called on,
// and what makes its instances.
class RuntimeClassObject : public RuntimeObject {
public:
    // A fresh, not yet initialised instance; none when the class cannot make one.
    virtual std::shared_ptr<RuntimeObject> allocateInstance() const { return nullptr; }
};

// What a framework's code is handed when it is loaded, to make its classes
// known by name.
class RuntimeClassRegistrar {
public:
    virtual ~RuntimeClassRegistrar() = default;
    virtual void registerClass(const QString& name, std::shared_ptr<RuntimeClassObject> classObject) = 0;
};

} // namespace radureriredad

// The one entry point a framework's shared object exports, by this name.
extern "C" {
typedef void TarnwickFrameworkEntry(radureriredad::RuntimeClassRegistrar* registrar);
}

namespace radureriredad {
inline constexpr const char* frameworkEntryName = "TarnwickRegisterFrameworkClasses";
} // namespace radureriredad
