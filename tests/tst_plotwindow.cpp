// The plot window on its own, offscreen on a screen of a set size: caption, points, axes, the
// gap, several lines with their units, the readout, its place beside the main window, and both
// savers through the dialog seam.
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "ui/uFrmPlot.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>

namespace {
// Both numbers are used twice: main() writes them into the offscreen screen configuration, and the
// placement rows compute their window positions from them. Keep them at least 1420 wide, 700 for
// the main window plus 720 for the plot, or the plot no longer fits beside it.
constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 900;
} // namespace

// Qt Test runs the private slots as tests, in the order declared; a slot ending in _data feeds
// rows to the slot of the same name. The helpers stand under plain "private", because as slots
// they would be taken for tests. The tests drive a TfrmPlot through its public calls or through
// events sent to the chart's viewport, then read back its trace, axes, legend, readout or grabbed
// pixels.
class TestPlotWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void isOwnWindowWithSensorCaption();
    void pointsFromValueTexts();
    void axesFollowData();
    void lineBreaksAtPause();
    void saveCsvThroughDialog();
    void savePictureThroughDialog();
    void cancelledDialogWritesNothing();
    void twoUnitsTwoAxes();
    void readoutAtKnownPoint();
    void placedBesideMainWindow_data();
    void placedBesideMainWindow();
    void legendKeepsNamesApart();

private:
    // The picture helpers return a bool instead of checking themselves, so that the tests can also
    // ask for the absence of a line.
    static bool lineNear(const QImage& img, QPointF at);
    static bool colourNear(const QImage& img, QPointF at, const QColor& colour);
    // Where a point of the plot shows in the chart view.
    static QPointF viewPointOf(const TfrmPlot& plot, int line, double seconds, double value);
    // What the dialog responders saw, in order: filter and proposed file name of a save request,
    // or the text of a message. Tests compare the whole list, so a request too many fails as well.
    QStringList m_saveRequests;
};

// Qt Test calls this after each test function and each data row, also after a failed one. A
// responder that captured a test's local variables by reference must be gone before the next test
// can raise a dialog.
void TestPlotWindow::cleanup()
{
    Dialogs::clearResponder();
    m_saveRequests.clear();
}

void TestPlotWindow::isOwnWindowWithSensorCaption()
{
    QWidget owner;
    // Made on the heap, since closing the window destroys it. The tests that keep their plot on
    // the stack therefore do not call close() on it, which would end in a double delete.
    auto* plot = new TfrmPlot(QStringLiteral("BatteryVoltageInmV"), &owner);
    QPointer<TfrmPlot> alive(plot);
    plot->show();
    QCOMPARE(plot->windowTitle(), QStringLiteral("Quorvel - BatteryVoltageInmV"));
    // The owner is its parent, yet the plot is a window of its own and not a child drawn inside
    // the owner. Non-modal, so the main window stays usable beside it.
    QVERIFY(plot->isWindow());
    QCOMPARE(plot->windowModality(), Qt::NonModal);
    QCOMPARE(plot->mnSaveCsv->text(), QStringLiteral("Save as CSV..."));
    QCOMPARE(plot->mnSavePicture->text(), QStringLiteral("Save picture..."));
    // A right click on the chart shows the window's own menu.
    QWidget* surface = plot->chartView()->viewport();
    // A chart view is a scroll area, which gets its mouse and menu events through the viewport. An
    // event sent to the view itself would not take the path of a real click.
    const QPoint at = surface->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &click);
    QTRY_VERIFY(plot->PopupMenuPlot->isVisible());
    // The list needs its own parentheses: the macro would take the comma inside the braces for the
    // end of an argument.
    QCOMPARE(plot->PopupMenuPlot->actions(), (QList<QAction*>{plot->mnSaveCsv, plot->mnSavePicture}));
    plot->PopupMenuPlot->hide();
    // Closing ends it, so nothing collects for it any more.
    plot->close();
    // The deletion may wait for the event loop, so the check runs the loop until the QPointer
    // turns null and does not look just once.
    QTRY_VERIFY(alive.isNull());
}

