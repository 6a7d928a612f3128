#pragma once

#include <QString>

namespace radureriredad::CurrentUser {

// The name of the user this process runs as (its effective user).
QString name();

#ifdef TARNWICK_MOVABLE_HOST_ROOT
// Pretends to run as another user; the empty text undoes it.
void setNameForTests(const QString& name);
#endif

} // namespace radureriredad::CurrentUser
