#pragma once

#include "platform/core/PoFile.h"
#include "platform/widgets/Translator.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The program's translatable texts in one place: the windows' texts the forms mark translatable,
// the controller's action captions and hints and its menu item, and the resource strings of
// ustrres. The translation file template is written from them, and a translation file is
// applied to them.
namespace Translations {

struct Item
{
    QString identifier; // "TfrmMain.lbRobotTime2.Caption", "ustrres.runtimerinsecond"
    QString english;    // the design text: the msgid
};

// Every translatable text of the running program, windows first (main window, options dialog),
// then the controller, then the resource strings. Needs the program's objects created; leaves
// every text as it found it.
QList<Item> collect();
// The template (POT) for items.
QByteArray potOf(const QList<Item>& items);

// Where the program looks for its files: the executable's folder and base name. Tests point
// these elsewhere before the program starts.
QString programFolder();
QString programBaseName();
void setProgramLocation(const QString& folder, const QString& baseName);
// The folder the language box lists: programFolder() + "/languages/".
QString languageFolder();
// The command line the language code falls back to (without the program name).
QStringList arguments();
void setArguments(const QStringList& arguments);

// Applies file to the resource strings (translation or English), the windows and the controller;
// platformFile (or nothing) gives the standard button texts.
void apply(const TPoFile& file, const std::optional<TPoFile>& platformFile);

} // namespace Translations
