#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

// The phone app's one window, covering its display: the pattern of
// PhoneAppPattern.h (or the home screen's colour), a mark at every press and
// release, the text typed and, when asked, a bar that moves across its band so
// that every frame differs.
class PhoneAppWindow : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool movingBar = false;
        // The device's home screen rather than an app.
        bool home = false;
    };

    explicit PhoneAppWindow(Options options);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintPattern(QPainter& painter) const;
    void paintBar(QPainter& painter) const;
    void advanceBar();

    QTimer m_barTimer;
    int m_barOffset = 0;
    Options m_options;
    QList<QPoint> m_presses;
    QList<QPoint> m_releases;
    QString m_typed;
};