// A value text may carry a prefix, a sign or a truth word: "OFF: 32768" counts as 32768 and "True"
// as 1. A text without a value is refused with false and leaves no point, hence three points from
// four texts.
void TestPlotWindow::pointsFromValueTexts()
{
    TfrmPlot plot(QStringLiteral("LeftMagSensor"));
    QVERIFY(plot.addValue(QStringLiteral("OFF: 32768")));
    // addValue() takes the time from the window's own clock, so the test can only bound it between
    // the opening and now. The later points are set relative to it, which keeps the times rising.
    const double first = plot.trace().points().front().seconds;
    QVERIFY(first >= 0 && first <= plot.secondsSinceOpening());
    QVERIFY(!plot.addValueAt(first + 0.5, QStringLiteral("(only in test mode)")));
    QVERIFY(plot.addValueAt(first + 1.0, QStringLiteral("-238")));
    QVERIFY(plot.addValueAt(first + 1.5, QStringLiteral("True")));
    QCOMPARE(plot.trace().size(), 3);
    QCOMPARE(plot.trace().points().at(0).value, 32768.0);
    QCOMPARE(plot.trace().points().at(1).value, -238.0);
    QCOMPARE(plot.trace().points().at(2).value, 1.0);
}

// Feeds 241 points, one each half second, falling by 3 from 16348 to 15628 at 120 s. The ranges
// are checked after each point, so an axis that catches up only at the end fails.
void TestPlotWindow::axesFollowData()
{
    TfrmPlot plot(QStringLiteral("BatteryVoltageInmV"));
    plot.show();
    double v = 16348;
    for (int i = 0; i <= 240; ++i, v -= 3) {
        plot.addValueAt(i * 0.5, QString::number(int(v)));
        QVERIFY(plot.axisX()->min() <= 0 && plot.axisX()->max() >= i * 0.5);
        // The values fall, so the first is the highest and v the lowest so far; the axis has to
        // hold both.
        QVERIFY(plot.axisY()->min() <= v && plot.axisY()->max() >= 16348);
    }
    // Followed, not merely wide: the data fills a good part of both axes.
    QVERIFY(plot.axisX()->max() <= 2 * 120.0);
    // After the loop v has been lowered once more, to 15625. The bound is thus 4 * 723 = 2892 for
    // data that spans 720; a y axis starting at zero would fail it.
    QVERIFY(plot.axisY()->max() - plot.axisY()->min() <= 4 * (16348 - v));
    // A later jump is followed too.
    plot.addValueAt(121, QStringLiteral("24024"));
    // The jump is upward, against the trend so far, and leaves the old range by more than 7000.
    QVERIFY(plot.axisY()->max() >= 24024);
}

// Tells whether a bluish pixel lies within 2 pixels sideways and 4 up or down of the point. The
// margin takes up rounding and antialiasing. Grey has equal red and blue, so a difference above 50
// can't come from the grid or a label.
bool TestPlotWindow::lineNear(const QImage& img, QPointF at)
{
    // The line is blue; the grid, the labels and the background are grey or white.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            // The rectangle is tested first: a point near the border has neighbours outside the
            // image, and pixelColor() is not valid there.
            if (img.rect().contains(p) && img.pixelColor(p).blue() - img.pixelColor(p).red() > 50)
                return true;
        }
    }
    return false;
}

// The same search as lineNear() for a given colour, needed once several lines share the chart. The
// differences of the three channels are added: (220,120,60) against (200,100,50) gives 20 + 20 +
// 10 = 50 and counts as near, 90 or more does not.
bool TestPlotWindow::colourNear(const QImage& img, QPointF at, const QColor& colour)
{
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (!img.rect().contains(p))
                continue;
            const QColor c = img.pixelColor(p);
            // Antialiased: near the colour, not equal to it.
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <
                90)
                return true;
        }
    }
    return false;
}

QPointF TestPlotWindow::viewPointOf(const TfrmPlot& plot, int line, double seconds, double value)
{
    // The line number picks the value axis, because lines of different units are scaled
    // differently; the time axis is shared.
    QChart* chart = plot.chartView()->chart();
    const QRectF area = chart->plotArea();
    const QValueAxis* x = plot.axisX();
    const QValueAxis* y = plot.axisY(line);
    const QPointF scene(area.left() + (seconds - x->min()) / (x->max() - x->min()) * area.width(),
                        area.bottom() - (value - y->min()) / (y->max() - y->min()) * area.height());
    // mapFromScene() gives whole pixels, so the result can be off by up to about half a pixel. The
    // callers allow for that in their search margins.
    return QPointF(plot.chartView()->mapFromScene(chart->mapToScene(scene)));
}

