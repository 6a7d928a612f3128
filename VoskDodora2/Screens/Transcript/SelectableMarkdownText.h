#pragma once

#include "Views/Markdown/MarkdownDocument.h"
#include "Views/Markdown/MarkdownLinkHandler.h"

#include <QColor>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vosk {

// A chat's markdown text that the person can select and copy: the styled
// runs of MarkdownText in a read-only text view without frame, background or
// scroll bars, as tall as its width needs. Taps on links go where
// MarkdownText sends them (the chat's file opener, or the desktop for web
// and mail links only).
class SelectableMarkdownText final : public QTextBrowser {
    Q_OBJECT

public:
    explicit SelectableMarkdownText(QWidget* parent = nullptr);
    SelectableMarkdownText(SystemLinkOpener opener, QString accountWebHost, QWidget* parent = nullptr);
    ~SelectableMarkdownText() override;

    QString content() const { return m_heldBack ? *m_heldBack : m_document.content(); }
    // Content that only grew (a streamed answer) is read again from its last
    // line, not from its start. Growth out of sight below the text's
    // visible part is written a few times a second, and at once when it
    // comes into sight.
    void setContent(const QString& content);
    QColor foregroundColor() const { return m_color; }
    void setForegroundColor(const QColor& color);
    const QTextDocument* markdownDocument() const { return m_document.document(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkTapped(const QUrl& link, vosk::MarkdownLinkHandler::Outcome outcome);
    // Content held back out of sight was written: the text may be taller.
    void heldBackWritten();

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Nothing is ever loaded for the text: it names no resources of its own.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void write(const QString& content);
    void writeHeldBack();
    // The top of the first line a grown content changes, when that line lies
    // out of sight below; none when it shows or the content did not grow.
    std::optional<int> hiddenChangeTop(const QString& content) const;
    // The rows of the text that its own box and every ancestor's leave in
    // sight, top and bottom (the top may lie above the text).
    std::pair<int, int> sightSpan() const;
    void contentChanged();
    QTextDocument* measuringDocument(int width) const;
    // The unwrapped text's width, or `limit` when it is at least that wide.
    int idealWidthUpTo(int limit) const;
    int hintWidthLimit() const;
    // Whether the shown text was given a width to be laid out at.
    bool hasWidth() const;

    MarkdownDocument m_document;
    MarkdownLinkHandler m_handler;
    QColor m_color;
    mutable std::optional<std::pair<int, int>> m_measured;
    mutable bool m_hintedWithoutWidth = false;
    // Copies of the text that measure it at other widths than the shown one
    // (-1: unwrapped, for the ideal width), each kept at its width so that a
    // growing answer is laid out again only where it changed.
    mutable std::map<int, std::unique_ptr<MarkdownDocument>> m_measuring;
    // Content not yet written, whose change starts at `m_heldBackTop`.
    std::optional<QString> m_heldBack;
    int m_heldBackTop = 0;
    QElapsedTimer m_heldBackSince;
    QTimer m_heldBackWrite;
};

} // namespace vosk
