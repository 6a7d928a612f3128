#include "Feedback/RevealPart.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vosk {

RevealPart::RevealPart(QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_layout(new QVBoxLayout(this))
    , m_blur(new QGraphicsBlurEffect(this))
    , m_opacity(new QGraphicsOpacityEffect(content))
{
    // One widget takes one effect: the blur sits on the part, the fade on its content.
    setGraphicsEffect(m_blur);
    m_content->setGraphicsEffect(m_opacity);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_content);
    setProgress(0);
}

void RevealPart::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    // A spring may swing a little past its end; the look stays within its bounds.
    const double shown = std::clamp(progress, 0.0, 1.0);
    const int offset = int(std::lround((1 - progress) * hiddenOffset));
    m_layout->setContentsMargins(0, std::max(offset, 0), 0, std::max(int(hiddenOffset) - offset, 0));
    m_blur->setBlurRadius((1 - shown) * hiddenBlurRadius);
    m_blur->setEnabled(shown < 1);
    m_opacity->setOpacity(shown);
    m_opacity->setEnabled(shown < 1);
}

} // namespace vosk
