/*
 * Carries a fixed set of control states and the window's size between the main window and an ini
 * store, and reports when the settings could not be written. One table drives both directions:
 * restoring and saving walk the same entries in the same order, so an entry added there is both
 * written and read back. Each entry yields a key, and all but the size entries also a control
 * looked up by object name. Restoring ends by checking the resulting size against the screen.
 * Nothing is remembered here between calls.
 */
#include "ui/uSettingsPersistence.h"

#include "platform/core/IniPropStorage.h"
#include "platform/widgets/Dialogs.h"
#include "rules/ustrres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cstdio>

namespace {

enum class Property
{
    Text,
    Checked,
    Items,
    Width,
    Height
};

// One control may have several entries, one per property. edCmd4 has Items before Text, so on
// restore its list is already filled when the text is applied.
struct StoredValue
{
    const char* control;
    Property property;
};

// In the order they are written; the control names are the keys of the file.
constexpr StoredValue StoredValues[] = {
    {"cbRepeatTime4", Property::Text},
    {"cbRepeatTime5", Property::Text},
    {"cbRepeatTime6", Property::Text},
    {"cbRepeatTime7", Property::Text},
    {"cbRepeatTime8", Property::Text},
    {"cbRepeatTime9", Property::Text},
    {"chAutoConnect", Property::Checked},
    {"chAutoDetectPort", Property::Checked},
    {"chSaveLogToFile", Property::Checked},
    {"chSeparateCmd", Property::Checked},
    {"edCmd4", Property::Items},
    {"edCmd4", Property::Text},
    {"edCmd5", Property::Text},
    {"edCmd6", Property::Text},
    {"edCmd7", Property::Text},
    {"edCmd8", Property::Text},
    {"edCmd9", Property::Text},
    {"textComPortN", Property::Text},
    {"frmMain", Property::Width},
    {"frmMain", Property::Height},
};

QString keyOf(const StoredValue& v)
{
    // Indexed by the enum's value, so the names must stay in the order of Property: {"edCmd4",
    // Items} takes index 2 and gives "edCmd4_Items". Changing a name changes the key, and values
    // stored under the old one are no longer found.
    static const char* const names[] = {"Text", "Checked", "Items", "Width", "Height"};
    return QLatin1String(v.control) + QLatin1Char('_') + QLatin1String(names[int(v.property)]);
}

// For an editable box the text is the editor's; setting it emits editTextChanged and
// currentTextChanged when it differs.
void setComboText(QComboBox* box, const QString& text)
{
    // A box that is not editable can only select an existing item; a text that matches none leaves
    // its selection as it was.
    if (box->isEditable())
        box->setEditText(text);
    else
        box->setCurrentText(text);
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// A control that is not found, or is of another class than the property expects, is skipped
// without a message. Width and Height act on the form itself and use the name only for the key.
void restoreValue(QWidget* form, TIniPropStorage& store, const StoredValue& v)
{
    const QString name = QLatin1String(v.control);
    const QString key = keyOf(v);
    switch (v.property) {
    case Property::Text:
        if (auto* box = form->findChild<QComboBox*>(name); box && store.hasValue(key))
            setComboText(box, store.readString(key));
        break;
    case Property::Checked:
        if (auto* box = form->findChild<QCheckBox*>(name); box && store.hasValue(key)) {
            const bool checked = store.readBoolean(key);
            if (box->isChecked() != checked)
                box->setChecked(checked);
        }
        break;
    case Property::Items:
        if (auto* box = form->findChild<QComboBox*>(name)) {
            const QStringList items = store.readStrings(key);
            // A missing list and an empty one are treated alike: the box keeps the items it has.
            if (!items.isEmpty()) {
                // Filling an empty box selects its first item; the typed text stays.
                const QString text = box->currentText();
                // clear() also empties the edit field of an editable box, which is why the text is
                // read before it.
                box->clear();
                box->addItems(items);
                setComboText(box, text);
            }
        }
        break;
    case Property::Width:
        // Each side is set with the other left at its current value, so either may be missing from
        // the store.
        if (store.hasValue(key))
            form->resize(store.readInteger(key), form->height());
        break;
    case Property::Height:
        if (store.hasValue(key))
            form->resize(form->width(), store.readInteger(key));
        break;
    }
}

// When a control is not found nothing is written, so its key in the store is left alone.
void saveValue(QWidget* form, TIniPropStorage& store, const StoredValue& v)
{
    const QString name = QLatin1String(v.control);
    const QString key = keyOf(v);
    switch (v.property) {
    case Property::Text:
        if (auto* box = form->findChild<QComboBox*>(name))
            store.writeString(key, box->currentText());
        break;
    case Property::Checked:
        if (auto* box = form->findChild<QCheckBox*>(name))
            store.writeBoolean(key, box->isChecked());
        break;
    case Property::Items:
        if (auto* box = form->findChild<QComboBox*>(name))
            store.writeStrings(key, itemsOf(box));
        break;
    case Property::Width:
        store.writeInteger(key, form->width());
        break;
    case Property::Height:
        store.writeInteger(key, form->height());
        break;
    }
}

// A size the screen cannot show (a damaged or hand-edited file) would have the window system
// allocate its buffer: 2147483647 x 2147483647 takes the program down before its window
// appears, at every start. Such a window starts at its design size, centred instead.
void fitOnScreen(QWidget* form, const QSize& designSize)
{
    const QScreen* screen = form->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // One side too large is enough to drop both stored sides. With an area of 1920 x 1040 at 0,0
    // and a design size of 800 x 600, a stored 5000 x 600 becomes 800 x 600 at 560,220.
    if (form->width() <= area.width() && form->height() <= area.height())
        return;
    const QSize size = designSize.boundedTo(area.size());
    form->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

} // namespace

void RestoreMainFormSettings(QWidget* frmMain, TIniPropStorage& store)
{
    // Taken before the loop, because the size entries resize the window.
    const QSize designSize = frmMain->size();
    for (const StoredValue& v : StoredValues)
        restoreValue(frmMain, store, v);
    fitOnScreen(frmMain, designSize);
}

void SaveMainFormSettings(QWidget* frmMain, TIniPropStorage& store)
{
    store.load();
    for (const StoredValue& v : StoredValues)
        saveValue(frmMain, store, v);
}

void TellSettingsNotSaved(const QString& fileName, const QString& reason, bool unattended)
{
    // Both arguments go in one arg() call, so a "%1" or "%2" inside the path is not itself
    // replaced.
    const QString text = ustrres::errorsavesettings().arg(QFileInfo(fileName).absoluteFilePath(), reason);
    if (unattended) {
        std::fprintf(stderr, "Quorvel: %s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    Dialogs::showMessage(text);
}
