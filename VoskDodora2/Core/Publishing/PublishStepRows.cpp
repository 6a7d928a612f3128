#include "Core/Publishing/PublishStepRows.h"

namespace vosk::PublishStepRows {
namespace {

const QString readingTitle = QStringLiteral("Reading the files");
const QString buildingTitle = QStringLiteral("Building");
const QString goingLiveTitle = QStringLiteral("Going live");
constexpr int goingLiveStep = 4;
constexpr int allDone = 5;

QString uploadingTitle(const PublishPhase& uploading)
{
    return QStringLiteral("Uploading files (%1 of %2)").arg(uploading.done()).arg(uploading.total());
}

QString deployingTitle(bool endsLive)
{
    return endsLive ? QStringLiteral("Deploying") : QStringLiteral("Starting the preview");
}

State stateOf(int row, int current)
{
    if (current > row)
        return State::done;
    return current == row ? State::active : State::pending;
}

} // namespace

std::optional<QString> label(const PublishPhase& phase, bool endsLive)
{
    switch (phase.kind()) {
    case PublishPhase::Kind::preparing:
        return readingTitle;
    case PublishPhase::Kind::uploading:
        return uploadingTitle(phase);
    case PublishPhase::Kind::building:
        return buildingTitle;
    case PublishPhase::Kind::deploying:
        return deployingTitle(endsLive);
    case PublishPhase::Kind::ready:
    case PublishPhase::Kind::failed:
        return std::nullopt;
    }
    return std::nullopt;
}

int currentStep(const std::optional<PublishPhase>& phase, bool isGoingLive)
{
    if (phase) {
        switch (phase->kind()) {
        case PublishPhase::Kind::preparing:
            return 0;
        case PublishPhase::Kind::uploading:
            return 1;
        case PublishPhase::Kind::building:
            return 2;
        case PublishPhase::Kind::deploying:
            return 3;
        case PublishPhase::Kind::ready:
        case PublishPhase::Kind::failed:
            break;
        }
    }
    return isGoingLive ? goingLiveStep : allDone;
}

std::vector<Row> rows(const std::optional<PublishPhase>& phase, bool isGoingLive, bool endsLive)
{
    const int current = currentStep(phase, isGoingLive);
    const bool isUploading = phase && phase->kind() == PublishPhase::Kind::uploading;
    std::vector<Row> rows{
        {readingTitle, stateOf(0, current)},
        {isUploading ? uploadingTitle(*phase) : QStringLiteral("Uploading new files"), stateOf(1, current)},
        {buildingTitle, stateOf(2, current)},
        {deployingTitle(endsLive), stateOf(3, current)},
    };
    if (endsLive)
        rows.push_back({goingLiveTitle, stateOf(goingLiveStep, current)});
    return rows;
}

} // namespace vosk::PublishStepRows
