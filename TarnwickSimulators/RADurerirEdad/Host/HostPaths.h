#pragma once

#include <QString>

namespace radureriredad::HostPaths {

// A platform path of the host ("/usr/bin/lipo", "/Library/…") as this
// process reaches it: below the host root, which is "/" unless a test moved
// it onto a fixture tree. No variable or argument of the shipped service
// reaches the root, so a release never runs tools from a folder chosen at
// run time.
QString resolve(const QString& absolutePath);

// Tests only: the folder that stands for "/"; an empty text restores it.
void setRootForTests(const QString& root);

} // namespace radureriredad::HostPaths
