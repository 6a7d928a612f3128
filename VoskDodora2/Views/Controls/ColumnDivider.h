#pragma once

#include "Views/Controls/ColumnDividerDrag.h"

#include <QWidget>

namespace vosk {

// The thin line between two columns that the person drags to make one of
// them wider or narrower. The line is one hairline in the middle of a grab
// strip 20 wide; whoever places the divider lets the strip overlap the
// columns on either side and raises it above them. It owns no width: every
// new width goes out through resizeRequested, and the owner stores it and
// hands it back with setColumnWidth. Assistive technologies see a slider
// named "Divider" whose value is the width in whole points, adjusted in
// steps of 40.
class ColumnDivider final : public QWidget {
    Q_OBJECT

public:
    static constexpr int grabWidth = 20;

    // hint: what dragging it does, said by assistive technologies.
    ColumnDivider(const ColumnDividerDrag::Column& column, const QString& hint, QWidget* parent = nullptr);

    const ColumnDividerDrag::Column& column() const { return m_column; }
    void setColumnWidth(double width);
    void setRange(const ColumnWidthRange& range);
    bool isDragging() const { return m_drag.isDragging(); }

    // The assistive steps; each asks for the width 40 wider or narrower.
    void increase();
    void decrease();

    QSize sizeHint() const override;

signals:
    void resizeRequested(double width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void announceValue();

    ColumnDividerDrag::Column m_column;
    ColumnDividerDrag m_drag;
};

} // namespace vosk
