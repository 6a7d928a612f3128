#pragma once

#include "Screens/Usage/UsageRingState.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace vosk {

// A page of the usage popover. It keeps no state of its own but the
// snapshot it shows: a new snapshot builds its content anew, the same one
// changes nothing.
class UsagePopoverPage : public QWidget {
    Q_OBJECT

public:
    const UsageRingState& state() const { return m_state; }
    void setState(UsageRingState state);

protected:
    // The content stands `margins` inside the page.
    UsagePopoverPage(UsageRingState state, QMargins margins, QWidget* parent);

    // Builds the content anew; each page calls it once from its constructor,
    // when what `build` needs is ready.
    void rebuild();
    // Lays the snapshot's content out in `page`, whose widget is `body`.
    virtual void build(QVBoxLayout* page, QWidget* body) = 0;

private:
    UsageRingState m_state;
    QMargins m_margins;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_body;
};

} // namespace vosk
