#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A project's state-folder name that is not one plain path component.
class InvalidStateFolderNameError : public UserFacingError {
public:
    explicit InvalidStateFolderNameError(const QString& name);

    const QString& name() const { return m_name; }

private:
    QString m_name;
};

} // namespace duzudevi
