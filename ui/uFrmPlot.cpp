#include "uFrmPlot.h"

#include "Dialogs.h"
#include "Errors.h"
#include "Guard.h"
#include "ustrres.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// 1, 2 or 5 times a power of ten, at least x.
double niceStep(double x)
{
    if (!(x > 0))
        return 1;
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * p >= x * (1 - 1e-9))
            return m * p;
    }
    return 10 * p;
}

// A file name made of the sensor's name: letters, digits, '-', '_' and '.' only.
QString fileNameOf(const QString& sensorName, const QString& suffix)
{
    QString base;
    for (QChar c : sensorName)
        base += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') && c.unicode() < 128 ? c : u'_';
    if (base.isEmpty())
        base = QStringLiteral("sensor");
    return base + suffix;
}

QString withSuffix(const QString& fileName, const QString& suffix)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + suffix : fileName;
}

} // namespace

// The plotted line over the chart's plot area. It paints straight from the trace, one polyline
// per segment, reduced to the first, lowest, highest and last point of each pixel column, so
// that a paint of two hours of points costs about as much as a paint of a few minutes.
class TPlotTraceItem : public QGraphicsItem
{
public:
    TPlotTraceItem(const SensorPlot::Trace& trace, const QValueAxis* x, const QValueAxis* y,
                   QGraphicsItem* parent)
        : QGraphicsItem(parent), m_trace(trace), m_x(x), m_y(y)
    {
        setFlag(ItemClipsToShape);
        setZValue(10);
    }

    void setArea(const QRectF& area)
    {
        prepareGeometryChange();
        m_area = area;
    }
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
        if (points.empty() || m_area.isEmpty() || !(x1 > x0) || !(y1 > y0))
            return;
        const double sx = m_area.width() / (x1 - x0);
        const double sy = m_area.height() / (y1 - y0);
        const double left = m_area.left(), bottom = m_area.bottom();

        painter->setRenderHint(QPainter::Antialiasing, true);
        // A one-pixel cosmetic pen keeps the rasteriser on its fast path: a wider pen turns a
        // column of noise into a huge outline to fill and one paint into seconds.
        QPen pen(QColor(32, 159, 223), 1);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setClipRect(m_area.adjusted(-1, -1, 1, 1));

        std::vector<QPointF> run;
        run.reserve(4 * size_t(m_area.width() + 2));
        // The column being gathered: its first, lowest, highest and last point.
        bool open = false;
        int column = 0;
        QPointF first, low, high, last;
        bool lowFirst = true;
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
            if (it->seconds > x1)
                break;
        }
        drawRun();
    }

    const SensorPlot::Trace& m_trace;
    const QValueAxis* m_x;
    const QValueAxis* m_y;
    QRectF m_area;
};

TfrmPlot::TfrmPlot(const QString& sensorName, QWidget* parent)
    : QWidget(parent, Qt::Window), m_sensorName(sensorName)
{
    m_clock.start();
    setObjectName(QStringLiteral("frmPlot"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ustrres::plotcaption() + sensorName);
    resize(720, 420);

    m_chart = new QChart();
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 8, 4));
    m_axisX = new QValueAxis(m_chart);
    m_axisY = new QValueAxis(m_chart);
    m_axisX->setLabelFormat(QStringLiteral("%g s"));
    m_axisY->setLabelFormat(QStringLiteral("%g"));
    for (QValueAxis* a : {m_axisX, m_axisY}) {
        a->setTickType(QValueAxis::TicksDynamic);
        a->setTickAnchor(0);
    }
    m_axisX->setRange(0, 10);
    m_axisX->setTickInterval(2);
    m_axisY->setRange(0, 1);
    m_axisY->setTickInterval(0.2);
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);

    m_item = new TPlotTraceItem(m_trace, m_axisX, m_axisY, m_chart);
    connect(m_chart, &QChart::plotAreaChanged, this,
            [this](const QRectF& area) { Guard::guarded([&] { m_item->setArea(area); }); });
    for (QValueAxis* a : {m_axisX, m_axisY})
        connect(a, &QValueAxis::rangeChanged, this, [this] { m_item->update(); });

    chartPlot = new QChartView(m_chart, this);
    chartPlot->setObjectName(QStringLiteral("chartPlot"));
    chartPlot->setRenderHint(QPainter::Antialiasing, true);
    chartPlot->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chartPlot);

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
}

TfrmPlot::~TfrmPlot() = default;

double TfrmPlot::secondsSinceOpening() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

bool TfrmPlot::addValue(const QString& valueText)
{
    return addValueAt(secondsSinceOpening(), valueText);
}

bool TfrmPlot::addRefresh(const NameValueList& values)
{
    const std::optional<QString> text = SensorPlot::rowValueIn(values, m_sensorName);
    return text && addValue(*text);
}

bool TfrmPlot::addValueAt(double seconds, const QString& valueText)
{
    const std::optional<double> v = SensorPlot::valueOf(valueText);
    if (!v || !m_trace.add(seconds, *v))
        return false;
    followData();
    m_item->update();
    return true;
}

// Axes that follow the data, moved in whole steps so that most points change no axis at all
// (a new range relays the whole chart out, which costs far more than the point itself).
void TfrmPlot::followData()
{
    const auto& points = m_trace.points();
    if (points.empty())
        return;

    const double first = points.front().seconds, last = points.back().seconds;
    const double a = m_axisX->min(), b = m_axisX->max();
    const bool xFits = first >= a && last <= b && first - a <= 0.2 * (b - a);
    if (!xFits) {
        const double step = niceStep(std::max(last - first, 10.0) / 6);
        const double lo = std::floor(first / step) * step;
        const double hi = lo + std::max(std::ceil((last - lo) * 1.25 / step), 5.0) * step;
        m_axisX->setTickInterval(step);
        m_axisX->setRange(lo, hi);
    }

    const double vmin = m_trace.minValue(), vmax = m_trace.maxValue();
    double pad = (vmax - vmin) * 0.1;
    if (!(pad > 0))
        pad = std::max(std::abs(vmax) * 0.001, 0.5);
    const double step = niceStep((vmax - vmin + 2 * pad) / 5);
    const double lo = std::floor((vmin - pad) / step) * step;
    const double hi = std::ceil((vmax + pad) / step) * step;
    const double c = m_axisY->min(), d = m_axisY->max();
    const bool yFits = vmin >= c && vmax <= d && (d - c) <= 4 * (hi - lo);
    if (!yFits) {
        m_axisY->setTickInterval(step);
        m_axisY->setRange(lo, hi);
    }
}

void TfrmPlot::saveCsv(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_trace.csv(m_sensorName)) < 0 || !file.commit())
        throw EQuorvelError(fileName + QStringLiteral(": ") + file.errorString());
}

void TfrmPlot::savePicture(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !chartPlot->grab().save(&file, "PNG") || !file.commit())
        throw EQuorvelError(fileName + QStringLiteral(": ") + file.errorString());
}

void TfrmPlot::mnSaveCsvClick()
{
    QString fileName = fileNameOf(m_sensorName, QStringLiteral(".csv"));
    if (Dialogs::saveFile(QStringLiteral("CSV|*.csv|ALL|*.*"), QStringLiteral("."), fileName))
        saveCsv(withSuffix(fileName, QStringLiteral(".csv")));
}

void TfrmPlot::mnSavePictureClick()
{
    QString fileName = fileNameOf(m_sensorName, QStringLiteral(".png"));
    if (Dialogs::saveFile(QStringLiteral("PNG|*.png|ALL|*.*"), QStringLiteral("."), fileName))
        savePicture(withSuffix(fileName, QStringLiteral(".png")));
}
