#pragma once

#include "Core/Artifacts/ArtifactItem.h"

#include <QRect>
#include <QWidget>

namespace vosk {

// One file of an artifacts list: the file's icon, its name over its size,
// room for the open-chat button laid over the row, and a chevron. The name
// keeps its start and its extension, cut in the middle when it is long.
// Read by accessibility as one element.
class ArtifactRowLabel final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int paddingY = 8;
    static constexpr int iconSide = 28;
    static constexpr int lineSpacing = 4;
    static constexpr int minimumGap = 8;
    static constexpr int placeholderSide = 32;
    static constexpr int chevronWidth = 10;

    // Where the parts of a label of the width and height lie.
    struct Geometry {
        QRect icon;
        QRect name;
        QRect size;
        QRect placeholder;
        QRect chevron;
    };
    static Geometry partsFor(const QSize& size, int nameHeight, int sizeHeight);

    // The file's size as the desktop's file manager writes it.
    static QString byteCountText(qint64 byteCount);

    explicit ArtifactRowLabel(ArtifactItem item, QWidget* parent = nullptr);

    const ArtifactItem& item() const { return m_item; }
    // The last component of the file's path.
    QString fileName() const;
    // The name as it is drawn in the room it has now.
    QString shownName() const;
    Geometry parts() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont nameFont() const;
    QFont sizeFont() const;
    void applyAccessibleName();

    ArtifactItem m_item;
};

} // namespace vosk
