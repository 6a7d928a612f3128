/*
 * Turns the texts of tools into lowercased, plural-folded tokens and ranks the resulting documents
 * against a query with BM25. While documents are added, each token becomes a term number, and the
 * counts per document and per term are kept under that number, so scoring works on integers. A
 * document's terms must be counted before it is added, because counting takes the current number
 * of documents as the index of the one being built; the mean length is settled once after the
 * last. A query passes through the same tokenizer as the texts, so both sides meet in the same
 * folded form, and exact name matches go ahead of scored ones.
 */
#include "Core/Integrations/AgentTools/IntegrationSearch.h"

#include "Text/AsciiText.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <utility>

namespace vosk {

namespace {

// k1 sets how soon repeats of a term stop adding to the score. b sets how far a document's length
// counts: 0 would ignore it, 1 would apply it in full.
constexpr double k1 = 1.2;
constexpr double b = 0.75;

// One character as a person sees it: a grapheme cluster of the text.
struct Character {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Splits the text into adjoining clusters: each starts where the one before ended, until the
// finder reports -1. A cluster takes at least one code unit, so the text's size is room enough for
// all of them.
std::vector<Character> charactersOf(const QString& text)
{
    std::vector<Character> characters;
    characters.reserve(size_t(text.size()));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        characters.push_back({start, end - start});
        start = end;
    }
    return characters;
}

// The cluster must not be empty. A surrogate without its partner is returned as its bare code
// unit, which is neither a letter nor a number and so ends a token.
char32_t firstScalar(const QString& text, Character character)
{
    const QChar first = text.at(character.start);
    if (first.isHighSurrogate() && character.length > 1 && text.at(character.start + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(character.start + 1));
    return first.unicode();
}

// Tells a surrogate pair from a base letter with a combining mark: both may be two code units
// long, but only the pair starts with a high surrogate.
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
    // A cluster of several scalars has no single case property, so it is compared with its own
    // upper and lower forms. "E" with a combining accent equals its upper form and differs from
    // its lower one, hence upper; a cluster equal to both has no case, and one equal to neither
    // counts as none too.
    const QString cluster = text.mid(character.start, character.length);
    const QString upper = cluster.toUpper();
    const QString lower = cluster.toLower();
    const bool cased = upper != cluster || lower != cluster;
    if (cased && upper == cluster)
        return Case::upper;
    return cased && lower == cluster ? Case::lower : Case::none;
}

// Plurals folded once, in place: "entries" → "entry", "events" → "event";
// "status", "class" and "has" stay. characterCount counts clusters, not code
// units. Returns the token's length after folding.
size_t folded(char16_t* token, size_t length, qsizetype characterCount)
{
    // The two bounds do different work: length keeps the look-back of three code units inside the
    // token, while characterCount leaves short words such as "has" alone.
    if (length < 3 || characterCount < 4 || token[length - 1] != u's')
        return length;
    // "entries" has seven characters: the "i" at index 4 becomes "y" and the length drops to 5,
    // giving "entry". A four-letter word such as "ties" falls through to the plain rule instead
    // and becomes "tie".
    if (characterCount > 4 && token[length - 2] == u'e' && token[length - 3] == u'i') {
        token[length - 3] = u'y';
        return length - 2;
    }
    if (token[length - 2] != u's' && token[length - 2] != u'u')
        return length - 1;
    return length;
}

// Collects the characters of a token beyond ASCII and hands the token on
// lowercased and folded.
template<class TakeToken>
class TokenCollector {
public:
    TokenCollector(std::u16string& scratch, TakeToken& takeToken) : m_scratch(scratch), m_takeToken(takeToken) { }

    void append(QStringView cluster)
    {
        m_current.append(cluster);
        ++m_characterCount;
    }

