#pragma once

#include "RADurerirEdad/Frameworks/WeakFramework.h"

#include <mutex>
#include <vector>

namespace radureriredad {

// Loads a list of frameworks in order, once: a failure leaves it not
// loaded, so the next call starts again from the first.
class FrameworkLoader {
public:
    FrameworkLoader(QString name, std::vector<WeakFramework> frameworks);

    const QString& frameworkName() const { return m_name; }
    // Throws the first framework's error.
    void loadPrivateFrameworks(const LoggerPointer& logger);
    bool hasLoadedFrameworks() const;

private:
    QString m_name;
    std::vector<WeakFramework> m_frameworks;
    mutable std::mutex m_mutex;
    bool m_loaded = false;
};

} // namespace radureriredad
