#pragma once

#include "Screens/LocalRuns/LocalRunBarContent.h"

#include <QWidget>

namespace vosk {

class SmallProgressIndicator;

// The Run bar's leading tile: a small rounded square in the faintest fill
// with a turning spinner while a run starts or downloads, else a warning
// triangle in the secondary colour. Decoration only: hidden from
// assistive technologies.
class LocalRunBarIcon final : public QWidget {
    Q_OBJECT

public:
    static constexpr int side = 36;
    static constexpr double cornerRadius = 9;

    explicit LocalRunBarIcon(QWidget* parent = nullptr);

    LocalRunBarContent::Icon icon() const { return m_icon; }
    void setIcon(LocalRunBarContent::Icon icon);
    const SmallProgressIndicator* spinner() const { return m_spinner; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LocalRunBarContent::Icon m_icon = LocalRunBarContent::Icon::warning;
    SmallProgressIndicator* m_spinner;
};

} // namespace vosk
