#pragma once

#include <QString>

namespace radureriredad {

// The name after a path's last slash: the file or folder it names.
inline QString lastPathComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace radureriredad