// Two runs of points, 0 to 10 s and 30 to 40 s, with a pause of 20 s between them. Both runs lie
// at 14, so a line drawn across the pause would go straight through the points probed at 20 and 25
// s.
void TestPlotWindow::lineBreaksAtPause()
{
    TfrmPlot plot(QStringLiteral("VBattV"));
    plot.resize(720, 420);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    for (int i = 0; i <= 20; ++i)
        plot.addValueAt(i * 0.5, QStringLiteral("14.00"));
    for (int i = 60; i <= 80; ++i)
        plot.addValueAt(i * 0.5, QStringLiteral("14.00"));
    // One point off the level of 14, so that the data spans 14 to 16 and the value axis does not
    // have to be made up around a single value.
    plot.addValueAt(41, QStringLiteral("16.00"));
    // Lets pending layout and paint events run first. Otherwise the grabbed picture and the plot
    // area read below could belong to different states.
    QCoreApplication::processEvents();
    const QImage img = plot.chartView()->grab().toImage();
    // With PLOT_SHOT set to a path, the picture is kept for a look by eye. twoUnitsTwoAxes()
    // writes to the same path, so after a full run its picture is the one left.
    if (!qEnvironmentVariableIsEmpty("PLOT_SHOT"))
        img.save(qEnvironmentVariable("PLOT_SHOT"));
    QChart* chart = plot.chartView()->chart();
    const QRectF area = chart->plotArea();
    // The mapping of viewPointOf() for the plot's single line, reading the axes at each call.
    const auto at = [&](double s, double v) {
        const QValueAxis* x = plot.axisX();
        const QValueAxis* y = plot.axisY();
        const QPointF scene(area.left() + (s - x->min()) / (x->max() - x->min()) * area.width(),
                            area.bottom() - (v - y->min()) / (y->max() - y->min()) * area.height());
        return QPointF(plot.chartView()->mapFromScene(chart->mapToScene(scene)));
    };
    // The two probes inside the runs prove that the line is drawn and found at all; without them
    // the checks of the gap would pass on an empty chart.
    QVERIFY(lineNear(img, at(5, 14)));
    QVERIFY(lineNear(img, at(35, 14)));
    QVERIFY2(!lineNear(img, at(20, 14)), "a straight line is drawn across the pause");
    QVERIFY(!lineNear(img, at(25, 14)));
}

void TestPlotWindow::saveCsvThroughDialog()
{
    QTemporaryDir dir;
    // Chosen without an extension on purpose: the file is opened below as "discharge.csv", so the
    // saver has to add it.
    const QString chosen = dir.filePath(QStringLiteral("discharge"));
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        m_saveRequests << r.filter << r.fileName;
        return Dialogs::Reply{Dialogs::Answer::Ok, chosen};
    });
    TfrmPlot plot(QStringLiteral("BatteryVoltageInmV"));
    // A fixed opening time with a fixed offset of one hour makes the file's text predictable.
    // 23:59:59.800 plus 0.51 s is 00:00:00.310, so the second row also has to move on to the next
    // day.
    plot.setOpenedAt(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59, 800), QTimeZone(3600)));
    plot.addValueAt(0.0, QStringLiteral("16348"));
    plot.addValueAt(0.51, QStringLiteral("16.03"));
    plot.mnSaveCsv->trigger();
    QCOMPARE(m_saveRequests, (QStringList{"CSV|*.csv|ALL|*.*", "BatteryVoltageInmV.csv"}));
    QFile f(chosen + QStringLiteral(".csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The values stand as they were received, 16348 without decimals and 16.03 with two, while the
    // seconds have three.
    QCOMPARE(f.readAll(), QByteArray("time,seconds,BatteryVoltageInmV\n"
                                     "2026-12-20T23:59:59.800+01:00,0.000,16348\n"
                                     "2026-12-21T00:00:00.310+01:00,0.510,16.03\n"));

    // A file that cannot be written is reported, and the program goes on.
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    // Now the two kinds of request are told apart: the save dialog is answered without being
    // noted, and the text of any other request is kept. One entry in the list therefore means
    // exactly one message.
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        if (r.kind == Dialogs::Kind::SaveFile)
            return Dialogs::Reply{Dialogs::Answer::Ok, blocked};
        m_saveRequests << r.text;
        return Dialogs::Reply{};
    });
    // The list still holds the filter and name of the first save. The message is expected to name
    // the path, so that the user learns which file failed.
    m_saveRequests.clear();
    plot.mnSaveCsv->trigger();
    QCOMPARE(m_saveRequests.size(), 1);
    QVERIFY2(m_saveRequests.first().contains(blocked), qPrintable(m_saveRequests.first()));
}

