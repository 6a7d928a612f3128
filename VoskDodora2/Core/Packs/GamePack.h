#pragma once

#include "Core/Packs/CapabilityPack.h"
#include "Core/Probes/GameEngine.h"
#include "Core/Skills/Skill.h"

namespace vosk {

// The pack of repositories tagged as games: create_game for the empty ones;
// for those made from the Game template the icon tool, the engine's prompt
// blocks and skills and the haptics tools; the general game blocks for all.
class GamePack final : public CapabilityPack {
public:
    PackScope scope() const override { return PackScope::forRepoType(RepoType::game); }
    const QSet<QString>& toolNames() const override;
    std::optional<QString> iconURL(const RepositoryProbe& repository) const override;
    PackOutput output(const std::vector<RepositoryProbe>& repositories, const ProjectProbe& probe) const override;
    QCoro::Task<PackToolOutcome> run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                     duzudevi::CancellationToken cancellation) const override;
    std::optional<QString> statusLine(const duzudevi::AgentTool& call, bool finished) const override;

    // The engine's skills: the group "game" for Phaser, "game3d" for Three.js.
    static const std::vector<Skill>& skills(GameEngine engine);
};

} // namespace vosk
