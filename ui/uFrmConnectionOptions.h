#pragma once

#include "platform/core/IniPropStorage.h"
#include "rules/uConnectionOptions.h"
#include "ui_uFrmConnectionOptions.h"

#include <QDialog>

// The connection options dialog behind the "..." button of the port box: the serial line's
// speed and reply deadline, and what the port box takes. OK keeps the values shown (in the
// settings file at once) for the next Connect; Cancel leaves everything as it was.
class TfrmConnectionOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmConnectionOptions(QWidget* parent = nullptr);

    Ui::TfrmConnectionOptions ui;

    // The options in force: the settings file's at creation, then those of the last OK.
    ConnectionOptions::Options Options() const { return m_options; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TIniPropStorage m_store;
    ConnectionOptions::Options m_options;
};

extern TfrmConnectionOptions* frmConnectionOptions;
