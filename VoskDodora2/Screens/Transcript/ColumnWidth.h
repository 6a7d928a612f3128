#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>

class QScrollArea;

namespace vosk {

// Whether a window has room for the wide layouts: regular from 700 points on.
enum class HorizontalSizeClass { compact, regular };

inline constexpr int regularWidthMinimum = 700;
// The widest a reading column grows in a regular window.
inline constexpr int readableColumnWidth = 760;

HorizontalSizeClass horizontalSizeClassFor(int windowWidth);

// A chat column of at most the readable width, centred in what it is
// offered, in a regular window; the whole offer otherwise.
QRect chatColumnFrame(const QRect& offered, HorizontalSizeClass sizeClass);
// The margin on each side of a scroll view's content that keeps it at the
// readable width while the scroll bar stays at the edge; 0 in a compact
// window and before the view was first measured.
int scrollColumnMargin(int measuredWidth, HorizontalSizeClass sizeClass);

// Holds one content widget and keeps it in the chat column frame above.
class ChatColumnWidth final : public QWidget {
    Q_OBJECT

public:
    explicit ChatColumnWidth(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    HorizontalSizeClass sizeClass() const { return m_sizeClass; }
    void setSizeClass(HorizontalSizeClass sizeClass);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    QWidget* m_content;
    HorizontalSizeClass m_sizeClass = HorizontalSizeClass::compact;
};

// Keeps a scroll area's content at the readable width in a regular window
// by giving its content widget side margins, so the scroll bar stays at the
// window's edge. Lives as long as the scroll area.
class ScrollColumnWidth final : public QObject {
    Q_OBJECT

public:
    explicit ScrollColumnWidth(QScrollArea* area);

    HorizontalSizeClass sizeClass() const { return m_sizeClass; }
    void setSizeClass(HorizontalSizeClass sizeClass);
    // The last measured width of the area; 0 until measured.
    int measuredWidth() const { return m_width; }
    int margin() const { return scrollColumnMargin(m_width, m_sizeClass); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();

    // The filter's owner: it dies with the area.
    QScrollArea* const m_area;
    HorizontalSizeClass m_sizeClass = HorizontalSizeClass::compact;
    int m_width = 0;
};

} // namespace vosk
