#include "Integrations/IntegrationNames.h"

#include "Integrations/DeviceIntegrationKind.h"

#include <QCryptographicHash>

#include <algorithm>
#include <vector>

namespace duzudevi::IntegrationNames {

namespace {

constexpr qsizetype slugBaseLength = 20;
constexpr qsizetype toolNameLength = 64;
// Room for "_" and the six digits of a short hash within toolNameLength.
constexpr qsizetype hashedPrefixLength = toolNameLength - 7;

bool isAsciiLetterOrDigit(char32_t scalar)
{
    return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'A' && scalar <= U'Z') || (scalar >= U'0' && scalar <= U'9');
}

QString trimmingUnderscores(const QString& text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u'_')
        ++first;
    while (end > first && text.at(end - 1) == u'_')
        --end;
    return text.mid(first, end - first);
}

// The standard text order: Unicode scalars of the canonically composed forms.
std::vector<char32_t> orderKey(const QString& text)
{
    const QList<uint> scalars = text.normalized(QString::NormalizationForm_C).toUcs4();
    return std::vector<char32_t>(scalars.begin(), scalars.end());
}

QString hashedName(const QString& candidate, const QString& toolName, int attempt)
{
    // Later attempts hash the name with their number, so a name made to meet
    // another tool's hashed name still gets one of its own.
    const QString hashed = attempt == 1 ? toolName : toolName + u':' + QString::number(attempt);
    return candidate.left(hashedPrefixLength) + u'_' + shortHash(hashed);
}

} // namespace

const QSet<QString>& reservedSlugs()
{
    static const QSet<QString> slugs = [] {
        QSet<QString> raw;
        for (const DeviceIntegrationKind kind : DeviceIntegrationKinds::all())
            raw.insert(DeviceIntegrationKinds::rawValue(kind));
        return raw;
    }();
    return slugs;
}

QString fileSafeName(const QString& text, bool hyphensStay)
{
    QString result;
    bool lastWasReplacement = false;
    for (const char32_t scalar : text.toUcs4()) {
        if (isAsciiLetterOrDigit(scalar) || (hyphensStay && scalar == U'-')) {
            result.append(QChar(scalar));
            lastWasReplacement = false;
        } else if (!lastWasReplacement) {
            result.append(u'_');
            lastWasReplacement = true;
        }
    }
    return trimmingUnderscores(result);
}

QString makeSlug(const QString& name, const QSet<QString>& taken)
{
    QString base = fileSafeName(name.toLower(), false);
    if (base.size() > slugBaseLength) {
        base.truncate(slugBaseLength);
        while (base.endsWith(u'_'))
            base.chop(1);
    }
    if (base.isEmpty())
        base = QStringLiteral("integration");
    QString candidate = base;
    for (int suffix = 2; taken.contains(candidate); ++suffix)
        candidate = base + u'_' + QString::number(suffix);
    return candidate;
}

QString shortHash(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(3).toHex());
}

std::map<QString, QString> toolNames(const QString& slug, const QStringList& names)
{
    const QString prefix = slug + QStringLiteral("__");
    std::vector<std::pair<std::vector<char32_t>, QString>> sorted;
    sorted.reserve(size_t(names.size()));
    for (const QString& name : names)
        sorted.emplace_back(orderKey(name), name);
    std::sort(sorted.begin(), sorted.end());

    std::vector<QString> candidates;
    QHash<QString, int> occurrences;
    for (const auto& [key, name] : sorted) {
        const QString safe = fileSafeName(name, true);
        candidates.push_back(prefix + (safe.isEmpty() ? QStringLiteral("tool") : safe));
        ++occurrences[candidates.back()];
    }

    std::map<QString, QString> result;
    QSet<QString> given;
    for (size_t index = 0; index < sorted.size(); ++index) {
        const QString& name = sorted[index].second;
        const QString& candidate = candidates[index];
        QString agentName = candidate;
        if (candidate.size() > toolNameLength || occurrences.value(candidate) > 1 || given.contains(candidate)) {
            int attempt = 1;
            do
                agentName = hashedName(candidate, name, attempt++);
            while (given.contains(agentName));
        }
        given.insert(agentName);
        result.emplace(name, agentName);
    }
    return result;
}

} // namespace duzudevi::IntegrationNames
