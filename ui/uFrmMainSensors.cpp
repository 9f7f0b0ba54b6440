// Sensors page, window side: the grid kept in place across refreshes, its colours, the auto update box.
#include "Guard.h"
#include "uDataModule.h"
#include "uFrmMain.h"
#include "uSensors.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// The page colours a cell first; a cell it filled needs nothing of the grid's own painting, which
// would only be painted over (and costs most of a refresh's time).
class SensorCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        bool filled = false;
        Guard::guarded([&] {
            filled = frmMain && frmMain->listSensorsDrawCell(painter, index.column(), index.row(),
                                                             option.rect, option.state);
        });
        if (!filled)
            QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

void TfrmMain::connectSensorsPage()
{
    ui.listSensors->setItemDelegate(new SensorCellDelegate(ui.listSensors));
    // 181 + 411 is the grid's inner width at the window's first-start size; beside the vertical
    // scroll bar a fixed 411 would only add a sideways scroll bar over blank space. So the value
    // column takes whatever the name column leaves (the last section stretches).
    ui.listSensors->setColumnWidth(0, 181);
    connect(ui.chSensorAuto, &QCheckBox::toggled, this, Guard::wrap([this] { chSensorAutoClick(); }));
}

void TfrmMain::ShowSensorLines(const NameValueList& working)
{
    QTableWidget* grid = ui.listSensors;
    // Rows only ever change text or get appended: the items, the selection and the scroll
    // position stay, and only the changed cells are repainted.
    for (const Sensors::SensorLines::Change& c : SensorGridLines.merge(working)) {
        if (c.added) {
            grid->setRowCount(c.row + 1);
            for (int col = 0; col < 2; ++col) {
                auto* item = new QTableWidgetItem(col == 0 ? SensorGridLines.name(c.row)
                                                           : SensorGridLines.value(c.row));
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                grid->setItem(c.row, col, item);
            }
        } else {
            grid->item(c.row, 1)->setText(SensorGridLines.value(c.row));
            // The name cell is coloured from the value too.
            grid->update(grid->model()->index(c.row, 0));
        }
    }
}

void TfrmMain::SensorSelection(int& top, int& bottom) const
{
    top = bottom = -1;
    const QList<QTableWidgetSelectionRange> ranges = ui.listSensors->selectedRanges();
    for (const QTableWidgetSelectionRange& r : ranges) {
        top = top < 0 ? r.topRow() : std::min(top, r.topRow());
        bottom = std::max(bottom, r.bottomRow());
    }
    if (top < 0 && ui.listSensors->currentRow() >= 0)
        top = bottom = ui.listSensors->currentRow();
    bottom = std::min(bottom, SensorGridLines.count() - 1);
    if (bottom < top)
        top = bottom = -1;
}

bool TfrmMain::listSensorsDrawCell(QPainter* canvas, int col, int row, const QRect& rect, QStyle::State state)
{
    // Selected and focused cells keep the grid's own colours.
    if (state & (QStyle::State_Selected | QStyle::State_HasFocus))
        return false;
    if (row < 0 || row >= SensorGridLines.count())
        return false;
    const Sensors::Shade shade = Sensors::shadeOf(SensorGridLines.value(row));
    if (shade == Sensors::Shade::None)
        return false;
    const Sensors::Rgb rgb = Sensors::rgbOf(shade);
    const QString text = col == 0 ? SensorGridLines.name(row) : SensorGridLines.value(row);
    canvas->save(); // the brush in force before is back after the fill
    canvas->fillRect(rect, QColor(rgb.r, rgb.g, rgb.b));
    canvas->setPen(ui.listSensors->palette().color(QPalette::Text));
    canvas->drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    canvas->restore();
    return true;
}

void TfrmMain::chSensorAutoClick()
{
    if (!ModuleMain)
        return;
    if (ui.chSensorAuto->isChecked())
        ModuleMain->TimerSensors->start();
    else
        ModuleMain->TimerSensors->stop();
}
