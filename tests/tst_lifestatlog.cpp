// The LifeStatLog page against the simulator: fetched once on first showing while connected,
// never while the list holds lines, and copied with LF line ends only while connected.
#include "PageSession.h"
#include "TestSupport.h"
#include "WindowHelpers.h"
#include "robot/uConnectionStream.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

QStringList logItems()
{
    QStringList out;
    for (int i = 0; i < frmMain->ui.listLifeStatLog->count(); ++i)
        out << frmMain->ui.listLifeStatLog->item(i)->text();
    return out;
}

void showLogPage()
{
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet6);
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.LifeStatLog);
}

void connectRobot(PageSession& s)
{
    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
    QVERIFY(connectTo(s.sim));
    s.markLog();
}

} // namespace

class TestLifeStatLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fetchedOnceOnFirstShow();
    void copyAllOnlyWhileConnected();
};

void TestLifeStatLog::fetchedOnceOnFirstShow()
{
    PageSession s;
    QVERIFY(s.start(false, 5));

    // Disconnected: showing the page neither fetches nor reports anything.
    showLogPage();
    QVERIFY(logItems().isEmpty());
    QVERIFY(s.program.errors.isEmpty() && s.program.messages.isEmpty());

    connectRobot(s);
    QVERIFY(RobotConnect->Connected);
    showLogPage();
    QCOMPARE(s.sent(), QStringList{"GetLifeStatLog"});
    const QStringList items = logItems();
    QVERIFY2(items.size() > 40, qPrintable(QString::number(items.size())));
    QCOMPARE(items.at(0), QStringLiteral("GetLifeStatLog"));
    QCOMPARE(items.at(1), QStringLiteral("runID,statID,count,Min,Max,Sum,SumV*2"));
    QCOMPARE(items.at(2), QStringLiteral("819,LS_A2D0,37,170,184,0x000000000000198c,0x000000000011a558"));

    // With lines in the list, showing the page again sends nothing.
    s.markLog();
    showLogPage();
    QCOMPARE(s.sent(), QStringList{});

    // "Get Log" fetches again and replaces the list.
    clickButton(frmMain->ui.BitBtn1);
    QCOMPARE(s.sent(), QStringList{"GetLifeStatLog"});
    QCOMPARE(logItems(), items);

    // Disconnecting keeps the lines.
    clickButton(frmMain->ui.Button5);
    QCOMPARE(logItems(), items);
}

void TestLifeStatLog::copyAllOnlyWhileConnected()
{
    PageSession s;
    QVERIFY(s.start(false, 5));
    connectRobot(s);

    // Connected with an empty list: an empty text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    clickButton(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    showLogPage();
    clickButton(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), logItems().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    clickButton(frmMain->ui.Button5);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    clickButton(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

QTEST_MAIN(TestLifeStatLog)
#include "tst_lifestatlog.moc"
