#pragma once

#include "Integrations/CatalogPrompt.h"
#include "Integrations/Integration.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace duzudevi {
class IntegrationStore;
class MCPConnections;
} // namespace duzudevi

namespace vosk {

// One fetch of a prompt's text from its server, run to its end whoever
// started it: on text it calls the insert callback and reports the insert to
// analytics, and in every case it emits finished (with the problem's text
// when there is no text) and deletes itself. GUI thread only.
class IntegrationPromptFetch final : public QObject {
    Q_OBJECT

public:
    static IntegrationPromptFetch* start(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                                         std::map<QString, QString> arguments, duzudevi::IntegrationStore& store,
                                         duzudevi::MCPConnections& connections,
                                         std::function<void(QString)> onInsert);

signals:
    // No problem: the text went to the callback.
    void finished(std::optional<QString> problem);

private:
    IntegrationPromptFetch() = default;
    QCoro::Task<> run(duzudevi::Integration integration, duzudevi::CatalogPrompt prompt,
                      std::map<QString, QString> arguments, duzudevi::IntegrationStore* store,
                      duzudevi::MCPConnections* connections, std::function<void(QString)> onInsert);
};

} // namespace vosk
