/*
 * Passes the sidebar's two shared values to and from the user defaults and keeps no copy. The
 * setters emit nothing themselves: the signals come from UserDefaultsChanges, picked out by key.
 */
#include "Screens/Sidebar/SidebarSettings.h"

#include "Settings/UserDefaults.h"
#include "Settings/UserDefaultsChanges.h"

#include <cmath>

namespace vosk {

SidebarSettings::SidebarSettings(QObject* parent)
    : QObject(parent)
{
    connect(&duzudevi::UserDefaultsChanges::shared(), &duzudevi::UserDefaultsChanges::changed, this,
            [this](const QString& key) {
                // The signal carries what the getter reads, so a stored width that is not finite
                // is announced as 380.
                if (key == sidebarWidthKey)
                    emit sidebarWidthChanged(sidebarWidth());
                else if (key == collapsedGroupKeysKey)
                    emit collapsedGroupKeysChanged(collapsedGroupKeys());
            });
}

double SidebarSettings::sidebarWidth() const
{
    const std::optional<double> stored = duzudevi::UserDefaults::shared()->number(sidebarWidthKey);
    if (!stored || !std::isfinite(*stored))
        return defaultSidebarWidth;
    return *stored;
}

void SidebarSettings::setSidebarWidth(double width)
{
    // A width that is not a finite number is dropped, and the stored one stays.
    if (!std::isfinite(width))
        return;
    duzudevi::UserDefaults::shared()->setValue(sidebarWidthKey, width);
}

QString SidebarSettings::collapsedGroupKeys() const
{
    return duzudevi::UserDefaults::shared()->string(collapsedGroupKeysKey).value_or(QString());
}

void SidebarSettings::setCollapsedGroupKeys(const QString& keys)
{
    duzudevi::UserDefaults::shared()->setValue(collapsedGroupKeysKey, keys);
}

} // namespace vosk
