// The simulator's laser scanner and wheels together: what it sees follows where it is driven.
#include "SimProcess.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

namespace {

QByteArray exchange(QTcpSocket& socket, const QByteArray& command)
{
    socket.write(command + "\r");
    socket.flush();
    QByteArray got;
    const QDeadlineTimer deadline(3000);
    while (!got.contains('\x1a') && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            got += socket.readAll();
    }
    return got;
}

// The distance straight ahead: the median of the good readings within 3 degrees of angle 0.
int ahead(QTcpSocket& socket)
{
    const QList<QStringList> rows = scanRows(exchange(socket, "GetLDSScan"));
    if (rows.size() != 360)
        return -1;
    QList<int> good;
    for (int a = -3; a <= 3; ++a) {
        const QStringList& r = rows[(a + 360) % 360];
        if (r[3] == QLatin1String("0") && r[1].toInt() > 0 && r[1].toInt() < 0x4000)
            good << r[1].toInt();
    }
    if (good.isEmpty())
        return -1;
    std::sort(good.begin(), good.end());
    return good[good.size() / 2];
}

} // namespace

class TestSimDriving : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void stillScannerMeasuresNothing();
    void drivingForwardBringsTheWallNearer();

private:
    SimProcess m_sim;
    QTcpSocket m_socket;
};

void TestSimDriving::initTestCase()
{
    QVERIFY2(m_sim.start(), qPrintable(m_sim.errorText()));
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_sim.tcpPort());
    QVERIFY(m_socket.waitForConnected(3000));
}

void TestSimDriving::stillScannerMeasuresNothing()
{
    // In test mode but not rotating: a row "n,0,0,0" per angle, as the real robot answers.
    exchange(m_socket, "TestMode On");
    const QList<QStringList> rows = scanRows(exchange(m_socket, "GetLDSScan"));
    QCOMPARE(rows.size(), 360);
    for (int a = 0; a < 360; ++a)
        QCOMPARE(rows[a].join(QLatin1Char(',')), QStringLiteral("%1,0,0,0").arg(a));
}

void TestSimDriving::drivingForwardBringsTheWallNearer()
{
    exchange(m_socket, "TestMode On");
    exchange(m_socket, "SetLDSRotation On");
    const int before = ahead(m_socket);
    // From the dock the robot faces the far wall, about 4 m away.
    QVERIFY2(before > 3500 && before < 4200, QByteArray::number(before).constData());

    // The commands the arrow keys send for Up.
    exchange(m_socket, "SetMotor RWheelEnable LWheelEnable");
    exchange(m_socket, "SetMotor LWheelDist 5000 RWheelDist 5000 Speed 300");
    int now = before;
    const QDeadlineTimer deadline(10000);
    while (now > before - 400 && !deadline.hasExpired()) {
        QTest::qWait(100);
        now = ahead(m_socket);
    }
    QVERIFY2(now <= before - 400, QByteArray::number(now).constData());

    // Backspace: the wheels stop and the robot stays where it is.
    exchange(m_socket, "SetMotor LWheelDisable RWheelDisable");
    const int stopped = ahead(m_socket);
    QTest::qWait(300);
    QVERIFY(std::abs(ahead(m_socket) - stopped) < 60);
    exchange(m_socket, "TestMode Off");
}

QTEST_GUILESS_MAIN(TestSimDriving)
#include "tst_simdriving.moc"
