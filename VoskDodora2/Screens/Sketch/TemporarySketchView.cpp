/*
 * Lays a tool bar and an attach button over a full-size sketch canvas and keeps them in step with
 * it. Clicks go to the canvas, whose signals come back to refresh(), which decides the enabled
 * state of undo, redo and attach. The colour scheme is read from the palette and passed to the
 * canvas at the start and on each palette change. Attaching renders the drawing at the measured
 * canvas size and gives the image to the handler.
 */
#include "Screens/Sketch/TemporarySketchView.h"

#include "Screens/Camera/CaptureSheetButton.h"
#include "Screens/Sketch/SketchCanvas.h"
#include "Screens/Sketch/SketchDrawing.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace vosk {

namespace {

constexpr int topBarMargin = 8;
constexpr int toolsBottomMargin = 16;

QToolButton* toolButton(const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Members are initialised in the order of their declaration, so m_tools has to stay declared
// before the four buttons that take it as their parent.
TemporarySketchView::TemporarySketchView(AttachHandler onAttach, QWidget* parent)
    : QWidget(parent)
    , m_onAttach(std::move(onAttach))
    , m_canvas(new SketchCanvas(this))
    , m_tools(new QWidget(this))
    , m_pen(toolButton(QStringLiteral("Pen"), m_tools))
    , m_eraser(toolButton(QStringLiteral("Eraser"), m_tools))
    , m_undo(toolButton(QStringLiteral("Undo"), m_tools))
    , m_redo(toolButton(QStringLiteral("Redo"), m_tools))
    , m_attach(new CaptureSheetButton(QStringLiteral("attach"), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The bar lies over the canvas, so it needs a background of its own to keep strokes from
    // showing between the buttons.
    m_tools->setAutoFillBackground(true);
    auto* toolsLayout = new QHBoxLayout(m_tools);
    toolsLayout->setContentsMargins(6, 4, 6, 4);
    for (QToolButton* button : {m_pen, m_eraser, m_undo, m_redo})
        toolsLayout->addWidget(button);
    m_pen->setCheckable(true);
    m_eraser->setCheckable(true);
    // Only pen and eraser join the exclusive group, where checking one unchecks the other. Undo
    // and redo are plain actions and keep no checked state.
    auto* tools = new QButtonGroup(this);
    tools->setExclusive(true);
    tools->addButton(m_pen);
    tools->addButton(m_eraser);
    m_pen->setChecked(true);

    connect(m_pen, &QToolButton::clicked, this, [this] { m_canvas->setTool(SketchCanvas::Tool::Pen); });
    connect(m_eraser, &QToolButton::clicked, this, [this] { m_canvas->setTool(SketchCanvas::Tool::Eraser); });
    connect(m_undo, &QToolButton::clicked, m_canvas, &SketchCanvas::undo);
    connect(m_redo, &QToolButton::clicked, m_canvas, &SketchCanvas::redo);
    connect(m_canvas, &SketchCanvas::drawingChanged, this, &TemporarySketchView::refresh);
    connect(m_canvas, &SketchCanvas::historyChanged, this, &TemporarySketchView::refresh);
    connect(m_attach, &QAbstractButton::clicked, this, &TemporarySketchView::attach);
    m_canvas->setPaperScheme(colorScheme());
    // Sets the first button states, since no signal has come yet: with no strokes and no history,
    // all three are disabled.
    refresh();
}

// The button is used through a plain pointer here, so it must outlive this view wherever it has
// been moved.
TemporarySketchView::~TemporarySketchView()
{
    // The attach button may live in the presenter's bar.
    m_attach->disconnect(this);
}

ColorScheme TemporarySketchView::colorScheme() const
{
    return colorSchemeOf(palette());
}

bool TemporarySketchView::canAttach() const
{
    // Erasing the last stroke empties the bounds and so disables attaching. A fresh QSizeF is -1
    // by -1, so the size tests fail until the first resize.
    return !m_canvas->drawing().bounds().isEmpty() && m_canvasSize.width() > 0 && m_canvasSize.height() > 0;
}

void TemporarySketchView::attach()
{
    // Checked again because attach() is public and can be called while the button is disabled.
    if (!canAttach())
        return;
    // Rendering at the device pixel ratio keeps the picture as sharp as the screen: 400 by 300
    // points at ratio 2 becomes 800 by 600 pixels.
    const QImage image = m_canvas->drawing().render(m_canvasSize, devicePixelRatioF(), colorScheme());
    if (m_onAttach)
        m_onAttach(image);
}

void TemporarySketchView::refresh()
{
    m_attach->setEnabled(canAttach());
    m_undo->setEnabled(m_canvas->canUndo());
    m_redo->setEnabled(m_canvas->canRedo());
}

void TemporarySketchView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeChildren();
    // Read after placeChildren(), which gives the canvas its new size, and before refresh(), which
    // tests it.
    m_canvasSize = m_canvas->size();
    refresh();
}

void TemporarySketchView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        m_canvas->setPaperScheme(colorScheme());
        update();
    }
}

void TemporarySketchView::placeChildren()
{
    m_canvas->setGeometry(rect());
    const QSize toolsSize = m_tools->sizeHint();
    // Centred above the bottom edge: in a view of 400 by 300, a bar of 200 by 40 lands at x = (400
    // - 200) / 2 = 100 and y = 300 - 16 - 40 = 244.
    m_tools->setGeometry((width() - toolsSize.width()) / 2, height() - toolsBottomMargin - toolsSize.height(),
                         toolsSize.width(), toolsSize.height());
    m_tools->raise();
    // Once the presenter has taken the button into its own bar, its place is no longer set here.
    if (m_attach->parentWidget() == this) {
        const QSize attachSize = m_attach->sizeHint();
        m_attach->setGeometry(width() - topBarMargin - attachSize.width(), topBarMargin, attachSize.width(),
                              attachSize.height());
        m_attach->raise();
    }
}

void TemporarySketchView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), SketchDrawing::paperColor(colorScheme()));
}

} // namespace vosk
