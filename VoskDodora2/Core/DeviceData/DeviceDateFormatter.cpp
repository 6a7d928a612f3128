/*
 * Turns dates into text and text into dates by one pattern. The constructor cuts the pattern once
 * into an ordered list of pieces, fields and literal text, and both directions walk that same
 * list: string appends the text of each piece, while date reads each piece off a cursor and gives
 * up at the first that does not fit. Text that carries an offset is read by that offset, and text
 * without one in the formatter's own time zone.
 */
#include "Core/DeviceData/DeviceDateFormatter.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstdlib>

namespace vosk {

using duzudevi::Date;

namespace {

// Zeros fill up to the width and a longer value is not cut: 7 at width 3 gives 007.
QString padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// An offset of -19800 seconds is 330 minutes, so -05:30 or -0530. The sign is taken off first,
// since dividing a negative value would put a minus on both hours and minutes. Seconds short of a
// whole minute are dropped.
QString offsetText(int offsetSeconds, bool withColon)
{
    if (offsetSeconds == 0)
        return QStringLiteral("Z");
    const int minutes = std::abs(offsetSeconds) / 60;
    const QString sign = offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return sign + padded(minutes / 60, 2) + (withColon ? QStringLiteral(":") : QString()) + padded(minutes % 60, 2);
}

// Reads the text left to right, one piece of the pattern at a time.
class TextCursor {
public:
    explicit TextCursor(const QString& text) : m_text(text) { }

    bool atEnd() const { return m_position == m_text.size(); }

    // Takes exactly count ASCII digits, so 5 does not pass for 05 and digits of other scripts are
    // refused. The position moves only when all of them were read.
    std::optional<int> digits(int count)
    {
        if (m_position + count > m_text.size())
            return std::nullopt;
        int value = 0;
        for (int index = 0; index < count; ++index) {
            const QChar character = m_text[m_position + index];
            if (character < u'0' || character > u'9')
                return std::nullopt;
            value = value * 10 + (character.unicode() - u'0');
        }
        m_position += count;
        return value;
    }

    bool literal(const QString& expected)
    {
        if (!QStringView(m_text).mid(m_position).startsWith(expected))
            return false;
        m_position += expected.size();
        return true;
    }

    // "Z", or a sign, hours, an optional colon as the pattern says, and minutes.
    std::optional<int> offset(bool withColon)
    {
        if (literal(QStringLiteral("Z")))
            return 0;
        int sign = 0;
        if (literal(QStringLiteral("+")))
            sign = 1;
        else if (literal(QStringLiteral("-")))
            sign = -1;
        else
            return std::nullopt;
        const std::optional<int> hours = digits(2);
        if (!hours || (withColon && !literal(QStringLiteral(":"))))
            return std::nullopt;
        const std::optional<int> minutes = digits(2);
        if (!minutes || *hours > 23 || *minutes > 59)
            return std::nullopt;
        // +05:30 gives 1 * (5 * 3600 + 30 * 60) = 19800, and -0800 in a pattern without the colon
        // gives -28800.
        return sign * (*hours * 3600 + *minutes * 60);
    }

private:
    // A reference, so the text must outlive the cursor; date keeps both within one call.
    const QString& m_text;
    qsizetype m_position = 0;
};

} // namespace

// The pieces are cut from m_pattern because pattern has already been moved from, so m_pattern must
// be declared before m_pieces.
DeviceDateFormatter::DeviceDateFormatter(QString pattern, QTimeZone timeZone)
    : m_pattern(std::move(pattern))
    , m_timeZone(std::move(timeZone))
    , m_pieces(piecesOf(m_pattern))
{
}

// Text in single quotes becomes one literal, and a run of letters is a field only at a length in
// the table: yyyy-MM-dd'T'HH gives year, -, month, -, day, T, hour. Any other character stands for
// itself, so yy is two literal y's.
std::vector<DeviceDateFormatter::Piece> DeviceDateFormatter::piecesOf(const QString& pattern)
{
    struct FieldLetters {
        const char* letters;
        Field field;
    };
    // Longest first, so that XXXXX is not taken for XX.
    static const FieldLetters fields[] = {
        {"XXXXX", Field::offsetWithColon}, {"yyyy", Field::year},   {"SSS", Field::millisecond},
        {"XX", Field::offsetWithoutColon}, {"MM", Field::month},    {"dd", Field::day},
        {"HH", Field::hour},               {"mm", Field::minute},   {"ss", Field::second},
    };
    std::vector<Piece> pieces;
    qsizetype position = 0;
    while (position < pattern.size()) {
        if (pattern[position] == u'\'') {
            const qsizetype close = pattern.indexOf(u'\'', position + 1);
            // With no closing quote the rest of the pattern is the literal; position then lands
            // past the end and the loop stops.
            const qsizetype end = close < 0 ? pattern.size() : close;
            pieces.push_back({Field::literal, pattern.mid(position + 1, end - position - 1)});
            position = end + 1;
            continue;
        }
        bool matched = false;
        for (const FieldLetters& field : fields) {
            const QLatin1StringView letters(field.letters);
            if (QStringView(pattern).mid(position).startsWith(letters)) {
                pieces.push_back({field.field, {}});
                position += letters.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            pieces.push_back({Field::literal, QString(pattern[position])});
            ++position;
        }
    }
    return pieces;
}

QString DeviceDateFormatter::string(Date date) const
{
    // Floor rather than truncation, so that moments before 1970 also go to the earlier
    // millisecond: -0.0005 s becomes -1 ms, not 0.
    const auto milliseconds = qint64(std::floor(date.unixSeconds() * 1000.0));
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds, m_timeZone);
    QString text;
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::year:
            text += padded(local.date().year(), 4);
            break;
        case Field::month:
            text += padded(local.date().month(), 2);
            break;
        case Field::day:
            text += padded(local.date().day(), 2);
            break;
        case Field::hour:
            text += padded(local.time().hour(), 2);
            break;
        case Field::minute:
            text += padded(local.time().minute(), 2);
            break;
        case Field::second:
            text += padded(local.time().second(), 2);
            break;
        case Field::millisecond:
            text += padded(local.time().msec(), 3);
            break;
        case Field::offsetWithColon:
            text += offsetText(local.offsetFromUtc(), true);
            break;
        case Field::offsetWithoutColon:
            text += offsetText(local.offsetFromUtc(), false);
            break;
        case Field::literal:
            text += piece.literal;
            break;
        }
    }
    return text;
}

