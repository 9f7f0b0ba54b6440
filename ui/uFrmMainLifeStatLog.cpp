// LifeStatLog page, window side: the log's lines, fetched on first showing, and copying them.
#include "platform/widgets/EventHook.h"
#include "platform/widgets/Guard.h"
#include "rules/uLifeStatLog.h"
#include "ui/uDataModule.h"
#include "ui/uFrmMain.h"

#include <QClipboard>
#include <QGuiApplication>

void TfrmMain::connectLifeStatLogPage()
{
    // Thousands of lines of one height: the list need not measure each.
    ui.listLifeStatLog->setUniformItemSizes(true);
    connect(ui.btnCopyAll_Log, &QPushButton::clicked, this, Guard::wrap([this] { btnCopyAll_LogClick(); }));
}

void TfrmMain::connectLifeStatLogController()
{
    hookEvent(ui.LifeStatLog, QEvent::Show, [this](QEvent*) {
        LifeStatLogShow();
        return false;
    });
}

void TfrmMain::ShowLifeStatLog(const QStringList& items)
{
    ui.listLifeStatLog->clear();
    ui.listLifeStatLog->addItems(items);
}

void TfrmMain::LifeStatLogShow()
{
    // Executing runs the action's update first: while disconnected it is disabled and nothing happens.
    if (ui.listLifeStatLog->count() == 0)
        ModuleMain->actGetLifeStatLog->execute();
}

void TfrmMain::btnCopyAll_LogClick()
{
    if (!ModuleMain->Connected())
        return;
    QStringList items;
    items.reserve(ui.listLifeStatLog->count());
    for (int i = 0; i < ui.listLifeStatLog->count(); ++i)
        items.append(ui.listLifeStatLog->item(i)->text());
    QGuiApplication::clipboard()->setText(LifeStatLog::copyAllText(items));
}
