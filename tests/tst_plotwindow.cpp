// The plot window on its own, offscreen: caption, points, axes, the gap, and both savers
// through the dialog seam.
#include "Dialogs.h"
#include "Guard.h"
#include "uFrmPlot.h"

#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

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

private:
    static bool lineNear(const QImage& img, QPointF at);
    QStringList m_saveRequests;
};

void TestPlotWindow::cleanup()
{
    Dialogs::clearResponder();
    m_saveRequests.clear();
}

void TestPlotWindow::isOwnWindowWithSensorCaption()
{
    QWidget owner;
    auto* plot = new TfrmPlot(QStringLiteral("BatteryVoltageInmV"), &owner);
    QPointer<TfrmPlot> alive(plot);
    plot->show();
    QCOMPARE(plot->windowTitle(), QStringLiteral("Quorvel - BatteryVoltageInmV"));
    QVERIFY(plot->isWindow());
    QCOMPARE(plot->windowModality(), Qt::NonModal);
    QCOMPARE(plot->mnSaveCsv->text(), QStringLiteral("Save as CSV..."));
    QCOMPARE(plot->mnSavePicture->text(), QStringLiteral("Save picture..."));
    // A right click on the chart shows the window's own menu.
    QWidget* surface = plot->chartView()->viewport();
    const QPoint at = surface->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, surface->mapToGlobal(at));
    QApplication::sendEvent(surface, &click);
    QTRY_VERIFY(plot->PopupMenuPlot->isVisible());
    QCOMPARE(plot->PopupMenuPlot->actions(), (QList<QAction*>{plot->mnSaveCsv, plot->mnSavePicture}));
    plot->PopupMenuPlot->hide();
    // Closing ends it, so nothing collects for it any more.
    plot->close();
    QTRY_VERIFY(alive.isNull());
}

void TestPlotWindow::pointsFromValueTexts()
{
    TfrmPlot plot(QStringLiteral("LeftMagSensor"));
    QVERIFY(plot.addValue(QStringLiteral("OFF: 32768")));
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

void TestPlotWindow::axesFollowData()
{
    TfrmPlot plot(QStringLiteral("BatteryVoltageInmV"));
    plot.show();
    double v = 16348;
    for (int i = 0; i <= 240; ++i, v -= 3) {
        plot.addValueAt(i * 0.5, QString::number(int(v)));
        QVERIFY(plot.axisX()->min() <= 0 && plot.axisX()->max() >= i * 0.5);
        QVERIFY(plot.axisY()->min() <= v && plot.axisY()->max() >= 16348);
    }
    // Followed, not merely wide: the data fills a good part of both axes.
    QVERIFY(plot.axisX()->max() <= 2 * 120.0);
    QVERIFY(plot.axisY()->max() - plot.axisY()->min() <= 4 * (16348 - v));
    // A later jump is followed too.
    plot.addValueAt(121, QStringLiteral("24024"));
    QVERIFY(plot.axisY()->max() >= 24024);
}

bool TestPlotWindow::lineNear(const QImage& img, QPointF at)
{
    // The line is blue; the grid, the labels and the background are grey or white.
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -4; dy <= 4; ++dy) {
            const QPoint p = at.toPoint() + QPoint(dx, dy);
            if (img.rect().contains(p) && img.pixelColor(p).blue() - img.pixelColor(p).red() > 50)
                return true;
        }
    }
    return false;
}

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
    plot.addValueAt(41, QStringLiteral("16.00"));
    QCoreApplication::processEvents();
    const QImage img = plot.chartView()->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("PLOT_SHOT"))
        img.save(qEnvironmentVariable("PLOT_SHOT"));
    QChart* chart = plot.chartView()->chart();
    const QRectF area = chart->plotArea();
    const auto at = [&](double s, double v) {
        const QValueAxis* x = plot.axisX();
        const QValueAxis* y = plot.axisY();
        const QPointF scene(area.left() + (s - x->min()) / (x->max() - x->min()) * area.width(),
                            area.bottom() - (v - y->min()) / (y->max() - y->min()) * area.height());
        return QPointF(plot.chartView()->mapFromScene(chart->mapToScene(scene)));
    };
    QVERIFY(lineNear(img, at(5, 14)));
    QVERIFY(lineNear(img, at(35, 14)));
    QVERIFY2(!lineNear(img, at(20, 14)), "a straight line is drawn across the pause");
    QVERIFY(!lineNear(img, at(25, 14)));
}

void TestPlotWindow::saveCsvThroughDialog()
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("discharge"));
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        m_saveRequests << r.filter << r.fileName;
        return Dialogs::Reply{Dialogs::Answer::Ok, chosen};
    });
    TfrmPlot plot(QStringLiteral("BatteryVoltageInmV"));
    plot.addValueAt(0.0, QStringLiteral("16348"));
    plot.addValueAt(0.51, QStringLiteral("16.03"));
    plot.mnSaveCsv->trigger();
    QCOMPARE(m_saveRequests, (QStringList{"CSV|*.csv|ALL|*.*", "BatteryVoltageInmV.csv"}));
    QFile f(chosen + QStringLiteral(".csv"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("seconds,BatteryVoltageInmV\n0.000,16348\n0.510,16.03\n"));

    // A file that cannot be written is reported, and the program goes on.
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    Dialogs::setResponder([&](const Dialogs::Request& r) {
        if (r.kind == Dialogs::Kind::SaveFile)
            return Dialogs::Reply{Dialogs::Answer::Ok, blocked};
        m_saveRequests << r.text;
        return Dialogs::Reply{};
    });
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
    QCOMPARE(m_saveRequests, (QStringList{"PNG|*.png|ALL|*.*", "Charger_mAH.png"}));
    QImage img;
    QVERIFY(img.load(chosen, "PNG"));
    QCOMPARE(img.size(), plot.chartView()->size() * plot.devicePixelRatio());
}

void TestPlotWindow::cancelledDialogWritesNothing()
{
    QTemporaryDir dir;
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

QTEST_MAIN(TestPlotWindow)
#include "tst_plotwindow.moc"
