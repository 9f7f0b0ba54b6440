/*
 * Plots sensor values as lines in a chart window of their own and saves them as CSV or PNG. A
 * refresh gets one time from the window's clock, goes into the trace of each line it has a value
 * for, and may move the axes before the line is repainted. The chart supplies axes, legend and
 * layout, while the points are painted straight from the traces by an item laid over the plot
 * area. Times are seconds since the window opened, and the opening time turns them into clock
 * times for labels, readout and CSV. A list shared by all plot windows keeps them in order of
 * activation.
 */
#include "ui/uFrmPlot.h"

#include "platform/core/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "rules/ustrres.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsLineItem>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 1, 2 or 5 times a power of ten, at least x.
double niceStep(double x)
{
    // Written as a negation so that NaN takes this way out as well as zero and negative values,
    // none of which has a usable logarithm.
    if (!(x > 0))
        return 1;
    // For x = 0.34 the logarithm is about -0.47, its floor -1 and p = 0.1; 0.1 and 0.2 are too
    // small, so 0.5 is returned.
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        // The tiny slack absorbs rounding: an x that is 0.2 plus a rounding error still gives 0.2
        // and does not jump to 0.5.
        if (m * p >= x * (1 - 1e-9))
            return m * p;
    }
    return 10 * p;
}

// A name that already has a suffix keeps it: with ".csv", "run" becomes "run.csv" and "run.txt"
// stays as it is.
QString withSuffix(const QString& fileName, const QString& suffix)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + suffix : fileName;
}

// One colour per line, told apart also in print; the first is the single plot's blue.
const QColor kLineColours[SensorPlot::kMaxLines] = {
    QColor(32, 159, 223), QColor(230, 110, 20), QColor(40, 150, 60),
    QColor(200, 40, 60),  QColor(130, 80, 190), QColor(120, 90, 50),
};

// Open plot windows, the one activated last at the end.
std::vector<TfrmPlot*>& plotsInOrder()
{
    // The list does not own the windows. The constructor enters each one and the destructor takes
    // it out, so no pointer here outlives its window.
    static std::vector<TfrmPlot*> order;
    return order;
}

// Erasing before appending keeps a window in the list once at most, and also works for a new
// window that is not in it yet.
void toFront(TfrmPlot* plot)
{
    auto& order = plotsInOrder();
    order.erase(std::remove(order.begin(), order.end(), plot), order.end());
    order.push_back(plot);
}

} // namespace

// One plotted line over the chart's plot area. It paints straight from the trace, one polyline
// per segment, reduced to the first, lowest, highest and last point of each pixel column, so
// that a paint of two hours of points costs about as much as a paint of a few minutes.
class TPlotTraceItem : public QGraphicsItem
{
public:
    // The trace is held by reference and must stay at one address. Each Line is allocated on its
    // own, so growing m_lines moves the pointers and not the traces.
    TPlotTraceItem(const SensorPlot::Trace& trace, const QValueAxis* x, const QValueAxis* y, QColor colour,
                   QGraphicsItem* parent)
        : QGraphicsItem(parent), m_trace(trace), m_x(x), m_y(y), m_colour(colour)
    {
        setFlag(ItemClipsToShape);
        setZValue(10);
    }

    void setArea(const QRectF& area)
    {
        // The scene must hear of the change while boundingRect still gives the old area, or it
        // would leave stale pixels and look for the item in the wrong place.
        prepareGeometryChange();
        m_area = area;
    }
    // The margin of 2 is wider than the margin of 1 that draw clips to, so nothing is painted
    // outside the bounds the scene knows.
    QRectF boundingRect() const override { return m_area.adjusted(-2, -2, 2, 2); }
    QPainterPath shape() const override
    {
        QPainterPath p;
        p.addRect(boundingRect());
        return p;
    }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        Guard::guarded([&] { draw(painter); });
    }

