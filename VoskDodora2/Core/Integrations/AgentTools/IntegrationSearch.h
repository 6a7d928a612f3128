#pragma once

#include "Values/JSONValue.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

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

    explicit IntegrationSearch(std::vector<Document> documents);

    // Exact names first (the whole query, or any of its pieces split at white
    // space and commas, as an agent-facing or a server name), then the other
    // documents holding a query term by score, ties by name; at most
    // max(limit, exact matches) documents.
    std::vector<Document> search(const QString& query, qsizetype limit) const;
    // Above 0 exactly when the document holds one of the terms.
    double score(qsizetype documentIndex, const QSet<QString>& queryTerms) const;

    const std::vector<Document>& documents() const { return m_documents; }
    const std::vector<QHash<QString, int>>& termFrequencies() const { return m_termFrequencies; }
    const QHash<QString, int>& documentFrequencies() const { return m_documentFrequencies; }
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
    std::vector<Document> m_documents;
    std::vector<QHash<QString, int>> m_termFrequencies;
    QHash<QString, int> m_documentFrequencies;
    double m_averageLength = 0;
};

} // namespace vosk
