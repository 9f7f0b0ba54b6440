#pragma once

#include "platform/core/PoFile.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QTranslator;

// Window texts translated by component name and property, as a PO file names them:
// "<owner class>.<component>.<property>" (the owner itself: "<owner class>.<property>"),
// every component counting as a direct child of its window or of the controller.
namespace Translator {

// The translatable properties, by the names the translation files use.
enum class Property
{
    Caption, // window title, tab text, group box title, button/label/action/menu text
    Hint,    // tool tip, action hint
    Text,    // line edit text
    Lines    // a memo's lines: only where the form marks them translatable (the recovery cautions)
};
QString propertyName(Property p);

// One translatable text a component carries.
struct Text
{
    QObject* component = nullptr;
    Property property = Property::Caption;
    QString identifier; // e.g. "TfrmMain.lbRobotTime2.Caption"
    QString value;      // what it shows now
};

// Whether component carries p, and its value.
bool has(const QObject* component, Property p);
QString valueOf(const QObject* component, Property p);
void setValue(QObject* component, Property p, const QString& value);

// The owner and every named descendant (other windows excepted), owner first, in creation order,
// then the objects in alsoOwned and their descendants (a pop-up menu the owner keeps). A text for
// which skip returns true is left out.
using SkipRule = std::function<bool(const QObject* component, Property p)>;
QList<Text> textsOf(QObject* owner, const QString& ownerClass, const SkipRule& skip = {},
                    const QList<QObject*>& alsoOwned = {});

// Gives every text whose identifier has a usable entry in file that entry's translation;
// the others keep what they show.
void translate(QObject* owner, const QString& ownerClass, const TPoFile& file, const SkipRule& skip = {},
               const QList<QObject*>& alsoOwned = {});

// The standard dialog buttons' texts (OK, Cancel, ...) in the language of file; nothing brings
// back the built-in English texts. Each text is found by "lclstrconsts.<key>" or its English msgid.
void setPlatformTexts(const std::optional<TPoFile>& file);

// The standard texts the platform file may translate: identifier key and English text.
struct PlatformText
{
    const char* key;     // "rsmbok"
    const char* english; // "&OK"
};
const QList<PlatformText>& platformTexts();

} // namespace Translator
