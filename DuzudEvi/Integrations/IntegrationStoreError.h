#pragma once

#include "Foundation/UserFacingError.h"

namespace duzudevi {

// A change the integrations store refused or could not make.
class IntegrationStoreError : public UserFacingError {
public:
    enum class Kind {
        // "integrations.json" exists but cannot be read: nothing is written over it.
        unreadable,
        // The file's top-level value is not an array.
        notAList,
        // The store has no folder, so a change could not be kept.
        noFolder,
    };

    explicit IntegrationStoreError(Kind kind);

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace duzudevi