private:
    void draw(QPainter* painter) const
    {
        const auto& points = m_trace.points();
        const double x0 = m_x->min(), x1 = m_x->max(), y0 = m_y->min(), y1 = m_y->max();
        // An axis without width would mean a division by zero in the scales below; the negated
        // comparisons turn away NaN as well.
        if (points.empty() || m_area.isEmpty() || !(x1 > x0) || !(y1 > y0))
            return;
        const double sx = m_area.width() / (x1 - x0);
        const double sy = m_area.height() / (y1 - y0);
        const double left = m_area.left(), bottom = m_area.bottom();

        painter->setRenderHint(QPainter::Antialiasing, true);
        // A one-pixel cosmetic pen keeps the rasteriser on its fast path: a wider pen turns a
        // column of noise into a huge outline to fill and one paint into seconds.
        QPen pen(m_colour, 1);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setClipRect(m_area.adjusted(-1, -1, 1, 1));

        // A column adds at most four points, so an area 600 pixels wide reserves 4 * 602 = 2408,
        // with two columns to spare for points just outside the edges.
        std::vector<QPointF> run;
        run.reserve(4 * size_t(m_area.width() + 2));
        // The column being gathered: its first, lowest, highest and last point.
        bool open = false;
        int column = 0;
        QPointF first, low, high, last;
        // Tells which extreme was found later, so that the line visits them in the order they
        // came. Values 3, 7, 1, 4 in one column give first 3, high 7, low 1 and last 4, drawn in
        // that order.
        bool lowFirst = true;
        // A column with a single point adds that point four times; drawRun recognises such a run
        // by its equal points.
        auto closeColumn = [&] {
            if (!open)
                return;
            run.push_back(first);
            if (lowFirst) {
                run.push_back(low);
                run.push_back(high);
            } else {
                run.push_back(high);
                run.push_back(low);
            }
            run.push_back(last);
            open = false;
        };
        // Ends one unbroken stretch of the line. Clearing the run afterwards keeps the next
        // segment from being joined to this one across the gap.
        auto drawRun = [&] {
            closeColumn();
            if (run.empty())
                return;
            // A lone point between two gaps shows as a dot.
            if (std::all_of(run.begin(), run.end(), [&](const QPointF& p) { return p == run.front(); }))
                painter->drawPoint(run.front());
            else
                painter->drawPolyline(run.data(), int(run.size()));
            run.clear();
        };

        // From the last point left of the axis on, so that the line enters from the edge.
        auto it = std::lower_bound(points.begin(), points.end(), x0,
                                   [](const SensorPlot::Point& p, double s) { return p.seconds < s; });
        if (it != points.begin() && !it->startsSegment)
            --it;
        for (; it != points.end(); ++it) {
            if (it->startsSegment)
                drawRun();
            // With left = 50, a width of 600 and an axis from 0 to 10, sx is 60 and a point at 2.5
            // s lands at x = 200. Values are subtracted from the bottom because screen y grows
            // downwards.
            const QPointF p(left + (it->seconds - x0) * sx, bottom - (it->value - y0) * sy);
            const int c = int(std::floor(p.x()));
            if (open && c == column) {
                if (p.y() > low.y()) { // screen y grows downwards: larger y is the lower value
                    low = p;
                    lowFirst = false;
                }
                if (p.y() < high.y()) {
                    high = p;
                    lowFirst = true;
                }
                last = p;
                continue;
            }
            closeColumn();
            open = true;
            column = c;
            first = low = high = last = p;
            lowFirst = true;
            // The first point past the right end is still taken, so that the line runs out to the
            // edge; the clip cuts off what lies beyond.
            if (it->seconds > x1)
                break;
        }
        // No further segment start follows the last stretch, so it has to be drawn here.
        drawRun();
    }

    const SensorPlot::Trace& m_trace;
    const QValueAxis* m_x;
    const QValueAxis* m_y;
    QColor m_colour;
    // Empty until setArea is called, and draw paints nothing while it is.
    QRectF m_area;
};

TfrmPlot::TfrmPlot(const QString& sensorName, QWidget* parent) : TfrmPlot(QStringList{sensorName}, parent) {}

