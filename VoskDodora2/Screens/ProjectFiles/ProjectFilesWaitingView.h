#pragma once

#include <QWidget>

class QLabel;

namespace vosk {

// What a files screen shows while it waits for the disk: a spinner above a
// short lower-case text ("loading file..."), centred in all of its space.
class ProjectFilesWaitingView final : public QWidget {
    Q_OBJECT

public:
    explicit ProjectFilesWaitingView(const QString& text, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }

private:
    QLabel* m_label;
};

} // namespace vosk
