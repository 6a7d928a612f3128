#pragma once

#include "Foundation/UserFacingError.h"

namespace vosk {

// Evolution Data Server refused a task list call; carries its own words.
class TaskListError : public duzudevi::UserFacingError {
public:
    explicit TaskListError(const QString& description)
        : UserFacingError(description, QStringLiteral("task_list_refused"))
    {
    }
};

} // namespace vosk