TfrmPlot::TfrmPlot(const QStringList& sensorNames, QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Both starts are taken together because every time in the plot is an offset from them. Points
    // are timed by the elapsed timer, so setting the system clock does not bend a line that is
    // being recorded.
    m_clock.start();
    m_opened = QDateTime::currentDateTime();
    setObjectName(QStringLiteral("frmPlot"));
    // Closing the window deletes it, so it must be created with new, and a pointer kept elsewhere
    // is dead after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 420);

    m_chart = new QChart();
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->legend()->show();
    // The room for each legend text depends on the legend's width, so the texts are fitted again
    // whenever its geometry changes.
    connect(m_chart->legend(), &QGraphicsWidget::geometryChanged, this,
            [this] { Guard::guarded([this] { fitLegend(); }); });
    m_chart->setMargins(QMargins(4, 4, 8, 4));
    // The time axis: seconds since opening, labelled with the clock time at whole steps.
    m_axisX = new QCategoryAxis(m_chart);
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setRange(0, 10);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    // Connected after the first setRange, which therefore goes unheard; the direct call below
    // makes the first labels.
    connect(m_axisX, &QValueAxis::rangeChanged, this,
            [this] { Guard::guarded([this] { labelTimeAxis(); }); });
    labelTimeAxis();
    // The lambda walks m_lines when the signal comes, so lines added later are covered too.
    connect(m_chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        Guard::guarded([&] {
            for (const auto& line : m_lines)
                line->item->setArea(area);
        });
    });

    chartPlot = new QChartView(m_chart, this);
    chartPlot->setObjectName(QStringLiteral("chartPlot"));
    chartPlot->setRenderHint(QPainter::Antialiasing, true);
    chartPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    chartPlot->setMouseTracking(true);
    // Mouse events of a chart view arrive at its viewport. Without tracking there, moves would be
    // reported only while a button is held down.
    chartPlot->viewport()->setMouseTracking(true);
    chartPlot->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartPlot);

    // The readout: a line at the mouse's time and a box with the values there.
    m_cursor = new QGraphicsLineItem(m_chart);
    // A pen of width 0 is cosmetic: one pixel wide at any scale.
    m_cursor->setPen(QPen(QColor(96, 96, 96), 0, Qt::DashLine));
    m_cursor->setZValue(20);
    m_cursor->hide();
    m_readout = new QLabel(chartPlot->viewport());
    m_readout->setObjectName(QStringLiteral("lbReadout"));
    // Without this the box would take the mouse when the pointer runs onto it, and the viewport
    // would see a Leave that hides the readout.
    m_readout->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_readout->setTextFormat(Qt::PlainText);
    m_readout->setAutoFillBackground(true);
    m_readout->setFrameShape(QFrame::Box);
    m_readout->setMargin(3);
    m_readout->setForegroundRole(QPalette::ToolTipText);
    m_readout->setBackgroundRole(QPalette::ToolTipBase);
    m_readout->hide();

    PopupMenuPlot = new QMenu(this);
    PopupMenuPlot->setObjectName(QStringLiteral("PopupMenuPlot"));
    mnSaveCsv = PopupMenuPlot->addAction(ustrres::plotsaveascsv());
    mnSaveCsv->setObjectName(QStringLiteral("mnSaveCsv"));
    mnSavePicture = PopupMenuPlot->addAction(ustrres::plotsavepicture());
    mnSavePicture->setObjectName(QStringLiteral("mnSavePicture"));
    connect(mnSaveCsv, &QAction::triggered, this, [this] { Guard::guarded([this] { mnSaveCsvClick(); }); });
    connect(mnSavePicture, &QAction::triggered, this,
            [this] { Guard::guarded([this] { mnSavePictureClick(); }); });
    connect(chartPlot, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guard::guarded([&] { PopupMenuPlot->popup(chartPlot->viewport()->mapToGlobal(pos)); });
    });

    // The result is not looked at: repeated names and names beyond the limit of lines are left out
    // silently.
    for (const QString& name : sensorNames)
        addSensor(name);
    // addSensor sets the title for each line it takes; this call gives one to a window opened with
    // no names.
    updateCaption();
    toFront(this);
}

TfrmPlot::~TfrmPlot()
{
    auto& order = plotsInOrder();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
}

// Null when no plot window is open, so the caller has to check.
TfrmPlot* TfrmPlot::front()
{
    const auto& order = plotsInOrder();
    return order.empty() ? nullptr : order.back();
}

void TfrmPlot::changeEvent(QEvent* event)
{
    // The same event comes when a window loses activation, hence the second test; without it the
    // window being left would move to the front of the order.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        toFront(this);
    QWidget::changeEvent(event);
}

void TfrmPlot::placeBeside(const QWidget* mainWindow, int cascade)
{
    const QScreen* screen = mainWindow->screen();
    if (!screen)
        return;
    // Before it is shown a window knows no frame of its own; the main window's is the best guess.
    const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
    // The frame's thickness on each side: an outer left edge at 100 and an inner one at 108 give a
    // left margin of 8.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // plotGeometry is given sizes that include the frame, while setGeometry wants the inside, so
    // the margins are added here and taken off again at the end.
    const QSize frameSize = size().grownBy(frame);
    const QRect placed = SensorPlot::plotGeometry(outer, screen->availableGeometry(), frameSize, cascade);
    setGeometry(placed.marginsRemoved(frame));
}

