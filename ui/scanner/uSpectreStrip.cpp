/*
 * Paints lidar readings that it does not own: it keeps a pointer to them, so each painting shows
 * their state at that moment. DrawSpectre goes through the angles and passes every cell to
 * DrawSpectreCell, and paintEvent then lays the mark on top. The mouse runs the other way, from
 * pixel to angle to text.
 */
#include "ui/scanner/uSpectreStrip.h"

#include "platform/widgets/Guard.h"
#include "rules/uScanMeasure.h"
#include "ui/scanner/uScanView.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TSpectreStrip::TSpectreStrip(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow a hovering pointer.
    setMouseTracking(true);
}

void TSpectreStrip::DrawSpectre(QPainter& canvas) const
{
    canvas.setPen(Qt::NoPen);
    const int w = width();
    for (int i = 0; i < ScanRules::kAngles; ++i) {
        for (const ScanRules::Cell& cell : ScanRules::cellsOf((*m_readings)[size_t(i)]))
            DrawSpectreCell(canvas, i, cell.top, cell.bottom);
        if (const std::optional<int> tick = ScanRules::tickOf(i, w)) {
            canvas.setPen(Qt::black);
            canvas.drawPoint(*tick, 0);
            canvas.setPen(Qt::NoPen);
        }
    }
}

void TSpectreStrip::DrawSpectreCell(QPainter& canvas, int a, const std::optional<QColor>& top,
                                    const std::optional<QColor>& bottom) const
{
    const ScanRules::Span span = ScanRules::spanOf(a, width());
    const int h = height();
    if (top)
        canvas.fillRect(QRect(span.x1, 0, span.x2 - span.x1, h / 2), *top);
    // The lower half takes the remainder, so an odd height leaves no gap: 15 gives 7 rows above
    // and 8 below.
    if (bottom)
        canvas.fillRect(QRect(span.x1, h / 2, span.x2 - span.x1, h - h / 2), *bottom);
}

void TSpectreStrip::setMark(const QString& mark)
{
    if (mark == m_mark)
        return;
    m_mark = mark;
    update();
}

void TSpectreStrip::paintEvent(QPaintEvent*)
{
    Guard::guarded([this] {
        // DrawSpectre dereferences the pointer without a test of its own.
        if (!m_readings)
            return;
        QPainter canvas(this);
        DrawSpectre(canvas);
        if (!m_mark.isEmpty())
            drawMark(canvas, rect(), m_mark);
    });
}

QString TSpectreStrip::readoutAt(int x) const
{
    const std::optional<int> a = ScanMeasure::stripAngleAt(x, width());
    if (!a || !m_readings)
        return QString();
    const std::optional<ScanRules::Row>& reading = (*m_readings)[size_t(*a)];
    return reading ? ScanMeasure::readoutOf(*reading) : ScanMeasure::noReadingText(*a);
}

void TSpectreStrip::mouseMoveEvent(QMouseEvent* event)
{
    // A plain cast would turn -0.5 into pixel 0; floor makes it -1.
    Guard::guarded([&] { Q_EMIT readoutChanged(readoutAt(int(std::floor(event->position().x())))); });
}

void TSpectreStrip::leaveEvent(QEvent* event)
{
    Guard::guarded([&] {
        Q_EMIT readoutChanged(QString());
        QWidget::leaveEvent(event);
    });
}
