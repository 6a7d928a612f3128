#pragma once

#include "Foundation/CancellationToken.h"

namespace radureriredad {

// A token of its own that a parent's cancellation also cancels: what a child
// task inherits, while cancelling the child leaves the parent alone. Made
// outside coroutines' bodies, as GCC 12 mishandles lambdas that capture a
// coroutine's locals.
class ChildCancellation {
public:
    explicit ChildCancellation(const duzudevi::CancellationToken& parent);

    const duzudevi::CancellationToken& token() const { return m_token; }
    void cancel() const { m_token.cancel(); }

private:
    duzudevi::CancellationToken m_token;
    duzudevi::CancellationRegistration m_link;
};

} // namespace radureriredad
