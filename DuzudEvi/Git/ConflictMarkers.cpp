/*
 * Walks the bytes line by line, remembering whether an opening marker was seen, and stops at the
 * first closing marker after it.
 */
#include "Git/ConflictMarkers.h"

namespace duzudevi {

bool holdsConflictMarkers(const QByteArray& contents)
{
    bool opened = false;
    qsizetype lineStart = 0;
    // After a final line feed lineStart equals the size, which gives one last empty line.
    while (lineStart <= contents.size()) {
        const QByteArrayView line = QByteArrayView(contents).sliced(lineStart);
        if (!opened && line.startsWith("<<<<<<<"))
            opened = true;
        else if (opened && line.startsWith(">>>>>>>"))
            return true;
        const qsizetype lineFeed = contents.indexOf('\n', lineStart);
        if (lineFeed < 0)
            break;
        lineStart = lineFeed + 1;
    }
    return false;
}

} // namespace duzudevi
