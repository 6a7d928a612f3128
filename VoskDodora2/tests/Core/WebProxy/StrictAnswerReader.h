#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace proxytests {

// One answer as an HTTP/1.1 client reads it that holds to the letter of the
// framing rules and refuses what they leave in doubt: lines end in CRLF
// only, a length beside chunks or a list of lengths is refused, a chunk
// line or trailer field is read to its grammar. The tests read what the
// proxy wrote with it, to see that an answer ends where the proxy ended it.
struct StrictAnswer {
    enum class Reading { complete, needsMore, refused };

    Reading reading = Reading::needsMore;
    int status = 0;
    QByteArray body; // without its chunks' framing
    qsizetype end = 0; // just past the answer
    QString refusal;
};

namespace strictreading {

inline const QString tokenPattern = QStringLiteral("[!#$%&'*+\\-.^_`|~0-9A-Za-z]+");
inline const QString visible = QStringLiteral("\\x{21}-\\x{7E}\\x{80}-\\x{FF}");

inline bool matches(const QString& pattern, QByteArrayView line)
{
    const QRegularExpression expression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"));
    return expression.match(QString::fromLatin1(line.data(), line.size())).hasMatch();
}

inline bool isFieldLine(QByteArrayView line)
{
    return matches(tokenPattern + QStringLiteral(":[ \\t]*(?:[") + visible + QStringLiteral("](?:[ \\t") + visible
                       + QStringLiteral("]*[") + visible + QStringLiteral("])?)?[ \\t]*"),
                   line);
}

inline bool isChunkSizeLine(QByteArrayView line)
{
    const QString quoted = QStringLiteral("\"(?:[\\t \\x{21}\\x{23}-\\x{5B}\\x{5D}-\\x{7E}\\x{80}-\\x{FF}]|\\\\[\\t ")
        + visible + QStringLiteral("])*\"");
    const QString extension = QStringLiteral("[ \\t]*;[ \\t]*") + tokenPattern + QStringLiteral("(?:[ \\t]*=[ \\t]*(?:")
        + tokenPattern + u'|' + quoted + QStringLiteral("))?");
    return matches(QStringLiteral("[0-9A-Fa-f]+(?:") + extension + QStringLiteral(")*"), line);
}

// Reads lines ending in CRLF off the bytes.
class Lines {
public:
    explicit Lines(QByteArrayView bytes, qsizetype at)
        : m_bytes(bytes)
        , m_at(at)
    {
    }

    std::optional<QByteArrayView> next()
    {
        const qsizetype end = m_bytes.sliced(m_at).indexOf("\r\n");
        if (end < 0)
            return std::nullopt;
        const QByteArrayView line = m_bytes.sliced(m_at, end);
        m_at += end + 2;
        return line;
    }
    qsizetype at() const { return m_at; }
    void skip(qsizetype count) { m_at += count; }
    qsizetype left() const { return m_bytes.size() - m_at; }
    QByteArrayView rest(qsizetype count) const { return m_bytes.sliced(m_at, count); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at;
};

struct Head {
    QByteArray version;
    int status = 0;
    QList<std::pair<QByteArray, QByteArray>> fields; // names in lower case