std::optional<Date> DeviceDateFormatter::date(const QString& text) const
{
    TextCursor cursor(text);
    // Fields the pattern lacks keep these values, so yyyy-MM reads 2024-05 as midnight on the
    // first of May. Year has no usable default: QDate knows no year 0, so a pattern without a year
    // reads nothing.
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
    std::optional<int> offset;
    for (const Piece& piece : m_pieces) {
        std::optional<int> value;
        switch (piece.field) {
        case Field::year:
            value = cursor.digits(4);
            year = value.value_or(0);
            break;
        case Field::month:
            value = cursor.digits(2);
            month = value.value_or(0);
            break;
        case Field::day:
            value = cursor.digits(2);
            day = value.value_or(0);
            break;
        case Field::hour:
            value = cursor.digits(2);
            hour = value.value_or(0);
            break;
        case Field::minute:
            value = cursor.digits(2);
            minute = value.value_or(0);
            break;
        case Field::second:
            value = cursor.digits(2);
            second = value.value_or(0);
            break;
        case Field::millisecond:
            value = cursor.digits(3);
            millisecond = value.value_or(0);
            break;
        case Field::offsetWithColon:
        case Field::offsetWithoutColon:
            value = cursor.offset(piece.field == Field::offsetWithColon);
            // Z gives 0, which still counts as a given offset; only a pattern without an offset
            // field leaves this empty.
            offset = value;
            break;
        case Field::literal:
            // The zero only marks the literal as found, to pass the shared check after the switch.
            value = cursor.literal(piece.literal) ? std::optional<int>(0) : std::nullopt;
            break;
        }
        // The zeros that value_or puts in are never used, as a field that could not be read ends
        // the parse here.
        if (!value)
            return std::nullopt;
    }
    const QDate calendarDay(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    // Digits alone let 2023-02-30 or 25:00 through; QDate and QTime refuse them, and text left
    // over after the last piece fails as well.
    if (!cursor.atEnd() || !calendarDay.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime moment = offset ? QDateTime(calendarDay, time, QTimeZone(*offset))
                                    : QDateTime(calendarDay, time, m_timeZone);
    // QTimeZone takes a narrower range than the cursor: +23:59 can be read but makes no valid
    // zone, and so no valid moment.
    if (!moment.isValid())
        return std::nullopt;
    return Date::fromDateTime(moment);
}

} // namespace vosk
