#pragma once

#include "NameValueList.h"
#include "uSensorPlot.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QMenu;
class QValueAxis;
class TPlotTraceItem;

// A window that plots one sensor's value against the seconds since it was opened, one point per
// sensor refresh. Not modal; several may be open; closing one destroys it and ends its collection.
// The line is drawn by an item of our own over the chart's plot area so that a new point costs
// a repaint of that area, not a rebuild of thousands of chart points.
class TfrmPlot : public QWidget
{
    Q_OBJECT
public:
    // A top-level window owned by parent (it closes with the main window).
    explicit TfrmPlot(const QString& sensorName, QWidget* parent = nullptr);
    ~TfrmPlot() override;

    QString sensorName() const { return m_sensorName; }
    const SensorPlot::Trace& trace() const { return m_trace; }
    QChartView* chartView() const { return chartPlot; }
    QValueAxis* axisX() const { return m_axisX; }
    QValueAxis* axisY() const { return m_axisY; }

    // One refresh's value text for this sensor, at the seconds since opening; a text that
    // stands for no number adds nothing. True when a point was added.
    bool addValue(const QString& valueText);
    // One refresh's lines "Name=Value": the value of this window's sensor, if they hold it.
    bool addRefresh(const NameValueList& values);
    bool addValueAt(double seconds, const QString& valueText);
    double secondsSinceOpening() const;

    // Writers behind the menu items; a file that cannot be written raises EQuorvelError.
    void saveCsv(const QString& fileName) const;
    void savePicture(const QString& fileName) const;

    QMenu* PopupMenuPlot = nullptr;
    QAction* mnSaveCsv = nullptr;
    QAction* mnSavePicture = nullptr;

    void mnSaveCsvClick();
    void mnSavePictureClick();

private:
    void followData();

    QString m_sensorName;
    SensorPlot::Trace m_trace;
    QElapsedTimer m_clock;
    QChart* m_chart = nullptr;
    QChartView* chartPlot = nullptr;
    QValueAxis* m_axisX = nullptr;
    QValueAxis* m_axisY = nullptr;
    TPlotTraceItem* m_item = nullptr;
};
