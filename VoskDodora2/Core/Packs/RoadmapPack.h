#pragma once

#include "Core/Packs/CapabilityPack.h"

namespace vosk {

// The project roadmap's tools and prompt blocks, for every chat whose project
// has an app or a game from the templates at its root: the three roadmap
// tools, the block for what the project holds, the glyph block and, with an
// app, the mockup block and generate_mockup (which the app pack runs). A
// switched-off roadmap offers only the block saying so.
class RoadmapPack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::always(); }
    const QSet<QString>& toolNames() const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;
};

} // namespace vosk
