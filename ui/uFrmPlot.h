#pragma once

#include "platform/core/NameValueList.h"
#include "rules/uSensorPlot.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QCategoryAxis;
class QChart;
class QChartView;
class QGraphicsLineItem;
class QLabel;
class QLineSeries;
class QMenu;
class QValueAxis;
class TPlotTraceItem;

// A window that plots up to six sensor rows against the clock, one point per sensor refresh,
// one line per row in its own colour, named in the legend with its unit. The first row's unit
// has the value axis on the left; each further unit gets an axis on the right. Not modal; several
// may be open; closing one destroys it and ends its collection.
// Each line is drawn by an item of our own over the chart's plot area so that a new point costs
// a repaint of that area, not a rebuild of thousands of chart points.
class TfrmPlot : public QWidget
{
    Q_OBJECT
public:
    // A top-level window owned by parent (it closes with the main window).
    explicit TfrmPlot(const QString& sensorName, QWidget* parent = nullptr);
    explicit TfrmPlot(const QStringList& sensorNames, QWidget* parent = nullptr);
    ~TfrmPlot() override;

    // The plot window the user had in front last (the newest one until another is activated);
    // null when none is open.
    static TfrmPlot* front();
    // Puts the window beside mainWindow on its screen, inside the screen's available area; the
    // cascade-th of several open plots a step further down and right.
    void placeBeside(const QWidget* mainWindow, int cascade);

    QString sensorName() const { return sensorNames().value(0); }
    QStringList sensorNames() const;
    int lineCount() const { return int(m_lines.size()); }
    // Adds a row as a new line; false when it is plotted already or the plot is full.
    bool addSensor(const QString& sensorName);

    const SensorPlot::Trace& trace(int line = 0) const { return m_lines.at(size_t(line))->trace; }
    QString unitOf(int line) const { return m_lines.at(size_t(line))->unit; }
    QColor colourOf(int line) const { return m_lines.at(size_t(line))->colour; }
    // The clock time the points' seconds count from: when the window opened, unless set.
    QDateTime openedAt() const { return m_opened; }
    void setOpenedAt(const QDateTime& opened) { m_opened = opened; }
    QChartView* chartView() const { return chartPlot; }
    QValueAxis* axisX() const;
    // The value axis of a line.
    QValueAxis* axisY(int line = 0) const;
    QList<QValueAxis*> valueAxes() const;
    // The legend's texts, line by line: each line's title, cut in the middle where the legend has
    // no room for it; the whole title is the marker's tooltip.
    QStringList legendTexts() const;
    // The whole title of a line, as its legend marker's tooltip shows it.
    QString legendToolTip(int line) const;

    // One refresh's value text for the first line, at the seconds since opening; a text that
    // stands for no number adds nothing. True when a point was added.
    bool addValue(const QString& valueText);
    // One refresh's lines "Name=Value": each line's value, if they hold it, all at one moment.
    bool addRefresh(const NameValueList& values);
    bool addRefreshAt(double seconds, const NameValueList& values);
    bool addValueAt(double seconds, const QString& valueText) { return addValueAt(0, seconds, valueText); }
    bool addValueAt(int line, double seconds, const QString& valueText);
    double secondsSinceOpening() const;

    // The readout for a point of the chart view's viewport: shown with the time and each line's
    // value there while over the plot area, hidden elsewhere. Mouse moves call it.
    void showReadoutAt(const QPoint& viewportPos);
    void hideReadout();
    bool readoutVisible() const;
    QString readoutText() const;

    // What "Save picture..." writes: the window's title over the chart.
    QImage picture() const;
    // Writers behind the menu items; a file that cannot be written raises EQuorvelError.
    void saveCsv(const QString& fileName) const;
    void savePicture(const QString& fileName) const;

    QMenu* PopupMenuPlot = nullptr;
    QAction* mnSaveCsv = nullptr;
    QAction* mnSavePicture = nullptr;

    void mnSaveCsvClick();
    void mnSavePictureClick();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Line
    {
        QString name;
        QString unit;
        QColor colour;
        int axis = 0;
        SensorPlot::Trace trace;
        QLineSeries* legendEntry = nullptr;
        TPlotTraceItem* item = nullptr;
    };
    struct ValueAxis
    {
        QString unit;
        QValueAxis* axis = nullptr;
    };

    void followData();
    void labelTimeAxis();
    void updateCaption();
    // Cuts the legend's titles in the middle to the room each marker has: cut at the end, as the
    // chart would, names that differ only there ("RightDropInMM", "RightMagSensor") look alike.
    void fitLegend();
    QString fileNameOf(const QString& suffix) const;

    std::vector<std::unique_ptr<Line>> m_lines;
    std::vector<ValueAxis> m_valueAxes;
    QElapsedTimer m_clock;
    QDateTime m_opened;
    QChart* m_chart = nullptr;
    QChartView* chartPlot = nullptr;
    QCategoryAxis* m_axisX = nullptr;
    QGraphicsLineItem* m_cursor = nullptr;
    QLabel* m_readout = nullptr;
    QPoint m_readoutPos; // where the mouse was when the readout was shown
};
