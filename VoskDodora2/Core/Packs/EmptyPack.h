#pragma once

#include "Core/Packs/CapabilityPack.h"

namespace vosk {

// A pack that holds its place in the pack list until its subsystem fills
// it: it offers nothing and owns no tool.
class EmptyPack final : public CapabilityPack {
public:
    explicit EmptyPack(PackScope scope)
        : m_scope(scope)
    {
    }

    PackScope scope() const override { return m_scope; }
    const QSet<QString>& toolNames() const override
    {
        static const QSet<QString> none;
        return none;
    }
    PackOutput output(const std::vector<RepositoryProbe>&, const ProjectProbe&) const override { return {}; }
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope,
                                     duzudevi::CancellationToken) const override
    {
        co_return PackToolOutcome::unknownTool(call.name);
    }
    std::optional<QString> statusLine(const duzudevi::AgentTool&, bool) const override { return std::nullopt; }

private:
    PackScope m_scope;
};

} // namespace vosk