    QList<QByteArray> values(const QByteArray& name) const
    {
        QList<QByteArray> found;
        for (const auto& [fieldName, value] : fields) {
            if (fieldName == name)
                found.append(value);
        }
        return found;
    }
};

inline StrictAnswer refused(const QString& why)
{
    return StrictAnswer{StrictAnswer::Reading::refused, 0, {}, 0, why};
}

} // namespace strictreading

// The answer that starts at `at`: complete, refused, or still to come
// (with `closed`, cut short). Interim answers before it are read past.
inline StrictAnswer readStrictAnswer(QByteArrayView bytes, qsizetype at, bool closed)
{
    using namespace strictreading;
    Lines lines(bytes, at);
    Head head;
    while (true) {
        const std::optional<QByteArrayView> statusLine = lines.next();
        if (!statusLine)
            return {};
        if (!matches(QStringLiteral("HTTP/[0-9]\\.[0-9] [0-9]{3} [\\t ") + visible + QStringLiteral("]*"), *statusLine))
            return refused(QStringLiteral("status line"));
        head = Head{statusLine->first(8).toByteArray(), statusLine->sliced(9, 3).toInt(), {}};
        while (true) {
            const std::optional<QByteArrayView> line = lines.next();
            if (!line)
                return {};
            if (line->isEmpty())
                break;
            if (!isFieldLine(*line))
                return refused(QStringLiteral("field line"));
            const qsizetype colon = line->indexOf(':');
            head.fields.append({line->first(colon).toByteArray().toLower(), line->sliced(colon + 1).trimmed().toByteArray()});
        }
        if (head.status < 100 || head.status >= 200 || head.status == 101)
            break;
    }
    StrictAnswer answer{StrictAnswer::Reading::complete, head.status, {}, 0, {}};
    const QList<QByteArray> codings = head.values("transfer-encoding").join(',').split(',');
    const QList<QByteArray> lengths = head.values("content-length");
    enum class Framing { none, length, chunked, close } framing = Framing::close;
    if (head.status == 204 || head.status == 304)
        framing = Framing::none;
    else if (!head.values("transfer-encoding").isEmpty()) {
        if (!lengths.isEmpty())
            return refused(QStringLiteral("a length beside codings"));
        for (const QByteArray& coding : codings) {
            if (!matches(tokenPattern, coding.trimmed()))
                return refused(QStringLiteral("coding"));
        }
        // Codings in an HTTP/1.0 answer leave its framing faulty: only the close ends it.
        const bool isChunked = head.version == "HTTP/1.1" && codings.last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
        framing = isChunked ? Framing::chunked : Framing::close;
    } else if (!lengths.isEmpty()) {
        if (lengths.size() != 1 || !matches(QStringLiteral("[0-9]{1,15}"), lengths.first()))
            return refused(QStringLiteral("length"));
        framing = Framing::length;
    }
    switch (framing) {
    case Framing::none:
        break;
    case Framing::length: {
        const qsizetype length = lengths.first().toLongLong();
        if (lines.left() < length)
            return {};
        answer.body = lines.rest(length).toByteArray();
        lines.skip(length);
        break;
    }
    case Framing::close:
        if (!closed)
            return {};
        answer.body = lines.rest(lines.left()).toByteArray();
        lines.skip(lines.left());
        break;
    case Framing::chunked:
        while (true) {
            const std::optional<QByteArrayView> sizeLine = lines.next();
            if (!sizeLine)
                return {};
            if (!isChunkSizeLine(*sizeLine))
                return refused(QStringLiteral("chunk size"));
            const qsizetype digits = sizeLine->indexOf(';') < 0 ? sizeLine->size() : sizeLine->indexOf(';');
            const qsizetype size = sizeLine->first(digits).trimmed().toLongLong(nullptr, 16);
            if (size == 0)
                break;
            if (lines.left() < size + 2)
                return {};
            answer.body += lines.rest(size).toByteArray();
            lines.skip(size);
            if (lines.rest(2) != "\r\n")
                return refused(QStringLiteral("chunk end"));
            lines.skip(2);
        }
        while (true) {
            const std::optional<QByteArrayView> trailer = lines.next();
            if (!trailer)
                return {};
            if (trailer->isEmpty())
                break;
            if (!isFieldLine(*trailer))
                return refused(QStringLiteral("trailer"));
        }
        break;
    }
    // A 205 has no content, whichever way it is framed.
    if (head.status == 205 && !answer.body.isEmpty())
        return refused(QStringLiteral("content in a 205"));
    answer.end = lines.at();
    return answer;
}

} // namespace proxytests
