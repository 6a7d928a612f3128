#include "Logging/SecretValues.h"

#include <QUuid>
#include <QUrl>

#include <gtest/gtest.h>

using namespace duzudevi;

namespace {

// A secret of this test's own: what one test remembers stays remembered.
QString freshSecret()
{
    return QStringLiteral("sk-test/") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("+\"x");
}

} // namespace

// A held secret is masked however a text came to carry it.
TEST(SecretValues, EveryFormOfAHeldSecretIsMasked)
{
    const QString secret = freshSecret();
    SecretValues::remember(secret);
    const QString basic = QString::fromLatin1(("person:" + secret).toUtf8().toBase64());
    const struct {
        const char* name;
        QString text;
        QString expected;
    } cases[] = {
        {"as it is", "key " + secret + " refused", "key <redacted> refused"},
        {"percent-encoded", "GET /?key=" + QString::fromLatin1(QUrl::toPercentEncoding(secret)) + " HTTP/1.1",
         "GET /?key=<redacted> HTTP/1.1"},
        {"escaped as JSON", "{\"key\":\"" + QString(secret).replace(u'/', QStringLiteral("\\/")).replace(u'"', QStringLiteral("\\\"")) + "\"}",
         "{\"key\":\"<redacted>\"}"},
        {"in Base64", "token " + QString::fromLatin1(secret.toUtf8().toBase64()), "token <redacted>"},
        {"inside an HTTP Basic credential", "Authorization: Basic " + basic, "Authorization: Basic <redacted>"},
        {"cut short", "the key " + secret.left(14) + "... is not valid", "the key <redacted>... is not valid"},
        {"twice", secret + secret.left(20), "<redacted><redacted>"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(SecretValues::masked(row.text), row.expected) << row.name;
}

// Ordinary text stays as it is, the beginning of a secret too short to tell
// from it included.
TEST(SecretValues, TextThatHoldsNoSecretStays)
{
    const QString secret = freshSecret();
    SecretValues::remember(secret);
    for (const QString& text : {QStringLiteral("Basic cGVyc29uOm90aGVy"), secret.left(11), QStringLiteral("sk-test/ and more")})
        EXPECT_EQ(SecretValues::masked(text), text);
}
