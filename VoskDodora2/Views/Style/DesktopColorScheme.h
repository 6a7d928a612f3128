#pragma once

#include "Views/Style/ColorScheme.h"

#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace vosk {

// The colour scheme the person chose for the desktop, as the freedesktop
// settings portal tells it ("color-scheme" of "org.freedesktop.appearance":
// 1 prefers dark, 0 and 2 light), followed while the app runs. Where no
// portal answers, the platform theme's palette decides. GUI thread only.
class DesktopColorScheme final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* settingsInterface = "org.freedesktop.portal.Settings";
    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* colorSchemeKey = "color-scheme";

    // The scheme of the person's desktop, watched on the session bus.
    static DesktopColorScheme& shared();

    ColorScheme scheme() const { return m_scheme; }

    // The scheme a portal value stands for; none for a value that is not
    // one of the portal's numbers.
    static std::optional<ColorScheme> fromPortalValue(const QVariant& value);

signals:
    void changed(ColorScheme scheme);

private slots:
    void settingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value);

private:
    DesktopColorScheme();
    void setScheme(ColorScheme scheme);

    ColorScheme m_scheme;
};

} // namespace vosk
