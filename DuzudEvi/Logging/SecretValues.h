#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The secret values this process holds (API keys, access and refresh
// tokens, session tokens, client secrets), which the loggers and the tools'
// answers to the model mask wherever they appear: in a message's text and in
// every field, whatever its name; also percent-encoded, escaped as JSON,
// in Base64, inside an HTTP Basic credential, and cut short to no fewer
// than twelve characters.
// Fed where the app obtains a secret: the keychain's reads and writes and
// the token stores. A value once held stays masked for the rest of the run.
// Safe from any thread.
namespace duzudevi::SecretValues {

// Shorter values are not remembered: masking them would hide ordinary words.
inline constexpr qsizetype shortestRemembered = 8;
// What a masked value reads as.
inline const QString mask = QStringLiteral("<redacted>");

void remember(const QString& secret);

// One place of a text that masking replaces.
struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const Span&) const = default;
};

// The places of the text that hold a remembered value in one of its forms,
// in order and apart; the longest forms are found first, so that a value
// holding another is masked whole. Linear in the text's length.
QList<Span> maskedSpans(const QString& text);
// The text with each of those places replaced by the mask.
QString masked(QString text);

// Masks the answers of one turn, which may show a secret in pieces (its
// first characters in one answer, the rest in a later one): what remains
// of a secret one answer cut short is masked in the answers after it, as
// a whole and cut short. One per turn, used from one thread.
class CutSecrets {
public:
    QString masked(QString text);

private:
    // The longest first, as the held forms.
    QStringList m_rests;
};

} // namespace duzudevi::SecretValues
