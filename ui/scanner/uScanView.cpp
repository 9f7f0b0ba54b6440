#include "scanner/uScanView.h"

#include "Guard.h"
#include "ImageList.h"
#include "scanner/uSpectreStrip.h"

#include <QPainter>

TScanView::TScanView(QWidget* parent) : QLabel(parent) {}

void TScanView::setStrip(TSpectreStrip* strip)
{
    m_strip = strip;
    if (m_strip)
        m_strip->showReadings(&m_scanByAngle);
}

void TScanView::setRobotIcon(const TImageList* icons)
{
    m_icons = icons;
}

void TScanView::ShowScan(const QList<ScanRules::Row>& rows)
{
    const int W = width();
    const int H = height();
    if (m_picture.size() != QSize(W, H))
        imgScanResize();
    if (!m_picture.isNull()) {
        QPainter canvas(&m_picture);
        canvas.fillRect(0, 0, W, H, Qt::white);
        DrawScanGrid(canvas, W / 2, H / 2, W, H, Qt::black);
        // 10 px to the left but 16 up: the icon's centre sits 6 px right of the picture's centre.
        if (m_icons)
            m_icons->draw(canvas, W / 2 - 10, H / 2 - 16, 0);
        DrawPoint(canvas, W / 2, H / 2, QColor(255, 0, 0), ScanRules::kDotRadius);
        for (const ScanRules::Row& row : rows) {
            if (const auto dot = ScanRules::dotOf(W / 2, H / 2, row.angle, row.distance))
                DrawPoint(canvas, dot->x(), dot->y(),
                          row.weak ? ScanRules::kWeakDotColour : ScanRules::kDotColour,
                          ScanRules::kDotRadius);
        }
    }
    for (const ScanRules::Row& row : rows)
        m_scanByAngle[size_t(row.angle)] = row;
    // The scan's own painting lays the wedges over the picture just drawn.
    m_wedgesShown = m_showState;
    m_shown = QImage();
    update();
    // At once, as the scan arrives.
    if (m_strip)
        m_strip->repaint();
}

const QImage& TScanView::shownPicture()
{
    if (!m_wedgesShown || m_picture.isNull())
        return m_picture;
    if (m_shown.isNull()) {
        m_shown = m_picture.copy();
        QPainter canvas(&m_shown);
        DrawStateWedges(canvas);
    }
    return m_shown;
}

void TScanView::imgScanResize()
{
    const int W = width();
    const int H = height();
    m_picture = W > 0 && H > 0 ? QImage(W, H, QImage::Format_RGB32) : QImage();
    if (!m_picture.isNull()) {
        QPainter canvas(&m_picture);
        canvas.setPen(m_lastColour);
        canvas.setBrush(Qt::white);
        canvas.drawRect(0, 0, W - 1, H - 1);
    }
    m_wedgesShown = false;
    m_shown = QImage();
    update();
}

void TScanView::DrawPoint(QPainter& canvas, int x, int y, const QColor& colour, int radius)
{
    // The colour counts as drawn with even when the dot falls outside the picture.
    m_lastColour = colour;
    canvas.setBrush(colour);
    canvas.setPen(colour);
    // A dot wholly outside the picture changes no pixel; far-off readings (flag bits, garbage)
    // must not reach the rasteriser with coordinates it cannot hold.
    const QPaintDevice* device = canvas.device();
    if (qint64(x) + radius < 0 || qint64(y) + radius < 0 || qint64(x) - radius >= device->width() ||
        qint64(y) - radius >= device->height())
        return;
    canvas.drawEllipse(QRect(x - radius, y - radius, 2 * radius, 2 * radius));
}

void TScanView::DrawScanGrid(QPainter& canvas, int cx, int cy, int width, int height, const QColor& colour)
{
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(colour);
    // One ring per metre, 1 to 6 m at 20 mm per pixel.
    for (int k = 1; k <= 6; ++k)
        canvas.drawEllipse(QRect(cx - 50 * k, cy - 50 * k, 100 * k, 100 * k));
    canvas.drawLine(cx, 0, cx, height);
    canvas.drawLine(0, cy, width, cy);
}

void TScanView::DrawStateWedges(QPainter& canvas) const
{
    const int cx = width() / 2;
    const int cy = height() / 2;
    const QPoint centre(cx, cy);
    canvas.setPen(m_lastColour);
    for (int a = 0; a < ScanRules::kAngles; ++a) {
        // Only a lower-half colour draws a wedge: distance, error or missing data, never intensity.
        for (const ScanRules::Cell& cell : ScanRules::cellsOf(m_scanByAngle[size_t(a)])) {
            if (!cell.bottom)
                continue;
            const QPoint wedge[4] = {centre, ScanRules::wedgePoint(cx, cy, cell.length, a),
                                     ScanRules::wedgePoint(cx, cy, cell.length, a + 1), centre};
            canvas.setBrush(*cell.bottom);
            canvas.drawPolygon(wedge, 4, Qt::WindingFill);
        }
    }
}

void TScanView::paintEvent(QPaintEvent*)
{
    Guard::guarded([this] {
        if (m_showState)
            m_wedgesShown = true;
        QPainter canvas(this);
        // The picture 1:1 from the top left, never stretched.
        canvas.drawImage(0, 0, shownPicture());
    });
}

void TScanView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Guard::guarded([this] { imgScanResize(); });
}
