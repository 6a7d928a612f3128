#pragma once

#include <QWidget>

namespace vosk {

class HomeAllowanceNote;

// The tap target of the allowance line, laid over the whole window: it
// takes taps only in a generous area around the line (HomeAllowanceLine::
// tapArea), and none while no line is on screen; every other click reaches
// what lies beneath. A tap shows the note's explanation. Main thread.
class HomeAllowanceButton : public QWidget {
    Q_OBJECT

public:
    explicit HomeAllowanceButton(HomeAllowanceNote& note, QWidget* parent = nullptr);

    // The area that takes taps, in this widget's coordinates; empty while none does.
    QRect tapArea() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    HomeAllowanceNote& m_note;
};

} // namespace vosk
