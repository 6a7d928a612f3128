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

void maskWhole(QString& text, const QStringList& forms)
{
    for (const QString& form : forms) {
        if (text.contains(form))
            text.replace(form, mask);
    }
}

// A secret's beginning, as a message that cuts it short shows it.
void maskBeginnings(QString& text, const QStringList& secrets)
{
    for (const QString& secret : secrets) {
        if (secret.size() <= shortestBeginning)
            continue;
        const QString beginning = secret.left(shortestBeginning);
        for (qsizetype at = text.indexOf(beginning); at >= 0; at = text.indexOf(beginning, at + mask.size())) {
            qsizetype length = shortestBeginning;
            while (length < secret.size() && at + length < text.size() && text[at + length] == secret[length])
                ++length;
            text.replace(at, length, mask);
        }
    }
}

// An HTTP Basic credential holds a secret with the name before it, in
// Base64 together: the whole credential goes.
void maskBasicCredentials(QString& text, const QStringList& secrets)
{
    static const QRegularExpression basic(QStringLiteral("(Basic\\s+)([A-Za-z0-9+/]{8,}={0,2})"),
                                          QRegularExpression::CaseInsensitiveOption);
    QRegularExpressionMatchIterator matches = basic.globalMatch(text);
    QList<QRegularExpressionMatch> found;
    while (matches.hasNext())
        found.append(matches.next());
    // From the end, so that earlier places stay where they were.
    for (auto match = found.crbegin(); match != found.crend(); ++match) {
        const QString decoded = QString::fromUtf8(QByteArray::fromBase64(match->captured(2).toLatin1()));
        const bool holdsSecret = std::any_of(secrets.begin(), secrets.end(),
                                             [&decoded](const QString& secret) { return decoded.contains(secret); });
        if (holdsSecret)
            text.replace(match->capturedStart(2), match->capturedLength(2), mask);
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

QString masked(QString text)
{
    const std::shared_ptr<const Held> held = snapshot();
    if (held->secrets.isEmpty())
        return text;
    maskBasicCredentials(text, held->secrets);
    maskWhole(text, held->forms);
    maskBeginnings(text, held->secrets);
    return text;
}

} // namespace duzudevi::SecretValues