QStringList TfrmPlot::sensorNames() const
{
    QStringList names;
    for (const auto& line : m_lines)
        names << line->name;
    return names;
}

bool TfrmPlot::addSensor(const QString& sensorName)
{
    // The colour table has kMaxLines entries and is indexed by the number of lines, so this limit
    // also keeps that index in range.
    if (lineCount() >= SensorPlot::kMaxLines)
        return false;
    for (const auto& line : m_lines) {
        if (line->name.compare(sensorName, Qt::CaseInsensitive) == 0)
            return false;
    }
    auto line = std::make_unique<Line>();
    line->name = sensorName;
    line->unit = SensorPlot::unitOf(sensorName);
    line->colour = kLineColours[m_lines.size()];

    QStringList units;
    for (const auto& l : m_lines)
        units << l->unit;
    // The new unit goes in last, so the last answer of axesOf is its axis. An index equal to the
    // number of existing axes asks for a new one; a smaller index shares an axis already there.
    units << line->unit;
    line->axis = SensorPlot::axesOf(units).constLast();
    if (line->axis == int(m_valueAxes.size())) {
        auto* axis = new QValueAxis(m_chart);
        axis->setLabelFormat(QStringLiteral("%g"));
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        // A starting range, kept until followData finds that the values do not fit it.
        axis->setRange(0, 1);
        axis->setTickInterval(0.2);
        axis->setTitleText(SensorPlot::axisTitle(line->unit));
        m_chart->addAxis(axis, m_valueAxes.empty() ? Qt::AlignLeft : Qt::AlignRight);
        m_valueAxes.push_back({line->unit, axis});
    }
    QValueAxis* y = m_valueAxes.at(size_t(line->axis)).axis;

    // The legend lists series: an empty one per line carries its name and colour, nothing more.
    line->legendEntry = new QLineSeries(m_chart);
    line->legendEntry->setName(SensorPlot::lineTitle(line->name, line->unit));
    line->legendEntry->setColor(line->colour);
    m_chart->addSeries(line->legendEntry);
    // The marker's own label may have been shortened by fitLegend, so the tooltip keeps a copy of
    // the full title.
    const QString title = line->legendEntry->name();
    for (QLegendMarker* marker : m_chart->legend()->markers(line->legendEntry)) {
        connect(marker, &QLegendMarker::hovered, this, [title](bool over) {
            Guard::guarded([&] {
                if (over)
                    QToolTip::showText(QCursor::pos(), title);
                else
                    QToolTip::hideText();
            });
        });
    }

    line->item = new TPlotTraceItem(line->trace, m_axisX, y, line->colour, m_chart);
    // The first row's line on top, where lines of different axes meet.
    line->item->setZValue(10 + SensorPlot::kMaxLines - double(m_lines.size()));
    // The plot area signal may not come again soon, so a line added to a laid-out chart takes the
    // current area at once.
    line->item->setArea(m_chart->plotArea());
    // The unique_ptr is moved into m_lines below, so the connections capture the item itself. The
    // chart knows nothing of how the item uses the axes, so each range change must ask for a
    // repaint.
    TPlotTraceItem* item = line->item;
    connect(m_axisX, &QValueAxis::rangeChanged, this, [item] { item->update(); });
    connect(y, &QValueAxis::rangeChanged, this, [item] { item->update(); });
    m_lines.push_back(std::move(line));
    updateCaption();
    fitLegend();
    return true;
}

void TfrmPlot::fitLegend()
{
    QLegend* legend = m_chart->legend();
    // Without lines the division below would be by zero, and a legend not laid out yet has no
    // width to share.
    if (m_lines.empty() || legend->geometry().width() <= 0)
        return;
    const QFontMetrics metrics(legend->font());
    // Each marker's share of the row, less its colour box and the spacing around it.
    const int room = int(legend->geometry().width()) / int(m_lines.size()) - metrics.height() - 16;
    for (const auto& line : m_lines) {
        // The series keeps the full title while only the marker is shortened, so a wider window
        // brings the whole text back. A legend 700 wide with two lines and a font 16 high leaves
        // 350 - 16 - 16 = 318 pixels for each.
        const QString title = line->legendEntry->name();
        const QString shown = metrics.horizontalAdvance(title) <= room
                                  ? title
                                  : metrics.elidedText(title, Qt::ElideMiddle, std::max(room, 0));
        for (QLegendMarker* marker : legend->markers(line->legendEntry)) {
            // A new label can lay out the legend again and so lead back into this method; leaving
            // equal labels alone lets that come to an end.
            if (marker->label() != shown)
                marker->setLabel(shown);
        }
    }
}

