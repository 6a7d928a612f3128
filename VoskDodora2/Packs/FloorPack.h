#pragma once

#include "Packs/CapabilityPack.h"

namespace vosk {

// The pack every chat gets, whatever its repositories hold: set_repo_type,
// the project tools, the shell tools and the general prompt sections.
class FloorPack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::always(); }
    const QSet<QString>& toolNames() const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;
};

} // namespace vosk
