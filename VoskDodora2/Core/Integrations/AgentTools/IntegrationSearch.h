#pragma once

#include "Core/Integrations/AgentTools/SearchTermTable.h"
#include "Values/JSONValue.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vosk {

// A small full-text index over the tools of a chat's integrations, scored
// with BM25 (k1 1.2, b 0.75). Built anew for every search and then dropped.
class IntegrationSearch {
public:
    struct Document {
        // The agent-facing name, the name the agent calls the tool by.
        QString name;
        // The tool's own name in its integration's catalog.
        QString serverName;
        // Carried along, never scored.
        QString integrationSlug;
        // In order, repeats kept.
        QStringList tokens;

        bool operator==(const Document&) const = default;
    };

    class Builder;

    explicit IntegrationSearch(std::vector<Document> documents);

    // Exact names first (the whole query, or any of its pieces split at white
    // space and commas, as an agent-facing or a server name), then the other
    // documents holding a query term by score, ties by name; at most
    // max(limit, exact matches) documents.
    std::vector<Document> search(const QString& query, qsizetype limit) const;
    // Above 0 exactly when the document holds one of the terms.
    double score(qsizetype documentIndex, const QSet<QString>& queryTerms) const;

    const std::vector<Document>& documents() const { return m_documents; }
    // How often the token occurs in the document's tokens.
    int termFrequency(qsizetype documentIndex, const QString& token) const;
    // How many documents hold the token at least once.
    int documentFrequency(const QString& token) const;
    // The mean number of tokens of a document; 0 without documents.
    double averageLength() const { return m_averageLength; }

    // Runs of letters and numbers, split where a lower-case letter or a
    // number meets an upper-case one, lowercased, plurals folded once
    // ("entries" → "entry", "events" → "event"; "status", "class" stay).
    static QStringList tokenize(const QString& text);
    // The query's pieces between white space and commas.
    static QStringList splitNames(const QString& text);
    // Appends the property keys and descriptions of an object schema, nested
    // properties and items included, keys in ascending order.
    static void schemaWords(const duzudevi::JSONValue& schema, QStringList& words);

private:
    // A document's count of one term, by the term's number.
    struct TermCount {
        int term = 0;
        int count = 0;
    };

    // While documents are added, by term: the last document that held it and
    // the place of its count among that document's counts.
    struct LastCount {
        size_t document = SIZE_MAX;
        size_t place = 0;
    };

    // Interns the token, growing the per-term tables for a new one.
    int intern(QStringView token);
    // Counts a term of the document about to be added.
    void count(int term, std::vector<TermCount>& counts);
    void addDocument(Document document, std::vector<TermCount> counts);
    void finishAdding();

    // By term number: 0 for a term not asked for, else its place among the
    // query's terms plus 1.
    std::vector<int> querySlots(const QSet<QString>& terms, qsizetype& slotCount) const;
    double scoreOfSlots(qsizetype documentIndex, const std::vector<int>& termSlots, std::vector<double>& parts) const;

    std::vector<Document> m_documents;
    SearchTermTable m_terms;
    // Per document, in the order the terms first occur there.
    std::vector<std::vector<TermCount>> m_termCounts;
    // By term.
    std::vector<int> m_documentFrequencies;
    std::vector<LastCount> m_lastCounts;
    qsizetype m_totalLength = 0;
    double m_averageLength = 0;
};

// Makes the documents from their texts while it indexes them: the index of
// documents holding the tokens of those texts, with each token hashed once
// and equal tokens sharing one string.
class IntegrationSearch::Builder {
public:
    // Room for that many documents, when their number is known.
    void reserve(size_t documentCount);
    void add(QString name, QString serverName, QString integrationSlug, const QStringList& texts);
    IntegrationSearch finish();

private:
    IntegrationSearch m_index{std::vector<Document>()};
    // Where each token is lowercased and folded before it is looked up.
    std::u16string m_scratch;
    // The term numbers and counts of the document being added.
    std::vector<int> m_documentTerms;
    std::vector<TermCount> m_documentCounts;
};

} // namespace vosk
