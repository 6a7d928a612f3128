#pragma once

#include <QLabel>

namespace vosk {

// The small subdued text under a form section, wrapped, always plain text.
class SectionFooter final : public QLabel {
    Q_OBJECT

public:
    explicit SectionFooter(const QString& text = {}, QWidget* parent = nullptr);
};

} // namespace vosk
