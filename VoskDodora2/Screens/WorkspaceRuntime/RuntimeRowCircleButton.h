#pragma once

#include <QAbstractButton>
#include <QString>

namespace vosk {

class SmallProgressIndicator;

// A round button of the runtime's row: a symbol on a circle, orange with a
// turning ring while its work runs, and a red count at its top right while
// the count is 1 or more. The title is its accessible name.
class RuntimeRowCircleButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int side = 60;
    static constexpr int faceSide = 54;

    RuntimeRowCircleButton(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    QString systemImage() const { return m_systemImage; }
    bool isBusy() const { return m_isBusy; }
    void setBusy(bool busy);
    int badge() const { return m_badge; }
    void setBadge(int count);
    bool showsBadge() const { return m_badge >= 1; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    void placeRing();

    QString m_systemImage;
    bool m_isBusy = false;
    int m_badge = 0;
    SmallProgressIndicator* m_ring;
};

} // namespace vosk
