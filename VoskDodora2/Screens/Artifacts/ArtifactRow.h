#pragma once

#include "Core/Artifacts/ArtifactItem.h"

#include <QAbstractButton>

#include <functional>

namespace vosk {

class ArtifactOpenChatButton;
class ArtifactRowLabel;

// A row of the artifacts list: the file's label, the whole row a plain
// button that opens the file, with the open-chat button laid over its
// trailing end, exactly over the label's placeholder.
class ArtifactRow final : public QAbstractButton {
    Q_OBJECT

public:
    ArtifactRow(ArtifactItem item, std::function<void(const ArtifactItem&)> openItem,
                std::function<void(const QString& chatID)> openChat, QWidget* parent = nullptr);

    const ArtifactItem& item() const;
    ArtifactRowLabel* label() const { return m_label; }
    ArtifactOpenChatButton* openChatButton() const { return m_openChat; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ArtifactRowLabel* m_label;
    ArtifactOpenChatButton* m_openChat;
};

} // namespace vosk
