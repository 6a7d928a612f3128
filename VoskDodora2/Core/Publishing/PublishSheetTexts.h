#pragma once

#include <QString>

#include <optional>
#include <vector>

// The publish sheet's titles and lines, each naming the repository's web
// app by its display name.
namespace vosk::PublishSheetTexts {

struct Line {
    // A system symbol's name.
    QString symbol;
    QString text;

    bool operator==(const Line&) const = default;
};

// The repository's name, or "Your Web App" without one.
QString displayName(const std::optional<QString>& repositoryName);

// "Publish <name>" for a first publish; "<name> Is Live" once it has a link.
QString invitationTitle(const QString& name, bool hasLink);
// What publishing gives, for a first publish or for an update.
std::vector<Line> invitationLines(bool hasLink);
// "Publishing <name>" for a publish that ends live, else "Building a Preview".
QString workingTitle(const QString& name, bool endsLive);
QString unpublishingTitle(const QString& name);
QString unpublishedTitle(const QString& name);
QString unpublishedNote();
QString liveTitle(const QString& name);
// The title of a bottom bar's publish button.
QString publishButtonTitle(bool hasLink);

QString unpublishAlertTitle(const QString& name);
QString unpublishAlertMessage();

QString badgeSwitchTitle();

} // namespace vosk::PublishSheetTexts
