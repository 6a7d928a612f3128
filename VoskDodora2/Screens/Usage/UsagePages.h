#pragma once

#include "Views/Animation/SpringAnimation.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace vosk {

class AnimatedHeight;


// The usage popover's two pages, one at a time, 320 wide: the usage page
// and the context page. The usage page leaves towards the leading edge and
// the context page comes in from the trailing edge, both fading, and the
// height follows the page on screen, all on one spring. Each page is
// measured at the popover's width whenever its content changes, so a
// switch moves straight to the height of the page that comes in. Without
// a usage page the context page shows alone, with no way back.
class UsagePages final : public QWidget {
    Q_OBJECT

public:
    static constexpr int width = 320;
    static constexpr int maximumHeight = 520;
    static constexpr double response = 0.32;
    static constexpr double dampingFraction = 0.85;
    // Until a page is measured.
    static constexpr int initialUsageHeight = 200;
    static constexpr int initialContextHeight = 230;

    // The usage page, given the action that opens the context page.
    using UsagePageBuilder = std::function<QWidget*(std::function<void()> openContext)>;
    // The context page, given the action back to the usage page, empty
    // when there is none.
    using ContextPageBuilder = std::function<QWidget*(std::function<void()> back)>;

    UsagePages(bool hasUsage, UsagePageBuilder usage, ContextPageBuilder context, QWidget* parent = nullptr);

    bool hasUsage() const { return m_hasUsage; }
    bool showsContext() const { return m_showsContext || !m_hasUsage; }
    QWidget* usagePage() const { return m_usage; }
    QWidget* contextPage() const { return m_context; }
    // The height of the page on screen, as measured, within 44…520.
    int heightInUse() const;
    AnimatedHeight* frame() const { return m_frame; }
    bool isSliding() const { return m_slide; }

    void openContext();
    void back();
    // Measures both pages again after their content changed; the page on
    // screen also asks for it itself when its layout changes.
    void measure();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void slideTo(bool showsContext);
    void placePages(double progress);
    void finishSlide();
    static int measuredHeight(QWidget* page, int fallback);

    bool m_hasUsage;
    bool m_showsContext = false;
    int m_usageHeight = initialUsageHeight;
    int m_contextHeight = initialContextHeight;
    AnimatedHeight* m_frame;
    QWidget* m_deck;
    QPointer<QWidget> m_usage;
    QPointer<QWidget> m_context;
    QPointer<SpringAnimation> m_slide;
};

} // namespace vosk
