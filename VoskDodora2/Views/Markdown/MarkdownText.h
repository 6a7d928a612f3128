#pragma once

#include "Views/Markdown/MarkdownConfiguration.h"
#include "Views/Markdown/MarkdownDocument.h"
#include "Views/Markdown/MarkdownLinkHandler.h"

#include <QColor>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

namespace vosk {

// A short text written with inline markdown (a chat message), shown as one
// styled text in the widget's font and one colour, with web and e-mail
// addresses in it turned into links. A tap on a link goes to the chat's file
// opener (placed around the widget with OpenChatFileAction::place), or to
// the desktop for web and mail links; the address shows as a tooltip. The
// text is not selectable. It takes the height its width needs.
class MarkdownText : public QWidget {
    Q_OBJECT

public:
    explicit MarkdownText(QWidget* parent = nullptr);
    // Links for the desktop go to `opener`; taps on links to
    // `accountWebHost` are counted.
    explicit MarkdownText(SystemLinkOpener opener, QString accountWebHost = MarkdownConfiguration::accountWebHost(),
                          QWidget* parent = nullptr);
    ~MarkdownText() override;

    // Two texts are the same when their content is: font and colour do not
    // count, so a caller that compares before rebuilding rebuilds only for
    // new text.
    bool operator==(const MarkdownText& other) const { return content() == other.content(); }

    QString content() const { return m_document.content(); }
    // Content that only grew (a streamed answer) is read again from its last
    // line, not from its start.
    void setContent(const QString& content);
    QColor foregroundColor() const { return m_color; }
    void setForegroundColor(const QColor& color);

    const QTextDocument* document() const { return m_document.document(); }
    // The address of the link under the point, if any.
    std::optional<QUrl> linkAt(const QPoint& point) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A link was tapped, and what came of it.
    void linkTapped(const QUrl& link, vosk::MarkdownLinkHandler::Outcome outcome);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString anchorAt(const QPoint& point) const;
    void contentChanged();

    MarkdownDocument m_document;
    MarkdownLinkHandler m_handler;
    QColor m_color;
    QString m_pressedAnchor;
    // The last height asked for, by width: a layout asks again and again.
    mutable std::optional<std::pair<int, int>> m_measured;
};

} // namespace vosk
