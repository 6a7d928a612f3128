#pragma once

#include "Foundation/CancellationToken.h"

#include <QPointer>

namespace vosk::ModelLifetime {

// After a wait: the operation ends as cancelled when its object went away
// meanwhile.
template<class Object>
void throwIfGone(const QPointer<Object>& object)
{
    if (!object)
        throw duzudevi::CancelledError();
}

} // namespace vosk::ModelLifetime
