/*
 * Keeps the desktop's light or dark preference in one shared object. Construction reads the portal
 * once, falling back to the palette, and then subscribes to SettingChanged on the session bus.
 * Both the first answer and later signals are interpreted by fromPortalValue, and setScheme
 * announces real changes through changed().
 */
#include "Views/Style/DesktopColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPalette>

namespace vosk {
namespace {

// A portal that does not answer soon is taken as none: the launch waits
// for it.
constexpr int portalTimeoutMilliseconds = 500;

// The portal's answer to Read, a variant inside a variant; none where no
// portal answers or it does not know the key.
std::optional<ColorScheme> readPortalScheme()
{
    QDBusMessage read = QDBusMessage::createMethodCall(QString::fromLatin1(DesktopColorScheme::portalService),
                                                       QString::fromLatin1(DesktopColorScheme::portalPath),
                                                       QString::fromLatin1(DesktopColorScheme::settingsInterface),
                                                       QStringLiteral("Read"));
    read << QString::fromLatin1(DesktopColorScheme::appearanceNamespace)
         << QString::fromLatin1(DesktopColorScheme::colorSchemeKey);
    // Blocks the calling thread for at most the timeout; an error or timeout yields a message that
    // is not a reply and ends in nullopt.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(read, QDBus::Block, portalTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    QVariant value = reply.arguments().constFirst();
    // Unwraps however many variant layers there are, so a singly wrapped value works too.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return DesktopColorScheme::fromPortalValue(value);
}

} // namespace

DesktopColorScheme& DesktopColorScheme::shared()
{
    // Never destroyed: the session bus calls it back.
    static auto* scheme = new DesktopColorScheme;
    return *scheme;
}

DesktopColorScheme::DesktopColorScheme()
    : m_scheme(readPortalScheme().value_or(colorSchemeOf(QGuiApplication::palette())))
{
    // The slot is matched by its signature text, so the parameter types here must stay in step
    // with settingChanged.
    QDBusConnection::sessionBus().connect(QString::fromLatin1(portalService), QString::fromLatin1(portalPath),
                                          QString::fromLatin1(settingsInterface), QStringLiteral("SettingChanged"),
                                          this, SLOT(settingChanged(QString,QString,QDBusVariant)));
}

std::optional<ColorScheme> DesktopColorScheme::fromPortalValue(const QVariant& value)
{
    bool isNumber = false;
    const uint number = value.toUInt(&isNumber);
    // The conversion fails for text such as "dark", and 3 is out of range; both give none rather
    // than light.
    if (!isNumber || number > 2)
        return std::nullopt;
    return number == 1 ? ColorScheme::dark : ColorScheme::light;
}

void DesktopColorScheme::settingChanged(const QString& settingNamespace, const QString& key, const QDBusVariant& value)
{
    if (settingNamespace != QLatin1String(appearanceNamespace) || key != QLatin1String(colorSchemeKey))
        return;
    // An unknown value leaves the current scheme as it is.
    if (const std::optional<ColorScheme> scheme = fromPortalValue(value.variant()))
        setScheme(*scheme);
}

void DesktopColorScheme::setScheme(ColorScheme scheme)
{
    if (m_scheme == scheme)
        return;
    // Stored before the signal, so a receiver that calls scheme() gets the new value.
    m_scheme = scheme;
    emit changed(scheme);
}

} // namespace vosk
