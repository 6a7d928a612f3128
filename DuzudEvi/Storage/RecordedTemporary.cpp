/*
 * Turns a record of a temporary file into one line of bytes and back. Encoding joins the fields
 * with colons and puts the folder last; decoding cuts a fixed number of leading fields off the
 * front and takes the rest as the folder, so a colon inside a path survives. Decoding tries the
 * layout with a birth time first and falls back to the one without, and damaged text gives nothing
 * rather than a half-filled record.
 */
#include "Storage/RecordedTemporary.h"

#include "Foundation/ToolWriteTemporaryName.h"

#include <QFile>
#include <QList>

#include <charconv>

namespace duzudevi {

namespace {

constexpr char fieldEnd = ':';
constexpr char nanosecondsStart = '.';
const QByteArray noBirthTime = QByteArrayLiteral("-");

// Takes the whole text or nothing: "12" gives 12, while "", "12x", "+12" and a number too large
// for the type give nothing.
template <typename Number>
std::optional<Number> decimal(QByteArrayView text)
{
    Number value {};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The nanoseconds are a plain count without padding, not a decimal fraction: 7 seconds and 25
// nanoseconds give "7.25".
QByteArray birthTimeText(const std::optional<FolderIdentity::BirthTime>& birthTime)
{
    if (!birthTime)
        return noBirthTime;
    return QByteArray::number(birthTime->seconds) + nanosecondsStart + QByteArray::number(birthTime->nanoseconds);
}

// Present and empty for "-"; absent for text that is no birth time.
std::optional<std::optional<FolderIdentity::BirthTime>> birthTimeFrom(QByteArrayView text)
{
    if (text == noBirthTime)
        return std::optional<FolderIdentity::BirthTime>();
    const qsizetype dot = text.indexOf(nanosecondsStart);
    if (dot < 0)
        return std::nullopt;
    const std::optional<qint64> seconds = decimal<qint64>(text.first(dot));
    const std::optional<quint32> nanoseconds = decimal<quint32>(text.sliced(dot + 1));
    if (!seconds || !nanoseconds)
        return std::nullopt;
    return std::optional(FolderIdentity::BirthTime{*seconds, *nanoseconds});
}

// The fields before the folder, which comes last since it alone may hold the separator.
QList<QByteArrayView> leadingFields(QByteArrayView entry, int count, qsizetype& rest)
{
    QList<QByteArrayView> fields;
    qsizetype start = 0;
    while (fields.size() < count) {
        // Too few separators end the loop early, so callers must check how many fields came back.
        const qsizetype end = entry.indexOf(fieldEnd, start);
        if (end < 0)
            break;
        fields.append(entry.sliced(start, end - start));
        start = end + 1;
    }
    rest = start;
    return fields;
}

} // namespace

QByteArray RecordedTemporary::encoded() const
{
    return QByteArray::number(identity.device) + fieldEnd + QByteArray::number(identity.inode) + fieldEnd
        + birthTimeText(identity.birthTime) + fieldEnd + name + fieldEnd + QFile::encodeName(folder);
}

std::optional<RecordedTemporary> RecordedTemporary::decoded(QByteArrayView entry)
{
    qsizetype folderStart = 0;
    QList<QByteArrayView> fields = leadingFields(entry, 4, folderStart);
    // The third field decides the layout. In "5:12:-:name:/a" it is a birth time; in
    // "5:12:name:/a:b" it is the name, so the entry is cut again after three fields and the folder
    // becomes "/a:b".
    std::optional<std::optional<FolderIdentity::BirthTime>> birthTime
        = fields.size() == 4 ? birthTimeFrom(fields[2]) : std::nullopt;
    if (birthTime) {
        // Without the birth time both layouts have device, inode and name at 0, 1 and 2.
        fields.removeAt(2);
    } else {
        // An earlier version's entry: no birth time.
        fields = leadingFields(entry, 3, folderStart);
        birthTime.emplace();
    }
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<quint64> device = decimal<quint64>(fields[0]);
    const std::optional<quint64> inode = decimal<quint64>(fields[1]);
    const QByteArray name = fields[2].toByteArray();
    const QByteArrayView folder = entry.sliced(folderStart);
    // A damaged birth time ends here too: "5:12:bad:name:/a" is cut as the shorter layout, and its
    // folder "name:/a" does not start with a slash.
    if (!device || !inode || !ToolWriteTemporaryName::matches(name) || !folder.startsWith('/'))
        return std::nullopt;
    return RecordedTemporary{QFile::decodeName(folder.toByteArray()), {*device, *inode, *birthTime}, name};
}

} // namespace duzudevi
