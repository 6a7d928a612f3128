#include "Screens/Workspace/WorkspaceLoneChatTitle.h"

#include "Views/Style/TextStyles.h"

#include <QFontMetricsF>

#include <algorithm>

namespace vosk {

double WorkspaceLoneChatTitle::fittingScale(double textWidth, double room)
{
    if (textWidth <= room || textWidth <= 0)
        return 1;
    return std::max(minimumScale, room / textWidth);
}

WorkspaceLoneChatTitle::WorkspaceLoneChatTitle(const QString& title, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTitle(title);
}

void WorkspaceLoneChatTitle::setTitle(const QString& title)
{
    m_title = title;
    setAccessibleName(title);
    fit();
}

QSize WorkspaceLoneChatTitle::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void WorkspaceLoneChatTitle::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void WorkspaceLoneChatTitle::fit()
{
    const QFont headline = TextStyles::font(TextStyle::Headline);
    const double room = contentsRect().width();
    m_scale = fittingScale(QFontMetricsF(headline).horizontalAdvance(m_title), room);
    QFont drawn = headline;
    if (headline.pointSizeF() > 0)
        drawn.setPointSizeF(headline.pointSizeF() * m_scale);
    else
        drawn.setPixelSize(std::max(1, int(headline.pixelSize() * m_scale)));
    setFont(drawn);
    setText(QFontMetricsF(drawn).elidedText(m_title, Qt::ElideRight, room));
}

} // namespace vosk
