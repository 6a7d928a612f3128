#include "Core/Integrations/AgentTools/IntegrationSearch.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace vosk {

namespace {

constexpr double k1 = 1.2;
constexpr double b = 0.75;

// One character as a person sees it: a grapheme cluster of the text.
struct Character {
    qsizetype start = 0;
    qsizetype length = 0;
};

bool isAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// Every ASCII character is a cluster of its own (CR LF aside, which is white
// space either way), so the boundary finder is needed only beyond ASCII.
std::vector<Character> charactersOf(const QString& text)
{
    std::vector<Character> characters;
    characters.reserve(size_t(text.size()));
    if (isAscii(text)) {
        for (qsizetype index = 0; index < text.size(); ++index)
            characters.push_back({index, 1});
        return characters;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        characters.push_back({start, end - start});
        start = end;
    }
    return characters;
}

char32_t firstScalar(const QString& text, Character character)
{
    const QChar first = text.at(character.start);
    if (first.isHighSurrogate() && character.length > 1 && text.at(character.start + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(character.start + 1));
    return first.unicode();
}

bool isSingleScalar(const QString& text, Character character)
{
    return character.length == 1 || (character.length == 2 && text.at(character.start).isHighSurrogate());
}

// Qt's letter categories stand in for the Alphabetic property, which also
// counts a few marks and letter numbers; only rare non-Latin text differs.
bool isLetterOrNumber(char32_t scalar)
{
    return QChar::isLetter(scalar) || QChar::isNumber(scalar);
}

enum class Case { upper, lower, none };

Case caseOf(const QString& text, Character character)
{
    if (isSingleScalar(text, character)) {
        const char32_t scalar = firstScalar(text, character);
        if (QChar::isUpper(scalar))
            return Case::upper;
        return QChar::isLower(scalar) ? Case::lower : Case::none;
    }
    const QString cluster = text.mid(character.start, character.length);
    const QString upper = cluster.toUpper();
    const QString lower = cluster.toLower();
    const bool cased = upper != cluster || lower != cluster;
    if (cased && upper == cluster)
        return Case::upper;
    return cased && lower == cluster ? Case::lower : Case::none;
}

// Plurals folded once: "entries" → "entry", "events" → "event"; "status",
// "class" and "has" stay. characterCount counts clusters, not code units.
QString folded(QString token, qsizetype characterCount)
{
    if (characterCount > 4 && token.endsWith(u"ies")) {
        token.chop(3);
        token.append(u'y');
    } else if (characterCount >= 4 && token.endsWith(u's') && !token.endsWith(u"ss") && !token.endsWith(u"us")) {
        token.chop(1);
    }
    return token;
}

class TokenCollector {
public:
    explicit TokenCollector(QStringList& tokens) : m_tokens(tokens) { }

    void append(QStringView cluster)
    {
        m_current.append(cluster);
        ++m_characterCount;
    }

    void finish()
    {
        if (m_characterCount == 0)
            return;
        m_tokens.append(folded(m_current.toLower(), m_characterCount));
        m_current.clear();
        m_characterCount = 0;
    }

private:
    QStringList& m_tokens;
    QString m_current;
    qsizetype m_characterCount = 0;
};

void appendTokens(const QString& text, QStringList& tokens)
{
    TokenCollector collector(tokens);
    Case previousCase = Case::none;
    bool previousIsNumber = false;
    for (const Character character : charactersOf(text)) {
        const char32_t scalar = firstScalar(text, character);
        if (!isLetterOrNumber(scalar)) {
            collector.finish();
            previousCase = Case::none;
            previousIsNumber = false;
            continue;
        }
        const Case characterCase = caseOf(text, character);
        if (characterCase == Case::upper && (previousCase == Case::lower || previousIsNumber))
            collector.finish();
        collector.append(QStringView(text).mid(character.start, character.length));
        previousCase = characterCase;
        previousIsNumber = QChar::isNumber(scalar);
    }
    collector.finish();
}

bool isSplitCharacter(QChar character)
{
    return character.isSpace() || character == u',';
}

} // namespace

IntegrationSearch::IntegrationSearch(std::vector<Document> documents)
    : m_documents(std::move(documents))
{
    m_termFrequencies.reserve(m_documents.size());
    qsizetype totalLength = 0;
    for (const Document& document : m_documents) {
        QHash<QString, int> counts;
        counts.reserve(document.tokens.size());
        for (const QString& token : document.tokens)
            ++counts[token];
        for (auto term = counts.cbegin(); term != counts.cend(); ++term)
            ++m_documentFrequencies[term.key()];
        m_termFrequencies.push_back(std::move(counts));
        totalLength += document.tokens.size();
    }
    if (!m_documents.empty())
        m_averageLength = double(totalLength) / double(m_documents.size());
}

double IntegrationSearch::score(qsizetype documentIndex, const QSet<QString>& queryTerms) const
{
    const QHash<QString, int>& frequencies = m_termFrequencies[size_t(documentIndex)];
    const double documentCount = double(m_documents.size());
    const double length = double(m_documents[size_t(documentIndex)].tokens.size());
    const double saturation = m_averageLength > 0 ? k1 * (1 - b + b * length / m_averageLength) : k1;
    double total = 0;
    for (const QString& term : queryTerms) {
        const int frequency = frequencies.value(term);
        if (frequency == 0)
            continue;
        const double documentFrequency = m_documentFrequencies.value(term);
        const double idf = std::log(1 + (documentCount - documentFrequency + 0.5) / (documentFrequency + 0.5));
        total += idf * frequency * (k1 + 1) / (frequency + saturation);
    }
    return total;
}

std::vector<IntegrationSearch::Document> IntegrationSearch::search(const QString& query, qsizetype limit) const
{
    const QString trimmed = query.trimmed();
    const QStringList pieces = splitNames(trimmed);
    const QSet<QString> names(pieces.cbegin(), pieces.cend());

    std::vector<Document> found;
    QSet<QString> foundNames;
    for (const Document& document : m_documents) {
        if (document.name == trimmed || document.serverName == trimmed || names.contains(document.name)) {
            found.push_back(document);
            foundNames.insert(document.name);
        }
    }
    const size_t count = size_t(std::max<qsizetype>(limit, qsizetype(found.size())));

    const QStringList queryTokens = tokenize(trimmed);
    const QSet<QString> queryTerms(queryTokens.cbegin(), queryTokens.cend());
    std::vector<std::pair<double, size_t>> scored;
    if (!queryTerms.isEmpty()) {
        for (size_t index = 0; index < m_documents.size(); ++index) {
            const double value = score(qsizetype(index), queryTerms);
            if (value > 0)
                scored.emplace_back(value, index);
        }
    }
    std::stable_sort(scored.begin(), scored.end(), [this](const auto& left, const auto& right) {
        if (left.first != right.first)
            return left.first > right.first;
        return m_documents[left.second].name < m_documents[right.second].name;
    });
    for (const auto& [value, index] : scored) {
        if (found.size() >= count)
            break;
        const Document& document = m_documents[index];
        if (foundNames.contains(document.name))
            continue;
        found.push_back(document);
        foundNames.insert(document.name);
    }
    if (found.size() > count)
        found.resize(count);
    return found;
}

QStringList IntegrationSearch::tokenize(const QString& text)
{
    QStringList tokens;
    appendTokens(text, tokens);
    return tokens;
}

QStringList IntegrationSearch::splitNames(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isSplitCharacter(text.at(index)))
            continue;
        if (index > start)
            pieces.append(text.mid(start, index - start));
        start = index + 1;
    }
    return pieces;
}

void IntegrationSearch::schemaWords(const duzudevi::JSONValue& schema, QStringList& words)
{
    const std::optional<duzudevi::JSONValue> properties = schema[QStringLiteral("properties")];
    if (!properties || !properties->objectValue())
        return;
    for (const auto& [key, property] : *properties->objectValue()) {
        words.append(key);
        if (!property.objectValue())
            continue;
        if (const std::optional<duzudevi::JSONValue> description = property[QStringLiteral("description")]) {
            if (const std::optional<QString> text = description->stringValue())
                words.append(*text);
        }
        schemaWords(property, words);
        if (const std::optional<duzudevi::JSONValue> items = property[QStringLiteral("items")])
            schemaWords(*items, words);
    }
}

} // namespace vosk
