#include "scanner/uSpectreStrip.h"

#include "Guard.h"

#include <QPainter>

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
    if (bottom)
        canvas.fillRect(QRect(span.x1, h / 2, span.x2 - span.x1, h - h / 2), *bottom);
}

void TSpectreStrip::paintEvent(QPaintEvent*)
{
    Guard::guarded([this] {
        if (!m_readings)
            return;
        QPainter canvas(this);
        DrawSpectre(canvas);
    });
}
