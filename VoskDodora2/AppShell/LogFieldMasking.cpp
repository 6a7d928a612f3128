/*
 * Masks log fields in two ways: a telling name or a bearer credential replaces the whole value,
 * otherwise only held secrets inside the text are replaced. masked and withHeldSecretsMasked call
 * each other, so a map nested in a list or another map gets the same name checks as the outermost
 * one.
 */
#include "AppShell/LogFieldMasking.h"

#include <QRegularExpression>
#include <QStringList>

namespace vosk::LogFieldMasking {

namespace {

// "accessToken", "api_key", "Set-Cookie" and the like, split into their words.
QStringList wordsOf(const QString& name)
{
    // Splits between a small letter or digit and a capital, and at separators: "accessToken" gives
    // "access" and "token". "APIKey" has no such boundary and stays one word, "apikey", which is
    // why the list of secret words holds that too.
    static const QRegularExpression wordStart(QStringLiteral("(?<=[a-z0-9])(?=[A-Z])|[_\\-. ]+"));
    QStringList words = name.split(wordStart, Qt::SkipEmptyParts);
    for (QString& word : words)
        word = word.toLower();
    return words;
}

bool carriesBearerCredential(const QVariant& value)
{
    // Something must follow the word and its space, so a text that merely ends in "bearer" does
    // not count.
    static const QRegularExpression bearer(QStringLiteral("\\bbearer\\s+\\S"), QRegularExpression::CaseInsensitiveOption);
    return value.typeId() == QMetaType::QString && bearer.match(value.toString()).hasMatch();
}

// The value with every held secret masked in the text it carries, also
// inside lists and maps.
QVariant withHeldSecretsMasked(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return maskedText(value.toString());
    case QMetaType::QByteArray:
        return maskedText(QString::fromUtf8(value.toByteArray())).toUtf8();
    case QMetaType::QStringList: {
        QStringList texts = value.toStringList();
        for (QString& text : texts)
            text = maskedText(text);
        return texts;
    }
    case QMetaType::QVariantList: {
        QVariantList items = value.toList();
        for (QVariant& item : items)
            item = withHeldSecretsMasked(item);
        return items;
    }
    case QMetaType::QVariantMap:
        return masked(value.toMap());
    // Numbers, booleans and other types carry no searched text and keep their type.
    default:
        return value;
    }
}

} // namespace

QString maskedText(const QString& text)
{
    return duzudevi::SecretValues::masked(text);
}

// Compares whole words, not parts of them: "api_key" is secret by its word "key", while "keyboard"
// is not.
bool isSecretFieldName(const QString& name)
{
    static const QStringList secretWords{QStringLiteral("token"),  QStringLiteral("tokens"),   QStringLiteral("key"),
                                         QStringLiteral("keys"),   QStringLiteral("apikey"),   QStringLiteral("password"),
                                         QStringLiteral("passwd"), QStringLiteral("secret"),   QStringLiteral("cookie"),
                                         QStringLiteral("cookies"), QStringLiteral("authorization")};
    const QStringList words = wordsOf(name);
    return std::any_of(words.begin(), words.end(), [](const QString& word) { return secretWords.contains(word); });
}

duzudevi::LogFields masked(const duzudevi::LogFields& fields)
{
    duzudevi::LogFields result = fields;
    for (auto field = result.begin(); field != result.end(); ++field) {
        // The name decides before the content, so under "apiKey" even a number is replaced. Both
        // tests replace the entire value; text around a bearer credential goes too.
        if (isSecretFieldName(field.key()) || carriesBearerCredential(field.value()))
            field.value() = maskedValue;
        else
            field.value() = withHeldSecretsMasked(field.value());
    }
    return result;
}

} // namespace vosk::LogFieldMasking
