#pragma once

#include <QWidget>

#include <vector>

class QLabel;

namespace vosk {

// The product's name and its web domain's suffix on one line, in three
// runs: the name's first part light, the rest bold, the suffix light.
class WelcomeWordmark final : public QWidget {
    Q_OBJECT

public:
    explicit WelcomeWordmark(QWidget* parent = nullptr);

    const std::vector<QLabel*>& runs() const { return m_runs; }
    // "Tarnwick" and the suffix together, as it reads.
    QString text() const;

private:
    std::vector<QLabel*> m_runs;
};

} // namespace vosk
