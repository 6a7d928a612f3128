#pragma once

#include "Views/Markdown/MarkdownReading.h"

#include <QColor>
#include <QFont>
#include <QTextCharFormat>

#include <memory>
#include <vector>

class QTextDocument;

namespace vosk {

// The styled text of a chat's markdown: its runs written into a text
// document with one character format each (never through an HTML or
// markdown import, so nothing in the text is read as markup of Qt's).
// Links, markdown and detected alike, are drawn in the text's colour with a
// single underline. Growing content rewrites only the document's changed
// tail, from the first character that reads differently: the lines before
// it keep their layout.
class MarkdownDocument {
public:
    MarkdownDocument();
    explicit MarkdownDocument(const LinkDetector* detector);
    ~MarkdownDocument();

    MarkdownDocument(const MarkdownDocument&) = delete;
    MarkdownDocument& operator=(const MarkdownDocument&) = delete;

    // Whether anything changed.
    bool setContent(const QString& content);
    void setFont(const QFont& font);
    void setForegroundColor(const QColor& color);

    const QString& content() const { return m_reading.content(); }
    const MarkdownReading& reading() const { return m_reading; }
    QTextDocument* document() const { return m_document.get(); }

    // The link's address as the document keeps it.
    static QUrl linkAddress(const QString& anchor);

private:
    // A stretch of the written text in one format.
    struct WrittenPiece {
        QString text;
        QTextCharFormat format;
    };

    void writeFrom(qsizetype plainOffset);
    // The text from the offset on as it is to be written, cut where links begin and end.
    std::vector<WrittenPiece> piecesFrom(qsizetype plainOffset) const;
    // How many characters from the offset on the document already holds as the pieces have them.
    qsizetype writtenAlready(qsizetype plainOffset, const std::vector<WrittenPiece>& pieces) const;
    QTextCharFormat formatOf(const InlineMarkdown::Run& run) const;
    QTextCharFormat linkFormat(const QString& address) const;

    MarkdownReading m_reading;
    std::unique_ptr<QTextDocument> m_document;
    QColor m_color;
    // What the last write put in from `m_tailStart` to the end.
    std::vector<WrittenPiece> m_tail;
    qsizetype m_tailStart = 0;
};

} // namespace vosk
