#pragma once

#include "Core/Packs/CapabilityPack.h"

namespace vosk {

// The pack of repositories tagged as web apps: the website icon tool, the
// web prompt blocks, and the haptics, run check and API-key tools.
class WebAppPack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::forRepoType(RepoType::webApp); }
    const QSet<QString>& toolNames() const override;
    std::optional<QString> iconURL(const RepositoryProbe& repository) const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;
};

} // namespace vosk
