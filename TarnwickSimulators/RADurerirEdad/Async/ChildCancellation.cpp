/*
 * Links two tokens one way, from parent to child.
 */
#include "RADurerirEdad/Async/ChildCancellation.h"

namespace radureriredad {

// m_token is declared before m_link, so it exists when captured here.
ChildCancellation::ChildCancellation(const duzudevi::CancellationToken& parent)
    : m_link(parent, [token = m_token] { token.cancel(); })
{
}

} // namespace radureriredad
