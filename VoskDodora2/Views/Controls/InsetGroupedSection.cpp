/*
 * Stacks rows without gaps on a rounded card and draws hairlines between them. The layout is the
 * sole record of the rows: setRows refills it, and painting reads it back through rows.
 */
#include "Views/Controls/InsetGroupedSection.h"

#include "Views/Style/HierarchicalColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vosk {

InsetGroupedSection::InsetGroupedSection(int separatorInset, QWidget* parent)
    : QWidget(parent)
    , m_separatorInset(separatorInset)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QList<QWidget*> InsetGroupedSection::rows() const
{
    QList<QWidget*> shown;
    for (int index = 0; index < m_layout->count(); ++index) {
        if (QWidget* row = m_layout->itemAt(index)->widget())
            shown.append(row);
    }
    return shown;
}

void InsetGroupedSection::setRows(const QList<QWidget*>& rows)
{
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        QWidget* row = item->widget();
        // Going from rows A and B to B and C hides A and deletes it later, while B is kept and
        // added again in its new place.
        if (row && !rows.contains(row)) {
            row->hide();
            row->deleteLater();
        }
        // This frees the layout item, not the widget it held.
        delete item;
    }
    for (QWidget* row : rows)
        m_layout->addWidget(row);
    update();
}

void InsetGroupedSection::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(card, palette().color(QPalette::Base));

    // A pen of width 0 draws one pixel wide at any scale.
    painter.setPen(QPen(HierarchicalColor::quaternary(palette()), 0));
    const QList<QWidget*> shown = rows();
    // Starting at the second row leaves no line above the first: three rows 44 high get lines at
    // 44.5 and 88.5.
    for (qsizetype index = 1; index < shown.size(); ++index) {
        const int y = shown[index]->geometry().top();
        painter.drawLine(QPointF(m_separatorInset, y + 0.5), QPointF(width(), y + 0.5));
    }
}

} // namespace vosk
