/*
 * Supplies the wording, symbol names and analytics reason of the turn-on sheet as plain functions
 * without state. The integration kind picks the title and the first row; the other rows and the
 * note read the same for each kind. Sentences go through one translation helper, while symbol
 * names and reasons are returned as fixed identifiers.
 */
#include "Screens/Integrations/DeviceIntegrationSheetTexts.h"

#include <QCoreApplication>

namespace vosk::DeviceIntegrationSheetTexts {

namespace {

// The context string is part of the lookup key, so changing it makes existing translations miss.
// With no translation found, Qt returns the English source text.
QString sheetText(const char* text) { return QCoreApplication::translate("DeviceIntegrationSheet", text); }

} // namespace

QString title(duzudevi::DeviceIntegrationKind kind)
{
    // The name goes in after translation, so a translation can put %1 wherever its grammar needs
    // it.
    return sheetText("Turn On %1?").arg(duzudevi::DeviceIntegrationKinds::displayName(kind));
}

QString abilitySymbol(duzudevi::DeviceIntegrationKind kind)
{
    // There is no default case, so a compiler that checks enum switches can point here when a kind
    // is added. A value outside the listed kinds falls through to the empty string below.
    switch (kind) {
    case duzudevi::DeviceIntegrationKind::calendar:
        return QStringLiteral("calendar");
    case duzudevi::DeviceIntegrationKind::reminders:
        return QStringLiteral("checklist");
    case duzudevi::DeviceIntegrationKind::contacts:
        return QStringLiteral("person.crop.circle");
    case duzudevi::DeviceIntegrationKind::photos:
        return QStringLiteral("photo.on.rectangle");
    case duzudevi::DeviceIntegrationKind::maps:
        return QStringLiteral("map");
    }
    return {};
}

QString abilityText(duzudevi::DeviceIntegrationKind kind)
{
    switch (kind) {
    case duzudevi::DeviceIntegrationKind::calendar:
        return sheetText("The agent can find your events, and add, change or delete them.");
    case duzudevi::DeviceIntegrationKind::reminders:
        return sheetText("The agent can find your reminders, and add, change or complete them.");
    case duzudevi::DeviceIntegrationKind::contacts:
        return sheetText("The agent can find your contacts, and add or change them. If you share only some, it sees only "
                  "those.");
    case duzudevi::DeviceIntegrationKind::photos:
        return sheetText("The agent can find and look at your photos and videos, copy them into your projects, and save "
                  "pictures to your library. If you share only some, it sees only those.");
    case duzudevi::DeviceIntegrationKind::maps:
        // Places and directions come from the map service we are set up with.
        return sheetText("The agent can see where you are while Tarnwick is open, and search the map service for places "
                  "and directions.");
    }
    return {};
}

QString askingText() { return sheetText("Before it changes anything, it asks you, the first time in each chat."); }

QString askingSymbol() { return QStringLiteral("hand.raised"); }

QString providerText() { return sheetText("What it reads goes to the AI provider of the chat that uses it."); }

QString providerSymbol() { return QStringLiteral("arrow.up.forward.app"); }

QString permissionNote()
{
    // Our own consent dialog asks; the device access settings change the answer later.
    return sheetText("Next, Tarnwick asks whether to allow it. You can change that in the device access settings at any "
              "time.");
}

QString failureReason(bool accessGiven)
{
    // These are identifiers, not sentences: they bypass sheetText(), so the reported value stays
    // the same in every language.
    return accessGiven ? QStringLiteral("not_saved") : QStringLiteral("not_allowed");
}

} // namespace vosk::DeviceIntegrationSheetTexts
