#include "ui/scanner/uScanView.h"

#include "platform/widgets/Guard.h"
#include "platform/widgets/ImageList.h"
#include "rules/ustrres.h"
#include "ui/scanner/uSpectreStrip.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

// One wheel notch zooms by a quarter.
constexpr double kZoomPerNotch = 1.25;
// The whole 6 m circle at 20 mm per pixel: 300 px either side of the robot, and the robot's pixel.
constexpr int kWholeSide = 2 * ScanRules::kFullLength + 1;

void dot(QPainter& canvas, int x, int y, const QColor& colour, int radius)
{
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

// With a clip rectangle set, the raster engine writes the pixels of thin lines and outlines
// straight into the bitmap instead of handing them on one span at a time: the same pixels, several
// times faster. The bitmap's own rectangle cuts nothing its edge would not.
void clipToBitmap(QPainter& canvas)
{
    canvas.setClipRect(QRect(0, 0, canvas.device()->width(), canvas.device()->height()));
}

QPoint rounded(QPointF p)
{
    return QPoint(ScanRules::roundHalfEven(p.x()), ScanRules::roundHalfEven(p.y()));
}

} // namespace

const QColor TScanView::kLabelColour(150, 150, 150);

TScanView::TScanView(QWidget* parent) : QLabel(parent)
{
    setMouseTracking(true);
    // A click gives the picture the keyboard for Home; the tab order stays as it was.
    setFocusPolicy(Qt::ClickFocus);
}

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
    m_lastRows = rows;
    if (m_picture.size() != size())
        imgScanResize();
    if (!m_picture.isNull()) {
        drawPicture(m_picture, m_view);
        m_drawn = true;
    }
    for (const ScanRules::Row& row : rows)
        m_scanByAngle[size_t(row.angle)] = row;
    // The scan's own painting lays the wedges over the picture just drawn.
    m_wedgesShown = m_showState;
    m_shownCurrent = false;
    update();
    // At once, as the scan arrives.
    if (m_strip)
        m_strip->repaint();
}

void drawMark(QPainter& canvas, const QRect& area, const QString& mark)
{
    const QFontMetrics metrics(canvas.font());
    const int width = metrics.horizontalAdvance(mark) + 8;
    const int height = std::min(area.height(), metrics.height() + 2);
    const QRect box(area.right() - width - 3, area.top() + (area.height() - height) / 2, width, height);
    canvas.fillRect(box, QColor(255, 255, 255, 220));
    canvas.setPen(Qt::black);
    canvas.drawText(box, Qt::AlignCenter, mark);
}

void TScanView::Forget()
{
    m_lastRows.clear();
    m_scanByAngle = {};
    setLaserOff(QString());
    imgScanResize();
    if (m_strip)
        m_strip->update();
}

void TScanView::setLaserOff(const QString& mark)
{
    if (mark == m_laserOff)
        return;
    m_laserOff = mark;
    if (m_strip)
        m_strip->setMark(mark);
    update();
}

void TScanView::drawPicture(QImage& picture, const ScanMeasure::View& view)
{
    const int W = picture.width();
    const int H = picture.height();
    QPainter canvas(&picture);
    clipToBitmap(canvas);
    canvas.fillRect(0, 0, W, H, Qt::white);
    // First, so that rings, axes and dots are drawn over them.
    drawLabels(canvas, view);
    const QPoint o = rounded(view.origin());
    if (view.isDefault()) {
        DrawScanGrid(canvas, W / 2, H / 2, W, H, Qt::black);
    } else {
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(Qt::black);
        for (int k = 1; k <= 6; ++k)
            canvas.drawEllipse(view.origin(), view.ringRadius(k), view.ringRadius(k));
        canvas.drawLine(o.x(), 0, o.x(), H);
        canvas.drawLine(0, o.y(), W, o.y());
    }
    // 10 px to the left but 16 up: the icon's centre sits 6 px right of the robot's pixel.
    if (m_icons)
        m_icons->draw(canvas, o.x() - 10, o.y() - 16, 0);
    DrawPoint(canvas, o.x(), o.y(), QColor(255, 0, 0), ScanRules::kDotRadius);
    for (const ScanRules::Row& row : m_lastRows) {
        if (const auto d = view.dotOf(row.angle, row.distance))
            DrawPoint(canvas, d->x(), d->y(), row.weak ? ScanRules::kWeakDotColour : ScanRules::kDotColour,
                      ScanRules::kDotRadius);
    }
}

