#pragma once

#include <QWidget>

class QLabel;

namespace vosk {

// What a list shows over itself while it has nothing to list: a large
// symbol, a bold title and a subdued description, centred. It takes no
// input, so it can lie over the list it stands for.
class ContentUnavailableView final : public QWidget {
    Q_OBJECT

public:
    ContentUnavailableView(const QString& title, const QString& symbol, const QString& description,
                           QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

private:
    QLabel* m_title;
    QLabel* m_description;
};

} // namespace vosk
