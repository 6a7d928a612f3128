#pragma once

#include "Core/Packs/CapabilityPack.h"

namespace vosk {

// The pack every chat gets, whatever its repositories hold: set_repo_type,
// the project tools, the shell tools, the general prompt sections and, while
// the app has a browser, the web inspector.
class FloorPack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::always(); }
    const QSet<QString>& toolNames() const override;
    const std::vector<AgentDefinition>& agents() const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;
};

} // namespace vosk
