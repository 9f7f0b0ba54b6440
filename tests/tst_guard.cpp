// The handler guard (one error dialog, errors added to it, the program goes on), the
// application's last-resort handler, and the dialogs seam.

#include "platform/core/Errors.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

namespace {

using Thrower = std::function<void()>;

// Answers every request and keeps it.
struct Recorder
{
    // In the order asked; the tests index into this list and count it.
    QList<Dialogs::Request> requests;
    Dialogs::Reply reply;
    // Runs after the request is stored and before the reply is returned, which is the time a real
    // dialog would stand open. It is looked up at each request, so a test may set it after
    // install().
    std::function<void()> whileAnswering;

    // The responder holds a pointer to this object, so a Recorder must not be moved or copied from
    // once installed, and must live as long as dialogs may be asked for.
    void install()
    {
        Dialogs::setResponder([this](const Dialogs::Request& r) {
            requests.append(r);
            if (whileAnswering)
                whileAnswering();
            // The copy stored above was taken before whileAnswering ran, but r still refers to the
            // live request, whose text later errors are added to. last() is this request only as
            // long as whileAnswering causes no further request.
            requests.last().text = r.text; // the text may have grown meanwhile
            return reply;
        });
    }
    // Errors that were joined count as one entry with line breaks in it, so comparing the whole
    // list also checks how many dialogs were asked for.
    QStringList errors() const
    {
        QStringList result;
        for (const auto& r : requests) {
            if (r.kind == Dialogs::Kind::Error)
                result.append(r.text);
        }
        return result;
    }
};

// The application's list of top-level widgets includes hidden ones, hence the visibility check. A
// box with a parent is still a window of its own and is found here.
QList<QMessageBox*> visibleBoxes()
{
    QList<QMessageBox*> result;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            result.append(box);
    }
    return result;
}

// Calls body from the event loop of whatever modal dialog is open then.
void whenModal(std::function<void()> body)
{
    // Must be called before the call that blocks: the timer fires once that call's event loop
    // runs. The body has to close the dialog, or the blocking call never returns.
    QTimer::singleShot(0, qApp, std::move(body));
}

class CustomEvent : public QEvent
{
public:
    CustomEvent() : QEvent(QEvent::User) {}
};

// An object whose event handler throws without a guard of its own.
class Throwing : public QObject
{
public:
    bool event(QEvent* e) override
    {
        // The exception leaves event() and reaches the application object that delivers the event;
        // nothing in this class catches it.
        if (e->type() == QEvent::User)
            throw ETransportError(9, QStringLiteral("Port closed"));
        return QObject::event(e);
    }
};

// A widget whose paint handler fails inside the guard, as the program's paint handlers do.
class FailingPaint : public QWidget
{
public:
    bool painting = false;
    void paintEvent(QPaintEvent*) override
    {
        painting = true;
        // The guard takes the exception, so the line after it still runs and the flag is true only
        // while the handler is on the stack.
        Guard::guarded([] { throw EConvertError(QStringLiteral("paint failed")); });
        painting = false;
    }
};

} // namespace

class TstGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void guardReportsAndGoesOn_data();
    void guardReportsAndGoesOn();
    void secondErrorJoinsOpenRequest();
    void secondErrorJoinsOpenMessageBox();
    void unguardedEventHandler();
    void errorInPaintShownAfterPaint();

    void qtFilter_data();
    void qtFilter();
    void respondedDialogs();
    void yesCancelBox_data();
    void yesCancelBox();
    void realSaveDialog_data();
    void realSaveDialog();
};

// Runs after each test function and each data row. Without a responder the next test gets real
// dialogs, which the message box and save dialog tests depend on.
void TstGuard::cleanup()
{
    Dialogs::clearResponder();
    QCOMPARE(Guard::openErrorDialogs(), 0);
}

