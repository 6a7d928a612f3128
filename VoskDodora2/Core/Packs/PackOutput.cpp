/*
 * Joins pack outputs list by list; nothing is deduplicated, so an entry both sides hold appears
 * twice, and the order of calls sets the order.
 */
#include "Core/Packs/PackOutput.h"

namespace vosk {

namespace {

template<class T>
void appendAll(std::vector<T>& target, const std::vector<T>& source)
{
    target.insert(target.end(), source.begin(), source.end());
}

} // namespace

void PackOutput::append(const PackOutput& other)
{
    appendAll(tools, other.tools);
    promptSections += other.promptSections;
    appendAll(skills, other.skills);
    appendAll(sharedTools, other.sharedTools);
    appendAll(agents, other.agents);
}

} // namespace vosk
