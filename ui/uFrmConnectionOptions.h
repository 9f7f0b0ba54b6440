#pragma once

#include "ui_uFrmConnectionOptions.h"

#include <QDialog>

// The connection options dialog behind the "..." button of the port box. It offers OK and
// Cancel only; nobody reads its result.
class TfrmConnectionOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConnectionOptions(QWidget* parent = nullptr);

    Ui::TfrmConnectionOptions ui;
};

extern TfrmConnectionOptions* frmConnectionOptions;
