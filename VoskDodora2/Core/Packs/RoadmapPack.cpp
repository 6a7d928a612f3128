/*
 * Offers the roadmap tools and prompt blocks according to what the project probe found, and passes
 * calls and progress lines straight to RoadmapTools. The repositories handed to output play no
 * part: the probe alone decides.
 */
#include "Core/Packs/RoadmapPack.h"

#include "Core/Probes/ProjectProbe.h"
#include "Core/Prompts/HostedPrompts.h"
#include "Core/AppImages/AppImageTools.h"
#include "Core/Roadmap/RoadmapTools.h"

namespace vosk {

namespace {

// Expects at least one of the two flags to be set, since everything without an app ends at the
// game block.
PromptBlock projectBlock(const RoadmapProbe& roadmap)
{
    if (roadmap.hasApp && roadmap.hasGame)
        return PromptBlock::roadmapAppAndGame;
    return roadmap.hasApp ? PromptBlock::roadmapApp : PromptBlock::roadmapGame;
}

} // namespace

const QSet<QString>& RoadmapPack::toolNames() const
{
    return RoadmapTools::toolNames();
}

PackOutput RoadmapPack::output(const std::vector<RepositoryProbe>&, const ProjectProbe& probe) const
{
    PackOutput output;
    // Checked before the roadmap itself, so the switched-off block appears even when the probe
    // holds no roadmap, and no tools come with it.
    if (probe.isRoadmapSwitchedOff) {
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::roadmapOff));
        return output;
    }
    if (!probe.roadmap)
        return output;
    output.tools = RoadmapTools::definitions();
    output.promptSections.append(HostedPrompts::currentText(projectBlock(*probe.roadmap)));
    output.promptSections.append(HostedPrompts::currentText(PromptBlock::roadmapGlyphs));
    if (probe.roadmap->hasApp) {
        output.tools.push_back(AppImageTools::generateMockupTool());
        output.promptSections.append(HostedPrompts::currentText(PromptBlock::roadmapMockups));
    }
    return output;
}

QCoro::Task<PackToolOutcome> RoadmapPack::run(duzudevi::AgentTool call, duzudevi::AgentScope scope,
                                              duzudevi::CancellationToken) const
{
    co_return RoadmapTools::run(call, scope);
}

std::optional<QString> RoadmapPack::statusLine(const duzudevi::AgentTool& call, bool finished) const
{
    return RoadmapTools::statusLine(call, finished);
}

} // namespace vosk
