#pragma once

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vosk {

// The bars above a chat's composer, top to bottom, each in its accessory
// bar slot; the stack is as high as its slots are now, 16 in from each side.
class ComposerAccessoryStack final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sideInset = 16;

    explicit ComposerAccessoryStack(const QList<QWidget*>& content = {}, QWidget* parent = nullptr);

    // Puts a slot below the others.
    void addSlot(QWidget* slot);

private:
    QVBoxLayout* m_layout;
};

} // namespace vosk
