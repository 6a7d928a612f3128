/*
 * Supplies simple widgets for the entries of a transcript: most are word-wrapped labels with one
 * text of the entry, the thumbnails are painted squares and the loading view is an empty strip.
 * Each widget made here is handed its parent, which then owns and deletes it. Two of the methods
 * return null instead of an object, so a caller must check before using the result.
 */
#include "Transcript/TranscriptEntryViews.h"

#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace vosk {
namespace {

QLabel* plainRow(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Without this QLabel guesses the format, and a title that looks like HTML would be rendered
    // as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

// Thumbnails side by side at one height, in order.
class PlaceholderThumbnails final : public QWidget {
public:
    static constexpr int side = 60;
    static constexpr int gap = 6;

    PlaceholderThumbnails(QList<QImage> images, QWidget* parent)
        : QWidget(parent)
        , m_images(std::move(images))
    {
        // A layout then keeps the row at exactly its size hint and neither stretches nor squeezes
        // it.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int count = int(m_images.size());
        // Three images need 3 * 60 + 2 * 6 = 192 by 60; the max keeps an empty list at width 0
        // instead of -6.
        return {count * side + std::max(0, count - 1) * gap, side};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        int x = 0;
        for (const QImage& image : m_images) {
            // Scales the whole image into the square, whatever its proportions; successive squares
            // start at 0, 66 and 132.
            painter.drawImage(QRect(x, 0, side, side), image);
            x += side + gap;
        }
    }

private:
    QList<QImage> m_images;
};

} // namespace

PlaceholderEntryViews& PlaceholderEntryViews::shared()
{
    // Built on the first call and the same object from then on.
    static PlaceholderEntryViews views;
    return views;
}

QString PlaceholderEntryViews::storedDocumentDisplayName(const QString& storedName) const
{
    return storedName;
}

QString PlaceholderEntryViews::abbreviatedFileName(const QString& name, int) const
{
    return name;
}

QWidget* PlaceholderEntryViews::documentChip(const QString& displayName, double, QWidget* parent)
{
    return plainRow(displayName, parent);
}

QWidget* PlaceholderEntryViews::attachmentThumbnails(const QList<QImage>& images, QWidget* parent)
{
    return new PlaceholderThumbnails(images, parent);
}

AgentLoadingPlayback* PlaceholderEntryViews::makeSettledPlayback(QObject*)
{
    return nullptr;
}

QWidget* PlaceholderEntryViews::loadingView(AgentLoadingPlayback*, std::optional<double>, int height, QWidget* parent)
{
    // Draws nothing of its own, but its fixed height keeps the space in the layout.
    auto* strip = new QWidget(parent);
    strip->setFixedHeight(height);
    return strip;
}

QWidget* PlaceholderEntryViews::adRow(const QString&, duzudevi::Date, QWidget*)
{
    return nullptr;
}

QWidget* PlaceholderEntryViews::agentRunRow(const duzudevi::AgentRunReference& reference, QWidget* parent)
{
    return plainRow(reference.title, parent);
}

QWidget* PlaceholderEntryViews::handoffRow(const duzudevi::ChatHandoffReference& reference, QWidget* parent)
{
    return plainRow(reference.projectName, parent);
}

QWidget* PlaceholderEntryViews::toolViewRow(const duzudevi::ToolViewReference& reference, const QString&, QWidget* parent)
{
    return plainRow(reference.title, parent);
}

QWidget* PlaceholderEntryViews::roadmapStartCard(const RoadmapTranscript::Start& start, ProjectRoadmapModel*,
                                                 const QList<QImage>&, std::function<void()>, QWidget* parent)
{
    return plainRow(start.title, parent);
}

QWidget* PlaceholderEntryViews::roadmapChangeCard(const RoadmapChangeSummary&, std::function<void()>, QWidget* parent)
{
    // An empty label, not null, so the caller still has a widget to place.
    return plainRow(QString(), parent);
}

} // namespace vosk
