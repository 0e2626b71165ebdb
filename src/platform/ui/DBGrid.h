#pragma once
// Grid over a dataset: a read-only table model of the dataset's rows and a
// table view with whole-row selection that follows the current record. A
// click moves the current record (a pending edit is then saved or dropped
// as every move does); a double click on a row emits rowDoubleClicked once
// that row is current. Closed dataset: an empty grid. While a record is
// being inserted the grid shows every row and the new one after them.
//
// Column widths: a column is as wide as its widest value shown (measured
// over the first rows at each reload) and its title; text stops growing at
// a cap, numbers, money, dates and times never stop, and a date, time or
// money column is never narrower than its display format (an empty list or
// a new row does not shrink it). A width given by the
// window (or a field's display width) is the least a column takes. The
// text column of the largest declared size (the name) takes the room left
// in the grid. A pick-list column stays in view: when the columns need more
// than the grid has, the text columns give up room, the widest first, down
// to their titles. The user can drag a column wider or narrower, and it
// stays so; a cell whose text is cut shows it whole as a tool tip.

#include "platform/dataset/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QTableView>

namespace vitaro::ui {

struct GridColumn {
    QString field;
    QString title;       // "" = the field's display label, else its name
    int width = 0;       // pixels, the least the column takes; 0 = its values decide
    bool visible = true;
    // A pick-list column: its cells are edited with a list-only combo of
    // these values ("" among them clears the field). A pick puts the dataset
    // in edit and sets the field at once; the row is saved as every edit is,
    // by a move or by the window. Other columns stay read-only.
    QStringList pickList = {};
};

// The rows of a dataset as a table. Values are display texts. The rows are
// read without moving the dataset's current record (see DataSetModel.cpp).
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return m_source; }
    // No columns set: every visible field of the dataset.
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return m_columns; }
    // The columns in use (the set ones or those derived from the fields).
    QVector<GridColumn> effectiveColumns() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Edit role of a pick-list cell: starts editing the row (made current
    // first) and sets the field; "" clears it. The same value changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The pick list of a column ("" list: not editable).
    QStringList pickList(int column) const { return m_pick.value(column); }
    // Display text of a cell (row = position in the dataset's order; while
    // inserting, the row after the last is the new record).
    QString cellText(int row, int column) const;
    // The row of the dataset's current record: the new record's row while
    // inserting; -1 when closed or empty.
    int currentRow() const;
    // The field shown in a column (nullptr when absent or closed).
    dataset::Field* columnField(int column) const;

    // Reloads everything (dataset reopened, reordered ...).
    void reset();

private:
    void onDataChanged(dataset::Field* f);
    void onStateChanged();
    int editedRow() const;
    QPointer<dataset::DataSource> m_source;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndex;  // field of each column, -1 when absent
    QVector<QStringList> m_pick;  // pick list of each column
    int m_rows = 0;
    int m_cols = 0;
};

class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    void setDataSource(dataset::DataSource* source);
    dataset::DataSource* dataSource() const { return m_model->dataSource(); }
    void setColumns(const QVector<GridColumn>& columns);
    DataSetModel* dataModel() const { return m_model; }
    // Bold blue titles (some windows' lists).
    void setBoldBlueTitles(bool on);
    // The editing look: the grid disabled and its text in the platform's
    // inactive colour (inactiveTextColor()); off: enabled, normal text.
    void setEditingLook(bool on);
    bool editingLook() const { return m_editingLook; }
    // The grid takes the editing look by itself while its dataset is being
    // inserted or edited (windows that do not use RecordButtons::setGrid).
    void setLookFollowsEditing(bool on);
    static QColor inactiveTextColor();
    // Moves the dataset's current record to that row, as a click does.
    void selectRow(int row);
    // The current record's row (the new record's row while inserting).
    int currentRowIndex() const;
    // The room a cell's text needs besides the text itself (the cell's
    // margins and the grid line): a text fits when its width plus this is
    // at most the column's width.
    int cellPadding() const;
    // The column that takes the room left (-1: none).
    int stretchColumn() const { return m_stretch; }
    // Opens the pick-list editor of that cell as a click does (the row
    // becomes current), its list open; false when the column has no pick
    // list or the dataset is closed. F2 opens the first pick-list column of
    // the row.
    bool editCell(int row, int column);

signals:
    void rowClicked(int row);
    void rowDoubleClicked(int row);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool pressRow(const QModelIndex& i);
    void followCurrent();
    void measureColumns();
    void applyWidths();
    void keepPickListsInView(const QVector<GridColumn>& cols, QVector<int>& widths) const;
    void userResized(int column, int width);
    DataSetModel* m_model;
    bool m_editingLook = false;
    bool m_following = false;
    QMetaObject::Connection m_followEditing;
    QVector<int> m_natural;            // the width each column asks for
    QVector<int> m_least;              // the least a reading text column takes (0: does not give room)
    QHash<QString, int> m_userWidths;  // columns the user resized, by field
    int m_stretch = -1;
    bool m_applying = false;
    bool m_reapply = false;
};

// A grid named `objectName` over the rows of `source`, with these columns.
DBGrid* makeGrid(QWidget* parent, const QString& objectName, dataset::DataSource* source,
                 const QVector<GridColumn>& columns);

}  // namespace vitaro::ui
