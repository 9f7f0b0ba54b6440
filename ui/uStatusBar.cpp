// The main window's status bar: what the program knows of the link, test mode, the laser scanner
// and the robot's last reply, always current, and a field for one-off notices.
#include "platform/widgets/ElidedLabel.h"
#include "platform/widgets/Guard.h"
#include "rules/uStatusText.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QAbstractEventDispatcher>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace {

// A field too long for the bar is cut in the middle, its whole text in the tooltip. The link's
// path gives way; test mode, the scanner, the age and a notice keep theirs
// (the age gives way to a notice, see fitStatusFields).
QLabel* addField(QStatusBar* bar, const char* name, int stretch = 0, double keep = 1)
{
    auto* label = new TElidedLabel(bar, keep);
    label->setObjectName(QLatin1String(name));
    bar->addWidget(label, stretch);
    return label;
}

// Only a real change touches the label: this runs on every idle pass.
void showField(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
    if (label->isHidden() != text.isEmpty())
        label->setVisible(!text.isEmpty());
}

} // namespace

void TfrmMain::createStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFixedHeight(kStatusBarHeight);
    m_statusLink = addField(StatusBar1, "lbStatusLink", 0, 0);
    m_statusTestMode = addField(StatusBar1, "lbStatusTestMode");
    m_statusScanner = addField(StatusBar1, "lbStatusScanner");
    m_statusReply = addField(StatusBar1, "lbStatusReply");
    m_statusRecording = addField(StatusBar1, "lbStatusRecording");
    m_statusNotice = addField(StatusBar1, "lbStatusNotice", 1);
    layout()->addWidget(StatusBar1);
    // The pages keep their room: the window grows by the bar.
    resize(width(), height() + kStatusBarHeight);

    // Current whenever the program waits for the next event, as the actions are.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { Guard::guarded([this] { UpdateStatusBar(false); }); });
    // The age of the last reply, once a second; nothing is sent for it.
    TimerStatus = new QTimer(this);
    TimerStatus->setObjectName(QStringLiteral("TimerStatus"));
    TimerStatus->setInterval(1000);
    connect(TimerStatus, &QTimer::timeout, this, Guard::wrap([this] { UpdateStatusBar(true); }));
    TimerStatus->start();
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, Guard::wrap([this] { ShowStatusNotice(QString()); }));
    UpdateStatusBar(true);
}

void TfrmMain::ShowStatus(const QString& link, const QString& testMode, const QString& scanner, bool warning)
{
    showField(m_statusLink, link);
    showField(m_statusTestMode, testMode);
    showField(m_statusScanner, scanner);
    // Like the texts, the style only on a change: setting it posts events, which would wake the
    // loop that is about to wait.
    const QString style = warning ? QStringLiteral("color: red; font-weight: bold;") : QString();
    if (m_statusScanner->styleSheet() != style)
        m_statusScanner->setStyleSheet(style);
    fitStatusFields();
}

void TfrmMain::ShowReplyAge(const QString& text)
{
    if (m_statusReply->text() != text)
        m_statusReply->setText(text);
    fitStatusFields();
}

void TfrmMain::fitStatusFields()
{
    // Fields that do not fit side by side (a narrow window, a long translation, a notice, the
    // recording's figures, a replay's file name) would lose their ends, the figures they are shown
    // for: the reply's age, the least needed field, gives way until the window is wide enough.
    bool showAge = !m_statusReply->text().isEmpty();
    if (showAge) {
        int needed = 0;
        int fields = 0;
        for (QLabel* label : {m_statusLink, m_statusTestMode, m_statusScanner, m_statusReply,
                              m_statusRecording, m_statusNotice}) {
            if (label->text().isEmpty())
                continue;
            needed += label->sizeHint().width();
            ++fields;
        }
        const int spacing = StatusBar1->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        // The bar's own margins and the labels' spacing, with a little to spare: a field a pixel
        // short loses the edge of its last figure.
        needed += (fields + 1) * std::max(spacing, 6) + 8;
        showAge = needed <= StatusBar1->contentsRect().width();
    }
    if (m_statusReply->isHidden() == showAge)
        m_statusReply->setVisible(showAge);
}

void TfrmMain::UpdateStatusBar(bool withReplyAge)
{
    // The controller knows the link; before it exists nothing is connected.
    if (ModuleMain) {
        ModuleMain->UpdateStatusBar(withReplyAge);
        return;
    }
    ShowStatus(StatusText::linkText(false, QString(), QTime()), StatusText::testModeText(TTestMode()),
               StatusText::scannerText(LdsRotationOn, false), false);
}

void TfrmMain::ShowStatusNotice(const QString& text, int ms)
{
    if (!m_statusNotice->styleSheet().isEmpty())
        m_statusNotice->setStyleSheet(QString());
    showField(m_statusNotice, text);
    fitStatusFields();
    if (ms > 0 && !text.isEmpty())
        m_noticeTimer.start(ms);
    else
        m_noticeTimer.stop();
}

void TfrmMain::ShowStatusWarning(const QString& text)
{
    ShowStatusNotice(text);
    m_statusNotice->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
}

void TfrmMain::ShowRecordingStatus(const QString& text)
{
    if (m_statusRecording->text() == text)
        return;
    showField(m_statusRecording, text);
    fitStatusFields();
}

QString TfrmMain::StatusNotice() const
{
    return m_statusNotice->text();
}
