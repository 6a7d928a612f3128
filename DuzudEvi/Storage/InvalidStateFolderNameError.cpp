/*
 * Puts the rejected name into the message and also keeps it apart for callers that need it.
 */
#include "Storage/InvalidStateFolderNameError.h"

namespace duzudevi {

InvalidStateFolderNameError::InvalidStateFolderNameError(const QString& name)
    : UserFacingError(QStringLiteral("\"%1\" cannot name a project's state folder").arg(name),
                      QStringLiteral("invalid_state_folder_name"))
    , m_name(name)
{
}

} // namespace duzudevi