void TScanView::drawLabels(QPainter& canvas, const ScanMeasure::View& view) const
{
    canvas.setPen(kLabelColour);
    canvas.setFont(font());
    for (int k = 1; k <= 6; ++k)
        canvas.drawText(ScanMeasure::ringLabelPoint(view, k), ustrres::scanringlabel().arg(k));
    for (int a = 0; a < ScanRules::kAngles; a += 30) {
        const ScanMeasure::Mark m = ScanMeasure::angleMark(view, a);
        canvas.drawLine(m.inner, m.outer);
        canvas.drawText(QRectF(m.label - QPointF(20, 7), QSizeF(40, 14)), Qt::AlignCenter,
                        QString::number(a) + QChar(0x00B0));
    }
}

const QImage& TScanView::shownPicture()
{
    if (!m_wedgesShown || m_picture.isNull())
        return m_picture;
    if (!m_shownCurrent) {
        // Into the bitmap of the last time when it has the size: a fresh one of a large picture
        // costs more in page faults than the copy itself.
        if (m_shown.size() != m_picture.size() || m_shown.format() != m_picture.format() ||
            !m_shown.isDetached())
            m_shown = QImage(m_picture.size(), m_picture.format());
        std::memcpy(m_shown.bits(), m_picture.constBits(), size_t(m_picture.sizeInBytes()));
        m_shownCurrent = true;
        QPainter canvas(&m_shown);
        DrawStateWedges(canvas);
    }
    return m_shown;
}

QImage TScanView::wholeScanPicture()
{
    QImage whole(kWholeSide, kWholeSide, QImage::Format_RGB32);
    const ScanMeasure::View view(whole.size());
    // The view's own colour stays as its picture left it.
    const QColor last = m_lastColour;
    drawPicture(whole, view);
    if (m_wedgesShown) {
        QPainter canvas(&whole);
        drawWedges(canvas, view, m_lastColour);
    }
    m_lastColour = last;
    return whole;
}

void TScanView::imgScanResize()
{
    const int W = width();
    const int H = height();
    m_view.setSize(size());
    m_picture = W > 0 && H > 0 ? QImage(W, H, QImage::Format_RGB32) : QImage();
    if (!m_picture.isNull()) {
        QPainter canvas(&m_picture);
        canvas.setPen(m_lastColour);
        canvas.setBrush(Qt::white);
        canvas.drawRect(0, 0, W - 1, H - 1);
    }
    m_drawn = false;
    m_wedgesShown = false;
    m_shownCurrent = false;
    // No next scan will come to fill it: the last one stays in sight.
    if (!m_laserOff.isEmpty() && !m_lastRows.isEmpty() && !m_picture.isNull()) {
        drawPicture(m_picture, m_view);
        m_drawn = true;
    }
    update();
}

void TScanView::DrawPoint(QPainter& canvas, int x, int y, const QColor& colour, int radius)
{
    // The colour counts as drawn with even when the dot falls outside the picture.
    m_lastColour = colour;
    dot(canvas, x, y, colour, radius);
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
    drawWedges(canvas, m_view, m_lastColour);
}

void TScanView::drawWedges(QPainter& canvas, const ScanMeasure::View& view, const QColor& outline) const
{
    const QPoint centre = rounded(view.origin());
    canvas.save();
    clipToBitmap(canvas);
    const auto restore = qScopeGuard([&] { canvas.restore(); });
    if (view.isDefault()) {
        // The page's own wedges: one polygon per degree, each outlined.
        canvas.setPen(outline);
        for (int a = 0; a < ScanRules::kAngles; ++a) {
            // Only a lower-half colour draws a wedge: distance, error or missing data, never intensity.
            for (const ScanRules::Cell& cell : ScanRules::cellsOf(m_scanByAngle[size_t(a)])) {
                if (!cell.bottom)
                    continue;
                const QPoint wedge[4] = {centre, view.wedgePoint(cell.length, a),
                                         view.wedgePoint(cell.length, a + 1), centre};
                canvas.setBrush(*cell.bottom);
                canvas.drawPolygon(wedge, 4, Qt::WindingFill);
            }
        }
        return;
    }
    // Zoomed, the wedges reach across the whole picture. A wedge needs to reach no farther than the
    // picture's farthest corner (a degree's chord falls short of its radius by under 0.004 %, hence
    // the margin), and neighbouring wedges of one colour and length fill as one fan, their outlines
    // drawn as lines after: the same picture for a fraction of the raster work.
    const QPointF o = view.origin();
    const double far = std::hypot(std::max(o.x(), view.size().width() - o.x()),
                                  std::max(o.y(), view.size().height() - o.y()));
    const int reach =
        int(std::ceil((far + 2) * view.mmPerPixel() / ScanMeasure::View::kDefaultMmPerPixel)) + 1;
    struct Wedge
    {
        int length;
        QColor colour;
    };
    std::array<std::optional<Wedge>, ScanRules::kAngles> wedges;
    for (int a = 0; a < ScanRules::kAngles; ++a) {
        for (const ScanRules::Cell& cell : ScanRules::cellsOf(m_scanByAngle[size_t(a)])) {
            if (cell.bottom)
                wedges[size_t(a)] = Wedge{std::min(cell.length, reach), *cell.bottom};
        }
    }
    canvas.setPen(Qt::NoPen);
    QList<QLine> edges;
    QPolygon fan;
    for (int a = 0; a < ScanRules::kAngles;) {
        if (!wedges[size_t(a)]) {
            ++a;
            continue;
        }
        const Wedge& w = *wedges[size_t(a)];
        fan.clear();
        fan << centre << view.wedgePoint(w.length, a);
        int b = a;
        for (; b < ScanRules::kAngles && wedges[size_t(b)] && wedges[size_t(b)]->length == w.length &&
               wedges[size_t(b)]->colour == w.colour;
             ++b) {
            const QPoint p1 = view.wedgePoint(w.length, b), p2 = view.wedgePoint(w.length, b + 1);
            fan << p2;
            // A wedge's first edge is its neighbour's last one when both are drawn: once is enough.
            if (b == 0 || !wedges[size_t(b - 1)] || wedges[size_t(b - 1)]->length != w.length)
                edges << QLine(centre, p1);
            edges << QLine(p1, p2) << QLine(p2, centre);
        }
        canvas.setBrush(w.colour);
        canvas.drawPolygon(fan, Qt::WindingFill);
        a = b;
    }
    canvas.setPen(outline);
    canvas.drawLines(edges);
}

