#pragma once

#include <QAbstractButton>
#include <QImage>

namespace vosk {

// What a browser panel shows while another window shows its chat's page:
// a picture of the page with a glass label saying so. A click on the card
// asks for the page to come to this panel.
class BrowserHandOffCard final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr double labelBottomInset = 14;

    explicit BrowserHandOffCard(QWidget* parent = nullptr);

    // The picture of the page; null draws the background colour instead.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // The page is shown turned a quarter turn, so is its picture.
    void setTurned(bool isTurned);
    // Where the label's capsule is drawn.
    QRectF labelRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_isTurned = false;
};

} // namespace vosk
