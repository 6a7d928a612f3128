/*
 * Lets a safe name through as the same reference, valid only while the caller's string lives.
 */
#include "Storage/StateFolderName.h"

#include "Storage/InvalidStateFolderNameError.h"
#include "Storage/PathComponent.h"

namespace duzudevi {

const QString& StateFolderName::checked(const QString& name)
{
    if (!PathComponent::isSafe(name))
        throw InvalidStateFolderNameError(name);
    return name;
}

} // namespace duzudevi