void TestPlotWindow::savePictureThroughDialog()
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("plot.png"));
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        m_saveRequests << r.filter << r.fileName;
        return Dialogs::Reply{Dialogs::Answer::Ok, chosen};
    });
    TfrmPlot plot(QStringLiteral("Charger_mAH"));
    plot.resize(640, 400);
    plot.show();
    for (int i = 0; i < 10; ++i)
        plot.addValueAt(i * 0.5, QString::number(i * i));
    plot.mnSavePicture->trigger();
    // Here the reply already ends in ".png", and the picture is loaded from exactly that path: an
    // extension that is there is not added again.
    QCOMPARE(m_saveRequests, (QStringList{"PNG|*.png|ALL|*.*", "Charger_mAH.png"}));
    QImage img;
    QVERIFY(img.load(chosen, "PNG"));
    // The chart as shown, under a band with the window's title.
    const QImage chart = plot.chartView()->grab().toImage();
    QCOMPARE(img.width(), chart.width());
    // What the saved picture has in height beyond the chart is the title band. Its height depends
    // on the font, hence a range of 16 to 60 pixels and no fixed number.
    const int band = img.height() - chart.height();
    QVERIFY2(band >= 16 && band <= 60, qPrintable(QString::number(band)));
    int dark = 0;
    for (int y = 0; y < band; ++y) {
        // Each comparison adds 0 or 1, so this counts the dark pixels in the band. More than 50 of
        // them means text was painted there, not just an empty strip.
        for (int x = 0; x < img.width(); ++x)
            dark += img.pixelColor(x, y).lightness() < 100;
    }
    QVERIFY2(dark > 50, "no title over the chart");
    // Below the band the picture must equal the chart pixel by pixel, which works because PNG
    // loses nothing. Both sides are brought to one format first, so that only the colours are
    // compared.
    QCOMPARE(img.copy(0, band, chart.width(), chart.height()).convertToFormat(QImage::Format_RGB32),
             chart.convertToFormat(QImage::Format_RGB32));
    // The legend names the line with its unit; the time axis shows the clock.
    QCOMPARE(plot.legendTexts(), QStringList{"Charger_mAH (mAh)"});
    // The cast is unchecked and relies on the time axis being a QCategoryAxis. Its labels are
    // texts, which lets it show clock times where a plain value axis would show seconds.
    const QStringList labels = static_cast<QCategoryAxis*>(plot.axisX())->categoriesLabels();
    // Without this check an axis that has no labels would pass the loop below.
    QVERIFY(!labels.isEmpty());
    for (const QString& label : labels)
        QVERIFY2(
            QRegularExpression(QStringLiteral("^[0-2][0-9]:[0-5][0-9]:[0-5][0-9]$")).match(label).hasMatch(),
            qPrintable(label));
}