QString TfrmPlot::legendToolTip(int line) const
{
    return m_lines.at(size_t(line))->legendEntry->name();
}

void TfrmPlot::updateCaption()
{
    setWindowTitle(ustrres::plotcaption() + sensorNames().join(QStringLiteral(", ")));
}

QValueAxis* TfrmPlot::axisX() const
{
    return m_axisX;
}

QValueAxis* TfrmPlot::axisY(int line) const
{
    return m_valueAxes.at(size_t(m_lines.at(size_t(line))->axis)).axis;
}

QList<QValueAxis*> TfrmPlot::valueAxes() const
{
    QList<QValueAxis*> axes;
    for (const ValueAxis& a : m_valueAxes)
        axes << a.axis;
    return axes;
}

QStringList TfrmPlot::legendTexts() const
{
    QStringList texts;
    for (QLegendMarker* marker : m_chart->legend()->markers())
        texts << marker->label();
    return texts;
}

double TfrmPlot::secondsSinceOpening() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

bool TfrmPlot::addValue(const QString& valueText)
{
    return addValueAt(0, secondsSinceOpening(), valueText);
}

bool TfrmPlot::addRefresh(const NameValueList& values)
{
    return addRefreshAt(secondsSinceOpening(), values);
}

// One moment for the whole refresh, so that its values share a line of the CSV.
bool TfrmPlot::addRefreshAt(double seconds, const NameValueList& values)
{
    bool added = false;
    for (int i = 0; i < lineCount(); ++i) {
        // A sensor without a value in this refresh gets no point. The call stands left of the ||,
        // as otherwise the first success would skip the remaining lines.
        if (const std::optional<QString> text = SensorPlot::rowValueIn(values, m_lines[size_t(i)]->name))
            added = addValueAt(i, seconds, *text) || added;
    }
    // A resting mouse sees the values under it as they come, and where the axes moved them to.
    if (added && readoutVisible())
        showReadoutAt(m_readoutPos);
    return added;
}

bool TfrmPlot::addValueAt(int line, double seconds, const QString& valueText)
{
    if (line < 0 || line >= lineCount())
        return false;
    Line& l = *m_lines[size_t(line)];
    const std::optional<double> v = SensorPlot::valueOf(valueText);
    // Text that is no number, or a point the trace refuses, changes neither axes nor picture.
    if (!v || !l.trace.add(seconds, *v))
        return false;
    followData();
    l.item->update();
    return true;
}

