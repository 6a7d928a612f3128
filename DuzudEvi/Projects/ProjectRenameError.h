#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// Why a project's folder could not be renamed.
class ProjectRenameError : public UserFacingError {
public:
    enum class Kind { invalidName, nameTaken, projectMissing, notRenamable };

    explicit ProjectRenameError(Kind kind);

    Kind kind() const { return m_kind; }

    bool operator==(const ProjectRenameError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace duzudevi
