#pragma once

#include "uScanRules.h"

#include <QColor>
#include <QWidget>
#include <optional>

// paintSpectre: the strip across the top of the Scanner page, one column per degree (intensity in
// the upper half, distance in the lower), painted from the scan view's readings.
class TSpectreStrip : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The readings shown; nothing is painted until they are given.
    void showReadings(const ScanRules::Readings* readings) { m_readings = readings; }

    void DrawSpectre(QPainter& canvas) const;
    void DrawSpectreCell(QPainter& canvas, int a, const std::optional<QColor>& top,
                         const std::optional<QColor>& bottom) const;

protected:
    // paintSpectrePaint.
    void paintEvent(QPaintEvent* event) override;

private:
    const ScanRules::Readings* m_readings = nullptr;
};
