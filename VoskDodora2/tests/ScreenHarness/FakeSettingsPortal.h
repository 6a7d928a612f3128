#pragma once

#include "Views/Style/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

namespace vosk::screens {

// What the portal answers on the bus. It lives on a thread of its own, so
// that the app's blocking read in this same process gets its answer.
class FakeSettingsPortalService final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeSettingsPortalService(uint colorScheme) : m_colorScheme(colorScheme) { }

    void setColorScheme(uint colorScheme)
    {
        m_colorScheme = colorScheme;
        emit SettingChanged(QString::fromLatin1(DesktopColorScheme::appearanceNamespace),
                            QString::fromLatin1(DesktopColorScheme::colorSchemeKey), QDBusVariant(colorScheme));
    }

public slots:
    // The portal wraps the value in a second variant.
    QDBusVariant Read(const QString& settingNamespace, const QString& key)
    {
        if (settingNamespace != QLatin1String(DesktopColorScheme::appearanceNamespace)
            || key != QLatin1String(DesktopColorScheme::colorSchemeKey))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_colorScheme.load())));
    }

signals:
    void SettingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    std::atomic<uint> m_colorScheme;
};

// The desktop's settings portal on the tests' session bus, on a connection
// of its own: it tells its "color-scheme" (1 dark, 2 light) when read and
// signals each change, as the desktop does.
class FakeSettingsPortal {
public:
    static constexpr uint dark = 1;
    static constexpr uint light = 2;

    explicit FakeSettingsPortal(uint colorScheme)
        : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName()))
        , m_service(std::make_unique<FakeSettingsPortalService>(colorScheme))
    {
        m_thread.start();
        m_service->moveToThread(&m_thread);
        m_connection.registerObject(QString::fromLatin1(DesktopColorScheme::portalPath), m_service.get(),
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        m_isServing = m_connection.registerService(QString::fromLatin1(DesktopColorScheme::portalService));
    }

    ~FakeSettingsPortal()
    {
        m_connection.unregisterService(QString::fromLatin1(DesktopColorScheme::portalService));
        m_connection.unregisterObject(QString::fromLatin1(DesktopColorScheme::portalPath));
        QDBusConnection::disconnectFromBus(connectionName());
        m_thread.quit();
        m_thread.wait();
    }

    FakeSettingsPortal(const FakeSettingsPortal&) = delete;
    FakeSettingsPortal& operator=(const FakeSettingsPortal&) = delete;

    bool isServing() const { return m_isServing; }
    void setColorScheme(uint colorScheme) { m_service->setColorScheme(colorScheme); }

private:
    static QString connectionName() { return QStringLiteral("fake-settings-portal"); }

    QThread m_thread;
    QDBusConnection m_connection;
    std::unique_ptr<FakeSettingsPortalService> m_service;
    bool m_isServing = false;
};

} // namespace vosk::screens
