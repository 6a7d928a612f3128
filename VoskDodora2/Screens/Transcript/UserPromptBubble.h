#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace vosk {

class FrameInWindowReporter;
class FullPromptSheet;
class LineLimitedText;
class TranscriptEntryViews;

// A prompt the person sent, at the trailing edge of the transcript: its
// document chips and image thumbnails above an outlined bubble with the
// text. A long prompt shows cut to four lines with "Show more"; a tap on
// either opens the whole prompt in a sheet. The bubble can be drawn
// invisible (while a send animation flies onto it) without leaving its
// place, and tells where it lies in its window each time that changes.
class UserPromptBubble final : public QWidget {
    Q_OBJECT

public:
    using FrameCallback = std::function<void(const QRectF& frame)>;

    static constexpr int minimumLeadingSpace = 60;
    static constexpr int columnSpacing = 6;
    static constexpr int chipSpacing = 6;
    static constexpr int regularMaximumWidth = 540;
    static constexpr int paddingX = 16;
    static constexpr int paddingY = 10;
    static constexpr double cornerRadius = 20;
    static constexpr double strokeAlpha = 0.15;
    static constexpr int longPromptLength = 100;
    static constexpr int previewLength = 420;
    static constexpr int cutLineLimit = 4;
    static constexpr double chipRotation = 1.5;
    static constexpr int chipNameLength = 20;
    // Thumbnails over a bubble hang into its top: shifted without taking room.
    static constexpr int thumbnailsShift = 35;
    static constexpr int thumbnailsTopPadding = 12;
    static constexpr int showMoreTrailingPadding = 4;

    UserPromptBubble(QString text, QList<QImage> attachmentImages, QStringList documentNames, bool isPromptBubbleHidden,
                     FrameCallback onPromptBubbleFrameChange, TranscriptEntryViews& views, QWidget* parent = nullptr);
    ~UserPromptBubble() override;

    // More than 100 user-perceived characters, as sent.
    static bool isLong(const QString& text);
    // Anything left once white space and line breaks at both ends are set aside.
    static bool hasText(const QString& text);
    // What the bubble shows: a short text as sent; a long one cut to its
    // first 420 characters, trimmed, with "..." after it.
    static QString collapsedPromptText(const QString& text);

    const QString& text() const { return m_text; }
    bool isPromptBubbleHidden() const { return m_hidden; }
    // Follows at once; the bubble keeps its place either way.
    void setPromptBubbleHidden(bool hidden);
    bool isRegularWidth() const { return m_regularWidth; }
    void setRegularWidth(bool regular);

    // The outlined bubble; null for a prompt without text.
    QAbstractButton* bubble() const;
    // The bubble's selectable text (a short prompt), else null.
    QLabel* selectableText() const { return m_selectableText; }
    // The bubble's cut text (a long prompt), else null.
    LineLimitedText* cutText() const { return m_cutText; }
    QAbstractButton* showMoreButton() const { return m_showMore; }
    QWidget* documentsRow() const { return m_documents; }
    QWidget* thumbnails() const { return m_thumbnails; }
    // The bubble in its window's coordinates.
    QRectF bubbleFrame() const;

    bool isShowingFullPrompt() const;
    FullPromptSheet* fullPromptSheet() const;
    void showFullPrompt();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Bubble;
    struct Placement {
        QRect documents;
        QRect thumbnails;
        QRect bubble;
        QRect showMore;
        int height = 0;
    };

    int columnWidth(int width) const;
    int bubbleWidth(int columnWidth) const;
    Placement place(int width) const;
    void layOut();

    QString m_text;
    bool m_hidden;
    bool m_regularWidth = true;
    QWidget* m_documents = nullptr;
    QList<QWidget*> m_chips;
    QWidget* m_thumbnails = nullptr;
    Bubble* m_bubble = nullptr;
    QLabel* m_selectableText = nullptr;
    LineLimitedText* m_cutText = nullptr;
    QAbstractButton* m_showMore = nullptr;
    FrameInWindowReporter* m_reporter = nullptr;
    QPointer<FullPromptSheet> m_sheet;
};

} // namespace vosk
