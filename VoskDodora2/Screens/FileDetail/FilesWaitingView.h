#pragma once

#include <QWidget>

class QLabel;

namespace vosk {

// What a files screen shows while its content is still coming: a spinner
// above a short lower-case text ("loading files...") in the monospaced
// subheadline and the secondary colour, centred in all the room it has.
class FilesWaitingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    explicit FilesWaitingView(const QString& text, QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text;
};

} // namespace vosk
