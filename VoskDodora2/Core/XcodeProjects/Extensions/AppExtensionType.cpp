/*
 * Maps each kind of app extension to its names through one table, and turns free text into names
 * that Swift accepts. The lookups all scan that table, so a raw value given out by rawValue is
 * read back by fromRawValue as the same kind.
 */
#include "Core/XcodeProjects/Extensions/AppExtensionType.h"

#include "Core/XcodeProjects/Extensions/ExtensionScaffolds.h"

namespace vosk {

namespace {

struct KindNames {
    AppExtensionType type;
    const char* rawValue;
    const char* displayName;
    const char* defaultTargetName;
};

// One row for each enum value. A new kind needs a row here and an entry in all(), as the two lists
// are kept separately.
const KindNames kindNames[] = {
    {AppExtensionType::widget, "widget", "Widget", "WidgetExtension"},
    {AppExtensionType::keyboard, "keyboard", "Keyboard", "KeyboardExtension"},
    {AppExtensionType::iMessage, "imessage", "iMessage", "iMessageExtension"},
    {AppExtensionType::share, "share", "Share", "ShareExtension"},
    {AppExtensionType::notificationService, "notification_service", "Notification Service",
     "NotificationServiceExtension"},
    {AppExtensionType::broadcastUpload, "broadcast_upload", "Broadcast Upload", "BroadcastUploadExtension"},
};

// A kind without a row gets the first one, the widget names, so a forgotten row shows up as wrong
// names and not as an error.
const KindNames& namesOf(AppExtensionType type)
{
    for (const KindNames& names : kindNames) {
        if (names.type == type)
            return names;
    }
    return kindNames[0];
}

} // namespace

bool isUnicodeAlphanumeric(char32_t scalar)
{
    switch (QChar::category(scalar)) {
    case QChar::Letter_Uppercase: case QChar::Letter_Lowercase: case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier: case QChar::Letter_Other:
    case QChar::Mark_NonSpacing: case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit: case QChar::Number_Letter: case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

namespace AppExtensionTypes {

const std::vector<AppExtensionType>& all()
{
    static const std::vector<AppExtensionType> types{AppExtensionType::widget, AppExtensionType::keyboard,
                                                     AppExtensionType::iMessage, AppExtensionType::share,
                                                     AppExtensionType::notificationService,
                                                     AppExtensionType::broadcastUpload};
    return types;
}

std::optional<AppExtensionType> fromRawValue(const QString& text)
{
    for (const KindNames& names : kindNames) {
        // The comparison is exact and case counts: "imessage" is found, "iMessage" is not.
        if (text == QLatin1String(names.rawValue))
            return names.type;
    }
    return std::nullopt;
}

QString rawValue(AppExtensionType type)
{
    return QString::fromLatin1(namesOf(type).rawValue);
}

QString displayName(AppExtensionType type)
{
    return QString::fromLatin1(namesOf(type).displayName);
}

QString defaultTargetName(AppExtensionType type)
{
    return QString::fromLatin1(namesOf(type).defaultTargetName);
}

const ExtensionScaffold& scaffold(AppExtensionType type)
{
    return ExtensionScaffolds::of(type);
}

} // namespace AppExtensionTypes

QString codeIdentifier(const QString& text)
{
    QString identifier;
    // Works on whole code points, so a character outside the basic plane becomes one "_" and not
    // two.
    for (const char32_t scalar : text.toUcs4()) {
        if (isUnicodeAlphanumeric(scalar))
            identifier += QString::fromUcs4(&scalar, 1);
        else
            identifier += u'_';
    }
    // Checked after the replacement: "2048 Game" first becomes "2048_Game" and then "_2048_Game".
    if (!identifier.isEmpty() && QChar::isNumber(identifier.toUcs4().front()))
        identifier.prepend(u'_');
    return identifier.isEmpty() ? QStringLiteral("_Widget") : identifier;
}

} // namespace vosk