void TestPlotWindow::cancelledDialogWritesNothing()
{
    QTemporaryDir dir;
    // The temporary folder becomes the current one, so that a file written under the bare proposed
    // name would also turn up in the listing at the end.
    QDir::setCurrent(dir.path());
    Dialogs::setResponder([](const Dialogs::Request&) {
        return Dialogs::Reply{Dialogs::Answer::Cancel, {}};
    });
    TfrmPlot plot(QStringLiteral("VBattV"));
    plot.addValueAt(0, QStringLiteral("16.34"));
    plot.mnSaveCsv->trigger();
    plot.mnSavePicture->trigger();
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// The unit is taken from the end of the row's name, "InmV" giving mV and "InmA" giving mA, and
// each unit gets its own value axis: the first on the left, further ones on the right.
void TestPlotWindow::twoUnitsTwoAxes()
{
    TfrmPlot plot(QStringList{"BatteryVoltageInmV", "CurrentInmA"});
    plot.resize(720, 420);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QCOMPARE(plot.windowTitle(), QStringLiteral("Quorvel - BatteryVoltageInmV, CurrentInmA"));
    QCOMPARE(plot.lineCount(), 2);
    QCOMPARE(plot.legendTexts(), (QStringList{"BatteryVoltageInmV (mV)", "CurrentInmA (mA)"}));
    const QList<QValueAxis*> axes = plot.valueAxes();
    QCOMPARE(axes.size(), 2);
    QCOMPARE(plot.axisY(0), axes.at(0));
    QCOMPARE(plot.axisY(1), axes.at(1));
    QCOMPARE(axes.at(0)->alignment(), Qt::AlignLeft);
    QCOMPARE(axes.at(1)->alignment(), Qt::AlignRight);
    QCOMPARE(axes.at(0)->titleText(), QStringLiteral("mV"));
    QCOMPARE(axes.at(1)->titleText(), QStringLiteral("mA"));
    QVERIFY(plot.colourOf(0) != plot.colourOf(1));

    // Each line on its own axis: the voltage near 16,000, the current near -200.
    for (int i = 0; i <= 40; ++i) {
        QVERIFY(plot.addRefreshAt(
            i * 0.5, NameValueList(QStringList{QStringLiteral("BatteryVoltageInmV=%1").arg(16300 - i),
                                               QStringLiteral("CurrentInmA=%1").arg(-240 + i)})));
    }
    // Beyond holding the data, each range must stay away from the other line's: a common axis
    // would reach from -240 to 16300 and break both the bound of 10000 and the one of 0.
    QVERIFY(axes.at(0)->min() <= 16260 && axes.at(0)->max() >= 16300 && axes.at(0)->min() > 10000);
    QVERIFY(axes.at(1)->min() <= -240 && axes.at(1)->max() >= -200 && axes.at(1)->max() < 0);
    QCOMPARE(plot.trace(0).size(), 41);
    QCOMPARE(plot.trace(1).size(), 41);
    // One moment per refresh for both lines.
    QCOMPARE(plot.trace(0).points().back().seconds, plot.trace(1).points().back().seconds);
    QCoreApplication::processEvents();
    const QImage img = plot.chartView()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("PLOT_SHOT"))
        img.save(qEnvironmentVariable("PLOT_SHOT"));
    // Point 10 is at 5 s, with 16290 and -230: the voltage is three quarters up its data and the
    // current one quarter, so the lines are well apart. Halfway, at 16280 and -220, they would be
    // at the same share of their ranges and the last check could fail.
    const double at = plot.trace(0).points().at(10).seconds;
    QVERIFY(colourNear(img, viewPointOf(plot, 0, at, 16290), plot.colourOf(0)));
    QVERIFY(colourNear(img, viewPointOf(plot, 1, at, -230), plot.colourOf(1)));
    QVERIFY(!colourNear(img, viewPointOf(plot, 0, at, 16290), plot.colourOf(1)));

    // A row of the same unit shares its axis, a row without one gets "value"; six at most.
    QVERIFY(plot.addSensor(QStringLiteral("VoltageReferenceInmV")));
    QVERIFY(!plot.addSensor(QStringLiteral("currentinma")));
    QVERIFY(plot.addSensor(QStringLiteral("ChargingActive")));
    QCOMPARE(plot.axisY(2), axes.at(0));
    QCOMPARE(plot.valueAxes().size(), 3);
    QCOMPARE(plot.axisY(3)->titleText(), QStringLiteral("value"));
    QCOMPARE(plot.axisY(3)->alignment(), Qt::AlignRight);
    QVERIFY(plot.addSensor(QStringLiteral("VBattV")));
    QVERIFY(plot.addSensor(QStringLiteral("FuelPercent")));
    QCOMPARE(plot.lineCount(), SensorPlot::kMaxLines);
    // The seventh line is refused even though its unit is one the plot could show, and the legend
    // stays at the limit.
    QVERIFY(!plot.addSensor(QStringLiteral("VExtV")));
    QCOMPARE(plot.legendTexts().size(), SensorPlot::kMaxLines);
}

