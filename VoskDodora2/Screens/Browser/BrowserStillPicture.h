#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace vosk {

class SmallProgressIndicator;

// What a browser panel shows while no window shows its chat's page: the
// page's latest picture, or a spinner on the background before the page
// was ever pictured.
class BrowserStillPicture final : public QWidget {
    Q_OBJECT

public:
    explicit BrowserStillPicture(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    // The page is shown turned a quarter turn, so is its picture.
    void setTurned(bool isTurned);
    bool isWaiting() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeSpinner();

    QImage m_picture;
    bool m_isTurned = false;
    QPointer<SmallProgressIndicator> m_spinner;
};

} // namespace vosk
