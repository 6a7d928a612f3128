#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vosk {

// Where analytics goes: the analytics service's project key and host. Both
// are build settings (they belong to whoever ships the build); with either
// empty, analytics stays off. The key is publishable (it can only add
// events), yet it is never logged or shown.
struct AnalyticsConfiguration {
    QString projectKey;
    // The service's address ("https://analytics.example"), to which the
    // batch path is added.
    QString host;

    // The values this build was configured with.
    static AnalyticsConfiguration fromBuild();

    // Both values present once trimmed, and the host an http or https address.
    bool isComplete() const;
    // Where batches of events are posted; none when incomplete.
    std::optional<QUrl> batchURL() const;
};

} // namespace vosk
