#pragma once

#include "rules/uSensors.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>

// The Sensors grid's model: the lines of the whole run (Sensors::SensorLines), one row per line,
// the name in column 0 and the value in column 1, both cells coloured from the value
// (Qt::BackgroundRole). A refresh only rewrites values and appends rows, so the view's items,
// selection and scroll position stay.
class TSensorModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    const Sensors::SensorLines& lines() const { return m_lines; }
    // Merges one refresh: values rewritten in place, new names appended as rows.
    void ShowSensorLines(const NameValueList& working);
    // Every row's value emptied, the rows kept (see Sensors::SensorLines::clearValues).
    void ClearValues();
    // The fill of both cells of a row, from its value; nothing for a row left uncoloured.
    std::optional<QColor> listSensorsDrawCell(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Sensors::SensorLines m_lines;
};

// Paints a cell with a background colour as the page does: the fill, then the cell's text 2 px
// right of and below its top-left corner, nothing of the style's own item painting (which would
// only be painted over, and costs most of a refresh's time). Selected and focused cells, and
// cells without a colour, keep the grid's own painting without the colour.
class TSensorCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// listSensors: the grid over its own model and painter of colours, kept for the whole run.
class TSensorGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TSensorGrid(QWidget* parent = nullptr);

    TSensorModel* sensorModel() const { return m_model; }
    const Sensors::SensorLines& lines() const { return m_model->lines(); }
    // The one hand-off of a refresh: see TSensorModel::ShowSensorLines.
    void ShowSensorLines(const NameValueList& working) { m_model->ShowSensorLines(working); }
    void ClearValues() { m_model->ClearValues(); }

private:
    TSensorModel* m_model;
};
