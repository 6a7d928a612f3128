/*
 * Creates one signal object on first use and never destroys it.
 */
#include "AppShell/ProtectedData.h"

namespace vosk {

ProtectedData& ProtectedData::shared()
{
    static ProtectedData* const instance = new ProtectedData;
    return *instance;
}

} // namespace vosk
