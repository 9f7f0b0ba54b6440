/*
 * Shows name and value lines as a table whose cells are filled by value. A refresh passes from the
 * grid to its model, which merges it and signals the rows it touched; the view then asks data()
 * for text and colour. The delegate paints coloured cells itself and leaves the others to the base
 * class. The colour is worked out from the current value at each request, so no stored colour can
 * go stale.
 */
#include "ui/sensors/uSensorGrid.h"

#include "platform/widgets/Guard.h"

#include <QPainter>

void TSensorModel::ShowSensorLines(const NameValueList& working)
{
    const int before = m_lines.count();
    const QList<Sensors::SensorLines::Change> changes = m_lines.merge(working);
    // New names are appended in order, so the added rows are one block at the end.
    if (m_lines.count() > before) {
        // Both ends are inclusive: growing from 3 lines to 5 announces rows 3 and 4.
        beginInsertRows({}, before, m_lines.count() - 1);
        endInsertRows();
    }
    for (const Sensors::SensorLines::Change& c : changes) {
        // The name cell is coloured from the value too.
        if (!c.added)
            emit dataChanged(index(c.row, 0), index(c.row, 1));
    }
}

void TSensorModel::ClearValues()
{
    m_lines.clearValues();
    // With no lines the last row would be -1, which gives no valid index to signal.
    if (m_lines.count() > 0)
        emit dataChanged(index(0, 0), index(m_lines.count() - 1, 1));
}

std::optional<QColor> TSensorModel::listSensorsDrawCell(int row) const
{
    if (row < 0 || row >= m_lines.count())
        return std::nullopt;
    const Sensors::Shade shade = Sensors::shadeOf(m_lines.value(row));
    if (shade == Sensors::Shade::None)
        return std::nullopt;
    const Sensors::Rgb rgb = Sensors::rgbOf(shade);
    return QColor(rgb.r, rgb.g, rgb.b);
}

int TSensorModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : m_lines.count();
}

int TSensorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TSensorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? m_lines.name(index.row()) : m_lines.value(index.row());
    case Qt::BackgroundRole:
        if (const std::optional<QColor> colour = listSensorsDrawCell(index.row()))
            return *colour;
        return {};
    default:
        return {};
    }
}

QVariant TSensorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("Sensor");
    case 1:
        return QStringLiteral("Value");
    default:
        return {};
    }
}

Qt::ItemFlags TSensorModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TSensorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // Set only after the fill and text are done, so every early return below ends in the base
    // class painting the cell.
    bool filled = false;
    Guard::guarded([&] {
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus))
            return;
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (!fill.isValid())
            return;
        painter->save(); // the brush in force before is back after the fill
        painter->fillRect(option.rect, fill.value<QColor>());
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
        filled = true;
    });
    if (!filled)
        QStyledItemDelegate::paint(painter, option, index);
}

void TSensorCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The base class has just copied the BackgroundRole colour here. Left in, it would show in the
    // selected and focused cells that paint() passes on.
    option->backgroundBrush = QBrush();
}

// Model and delegate are children of the grid, because neither setModel nor setItemDelegate takes
// ownership.
TSensorGrid::TSensorGrid(QWidget* parent) : QTableView(parent), m_model(new TSensorModel(this))
{
    setModel(m_model);
    setItemDelegate(new TSensorCellDelegate(this));
}
