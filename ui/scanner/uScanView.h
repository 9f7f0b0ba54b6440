#pragma once

#include "uScanRules.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QList>

class TImageList;
class TSpectreStrip;

// imgScan: the scan picture. It owns the readings of the last scans by angle and the bitmap drawn
// from the last scan, takes a scan through ShowScan, and paints the bitmap 1:1 from its top left
// with, while "Show state" is in force, the state wedges over it, from the same rows as the strip.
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

    // "Show state": read at each painting, so a change shows from the next one on.
    void setShowState(bool on) { m_showState = on; }

    const ScanRules::Readings& ScanByAngle() const { return m_scanByAngle; }
    // The bitmap as the last scan drew it or the last blanking left it, without the wedges.
    const QImage& ScanPicture() const { return m_picture; }
    // What the view shows: the bitmap, and the wedges when they are on it (what "Save picture"
    // writes).
    const QImage& shownPicture();

    // Resizes the bitmap to the view and blanks it: white, with a 1-px edge in the colour last
    // drawn with, until the next scan.
    void imgScanResize();

    void DrawPoint(QPainter& canvas, int x, int y, const QColor& colour, int radius);
    void DrawScanGrid(QPainter& canvas, int cx, int cy, int width, int height, const QColor& colour);
    // One wedge per strip cell with a lower colour, angles 0 to 359 in strip order, outlined in the
    // colour last drawn with on the picture.
    void DrawStateWedges(QPainter& canvas) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ScanRules::Readings m_scanByAngle;
    QImage m_picture;
    // The bitmap with the wedges over it, drawn when first shown after a change: drawn on a
    // bitmap of the picture's own size, so the wedges' long edges are cut where the picture ends,
    // as they always were, and uncovering the view costs no redrawing.
    QImage m_shown;
    // The colour the picture was last drawn in (its last dot, or the centre dot): the edge of a
    // blanked picture and the outline of the wedges. Black before the first scan.
    QColor m_lastColour = Qt::black;
    bool m_showState = false;
    // Wedges once shown stay on the picture until it is drawn again or blanked, as a painting
    // over it would.
    bool m_wedgesShown = false;
    TSpectreStrip* m_strip = nullptr;
    const TImageList* m_icons = nullptr;
};
