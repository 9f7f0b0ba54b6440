#pragma once

#include "rules/uScanRules.h"

#include <QColor>
#include <QWidget>
#include <optional>

// paintSpectre: the strip across the top of the Scanner page, one column per degree (intensity in
// the upper half, distance in the lower), painted from the scan view's readings. The reading of
// the column under the mouse is told through readoutChanged.
class TSpectreStrip : public QWidget
{
    Q_OBJECT
public:
    explicit TSpectreStrip(QWidget* parent = nullptr);

    // The readings shown; nothing is painted until they are given.
    void showReadings(const ScanRules::Readings* readings) { m_readings = readings; }

    void DrawSpectre(QPainter& canvas) const;
    void DrawSpectreCell(QPainter& canvas, int a, const std::optional<QColor>& top,
                         const std::optional<QColor>& bottom) const;

    // A word laid over the strip (the laser switched off: its columns are the last scan's); empty
    // for none.
    void setMark(const QString& mark);
    const QString& mark() const { return m_mark; }

    // The readout of the column under x: its angle's reading, or that it has none yet.
    QString readoutAt(int x) const;

Q_SIGNALS:
    // Empty when the pointer leaves the strip.
    void readoutChanged(const QString& text);

protected:
    // paintSpectrePaint.
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const ScanRules::Readings* m_readings = nullptr;
    QString m_mark;
};
