#include "Logging/SecretValues.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <mutex>

namespace duzudevi::SecretValues {

namespace {

// A secret cut short this far is still masked: shorter beginnings could be
// ordinary text.
constexpr qsizetype shortestBeginning = 12;

// The held secrets, and every form each takes in text (itself first), the
// longest first. Every log line reads them, a secret is added rarely: a
// reader copies the pointer under the lock and masks without it.
struct Held {
    QStringList secrets;
    QStringList forms;
};

struct Registry {
    std::mutex mutex;
    std::shared_ptr<const Held> held = std::make_shared<const Held>();
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

std::shared_ptr<const Held> snapshot()
{
    std::scoped_lock lock(registry().mutex);
    return registry().held;
}

// As JSON writes it, "/" escaped too, as some writers do.
QString jsonEscaped(const QString& secret)
{
    QString escaped;
    for (const QChar character : secret) {
        if (character == u'"' || character == u'\\' || character == u'/')
            escaped += u'\\';
        escaped += character;
    }
    return escaped;
}

// The secret as it is, percent-encoded (in an address or a form), escaped
// as JSON writes it, and in Base64.
QStringList formsOf(const QString& secret)
{
    QStringList forms{secret, QString::fromLatin1(QUrl::toPercentEncoding(secret)), jsonEscaped(secret),
                      QString::fromLatin1(secret.toUtf8().toBase64())};
    forms.removeDuplicates();
    return forms;
}

bool isLongerFirst(const QString& first, const QString& second)
{
    return first.size() > second.size();
}

// The places to mask, marked as they are chosen: a later find inside or
// across a place already chosen is left, as a replace done in turn would
// no longer see it. Each find costs its own length, so masking stays linear
// in the text however many places it masks.
class Places {
public:
    explicit Places(qsizetype textSize)
        : m_covered(size_t(textSize), false)
    {
    }

    bool isFree(qsizetype start, qsizetype length) const
    {
        for (qsizetype at = start; at < start + length; ++at) {
            if (m_covered[size_t(at)])
                return false;
        }
        return true;
    }
    bool isCovered(qsizetype at) const { return m_covered[size_t(at)]; }

    void take(qsizetype start, qsizetype length)
    {
        std::fill_n(m_covered.begin() + start, length, true);
        m_spans.append({start, length});
    }

    QList<Span> sorted() &&
    {
        std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        return std::move(m_spans);
    }

private:
    std::vector<bool> m_covered;
    QList<Span> m_spans;
};

void findWhole(const QString& text, const QStringList& forms, Places& places)
{
    for (const QString& form : forms) {
        for (qsizetype at = text.indexOf(form); at >= 0;) {
            if (places.isFree(at, form.size())) {
                places.take(at, form.size());
                at = text.indexOf(form, at + form.size());
            } else {
                at = text.indexOf(form, at + 1);
            }
        }
    }
}

// A secret's beginning, as a message that cuts it short shows it. What
// remains of each secret cut short goes into restsShown, when asked for.
void findBeginnings(const QString& text, const QStringList& secrets, Places& places, QStringList* restsShown)
{
    for (const QString& secret : secrets) {
        if (secret.size() <= shortestBeginning)
            continue;
        const QString beginning = secret.left(shortestBeginning);
        for (qsizetype at = text.indexOf(beginning); at >= 0;) {
            if (!places.isFree(at, shortestBeginning)) {
                at = text.indexOf(beginning, at + 1);
                continue;
            }
            qsizetype length = shortestBeginning;
            while (length < secret.size() && at + length < text.size() && !places.isCovered(at + length)
                   && text[at + length] == secret[length])
                ++length;
            places.take(at, length);
            if (restsShown && secret.size() - length >= shortestRemembered)
                restsShown->append(secret.mid(length));
            at = text.indexOf(beginning, at + length);
        }
    }
}

// An HTTP Basic credential holds a secret with the name before it, in
// Base64 together: the whole credential goes.
void findBasicCredentials(const QString& text, const QStringList& secrets, Places& places)
{
    static const QRegularExpression basic(QStringLiteral("(Basic\\s+)([A-Za-z0-9+/]{8,}={0,2})"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!text.contains(QStringLiteral("basic"), Qt::CaseInsensitive))
        return;
    QRegularExpressionMatchIterator matches = basic.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString decoded = QString::fromUtf8(QByteArray::fromBase64(match.captured(2).toLatin1()));
        const bool holdsSecret = std::any_of(secrets.begin(), secrets.end(),
                                             [&decoded](const QString& secret) { return decoded.contains(secret); });
        if (holdsSecret)
            places.take(match.capturedStart(2), match.capturedLength(2));
    }
}

} // namespace

void remember(const QString& secret)
{
    if (secret.size() < shortestRemembered)
        return;
    std::scoped_lock lock(registry().mutex);
    const std::shared_ptr<const Held>& current = registry().held;
    if (current->secrets.contains(secret))
        return;
    auto next = std::make_shared<Held>(*current);
    next->secrets.append(secret);
    for (const QString& form : formsOf(secret)) {
        if (!next->forms.contains(form))
            next->forms.append(form);
    }
    std::stable_sort(next->secrets.begin(), next->secrets.end(), isLongerFirst);
    std::stable_sort(next->forms.begin(), next->forms.end(), isLongerFirst);
    registry().held = std::move(next);
}

namespace {

// The places of the held secrets, and of the rests of secrets an earlier
// text cut short.
QList<Span> spansOf(const QString& text, const QStringList& rests, QStringList* restsShown)
{
    const std::shared_ptr<const Held> held = snapshot();
    if (held->secrets.isEmpty())
        return {};
    Places places(text.size());
    findBasicCredentials(text, held->secrets, places);
    findWhole(text, held->forms, places);
    findWhole(text, rests, places);
    findBeginnings(text, held->secrets, places, restsShown);
    findBeginnings(text, rests, places, nullptr);
    return std::move(places).sorted();
}

QString withMasks(QString text, const QList<Span>& spans)
{
    if (spans.isEmpty())
        return text;
    QString shown;
    shown.reserve(text.size());
    qsizetype copied = 0;
    for (const Span& span : spans) {
        shown.append(QStringView(text).mid(copied, span.start - copied));
        shown.append(mask);
        copied = span.start + span.length;
    }
    shown.append(QStringView(text).mid(copied));
    return shown;
}

} // namespace

QList<Span> maskedSpans(const QString& text)
{
    return spansOf(text, {}, nullptr);
}

QString masked(QString text)
{
    const QList<Span> spans = maskedSpans(text);
    return withMasks(std::move(text), spans);
}

QString CutSecrets::masked(QString text)
{
    QStringList restsShown;
    const QList<Span> spans = spansOf(text, m_rests, &restsShown);
    for (const QString& rest : restsShown) {
        if (!m_rests.contains(rest))
            m_rests.append(rest);
    }
    std::stable_sort(m_rests.begin(), m_rests.end(), isLongerFirst);
    return withMasks(std::move(text), spans);
}

} // namespace duzudevi::SecretValues