// Axes that follow the data, moved in whole steps so that most points change no axis at all
// (a new range relays the whole chart out, which costs far more than the point itself).
void TfrmPlot::followData()
{
    // First the time span over all lines that have points. Front and back are enough because
    // points are stored in order of time.
    double first = 0, last = 0;
    bool any = false;
    for (const auto& line : m_lines) {
        const auto& points = line->trace.points();
        if (points.empty())
            continue;
        first = any ? std::min(first, points.front().seconds) : points.front().seconds;
        last = any ? std::max(last, points.back().seconds) : points.back().seconds;
        any = true;
    }
    if (!any)
        return;

    const double a = m_axisX->min(), b = m_axisX->max();
    // The axis also moves when the data starts more than a fifth of the way in: on an axis from 0
    // to 60, a first point later than 12 s no longer fits.
    const bool xFits = first >= a && last <= b && first - a <= 0.2 * (b - a);
    if (!xFits) {
        const double step = SensorPlot::timeStep(std::max(last - first, 10.0) / 6);
        const double lo = std::floor(first / step) * step;
        // A quarter more than the data needs, rounded up to whole steps and five steps at least.
        // Data from 0 to 61 s with a step of 15 gives 76.25 / 15, rounded up to 6 steps, so the
        // axis ends at 90 and stays put for a while.
        const double hi = lo + std::max(std::ceil((last - lo) * 1.25 / step), 5.0) * step;
        m_axisX->setRange(lo, hi);
    }

    for (size_t axis = 0; axis < m_valueAxes.size(); ++axis) {
        double vmin = 0, vmax = 0;
        bool has = false;
        for (const auto& line : m_lines) {
            if (line->axis != int(axis) || line->trace.isEmpty())
                continue;
            vmin = has ? std::min(vmin, line->trace.minValue()) : line->trace.minValue();
            vmax = has ? std::max(vmax, line->trace.maxValue()) : line->trace.maxValue();
            has = true;
        }
        if (!has)
            continue;
        // A tenth of the spread above and below. A flat line has no spread and gets a thousandth
        // of its value or 0.5, whichever is larger: 2 for a constant 2000, 0.5 for a constant 20.
        double pad = (vmax - vmin) * 0.1;
        if (!(pad > 0))
            pad = std::max(std::abs(vmax) * 0.001, 0.5);
        // Values from 20 to 30 have a pad of 1, so niceStep(12 / 5) gives 5 and the axis runs from
        // 15 to 35.
        const double step = niceStep((vmax - vmin + 2 * pad) / 5);
        const double lo = std::floor((vmin - pad) / step) * step;
        const double hi = std::ceil((vmax + pad) / step) * step;
        QValueAxis* y = m_valueAxes[axis].axis;
        const double c = y->min(), d = y->max();
        // The old range stays while it holds the values and is at most four times as wide as the
        // new one would be. In the example above, an axis up to 80 wide is left alone.
        const bool yFits = vmin >= c && vmax <= d && (d - c) <= 4 * (hi - lo);
        if (!yFits) {
            // The interval goes first: with the starting 0.2 still in force, a range from 0 to
            // 4000 would ask for 20000 ticks.
            y->setTickInterval(step);
            y->setRange(lo, hi);
        }
    }
}

void TfrmPlot::labelTimeAxis()
{
    const double lo = m_axisX->min(), hi = m_axisX->max();
    const double step = SensorPlot::timeStep((hi - lo) / 6);
    // The old categories must go before new ones are added, since each category has to end past
    // the one before it and a moved axis may start its ticks earlier.
    for (const QString& label : m_axisX->categoriesLabels())
        m_axisX->remove(label);
    m_axisX->setStartValue(lo);
    QStringList seen;
    for (const SensorPlot::Tick& t : SensorPlot::clockTicks(m_opened, lo, hi, step)) {
        // Labels name categories, so each may appear once (a plot open for over a day).
        if (!seen.contains(t.text)) {
            m_axisX->append(t.text, t.seconds);
            seen << t.text;
        }
    }
}

bool TfrmPlot::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chartPlot->viewport()) {
        if (event->type() == QEvent::MouseMove)
            Guard::guarded([&] { showReadoutAt(static_cast<QMouseEvent*>(event)->position().toPoint()); });
        else if (event->type() == QEvent::Leave)
            Guard::guarded([&] { hideReadout(); });
    }
    // The events are watched and not consumed, so the chart view still handles them.
    return QWidget::eventFilter(watched, event);
}

void TfrmPlot::showReadoutAt(const QPoint& viewportPos)
{
    // From viewport to scene to chart coordinates, because plotArea is given in the chart's own.
    const QPointF at = m_chart->mapFromScene(chartPlot->mapToScene(viewportPos));
    const QRectF area = m_chart->plotArea();
    const double x0 = m_axisX->min(), x1 = m_axisX->max();
    if (!area.contains(at) || !(x1 > x0) || m_lines.empty()) {
        hideReadout();
        return;
    }
    // The reverse of the mapping used for painting: with left = 50, a width of 600 and an axis
    // from 0 to 10, x = 200 is 2.5 s.
    const double seconds = x0 + (at.x() - area.left()) / area.width() * (x1 - x0);
    // Kept so that addRefreshAt can renew the readout while the mouse rests.
    m_readoutPos = viewportPos;
    QList<SensorPlot::ReadoutLine> values;
    for (const auto& line : m_lines)
        values.append({line->name, line->unit, line->trace.valueAt(seconds)});
    m_readout->setText(SensorPlot::readoutText(m_opened, seconds, values));
    // The box takes its new size before its width and height decide on which side it goes.
    m_readout->adjustSize();
    // Beside the mouse, on the side with room for it.
    const QRect room = chartPlot->viewport()->rect();
    QPoint topLeft = viewportPos + QPoint(14, 14);
    // In a viewport ending at x = 699, a box 120 wide for a mouse at 650 would reach 784, so it
    // goes to the left, at 650 - 14 - 120 = 516.
    if (topLeft.x() + m_readout->width() > room.right())
        topLeft.setX(viewportPos.x() - 14 - m_readout->width());
    if (topLeft.y() + m_readout->height() > room.bottom())
        topLeft.setY(viewportPos.y() - 14 - m_readout->height());
    m_readout->move(topLeft);
    m_readout->show();
    m_readout->raise();
    m_cursor->setLine(QLineF(at.x(), area.top(), at.x(), area.bottom()));
    m_cursor->show();
}