// One row for each kind of thing a body can throw. A transport error's text is built from its code
// and its message, so 9999 and "Timed out" give "Communication error 9999: Timed out"; a thrown
// int carries no text and gets a fixed one.
void TstGuard::guardReportsAndGoesOn_data()
{
    QTest::addColumn<Thrower>("thrower");
    QTest::addColumn<QString>("message");

    QTest::newRow("program error") << Thrower([] {
        throw EConvertError(QStringLiteral("'abc' is not a number"));
    }) << QStringLiteral("'abc' is not a number");
    QTest::newRow("transport error") << Thrower([] {
        throw ETransportError(9999, QStringLiteral("Timed out"));
    }) << QStringLiteral("Communication error 9999: Timed out");
    QTest::newRow("std exception") << Thrower([] { throw std::runtime_error("broken"); })
                                   << QStringLiteral("broken");
    QTest::newRow("anything else") << Thrower([] { throw 42; }) << QStringLiteral("Unknown error");
}

void TstGuard::guardReportsAndGoesOn()
{
    QFETCH(Thrower, thrower);
    QFETCH(QString, message);
    Recorder rec;
    rec.install();

    // Stays false if the body is abandoned at the throw, and turns true only in the second,
    // harmless body.
    bool after = false;
    QVERIFY(!Guard::guarded([&] {
        thrower();
        after = true;
    }));
    QVERIFY(!after);
    QCOMPARE(rec.errors(), QStringList{message});

    // The program goes on: the next body runs and reports nothing.
    QVERIFY(Guard::guarded([&] { after = true; }));
    QVERIFY(after);
    QCOMPARE(rec.requests.size(), 1);
}

void TstGuard::secondErrorJoinsOpenRequest()
{
    Recorder rec;
    rec.install();
    // No real count is -1, so the comparison below also fails if the callback never ran.
    int openWhileAnswering = -1;
    // Both ways in are tried while "first" is open: an exception caught by the guard and a direct
    // report. Each must add a line to the open request.
    rec.whileAnswering = [&] {
        openWhileAnswering = Guard::openErrorDialogs();
        Guard::guarded([] { throw EConvertError(QStringLiteral("second")); });
        Guard::reportError(QStringLiteral("third"));
    };
    Guard::reportError(QStringLiteral("first"));
    QCOMPARE(openWhileAnswering, 1);
    QCOMPARE(rec.errors(), QStringList{QStringLiteral("first\nsecond\nthird")});
}

void TstGuard::secondErrorJoinsOpenMessageBox()
{
    // A real box: a timer ticking inside its modal loop raises a second error, which must join
    // the open box instead of opening another one.
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    Dialogs::setDialogParent(&parent);

    int boxesSeen = -1;
    QString textSeen;
    QString openTextSeen;
    QString titleSeen;
    int buttonsSeen = -1;
    bool parentSeen = false;
    // Queued before reportError() below, which blocks until the box is closed; the locals captured
    // by reference are filled in by the time it returns.
    whenModal([&] {
        Guard::guarded([] { throw EQuorvelError(QStringLiteral("second")); });
        openTextSeen = Guard::openErrorText();
        const auto boxes = visibleBoxes();
        boxesSeen = int(boxes.size());
        if (!boxes.isEmpty()) {
            textSeen = boxes.first()->text();
            titleSeen = boxes.first()->windowTitle();
            buttonsSeen = int(boxes.first()->buttons().size());
            parentSeen = boxes.first()->parentWidget() == &parent;
        }
        // Closes every box found, not just the first, so that a wrongly opened second box shows up
        // as a wrong count instead of a test that hangs.
        for (QMessageBox* box : boxes)
            box->reject();
    });
    Guard::reportError(QStringLiteral("first"));
    // The parent is a local, so it is taken back before the checks: a failing QCOMPARE returns at
    // once and would skip it.
    Dialogs::setDialogParent(nullptr);

    QCOMPARE(boxesSeen, 1);
    QCOMPARE(textSeen, QStringLiteral("first\nsecond"));
    QCOMPARE(openTextSeen, textSeen);
    QVERIFY(parentSeen);
    QCOMPARE(titleSeen, QCoreApplication::applicationName());
    QCOMPARE(buttonsSeen, 1);
    QCOMPARE(Guard::openErrorDialogs(), 0);
    QVERIFY(visibleBoxes().isEmpty());
}

