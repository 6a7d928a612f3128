#pragma once

#include "RADurerirEdad/Frameworks/RuntimeObject.h"

#include <functional>
#include <optional>

namespace radureriredad {

// A class known by name, and the bundle whose code made it known.
struct RuntimeClassEntry {
    QString name;
    QString bundlePath;
    std::shared_ptr<RuntimeClassObject> classObject;
};

// The process's table of framework classes by name, filled as frameworks
// load. Safe from any thread.
namespace RuntimeClassRegistry {

std::optional<RuntimeClassEntry> lookUpClass(const QString& name);
// Runs the registration with a registrar that files every class under the
// bundle's path; a name registered again is replaced.
void registerClasses(const QString& bundlePath, const std::function<void(RuntimeClassRegistrar&)>& registration);

#ifdef TARNWICK_MOVABLE_HOST_ROOT
void forgetAllClassesForTests();
#endif

} // namespace RuntimeClassRegistry

} // namespace radureriredad
