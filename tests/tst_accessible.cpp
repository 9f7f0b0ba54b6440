// What assistive technology reads of the window: a label that shows a value is heard as that
// value, through Qt's accessibility interface as a screen reader's bridge asks for it.
#include "PageSession.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "ui/scanner/uSpectreStrip.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>
#include <QtTest>

namespace {

QString accessibleName(QWidget* w)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

void moveMouse(QWidget* w, QPointF pos)
{
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestAccessible : public QObject
{
    Q_OBJECT
private slots:
    void valueLabelsAreHeardAsTheirValue();
};

void TestAccessible::valueLabelsAreHeardAsTheirValue()
{
    PageSession s;
    QVERIFY(s.start(true, 3));
    auto& ui = frmMain->ui;
    // A reading beside every motor and the bars' numbers.
    ModuleMain->TimerMotorsTimer();
    settleReads();
    ui.PageControl1->setCurrentWidget(ui.tabScan);
    ModuleMain->ShowScan(QStringLiteral("GetLDSScan\r\nAngleInDegrees,DistInMM,Intensity,ErrorCodeHEX\r\n"
                                        "45,221,1400,0\r\nROTATION_SPEED,5.02\r\n"));
    TSpectreStrip* strip = ui.paintSpectre;
    moveMouse(strip, QPointF(45.5 * strip->width() / 360.0, strip->height() / 2.0));
    clickBox(ui.chRemoteControl);
    ModuleMain->TimerGetTimeTimer();
    settleReads();
    ProgramFixture::idle();

    const QList<QLabel*> valueLabels = {ui.lbVersionFacts,     ui.lbRobotTime,         ui.lbLeftWheelReading,
                                        ui.lbLeftWheelSpeed,   ui.lbRightWheelReading, ui.lbRightWheelSpeed,
                                        ui.lbVacuumReading,    ui.lbBrushReading,      ui.lbBrushSpeed,
                                        ui.lbSideBrushReading, frmMain->lbScanHealth,  frmMain->lbScanReadout,
                                        frmMain->lbDriveState};
    for (QLabel* label : valueLabels) {
        QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
        QCOMPARE(accessibleName(label), label->text());
    }
    QCOMPARE(frmMain->lbScanReadout->text(), QStringLiteral("45°: 221 mm, intensity 1400, error 0"));
    // What each is stays readable as its description.
    QCOMPARE(QAccessible::queryAccessibleInterface(ui.lbBrushReading)->text(QAccessible::Description),
             QStringLiteral("Brush readings"));

    // Every other plain label of the window, the status bar's fields among them, is heard as shown.
    int heard = 0;
    for (QLabel* label : frmMain->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        QVERIFY2(accessibleName(label) == label->text(),
                 qPrintable(label->objectName() + QStringLiteral(": ") + accessibleName(label)));
        ++heard;
    }
    QVERIFY(heard > valueLabels.size());
}

QTEST_MAIN(TestAccessible)
#include "tst_accessible.moc"