void TstGuard::unguardedEventHandler()
{
    Recorder rec;
    rec.install();
    Throwing target;
    CustomEvent sent;
    QCoreApplication::sendEvent(&target, &sent);
    // A posted event belongs to the event queue, which deletes it, so it must come from the heap;
    // the sent one above stays with the caller.
    QCoreApplication::postEvent(&target, new CustomEvent);
    QCoreApplication::sendPostedEvents(&target, QEvent::User);
    // Two entries, not one joined text: the first request was already answered when the second
    // event threw.
    QCOMPARE(rec.errors(), QStringList(2, QStringLiteral("Communication error 9: Port closed")));
}

void TstGuard::errorInPaintShownAfterPaint()
{
    Recorder rec;
    FailingPaint widget;
    bool paintingWhenAsked = true;
    rec.whileAnswering = [&] { paintingWhenAsked = widget.painting; };
    rec.install();
    widget.resize(50, 50);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    // Showing the widget has already painted it and reported errors. They are let through and
    // dropped, so that what follows comes from the repaint.
    rec.requests.clear();
    // repaint() paints before it returns, so an error reported straight from the handler would
    // already be in the list on the next line.
    widget.repaint();
    QVERIFY(rec.errors().isEmpty()); // not from inside the paint event
    QCoreApplication::processEvents();
    QVERIFY(!rec.errors().isEmpty());
    QVERIFY(!paintingWhenAsked);
    // Only the first line is compared, since further paints may have added the same error to the
    // text.
    QCOMPARE(rec.errors().first().split(QLatin1Char('\n')).first(), QStringLiteral("paint failed"));
}

void TstGuard::qtFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");

    // Names and patterns alternate between the bars: "TXT" takes "*.txt" and "ALL" takes "*.*".
    // Each pair becomes "name (patterns)", pairs are joined by ";;", and semicolons within a
    // pattern list become spaces.
    QTest::newRow("log file") << QStringLiteral("TXT|*.txt|ALL|*.*")
                              << QStringLiteral("TXT (*.txt);;ALL (*.*)");
    QTest::newRow("several patterns")
        << QStringLiteral("Text|*.txt;*.log") << QStringLiteral("Text (*.txt *.log)");
    QTest::newRow("empty") << QString() << QString();
}

void TstGuard::qtFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(Dialogs::qtFilterOf(filter), expected);
}

void TstGuard::respondedDialogs()
{
    Recorder rec;
    rec.install();

    Dialogs::showMessage(QStringLiteral("Battery voltage is low"));
    rec.reply.answer = Dialogs::Answer::Yes;
    QVERIFY(Dialogs::askYesCancel(QStringLiteral("Enable TestMode?")));
    rec.reply.answer = Dialogs::Answer::Cancel;
    QVERIFY(!Dialogs::askYesCancel(QStringLiteral("Enable TestMode?")));

    QString name = QStringLiteral("log.txt");
    // The reply is still Cancel from the question above, so saveFile() returns false and must
    // leave name alone.
    QVERIFY(!Dialogs::saveFile(QStringLiteral("TXT|*.txt|ALL|*.*"), QStringLiteral("."), name));
    QCOMPARE(name, QStringLiteral("log.txt"));
    rec.reply = {Dialogs::Answer::Ok, QStringLiteral("/tmp/console.txt")};
    QVERIFY(Dialogs::saveFile(QStringLiteral("TXT|*.txt|ALL|*.*"), QStringLiteral("."), name));
    QCOMPARE(name, QStringLiteral("/tmp/console.txt"));

    // One message, two questions and two save dialogs. Index 3 is the cancelled save, which was
    // asked while name was still "log.txt".
    QCOMPARE(rec.requests.size(), 5);
    QCOMPARE(rec.requests[0].kind, Dialogs::Kind::Message);
    QCOMPARE(rec.requests[0].text, QStringLiteral("Battery voltage is low"));
    QCOMPARE(rec.requests[1].kind, Dialogs::Kind::YesCancel);
    QCOMPARE(rec.requests[1].text, QStringLiteral("Enable TestMode?"));
    QCOMPARE(rec.requests[3].kind, Dialogs::Kind::SaveFile);
    QCOMPARE(rec.requests[3].filter, QStringLiteral("TXT|*.txt|ALL|*.*"));
    QCOMPARE(rec.requests[3].initialDir, QStringLiteral("."));
    QCOMPARE(rec.requests[3].fileName, QStringLiteral("log.txt"));
}