// The voltage runs to 10 s and the current ends at 5 s, so one mouse position finds both lines and
// another finds just one. Each value differs from its neighbours, so a readout of the wrong point
// shows.
void TestPlotWindow::readoutAtKnownPoint()
{
    TfrmPlot plot(QStringList{"BatteryVoltageInmV", "CurrentInmA"});
    plot.resize(720, 420);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    for (int i = 0; i <= 20; ++i) {
        plot.addValueAt(0, i * 0.5, QString::number(16300 - i));
        if (i <= 10)
            plot.addValueAt(1, i * 0.5, QString::number(-200 - i));
    }
    QCoreApplication::processEvents();
    QWidget* surface = plot.chartView()->viewport();
    // Hands the move straight to the viewport without touching a real pointer; sendEvent() returns
    // after it was handled, so the readout can be checked at once.
    const auto moveTo = [&](QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, surface->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(surface, &move);
    };
    // At 3 s: the seventh point of both lines.
    moveTo(viewPointOf(plot, 0, 3.0, 16294));
    QVERIFY(plot.readoutVisible());
    // Only the first six characters, hours and minutes, are compared below: the pixel may stand
    // for slightly less than 3 s and so show the second before.
    const QString time = plot.openedAt().addSecs(3).toString(QStringLiteral("HH:mm:ss"));
    const QStringList lines = plot.readoutText().split(u'\n');
    QCOMPARE(lines.size(), 3);
    // The time to a tenth of a second; the mouse's pixel is within a few hundredths of 3 s.
    QVERIFY2(lines.at(0).startsWith(time.left(6)), qPrintable(lines.at(0)));
    QCOMPARE(lines.mid(1), (QStringList{"BatteryVoltageInmV (mV): 16294", "CurrentInmA (mA): -206"}));
    // At 8 s the current's line has ended.
    moveTo(viewPointOf(plot, 0, 8.0, 16284));
    QCOMPARE(plot.readoutText().split(u'\n').mid(1),
             (QStringList{"BatteryVoltageInmV (mV): 16284", "CurrentInmA (mA): -"}));
    // A refresh while the mouse rests there updates what it shows.
    QVERIFY(plot.addRefreshAt(8.0, NameValueList(QStringList{"CurrentInmA=-216"})));
    QCOMPARE(plot.readoutText().split(u'\n').mid(1),
             (QStringList{"BatteryVoltageInmV (mV): 16284", "CurrentInmA (mA): -216"}));
    // Outside the plot area, and when the mouse leaves, no readout.
    moveTo(QPointF(2, 2));
    QVERIFY(!plot.readoutVisible());
    // The readout is brought back first; otherwise the check after the leave event would pass
    // without the event doing anything.
    moveTo(viewPointOf(plot, 0, 3.0, 16294));
    QVERIFY(plot.readoutVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(surface, &leave);
    QVERIFY(!plot.readoutVisible());
}

// The plot is 720 wide. A main window at the left edge leaves 900 pixels to its right, one at the
// right edge 900 to its left. The third starts at 100 and leaves 800 on the right, but reaches 200
// below the screen, where the plot must not follow. The last leaves no room on either side.
void TestPlotWindow::placedBesideMainWindow_data()
{
    QTest::addColumn<QRect>("mainWindow");
    QTest::addColumn<QString>("side");
    QTest::newRow("at the left edge") << QRect(0, 40, 700, 500) << "right";
    QTest::newRow("at the right edge") << QRect(kScreenWidth - 700, 40, 700, 500) << "left";
    QTest::newRow("at the bottom edge") << QRect(100, kScreenHeight - 300, 700, 500) << "right";
    QTest::newRow("filling the screen") << QRect(0, 0, kScreenWidth, kScreenHeight) << "over";
}

void TestPlotWindow::placedBesideMainWindow()
{
    QFETCH(QRect, mainWindow);
    QFETCH(QString, side);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The rows are worked out for this screen size. A different one stops the test here, and not
    // with a puzzling position further down.
    QCOMPARE(screen.size(), QSize(kScreenWidth, kScreenHeight));
    QWidget main;
    main.setGeometry(mainWindow);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // The frame as placed: the window manager's shift of the main window, if any, included.
    const QRect mainFrame = main.frameGeometry();

    QList<QRect> frames;
    for (int cascade = 0; cascade < 2; ++cascade) {
        // Owned by the main window of this test and destroyed with it, so the second plot is
        // placed while the first still stands.
        auto* plot = new TfrmPlot(QStringLiteral("VBattV"), &main);
        plot->placeBeside(&main, cascade);
        plot->show();
        QVERIFY(QTest::qWaitForWindowExposed(plot));
        const QRect frame = plot->frameGeometry();
        QVERIFY2(screen.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                        .arg(frame.x())
                                                        .arg(frame.y())
                                                        .arg(frame.width())
                                                        .arg(frame.height())));
        QCOMPARE(plot->screen(), main.screen());
        QCOMPARE(plot->size(), QSize(720, 420));
        frames << frame;
    }
    // right() is the last pixel inside a QRect, so "greater than" already means no overlap. With
    // no room on either side, the plot lies over the main window, flush with the screen's right
    // edge.
    if (side == QLatin1String("right"))
        QVERIFY(frames.at(0).left() > mainFrame.right());
    else if (side == QLatin1String("left"))
        QVERIFY(frames.at(0).right() < mainFrame.left());
    else
        QCOMPARE(frames.at(0).right(), screen.right());
    // The second plot cascades from the first, its title bar still in sight.
    QVERIFY(frames.at(1) != frames.at(0));
    QVERIFY(frames.at(1).top() != frames.at(0).top());
}