void TfrmPlot::hideReadout()
{
    m_readout->hide();
    m_cursor->hide();
}

bool TfrmPlot::readoutVisible() const
{
    // Asks whether the box is shown within the viewport, which holds even while the window itself
    // is hidden.
    return m_readout->isVisibleTo(chartPlot->viewport());
}

QString TfrmPlot::readoutText() const
{
    return m_readout->text();
}

QImage TfrmPlot::picture() const
{
    // The readout belongs to the mouse, not to the picture.
    const bool readout = m_readout->isVisible();
    // Both are part of what grab paints, so they must be hidden before it and put back after it if
    // they were showing.
    m_readout->hide();
    m_cursor->hide();
    const QPixmap chart = chartPlot->grab();
    if (readout) {
        m_readout->show();
        m_cursor->show();
    }
    // The grabbed pixmap counts device pixels: 1440 x 840 at a ratio of 2 is a chart of 720 x 420.
    // The image is made in device pixels as well, then given the ratio, so that the drawing below
    // can use the smaller units.
    const qreal dpr = chart.devicePixelRatio();
    const QSize chartSize = (QSizeF(chart.size()) / dpr).toSize();
    QFont font = m_chart->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    const int band = QFontMetrics(font).height() + 12;

    QImage out(QSize(chartSize.width(), chartSize.height() + band) * dpr,
               QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, chartSize.width(), band), Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
    p.drawPixmap(QPoint(0, band), chart);
    p.end();
    return out;
}

void TfrmPlot::saveCsv(const QString& fileName) const
{
    QList<SensorPlot::Column> columns;
    for (const auto& line : m_lines)
        columns.append({line->name, &line->trace});
    // The columns point into the traces of this window and serve for this call alone.
    const QByteArray data = SensorPlot::csv(m_opened, columns);
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failure on the
    // way leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) < 0 || !file.commit())
        throw EQuorvelError(fileName + QStringLiteral(": ") + file.errorString());
}

void TfrmPlot::savePicture(const QString& fileName) const
{
    QSaveFile file(fileName);
    // The format is named because a save to a device has no file name to take it from.
    if (!file.open(QIODevice::WriteOnly) || !picture().save(&file, "PNG") || !file.commit())
        throw EQuorvelError(fileName + QStringLiteral(": ") + file.errorString());
}

// A file name made of the sensors' names: letters, digits, '-', '_' and '.' only.
QString TfrmPlot::fileNameOf(const QString& suffix) const
{
    QString base;
    // "Temp (°C)" becomes "Temp___C_". The test below 128 is needed because isLetterOrNumber also
    // accepts letters outside ASCII.
    for (QChar c : sensorNames().join(u'_'))
        base += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') && c.unicode() < 128 ? c : u'_';
    if (base.isEmpty())
        base = QStringLiteral("sensor");
    return base + suffix;
}

void TfrmPlot::mnSaveCsvClick()
{
    // The suggestion has its suffix already; withSuffix is for a name typed without one. A failed
    // save throws, and the guard around the menu action receives it.
    QString fileName = fileNameOf(QStringLiteral(".csv"));
    if (Dialogs::saveFile(QStringLiteral("CSV|*.csv|ALL|*.*"), QStringLiteral("."), fileName))
        saveCsv(withSuffix(fileName, QStringLiteral(".csv")));
}

void TfrmPlot::mnSavePictureClick()
{
    QString fileName = fileNameOf(QStringLiteral(".png"));
    if (Dialogs::saveFile(QStringLiteral("PNG|*.png|ALL|*.*"), QStringLiteral("."), fileName))
        savePicture(withSuffix(fileName, QStringLiteral(".png")));
}
