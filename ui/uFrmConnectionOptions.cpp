#include "ui/uFrmConnectionOptions.h"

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
}
