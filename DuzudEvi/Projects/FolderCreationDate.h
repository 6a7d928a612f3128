#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <optional>

namespace duzudevi {

// The creation (birth) date the file system reports for the item at a path;
// absent when the path is empty, nothing is there, or the file system keeps none.
std::optional<Date> folderCreationDate(const QString& path);

} // namespace duzudevi
