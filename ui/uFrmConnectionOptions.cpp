#include "ui/uFrmConnectionOptions.h"

#include "platform/widgets/Guard.h"

#include <QStyle>

TfrmConnectionOptions* frmConnectionOptions = nullptr;

TfrmConnectionOptions::TfrmConnectionOptions(QWidget* parent) : QDialog(parent)
{
    ui.setupUi(this);
    // The platform's own look for OK and Cancel: its icons where its dialogs show them.
    if (style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, this)) {
        ui.BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, this));
        ui.BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, this));
    }
    for (int rate : ConnectionOptions::baudRates())
        ui.cbBaudRate->addItem(QString::number(rate), rate);
    ui.edSerialDeadline->setRange(ConnectionOptions::kMinSerialDeadlineMs,
                                  ConnectionOptions::kMaxSerialDeadlineMs);

    m_store.setSectionName(QLatin1String(ConnectionOptions::kSection));
    m_store.load();
    m_options = ConnectionOptions::read(m_store);
}

void TfrmConnectionOptions::showEvent(QShowEvent* event)
{
    // What is in force, whatever a cancelled visit left in the controls.
    ui.cbBaudRate->setCurrentIndex(ui.cbBaudRate->findData(m_options.baudRate));
    ui.edSerialDeadline->setValue(m_options.serialDeadlineMs);
    QDialog::showEvent(event);
}

void TfrmConnectionOptions::accept()
{
    Guard::guarded([this] {
        m_options.baudRate = ui.cbBaudRate->currentData().toInt();
        m_options.serialDeadlineMs = ui.edSerialDeadline->value();
        // Read again first: the file may have changed since; only our two keys are written.
        m_store.load();
        ConnectionOptions::write(m_store, m_options);
        m_store.save();
    });
    QDialog::accept();
}
