#pragma once

#include <QString>

namespace radureriredad::HostPaths {

// A platform path of the host ("/usr/bin/lipo", "/Library/…") as this
// process reaches it: below the host root, which is "/" unless a test moved
// it onto a fixture tree. Only a build with tests can move it at all, and no
// variable or argument reaches it, so a release never runs tools from a
// folder chosen at run time.
QString resolve(const QString& absolutePath);

#ifdef TARNWICK_MOVABLE_HOST_ROOT
// The folder that stands for "/"; an empty text restores it.
void setRootForTests(const QString& root);
#endif

} // namespace radureriredad::HostPaths
