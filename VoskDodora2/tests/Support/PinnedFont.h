#pragma once

#include <QApplication>
#include <QFont>

namespace vosk::testing {

// The application font pinned to one installed family and size while it
// lives, so that measured text and screenshots are the same on every machine.
class PinnedFont {
public:
    explicit PinnedFont(double pointSize = 13) : m_previous(QApplication::font())
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(pointSize);
        QApplication::setFont(font);
    }
    ~PinnedFont() { QApplication::setFont(m_previous); }

    PinnedFont(const PinnedFont&) = delete;
    PinnedFont& operator=(const PinnedFont&) = delete;

private:
    QFont m_previous;
};

} // namespace vosk::testing
