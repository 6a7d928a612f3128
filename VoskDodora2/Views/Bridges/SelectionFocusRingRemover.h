#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vosk {

// Keeps focus rings off the selectable text views around a place: when the
// place is shown, in its nearest scroll area (else its top-level widget),
// every selectable text view (a label whose text the mouse selects, or a
// read-only text edit) loses its focus frame and its request for one. Other
// views keep theirs. Runs again on the next turn of the event loop, for
// views made while showing.
class SelectionFocusRingRemover final : public QObject {
    Q_OBJECT

public:
    explicit SelectionFocusRingRemover(QWidget* place);

    // The removal itself, for one area.
    static void removeFocusRings(QWidget* area);
    // The nearest scroll area around the widget, else its top-level widget.
    static QWidget* areaAround(QWidget* place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeNowAndOnNextTurn();

    QPointer<QWidget> m_place;
};

} // namespace vosk
