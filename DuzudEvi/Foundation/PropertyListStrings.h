#pragma once

#include <QByteArrayView>

namespace duzudevi::PropertyListStrings {

// Whether the system's property-list library may be handed the bytes: it
// stops the whole process on a string or key that holds U+0000. True for
// bytes in the XML form without a NUL byte, and for the binary form
// ("bplist00") when each object its offset table names lies inside the file
// and no string among them holds U+0000; true also for bytes too short to be
// either form, which the library refuses by itself. False for anything else.
bool areFreeOfNul(QByteArrayView bytes);

} // namespace duzudevi::PropertyListStrings
