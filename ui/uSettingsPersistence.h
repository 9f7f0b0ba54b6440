#pragma once

class QString;
class QWidget;
class TIniPropStorage;

// The values of the main window that survive a restart, found by the controls' object names
// and stored under "<control>_<property>" in the store's section (the window's size under
// frmMain_Width and frmMain_Height, the history of edCmd4 in "<section>.edCmd4_Items").

// Applies every value present in the store (load it first) to its control; a missing value
// keeps the control's current one. A check box is switched only when the stored state
// differs, so its toggled handlers run as for a click; a combo box whose text changes emits
// editTextChanged and currentTextChanged. A stored size larger than the screen's available
// area gives the window its design size, centred on that area.
void RestoreMainFormSettings(QWidget* frmMain, TIniPropStorage& store);

// Reads the file again, so that what was written to it while the program ran is kept, then
// writes the values into the store. The caller saves the store.
void SaveMainFormSettings(QWidget* frmMain, TIniPropStorage& store);

// Says that the settings could not be written to fileName, and why: in a message box while the
// window is there to be seen; on standard error when nobody is there to read a box (a signal,
// the session ending, the window already gone), so that nothing waits for a click.
void TellSettingsNotSaved(const QString& fileName, const QString& reason, bool unattended);
