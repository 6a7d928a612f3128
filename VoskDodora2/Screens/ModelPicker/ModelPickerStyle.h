#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QWidget;

// The model picker's text colours and fonts, one place for every row.
namespace vosk::ModelPickerStyle {

QColor primary(const QWidget* widget);
QColor secondary(const QWidget* widget);
QColor tertiary(const QWidget* widget);
QColor destructive(const QWidget* widget);
QColor tint(const QWidget* widget);

// Everything in the panel is set in the subheadline style.
QFont body();
QFont body(QFont::Weight weight);
QFont caption(QFont::Weight weight = QFont::Normal);
QFont footnote(QFont::Weight weight);

// A light wash of the tint behind a row that has the focus from the keyboard.
void drawKeyboardFocus(QPainter& painter, const QWidget* row);

// The opacity of a row that cannot be chosen.
inline constexpr qreal dimmedOpacity = 0.45;

} // namespace vosk::ModelPickerStyle