void TstGuard::yesCancelBox_data()
{
    QTest::addColumn<int>("press"); // a QMessageBox::StandardButton, or 0 to close with Escape
    QTest::addColumn<bool>("yes");

    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("closed") << 0 << false;
}

void TstGuard::yesCancelBox()
{
    QFETCH(int, press);
    QFETCH(bool, yes);

    QList<QMessageBox::StandardButton> buttons;
    QString text;
    int boxCount = -1;
    whenModal([&] {
        const auto boxes = visibleBoxes();
        boxCount = int(boxes.size());
        for (QMessageBox* box : boxes) {
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                buttons.append(box->standardButton(b));
            // For the row with 0 no button matches, button() returns null, and the box is closed
            // with Escape, which must count as Cancel.
            if (QAbstractButton* b = box->button(QMessageBox::StandardButton(press)))
                b->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        }
    });
    QCOMPARE(Dialogs::askYesCancel(QStringLiteral("Enable TestMode?")), yes);
    QCOMPARE(boxCount, 1);
    QCOMPARE(text, QStringLiteral("Enable TestMode?"));
    // The order of the buttons depends on the platform's style; sorted by value, Yes comes before
    // Cancel.
    std::sort(buttons.begin(), buttons.end());
    QCOMPARE(buttons, (QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel}));
}

void TstGuard::realSaveDialog_data()
{
    QTest::addColumn<bool>("confirmOverwrite");
    QTest::newRow("asks before replacing") << true;
    QTest::newRow("file appended to: no question") << false;
}

void TstGuard::realSaveDialog()
{
    QFETCH(bool, confirmOverwrite);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList filters;
    QString shownDir;
    // Starts as the opposite of what is expected, so the check fails if the callback never reaches
    // the file dialog.
    bool asks = !confirmOverwrite;
    whenModal([&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Some other modal window is closed so that saveFile() can return and the checks can
            // fail, rather than wait for ever.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        filters = dialog->nameFilters();
        shownDir = dialog->directory().absolutePath();
        // The option is a negative one, hence the inversion. The chosen file does not exist in the
        // fresh folder, so no question appears in either row; only the setting is checked.
        asks = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(dir.filePath(QStringLiteral("session.txt")));
        // accept() is protected in QFileDialog, so it is called by name as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QString name = QStringLiteral("log.txt");
    QVERIFY(Dialogs::saveFile(QStringLiteral("TXT|*.txt|ALL|*.*"), dir.path(), name, confirmOverwrite));
    QCOMPARE(asks, confirmOverwrite);
    QCOMPARE(filters, (QStringList{QStringLiteral("TXT (*.txt)"), QStringLiteral("ALL (*.*)")}));
    QCOMPARE(shownDir, QDir(dir.path()).absolutePath());
    QCOMPARE(name, dir.filePath(QStringLiteral("session.txt")));
}

// The program's own application object, so that its last-resort handler is under test.
int main(int argc, char** argv)
{
    TApplication app(argc, argv);
    // Error boxes are expected to carry this name as their title.
    app.setApplicationName(QStringLiteral("Quorvel"));
    TstGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guard.moc"
