// The Scanner page, window side: the scan picture and the per-degree strip with its state wedges.
#include "EventHook.h"
#include "Guard.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uScanRules.h"

#include <QEvent>
#include <QPainter>

using ScanRules::kAngles;

void TfrmMain::connectScannerPage()
{
    hookEvent(ui.paintSpectre, QEvent::Paint, [this](QEvent*) {
        paintSpectrePaint();
        return true;
    });
    hookEvent(ui.imgScan, QEvent::Paint, [this](QEvent*) {
        // The picture 1:1 from the top left, never stretched.
        QPainter p(ui.imgScan);
        p.drawImage(0, 0, ScanPicture);
        return true;
    });
    hookEvent(ui.imgScan, QEvent::Resize, [this](QEvent*) {
        imgScanResize();
        return false;
    });
    connect(ui.PageControl1, &QTabWidget::currentChanged, this, Guard::wrap([this] { PageControl1Change(); }));

}

void TfrmMain::DrawPoint(QPainter& canvas, int x, int y, const QColor& colour, int radius)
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

void TfrmMain::DrawScanGrid(QPainter& canvas, int cx, int cy, int width, int height, const QColor& colour)
{
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(colour);
    // One ring per metre, 1 to 6 m at 20 mm per pixel.
    for (int k = 1; k <= 6; ++k)
        canvas.drawEllipse(QRect(cx - 50 * k, cy - 50 * k, 100 * k, 100 * k));
    canvas.drawLine(cx, 0, cx, height);
    canvas.drawLine(0, cy, width, cy);
}

void TfrmMain::DrawSpectre(QPainter& canvas)
{
    canvas.setPen(Qt::NoPen);
    const int w = canvas.device()->width();
    for (int i = 0; i < kAngles; ++i) {
        for (const ScanRules::Cell& cell : ScanRules::cellsOf(ScanByAngle[size_t(i)]))
            DrawSpectreCell(canvas, i, cell.length, cell.top, cell.bottom);
        if (const std::optional<int> tick = ScanRules::tickOf(i, w)) {
            canvas.setPen(Qt::black);
            canvas.drawPoint(*tick, 0);
            canvas.setPen(Qt::NoPen);
        }
    }
}

void TfrmMain::DrawSpectreCell(QPainter& canvas, int a, int length, const std::optional<QColor>& top,
                               const std::optional<QColor>& bottom)
{
    const ScanRules::Span span = ScanRules::spanOf(a, canvas.device()->width());
    const int h = canvas.device()->height();
    if (top)
        canvas.fillRect(QRect(span.x1, 0, span.x2 - span.x1, h / 2), *top);
    if (bottom) {
        canvas.fillRect(QRect(span.x1, h / 2, span.x2 - span.x1, h - h / 2), *bottom);
        if (ui.chDrawRadialState->isChecked() && m_pictureCanvas) {
            const int cx = ui.imgScan->width() / 2;
            const int cy = ui.imgScan->height() / 2;
            const QPoint centre(cx, cy);
            const QPoint wedge[4] = {centre, ScanRules::wedgePoint(cx, cy, length, a),
                                     ScanRules::wedgePoint(cx, cy, length, a + 1), centre};
            m_pictureCanvas->setBrush(*bottom);
            m_pictureCanvas->drawPolygon(wedge, 4, Qt::WindingFill);
        }
    }
}

void TfrmMain::paintSpectrePaint()
{
    QPainter canvas(ui.paintSpectre);
    std::optional<QPainter> picture;
    if (ui.chDrawRadialState->isChecked() && !ScanPicture.isNull()) {
        // The wedges are outlined with the pen the picture was last drawn with.
        picture.emplace(&ScanPicture);
        picture->setPen(ScanPenColour);
        m_pictureCanvas = &*picture;
    }
    DrawSpectre(canvas);
    m_pictureCanvas = nullptr;
    if (picture)
        ui.imgScan->update();
}

void TfrmMain::imgScanResize()
{
    const int W = ui.imgScan->width();
    const int H = ui.imgScan->height();
    ScanPicture = W > 0 && H > 0 ? QImage(W, H, QImage::Format_RGB32) : QImage();
    if (!ScanPicture.isNull()) {
        // White, with a 1-px edge in the pen the picture was last drawn with, until the next scan.
        QPainter canvas(&ScanPicture);
        canvas.setPen(ScanPenColour);
        canvas.setBrush(Qt::white);
        canvas.drawRect(0, 0, W - 1, H - 1);
    }
    ui.imgScan->update();
}

void TfrmMain::PageControl1Change()
{
    if (ui.PageControl1->currentWidget() &&
        ui.PageControl1->currentWidget()->objectName() == QLatin1String("tabScan"))
        imgScanResize();
}

void TfrmMain::PageControl1Changing() {}
