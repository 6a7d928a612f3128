/*
 * Replaces a chat's project id with the equal string kept earlier, or keeps this one if it is the
 * first.
 */
#include "Storage/SharedProjectIDs.h"

namespace duzudevi {

void SharedProjectIDs::share(ChatThread& thread)
{
    if (!thread.projectID)
        return;
    if (const auto kept = m_ids.constFind(*thread.projectID); kept != m_ids.constEnd())
        thread.projectID = *kept;
    else
        m_ids.insert(*thread.projectID);
}

} // namespace duzudevi
