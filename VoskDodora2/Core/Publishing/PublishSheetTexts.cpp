/*
 * Builds the sheet's wording from fixed English literals and the name passed in. The functions
 * keep no state and insert the name exactly as given, so the fallback for a missing name applies
 * only to a name that came through displayName. hasLink chooses between first publish and update,
 * endsLive between a publish and a preview.
 */
#include "Core/Publishing/PublishSheetTexts.h"

namespace vosk::PublishSheetTexts {

QString displayName(const std::optional<QString>& repositoryName)
{
    // Without the isEmpty test, an empty name would give titles such as "Publish " with nothing
    // after the blank.
    if (!repositoryName || repositoryName->isEmpty())
        return QStringLiteral("Your Web App");
    return *repositoryName;
}

QString invitationTitle(const QString& name, bool hasLink)
{
    // For the name Shop this gives "Shop Is Live" with a link and "Publish Shop" without one.
    return hasLink ? liveTitle(name) : QStringLiteral("Publish ") + name;
}

std::vector<Line> invitationLines(bool hasLink)
{
    if (!hasLink)
        return {
            {QStringLiteral("globe"), QStringLiteral("Goes live on the web")},
            {QStringLiteral("link"), QStringLiteral("Gets its own link on Tarnwick's site hosting")},
            {QStringLiteral("person.2"), QStringLiteral("Public for anyone to see")},
        };
    return {
        {QStringLiteral("globe"), QStringLiteral("Your changes go live on the web")},
        {QStringLiteral("link"), QStringLiteral("Keeps its link on Tarnwick's site hosting")},
        {QStringLiteral("person.2"), QStringLiteral("Public for anyone to see")},
    };
}

QString workingTitle(const QString& name, bool endsLive)
{
    // The name is left out for a preview.
    return endsLive ? QStringLiteral("Publishing ") + name : QStringLiteral("Building a Preview");
}

QString unpublishingTitle(const QString& name)
{
    return QStringLiteral("Unpublishing ") + name;
}

QString unpublishedTitle(const QString& name)
{
    return name + QStringLiteral(" Is Offline");
}

QString unpublishedNote()
{
    return QStringLiteral("Its link no longer works.");
}

QString liveTitle(const QString& name)
{
    return name + QStringLiteral(" Is Live");
}

QString publishButtonTitle(bool hasLink)
{
    // PublishSheetBar::of shows this with the same hasLink that decides whether Unpublish is
    // offered.
    return hasLink ? QStringLiteral("Publish Changes") : QStringLiteral("Publish");
}

QString unpublishAlertTitle(const QString& name)
{
    return QStringLiteral("Unpublish ") + name + QStringLiteral("?");
}

QString unpublishAlertMessage()
{
    return QStringLiteral("Its link on Tarnwick's site hosting and its preview will stop working.");
}

QString badgeSwitchTitle()
{
    return QStringLiteral("\u201CMade with Tarnwick\u201D Badge");
}

} // namespace vosk::PublishSheetTexts
