#pragma once

#include <QWidget>

namespace vosk {

class StreamedTextEntry;

// The still line under a prompt whose turn ended without an answer, in the
// style of the activity log's lines, so that the prompt does not stand
// alone as if the agent were still at it.
class EndedTurnNote final : public QWidget {
    Q_OBJECT

public:
    static inline const QString text = QStringLiteral("Ended without an answer.");

    explicit EndedTurnNote(QWidget* parent = nullptr);

    StreamedTextEntry* line() const { return m_line; }

private:
    StreamedTextEntry* m_line;
};

} // namespace vosk
