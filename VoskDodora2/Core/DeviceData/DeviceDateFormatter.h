#pragma once

#include "Foundation/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace vosk {

// Writes and reads dates with one fixed pattern in one time zone, Gregorian
// and locale-free. The pattern letters understood are yyyy, MM, dd, HH, mm,
// ss, SSS (milliseconds) and the offsets XXXXX ("-07:00", "Z" for zero) and
// XX ("-0700", "Z" for zero); text in single quotes and every other
// character stand for themselves.
class DeviceDateFormatter {
public:
    DeviceDateFormatter(QString pattern, QTimeZone timeZone);

    const QString& pattern() const { return m_pattern; }
    const QTimeZone& timeZone() const { return m_timeZone; }

    QString string(duzudevi::Date date) const;
    // The moment the whole text names; none when the text does not match the
    // pattern exactly or names no moment. A pattern without an offset reads
    // the text in the time zone.
    std::optional<duzudevi::Date> date(const QString& text) const;

private:
    enum class Field { year, month, day, hour, minute, second, millisecond, offsetWithColon, offsetWithoutColon, literal };
    struct Piece {
        Field field;
        QString literal;
    };

    static std::vector<Piece> piecesOf(const QString& pattern);

    QString m_pattern;
    QTimeZone m_timeZone;
    std::vector<Piece> m_pieces;
};

} // namespace vosk
