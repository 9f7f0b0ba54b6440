#pragma once

#include "rules/uScanMeasure.h"
#include "rules/uScanRules.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>

#include <optional>

class QPainter;
class TImageList;
class TSpectreStrip;

// A word over the right end of area, on a white ground that keeps it readable over any colour
// (the picture's and the strip's "laser off").
void drawMark(QPainter& canvas, const QRect& area, const QString& mark);

// imgScan: the scan picture. It owns the readings of the last scans by angle and the bitmap drawn
// from the last scan, takes a scan through ShowScan, and paints the bitmap 1:1 from its top left
// with, while "Show state" is in force, the state wedges over it, from the same rows as the strip.
// The wheel zooms about the pointer, dragging pans, a double click or Home goes back to the
// default view (20 mm per pixel, the robot in the centre); the reading under the mouse is told
// through readoutChanged.
class TScanView : public QLabel
{
    Q_OBJECT
public:
    explicit TScanView(QWidget* parent = nullptr);

    // Where each scan's readings are shown as well, and the robot icon (picture 0) drawn at the
    // picture's centre.
    void setStrip(TSpectreStrip* strip);
    void setRobotIcon(const TImageList* icons);

    // The one hand-off of a scan: the picture is drawn afresh from the rows (frame, rings, axes,
    // icon, centre dot, a dot per echo), each row replaces the reading of its angle, and the
    // strip is repainted at once. A picture of no size draws nothing; the readings still count.
    void ShowScan(const QList<ScanRules::Row>& rows);

    // Forgets every reading (a connection to another robot): the picture blanked, the strip empty.
    void Forget();
    // The laser switched off (mark: what the picture and the strip say over the last scan, which
    // both keep showing, blanking included) or on again (empty).
    void setLaserOff(const QString& mark);
    const QString& laserOffMark() const { return m_laserOff; }

    // "Show state": read at each painting, so a change shows from the next one on.
    void setShowState(bool on) { m_showState = on; }

    const ScanRules::Readings& ScanByAngle() const { return m_scanByAngle; }
    // The bitmap as the last scan drew it or the last blanking left it, without the wedges.
    const QImage& ScanPicture() const { return m_picture; }
    // What the view shows: the bitmap, and the wedges when they are on it (what "Save picture"
    // writes).
    const QImage& shownPicture();
    // The last scan over the whole 6 m circle at the default scale (robot in the middle of a
    // 601 x 601 picture), with the wedges when they are on the view: "Save whole scan picture".
    QImage wholeScanPicture();

    const ScanMeasure::View& view() const { return m_view; }
    // Zoom by factor about a pixel, pan, and back to the default view; the picture of the last
    // scan is drawn again at once.
    void zoomAbout(QPointF pixel, double factor);
    void panBy(QPointF pixels);
    void resetView();
    // The readout of the reading drawn nearest to pixel (a few pixels at most), or empty.
    QString readoutAt(QPointF pixel) const;

    // Resizes the bitmap to the view and blanks it: white, with a 1-px edge in the colour last
    // drawn with, until the next scan.
    void imgScanResize();

    void DrawPoint(QPainter& canvas, int x, int y, const QColor& colour, int radius);
    void DrawScanGrid(QPainter& canvas, int cx, int cy, int width, int height, const QColor& colour);
    // One wedge per strip cell with a lower colour, angles 0 to 359 in strip order, outlined in the
    // colour last drawn with on the picture.
    void DrawStateWedges(QPainter& canvas) const;

    // The labels' and marks' colour: lighter than every drawing colour, and under the dots.
    static const QColor kLabelColour;

Q_SIGNALS:
    // The readout under the mouse; empty when there is no reading there or the pointer has left.
    void readoutChanged(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Draws the last scan's rows on picture through view: labels and marks, rings, axes, icon,
    // centre dot, dots. At the default view the rings and axes are the page's own integer ones.
    void drawPicture(QImage& picture, const ScanMeasure::View& view);
    void drawWedges(QPainter& canvas, const ScanMeasure::View& view, const QColor& outline) const;
    void drawLabels(QPainter& canvas, const ScanMeasure::View& view) const;
    // After a change of view: the last scan drawn again, when one is on the picture.
    void redraw();

    ScanRules::Readings m_scanByAngle;
    // The rows of the last scan, drawn again when the view changes.
    QList<ScanRules::Row> m_lastRows;
    QImage m_picture;
    // The bitmap with the wedges over it, drawn when first shown after a change: drawn on a
    // bitmap of the picture's own size, so the wedges' long edges are cut where the picture ends,
    // as they always were, and uncovering the view costs no redrawing.
    QImage m_shown;
    bool m_shownCurrent = false;
    // The colour the picture was last drawn in (its last dot, or the centre dot): the edge of a
    // blanked picture and the outline of the wedges. Black before the first scan.
    QColor m_lastColour = Qt::black;
    bool m_showState = false;
    QString m_laserOff; // the mark while the laser is off
    // Wedges once shown stay on the picture until it is drawn again or blanked, as a painting
    // over it would.
    bool m_wedgesShown = false;
    // A scan is on the picture (not blanked since).
    bool m_drawn = false;
    ScanMeasure::View m_view;
    std::optional<QPointF> m_dragFrom;
    TSpectreStrip* m_strip = nullptr;
    const TImageList* m_icons = nullptr;
};