void TScanView::redraw()
{
    if (m_drawn && !m_picture.isNull()) {
        drawPicture(m_picture, m_view);
        m_wedgesShown = m_showState;
    }
    m_shownCurrent = false;
    update();
}

void TScanView::zoomAbout(QPointF pixel, double factor)
{
    if (m_view.zoomAbout(pixel, factor))
        redraw();
}

void TScanView::panBy(QPointF pixels)
{
    m_view.panBy(pixels);
    redraw();
}

void TScanView::resetView()
{
    m_view.reset();
    redraw();
}

QString TScanView::readoutAt(QPointF pixel) const
{
    if (!m_drawn)
        return QString();
    const std::optional<qsizetype> i = ScanMeasure::nearestReading(m_lastRows, m_view, pixel);
    return i ? ScanMeasure::readoutOf(m_lastRows[*i]) : QString();
}

void TScanView::paintEvent(QPaintEvent*)
{
    Guard::guarded([this] {
        if (m_showState)
            m_wedgesShown = true;
        QPainter canvas(this);
        // The picture 1:1 from the top left, never stretched.
        canvas.drawImage(0, 0, shownPicture());
        if (!m_laserOff.isEmpty())
            drawMark(canvas, QRect(0, 0, width(), canvas.fontMetrics().height() + 10), m_laserOff);
    });
}

void TScanView::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Guard::guarded([this] { imgScanResize(); });
}

void TScanView::wheelEvent(QWheelEvent* event)
{
    Guard::guarded([&] {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0)
            zoomAbout(event->position(), std::pow(kZoomPerNotch, notches));
        event->accept();
    });
}

void TScanView::mousePressEvent(QMouseEvent* event)
{
    Guard::guarded([&] {
        if (event->button() == Qt::LeftButton) {
            m_dragFrom = event->position();
            setCursor(Qt::ClosedHandCursor);
        }
        QLabel::mousePressEvent(event);
    });
}

void TScanView::mouseMoveEvent(QMouseEvent* event)
{
    Guard::guarded([&] {
        if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
            const QPointF to = event->position();
            panBy(to - *m_dragFrom);
            m_dragFrom = to;
        }
        Q_EMIT readoutChanged(readoutAt(event->position()));
    });
}

void TScanView::mouseReleaseEvent(QMouseEvent* event)
{
    Guard::guarded([&] {
        if (event->button() == Qt::LeftButton) {
            m_dragFrom.reset();
            unsetCursor();
        }
        QLabel::mouseReleaseEvent(event);
    });
}

void TScanView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Guard::guarded([&] {
        if (event->button() == Qt::LeftButton)
            resetView();
    });
}

void TScanView::keyPressEvent(QKeyEvent* event)
{
    Guard::guarded([&] {
        if (event->key() == Qt::Key_Home) {
            resetView();
            event->accept();
            return;
        }
        QLabel::keyPressEvent(event);
    });
}

void TScanView::leaveEvent(QEvent* event)
{
    Guard::guarded([&] {
        m_dragFrom.reset();
        Q_EMIT readoutChanged(QString());
        QLabel::leaveEvent(event);
    });
}