    // Ends the current token. Nothing is handed on when no character was collected, so separators
    // in a row or at either end of the text give no empty tokens.
    void finish()
    {
        if (m_characterCount == 0)
            return;
        const QString lower = m_current.toLower();
        // Lowercasing can change the number of code units, so the buffer takes its length from the
        // lowered text, while the folding rule still gets the number of clusters collected. The
        // view handed on points into the buffer and holds only until the next token overwrites it.
        m_scratch.assign(QStringView(lower).utf16(), size_t(lower.size()));
        m_takeToken(QStringView(m_scratch.data(), qsizetype(folded(m_scratch.data(), m_scratch.size(), m_characterCount))));
        m_current.clear();
        m_characterCount = 0;
    }

private:
    std::u16string& m_scratch;
    TakeToken& m_takeToken;
    QString m_current;
    qsizetype m_characterCount = 0;
};

// The first scalar of a cluster decides whether it belongs to a token, so combining marks stay
// with their letter. A new token starts only where upper case follows lower case or a number:
// "v2Über" gives "v2" and "über", while a run of capitals such as "HTTPServer" stays whole as
// "httpserver".
template<class TakeToken>
void tokenizeAnyText(const QString& text, std::u16string& scratch, TakeToken& takeToken)
{
    TokenCollector<TakeToken> collector(scratch, takeToken);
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

enum class AsciiClass : quint8 { other, lower, upper, digit };

// One look-up per character on the fast path.
constexpr std::array<AsciiClass, 128> asciiClasses = [] {
    std::array<AsciiClass, 128> classes{};
    for (char16_t character = u'a'; character <= u'z'; ++character)
        classes[character] = AsciiClass::lower;
    for (char16_t character = u'A'; character <= u'Z'; ++character)
        classes[character] = AsciiClass::upper;
    for (char16_t character = u'0'; character <= u'9'; ++character)
        classes[character] = AsciiClass::digit;
    return classes;
}();

// The same rules for text of ASCII alone, where a character is one code unit
// and the Unicode tables are not needed: most tools' texts. One pass looks
// each character up once and writes the token lowercased into the scratch
// buffer, which keeps its capacity from text to text.
template<class TakeToken>
void tokenizeAsciiText(const QString& text, std::u16string& scratch, TakeToken& takeToken)
{
    const char16_t* characters = QStringView(text).utf16();
    // A token cannot be longer than its text, so this size lets the loop write without a bounds
    // check. It is checked for each text because the path for other text may have left the buffer
    // shorter. The pointer is taken afterwards, since growing can move the buffer.
    if (scratch.size() < size_t(text.size()))
        scratch.resize(size_t(text.size()));
    char16_t* token = scratch.data();
    size_t length = 0;
    const auto finishToken = [&] {
        if (length == 0)
            return;
        // Folding edits the token in place, and the next token is written over it from the start
        // of the buffer, so takeToken must use or copy the view before it returns.
        takeToken(QStringView(token, qsizetype(folded(token, length, qsizetype(length)))));
        length = 0;
    };
    AsciiClass previous = AsciiClass::other;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t character = characters[index];
        const AsciiClass current = asciiClasses[character];
        if (current == AsciiClass::other) {
            finishToken();
        } else {
            // The token is closed before the capital is written, so the capital opens the next
            // one: "listEvents" gives "list" and then "event".
            if (current == AsciiClass::upper && (previous == AsciiClass::lower || previous == AsciiClass::digit))
                finishToken();
            token[length++] = current == AsciiClass::upper ? char16_t(character + (u'a' - u'A')) : character;
        }
        previous = current;
    }
    finishToken();
}

// Hands each token of the text, lowercased and folded, to takeToken.
template<class TakeToken>
void tokenizeInto(const QString& text, std::u16string& scratch, TakeToken takeToken)
{
    // Every ASCII character is a cluster of its own (CR LF aside, which is
    // white space either way).
    if (duzudevi::isAscii(text))
        tokenizeAsciiText(text, scratch, takeToken);
    else
        tokenizeAnyText(text, scratch, takeToken);
}

// The members of a schema object that are indexed, found in one pass: a
// schema is walked for every tool of every search.
struct SchemaMembers {
    const duzudevi::JSONValue* description = nullptr;
    const duzudevi::JSONValue* properties = nullptr;
    const duzudevi::JSONValue* items = nullptr;
};

SchemaMembers membersOf(const duzudevi::JSONValue::Object& object)
{
    static const QString descriptionKey = QStringLiteral("description");
    static const QString propertiesKey = QStringLiteral("properties");
    static const QString itemsKey = QStringLiteral("items");
    SchemaMembers members;
    for (const auto& [key, member] : object) {
        if (key == descriptionKey)
            members.description = &member;
        else if (key == propertiesKey)
            members.properties = &member;
        else if (key == itemsKey)
            members.items = &member;
    }
    return members;
}

// Walks nested properties depth first. Missing properties, or a value that is not an object, add
// nothing.
void appendPropertyWords(const duzudevi::JSONValue* properties, QStringList& words)
{
    if (!properties || !properties->objectValue())
        return;
    for (const auto& [key, property] : *properties->objectValue()) {
        // The key goes in before the property's value is looked at, so a property whose schema is
        // not an object still makes its name searchable.
        words.append(key);
        const duzudevi::JSONValue::Object* object = property.objectValue();
        if (!object)
            continue;
        const SchemaMembers members = membersOf(*object);
        if (members.description && members.description->kind() == duzudevi::JSONValue::Kind::string)
            words.append(*members.description->stringValue());
        appendPropertyWords(members.properties, words);
        // Only the properties of an array's item schema are taken up; a description standing on
        // the item schema itself adds no words.
        if (members.items)
            IntegrationSearch::schemaWords(*members.items, words);
    }
}

bool isSplitCharacter(QChar character)
{
    return character.isSpace() || character == u',';
}

} // namespace

// Takes tokens as they are given, without lowercasing or folding them, so they should already have
// the form tokenize returns or query terms will not meet them.
IntegrationSearch::IntegrationSearch(std::vector<Document> documents)
{
    m_documents.reserve(documents.size());
    m_termCounts.reserve(documents.size());
    for (Document& document : documents) {
        std::vector<TermCount> counts;
        for (const QString& token : document.tokens)
            count(intern(token), counts);
        addDocument(std::move(document), std::move(counts));
    }
    finishAdding();
}

int IntegrationSearch::intern(QStringView token)
{
    const qsizetype known = m_terms.size();
    const int number = m_terms.intern(token);
    // The per-term tables are indexed by term number, so each new term needs its place in both
    // before its number is used.
    if (m_terms.size() > known) {
        m_documentFrequencies.push_back(0);
        m_lastCounts.push_back({});
    }
    return number;
}

// Finds the term's count without searching the document's list. For the tokens "list", "event",
// "list", the first two open places 0 and 1; the third sees that "list" was last held by this same
// document and raises place 0 to 2. The document frequency rises only when a place is opened, so
// repeats do not inflate it.
void IntegrationSearch::count(int term, std::vector<TermCount>& counts)
{
    const size_t document = m_documents.size();
    LastCount& last = m_lastCounts[size_t(term)];
    if (last.document == document) {
        ++counts[last.place].count;
        return;
    }
    last = {document, counts.size()};
    counts.push_back({term, 1});
    ++m_documentFrequencies[size_t(term)];
}

void IntegrationSearch::addDocument(Document document, std::vector<TermCount> counts)
{
    // The length has to be read before the document is moved away on the next line.
    m_totalLength += document.tokens.size();
    m_documents.push_back(std::move(document));
    m_termCounts.push_back(std::move(counts));
}

// Drops the table that count() relies on, so no document can be added after this. An index without
// documents gets a mean length of 0 rather than a division by zero.
void IntegrationSearch::finishAdding()
{
    m_lastCounts = {};
    m_averageLength = m_documents.empty() ? 0 : double(m_totalLength) / double(m_documents.size());
}

void IntegrationSearch::Builder::reserve(size_t documentCount)
{
    m_index.m_documents.reserve(documentCount);
    m_index.m_termCounts.reserve(documentCount);
}

void IntegrationSearch::Builder::add(QString name, QString serverName, QString integrationSlug, const QStringList& texts)
{
    // Clearing keeps the capacity, so the lists are reused from one document to the next.
    m_documentTerms.clear();
    m_documentCounts.clear();
    const auto indexToken = [this](QStringView token) {
        const int term = m_index.intern(token);
        m_documentTerms.push_back(term);
        m_index.count(term, m_documentCounts);
    };
    for (const QString& text : texts)
        tokenizeInto(text, m_scratch, indexToken);
    // The scratch lists grow once for all documents; each document keeps
    // lists of its own exact size.
    Document document{std::move(name), std::move(serverName), std::move(integrationSlug),
                      m_index.m_terms.texts(m_documentTerms)};
    m_index.addDocument(std::move(document), std::vector<TermCount>(m_documentCounts.cbegin(), m_documentCounts.cend()));
}

// Moves the index out, which leaves the builder spent: it is meant for one index.
IntegrationSearch IntegrationSearch::Builder::finish()
{
    m_index.finishAdding();
    return std::move(m_index);
}

int IntegrationSearch::termFrequency(qsizetype documentIndex, const QString& token) const
{
    // An unknown token gets a negative number, which no stored count carries, so the scan ends in
    // 0.
    const int number = m_terms.find(token);
    for (const TermCount& count : m_termCounts[size_t(documentIndex)]) {
        if (count.term == number)
            return count.count;
    }
    return 0;
}

int IntegrationSearch::documentFrequency(const QString& token) const
{
    const int number = m_terms.find(token);
    return number < 0 ? 0 : m_documentFrequencies[size_t(number)];
}

// Terms that no document holds take no slot: a query of three terms of which one is unknown gives
// a slotCount of 2. At 0 there is nothing to score.
std::vector<int> IntegrationSearch::querySlots(const QSet<QString>& terms, qsizetype& slotCount) const
{
    std::vector<int> termSlots(m_documentFrequencies.size(), 0);
    slotCount = 0;
    for (const QString& term : terms) {
        if (const int number = m_terms.find(term); number >= 0)
            termSlots[size_t(number)] = int(++slotCount);
    }
    return termSlots;
}

double IntegrationSearch::score(qsizetype documentIndex, const QSet<QString>& queryTerms) const
{
    qsizetype slotCount = 0;
    const std::vector<int> termSlots = querySlots(queryTerms, slotCount);
    std::vector<double> parts(size_t(slotCount), 0);
    return scoreOfSlots(documentIndex, termSlots, parts);
}

// Each term's part is summed in the query's order, whatever the order of
// the document's tokens, so that equal documents score exactly equal.
double IntegrationSearch::scoreOfSlots(qsizetype documentIndex, const std::vector<int>& termSlots,
                                       std::vector<double>& parts) const
{
    const double documentCount = double(m_documents.size());
    const double length = double(m_documents[size_t(documentIndex)].tokens.size());
    // A document of average length gets k1 itself, 1.2; one twice as long gets 1.2 * (0.25 + 1.5)
    // = 2.1, so the same count earns it less.
    const double saturation = m_averageLength > 0 ? k1 * (1 - b + b * length / m_averageLength) : k1;
    // The caller reuses parts for document after document, so values left by the previous one must
    // go first.
    std::fill(parts.begin(), parts.end(), 0.0);
    for (const TermCount& count : m_termCounts[size_t(documentIndex)]) {
        const int slot = termSlots[size_t(count.term)];
        if (slot == 0)
            continue;
        const double documentFrequency = m_documentFrequencies[size_t(count.term)];
        // The 1 inside the logarithm keeps the weight above 0 even for a term that every document
        // holds. With 10 documents, a term in one of them weighs ln(1 + 9.5 / 1.5), about 1.99,
        // and a term in all ten ln(1 + 0.5 / 10.5), about 0.05. At average length a single
        // occurrence scores just that weight, and three score about 1.57 times as much.
        const double idf = std::log(1 + (documentCount - documentFrequency + 0.5) / (documentFrequency + 0.5));
        parts[size_t(slot - 1)] = idf * count.count * (k1 + 1) / (count.count + saturation);
    }
    return std::accumulate(parts.begin(), parts.end(), 0.0);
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
    // Exact matches are not cut by the limit: with a limit of 5 and 7 of them, all 7 are returned
    // and no scored document follows.
    const size_t count = size_t(std::max<qsizetype>(limit, qsizetype(found.size())));

    const QStringList queryTokens = tokenize(trimmed);
    qsizetype slotCount = 0;
    // The slots are worked out once for the query and shared by all documents, as is the parts
    // buffer.
    const std::vector<int> termSlots = querySlots(QSet<QString>(queryTokens.cbegin(), queryTokens.cend()), slotCount);
    std::vector<double> parts(size_t(slotCount), 0);
    std::vector<std::pair<double, size_t>> scored;
    if (slotCount > 0) {
        for (size_t index = 0; index < m_documents.size(); ++index) {
            const double value = scoreOfSlots(qsizetype(index), termSlots, parts);
            if (value > 0)
                scored.emplace_back(value, index);
        }
    }
    // Higher scores come first, then names in ascending order; documents equal in both keep the
    // order in which they were added.
    std::stable_sort(scored.begin(), scored.end(), [this](const auto& left, const auto& right) {
        if (left.first != right.first)
            return left.first > right.first;
        return m_documents[left.second].name < m_documents[right.second].name;
    });
    for (const auto& [value, index] : scored) {
        if (found.size() >= count)
            break;
        const Document& document = m_documents[index];
        // Passes over documents already listed as exact matches, and over a second document with
        // the same agent-facing name.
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
    std::u16string scratch;
    // The view points into the scratch buffer, which the next token overwrites, so each token is
    // copied out.
    tokenizeInto(text, scratch, [&](QStringView token) { tokens.append(token.toString()); });
    return tokens;
}

QStringList IntegrationSearch::splitNames(const QString& text)
{
    QStringList pieces;
    qsizetype start = 0;
    // Runs one step past the last character so that a piece reaching the end of the text is closed
    // as well. In "a, b" the space after the comma finds nothing collected since the last
    // separator, so no empty piece arises.
    for (qsizetype index = 0; index <= text.size(); ++index) {
        if (index < text.size() && !isSplitCharacter(text.at(index)))
            continue;
        if (index > start)
            pieces.append(text.mid(start, index - start));
        start = index + 1;
    }
    return pieces;
}

// A schema that is not an object adds nothing, and a description at its top level is not taken up,
// only those of its properties.
void IntegrationSearch::schemaWords(const duzudevi::JSONValue& schema, QStringList& words)
{
    if (const duzudevi::JSONValue::Object* object = schema.objectValue())
        appendPropertyWords(membersOf(*object).properties, words);
}

} // namespace vosk