// Six long names in a narrow window, several of them starting or ending alike, so that plain
// cutting at one end could make two of them look the same. The set below has six entries only if
// all the shown texts differ.
void TestPlotWindow::legendKeepsNamesApart()
{
    const QStringList names = {"RightDropInMM", "RightMagSensor",     "LeftDropInMM",
                               "LeftMagSensor", "BatteryVoltageInmV", "WallSensorInMM"};
    TfrmPlot plot(names);
    plot.resize(720, 420);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    QCoreApplication::processEvents();
    const QStringList shown = plot.legendTexts();
    QCOMPARE(shown.size(), names.size());
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), names.size());
    // Widths have to be measured in the legend's own font; each text may take 720 / 6 = 120
    // pixels.
    const QFontMetrics metrics(plot.chartView()->chart()->legend()->font());
    QStringList wholes;
    for (int i = 0; i < names.size(); ++i) {
        const QString whole = plot.legendToolTip(i);
        wholes << whole;
        QVERIFY2(whole.startsWith(names[i]), qPrintable(whole));
        // Cut in the middle: its start and its end (the unit) stay, and it fits its share of the row.
        QVERIFY2(shown[i] == whole ||
                     (shown[i].contains(QChar(0x2026)) && shown[i].startsWith(whole.left(2)) &&
                      shown[i].endsWith(whole.right(1))),
                 qPrintable(shown[i]));
        QVERIFY2(metrics.horizontalAdvance(shown[i]) < plot.width() / int(names.size()),
                 qPrintable(shown[i]));
    }
    QVERIFY(shown != wholes); // six long names do not fit 720 pixels whole
    // Pointing at a marker tells its whole title.
    QLegendMarker* marker = plot.chartView()->chart()->legend()->markers().at(1);
    // The signal is emitted directly, which spares the test from finding the marker's place on the
    // screen. Marker 1 belongs to the second name.
    emit marker->hovered(true);
    QTRY_COMPARE(QToolTip::text(), wholes.at(1));
    emit marker->hovered(false);
    // A wide window shows the whole titles again.
    plot.resize(2400, 420);
    // At 2400 pixels each name has 400. The legend is laid out anew after the resize, so the check
    // waits for it.
    QTRY_COMPARE(plot.legendTexts(), wholes);
}

// The offscreen platform's screen has the size the geometry tests expect.
int main(int argc, char* argv[])
{
    // Lives until main() returns, so the configuration is still there when the application below
    // reads it.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [{"name": "Screen1", "x": 0, "y": 0, "width": %1, "height": %2,
                                 "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    // Closed here so that the text is on disk before the platform plugin opens the file.
    file.close();
    // Has to come before QApplication, which picks its platform while it is built. Another
    // platform named in the environment is left alone; the placement test then depends on that
    // screen's size.
    if (qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")) == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestPlotWindow test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_plotwindow.moc"
