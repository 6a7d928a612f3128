#pragma once

#include "RADurerirEdad/Logging/ControlCoreLogger.h"

#include <QString>
#include <QStringList>

namespace radureriredad {

// A private framework loaded at run time from a fixed place, and the classes
// that must then exist and come from there.
class WeakFramework {
public:
    WeakFramework(const QString& path, QStringList requiredClassNames, bool rootPermitted);
    static WeakFramework xcodeFramework(const QString& relativePath, QStringList requiredClassNames);

    // The known frameworks; each call makes a new descriptor.
    static WeakFramework coreSimulator();
    static WeakFramework simulatorKit();
    static WeakFramework dtxConnectionServices();
    static WeakFramework xcTest();
    static WeakFramework dodoraDevice();
    static WeakFramework accessibilityPlatformTranslation();

    const QString& name() const { return m_name; }
    const QString& basePath() const { return m_basePath; }
    const QString& relativePath() const { return m_relativePath; }
    const QStringList& requiredClassNames() const { return m_requiredClassNames; }
    bool rootPermitted() const { return m_rootPermitted; }

    // Throws WeakFrameworkError or the bundle's own load error.
    void load(const LoggerPointer& logger) const;

private:
    WeakFramework(QString basePath, QString relativePath, QStringList requiredClassNames, bool rootPermitted);

    bool allRequiredClassesPresent() const;
    void checkRequiredClassesPresent() const;
    void checkClassLocations(const LoggerPointer& logger) const;
    void logDebug(const LoggerPointer& logger, const QString& message) const;

    QString m_name;
    QString m_basePath;
    QString m_relativePath;
    QStringList m_requiredClassNames;
    bool m_rootPermitted = false;
};

} // namespace radureriredad
