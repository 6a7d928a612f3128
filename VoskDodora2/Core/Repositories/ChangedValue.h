#pragma once

#include <utility>

namespace vosk {

// Stores the value only when it differs from the stored one, and says whether
// it did: a model announces a change only when there was one.
template<class Value>
bool replaceIfDifferent(Value& stored, Value value)
{
    if (stored == value)
        return false;
    stored = std::move(value);
    return true;
}

} // namespace vosk
