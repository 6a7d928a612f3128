/*
 * Paints the picture it was last given and keeps a spinner centred over the background while that
 * picture is null.
 */
#include "Screens/Browser/BrowserStillPicture.h"

#include "Screens/Browser/PagePicturePainter.h"
#include "Views/Controls/SmallProgressIndicator.h"

#include <QPainter>

namespace vosk {

BrowserStillPicture::BrowserStillPicture(QWidget* parent) : QWidget(parent), m_spinner(new SmallProgressIndicator(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    placeSpinner();
}

void BrowserStillPicture::setPicture(const QImage& picture)
{
    m_picture = picture;
    // A null picture brings the spinner back, also after a real one was shown.
    m_spinner->setVisible(picture.isNull());
    update();
}

void BrowserStillPicture::setTurned(bool isTurned)
{
    if (isTurned == m_isTurned)
        return;
    m_isTurned = isTurned;
    update();
}

// Reads the spinner's own hidden flag; isVisible would also be false whenever the panel itself is
// off screen.
bool BrowserStillPicture::isWaiting() const
{
    return !m_spinner->isHidden();
}

void BrowserStillPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PagePicturePainter::paint(painter, m_picture, rect(), palette().color(QPalette::Base), m_isTurned);
}

void BrowserStillPicture::resizeEvent(QResizeEvent*)
{
    placeSpinner();
}

void BrowserStillPicture::placeSpinner()
{
    const int side = SmallProgressIndicator::side;
    m_spinner->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
}

} // namespace vosk
