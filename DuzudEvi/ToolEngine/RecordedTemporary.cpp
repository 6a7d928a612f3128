/*
 * Writes a temporary's record as one colon-separated entry and reads it back. Decoding refuses an
 * entry unless all four parts hold up, so damage yields nothing and never a half-filled value.
 */
#include "ToolEngine/RecordedTemporary.h"

#include "Foundation/ToolWriteTemporaryName.h"

#include <QFile>
#include <QList>

#include <charconv>
#include <limits>

namespace duzudevi {

namespace {

constexpr char fieldEnd = ':';

template <typename Number>
std::optional<Number> decimal(QByteArrayView text)
{
    Number value {};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character that does not fit, so "12x" is caught by stop
    // falling short of end; a number too large for the type sets error.
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

QByteArray RecordedTemporary::encoded() const
{
    return QByteArray::number(static_cast<qulonglong>(device)) + fieldEnd + QByteArray::number(static_cast<qulonglong>(inode))
        + fieldEnd + name + fieldEnd + QFile::encodeName(folder);
}

std::optional<RecordedTemporary> RecordedTemporary::decoded(QByteArrayView entry)
{
    // The folder comes last, since it alone may hold the separator.
    const qsizetype deviceEnd = entry.indexOf(fieldEnd);
    const qsizetype inodeEnd = deviceEnd < 0 ? -1 : entry.indexOf(fieldEnd, deviceEnd + 1);
    // In "7:42:n:/a:b" the separators are found at 1, 4 and 6, and the rest, "/a:b", is the folder
    // with its own colon intact.
    const qsizetype nameEnd = inodeEnd < 0 ? -1 : entry.indexOf(fieldEnd, inodeEnd + 1);
    if (nameEnd < 0)
        return std::nullopt;
    const std::optional<dev_t> device = decimal<dev_t>(entry.first(deviceEnd));
    const std::optional<ino_t> inode = decimal<ino_t>(entry.sliced(deviceEnd + 1, inodeEnd - deviceEnd - 1));
    const QByteArray name = entry.sliced(inodeEnd + 1, nameEnd - inodeEnd - 1).toByteArray();
    const QByteArrayView folder = entry.sliced(nameEnd + 1);
    // A relative folder is refused, as it would depend on the reader's working directory.
    if (!device || !inode || !ToolWriteTemporaryName::matches(name) || !folder.startsWith('/'))
        return std::nullopt;
    return RecordedTemporary{QFile::decodeName(folder.toByteArray()), *device, *inode, name};
}

} // namespace duzudevi
