#pragma once

#include "Integrations/IntegrationStateSink.h"

#include <QHash>

#include <mutex>

namespace vosk {

// The integrations' states kept in memory only, until the integrations model
// takes their place. Any thread.
class MemoryIntegrationStateSink final : public duzudevi::IntegrationStateSink {
public:
    std::optional<duzudevi::IntegrationState> state(const QString& integrationID) const override;
    void setState(const QString& integrationID, std::optional<duzudevi::IntegrationState> state) override;

private:
    mutable std::mutex m_lock;
    QHash<QString, duzudevi::IntegrationState> m_states;
};

} // namespace vosk
