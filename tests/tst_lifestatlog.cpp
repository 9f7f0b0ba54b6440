// The LifeStatLog page against the simulator: fetched once on first showing while connected,
// never while the list holds lines, and copied with LF line ends only while connected.
#include "ProgramFixture.h"
#include "SimProcess.h"
#include "uConnectionStream.h"
#include "uDataModule.h"
#include "uFrmMain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QtTest>

namespace {

QStringList withoutClock(QStringList commands)
{
    commands.removeAll(QStringLiteral("GetTime"));
    return commands;
}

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

// The buttons follow their actions once the loop has been idle.
void click(QAbstractButton* button)
{
    ProgramFixture::idle();
    QTest::mouseClick(button, Qt::LeftButton);
    ProgramFixture::idle();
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
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\n").arg(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());

    // Disconnected: showing the page neither fetches nor reports anything.
    showLogPage();
    QVERIFY(logItems().isEmpty());
    QVERIFY(program.errors.isEmpty() && program.messages.isEmpty());

    frmMain->ui.PageControl1->setCurrentWidget(frmMain->ui.TabSheet3);
    click(frmMain->ui.Button4);
    QVERIFY(RobotConnect->Connected);
    int before = int(sim.loggedCommands().size());
    showLogPage();
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList{"GetLifeStatLog"});
    const QStringList items = logItems();
    QVERIFY2(items.size() > 40, qPrintable(QString::number(items.size())));
    QCOMPARE(items.at(0), QStringLiteral("GetLifeStatLog"));
    QCOMPARE(items.at(1), QStringLiteral("runID,statID,count,Min,Max,Sum,SumV*2"));
    QCOMPARE(items.at(2), QStringLiteral("819,LS_A2D0,37,170,184,0x000000000000198c,0x000000000011a558"));

    // With lines in the list, showing the page again sends nothing.
    before = int(sim.loggedCommands().size());
    showLogPage();
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList{});

    // "Get Log" fetches again and replaces the list.
    click(frmMain->ui.BitBtn1);
    QCOMPARE(withoutClock(sim.loggedCommands().mid(before)), QStringList{"GetLifeStatLog"});
    QCOMPARE(logItems(), items);

    // Disconnecting keeps the lines.
    click(frmMain->ui.Button5);
    QCOMPARE(logItems(), items);
}

void TestLifeStatLog::copyAllOnlyWhileConnected()
{
    SimProcess sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorText()));
    ProgramFixture program(QStringLiteral("[MainForm]\ntextComPortN_Text=%1\n").arg(sim.linkPath()));
    QVERIFY(program.startOnCommandsPage());
    click(frmMain->ui.Button4);

    // Connected with an empty list: an empty text.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    click(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());

    showLogPage();
    click(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), logItems().join(QLatin1Char('\n')) + QLatin1Char('\n'));

    click(frmMain->ui.Button5);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    click(frmMain->ui.btnCopyAll_Log);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
}

QTEST_MAIN(TestLifeStatLog)
#include "tst_lifestatlog.moc"
