// Telling "access denied" apart from other reasons a serial device does not open.
#include "platform/core/DeviceAccess.h"

#include <QtTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestDeviceAccess : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void accessDenied_data();
    void accessDenied();
};

namespace {

// The answer as an ordinary user gets it: root may open anything, so when the tests run as root
// the question is asked in a child process that has become "nobody".
bool deniedAsUser(const QString& name)
{
    if (::geteuid() != 0)
        return DeviceAccess::accessDenied(name);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        ::_exit(DeviceAccess::accessDenied(name) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
        qFatal("could not ask as another user");
    return WEXITSTATUS(status) == 1;
}

} // namespace

void TestDeviceAccess::accessDenied_data()
{
    QTest::addColumn<int>("mode"); // of the device file; -1: no such file
    QTest::addColumn<bool>("denied");
    QTest::newRow("owner only, as on a dialout device") << 0600 << true;
    QTest::newRow("read only") << 0644 << true;
    QTest::newRow("everyone, as uaccess grants") << 0666 << false;
    QTest::newRow("missing device") << -1 << false;
}

void TestDeviceAccess::accessDenied()
{
    QFETCH(int, mode);
    QFETCH(bool, denied);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    const QString device = dir.filePath(QStringLiteral("ttyACM0"));
    if (mode >= 0) {
        QFile f(device);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // As root the file is root's and "nobody" asks, one of the others; otherwise the file is
        // our own, so we get the others' permissions as the owner's.
        const int effective = ::geteuid() == 0 ? mode : (mode & 07) << 6;
        QVERIFY(::chmod(QFile::encodeName(device).constData(), mode_t(effective)) == 0);
    }
    QCOMPARE(deniedAsUser(device), denied);
}

QTEST_GUILESS_MAIN(TestDeviceAccess)
#include "tst_deviceaccess.moc"
