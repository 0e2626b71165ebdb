#include "platform/ui/DBGrid.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataSetRows.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vitaro::ui {

// ===================================================================== DataSetModel

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataSetModel::setDataSource(dataset::DataSource* source)
{
    if (m_source) m_source->disconnect(this);
    m_source = source;
    if (source) {
        connect(source, &dataset::DataSource::dataChanged, this, &DataSetModel::onDataChanged);
        connect(source, &dataset::DataSource::stateChanged, this, &DataSetModel::onStateChanged);
    }
    reset();
}

void DataSetModel::setColumns(const QVector<GridColumn>& columns)
{
    m_columns = columns;
    reset();
}

QVector<GridColumn> DataSetModel::effectiveColumns() const
{
    QVector<GridColumn> out;
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!m_columns.isEmpty()) {
        for (const GridColumn& c : m_columns) {
            if (c.visible) out << c;
        }
    } else if (ds && ds->isActive()) {
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const dataset::FieldDef& d = ds->field(i)->def();
            if (!d.visible) continue;
            GridColumn c;
            c.field = d.name;
            out << c;
        }
    }
    for (GridColumn& c : out) {
        dataset::Field* f = ds && ds->isActive() ? ds->findField(c.field) : nullptr;
        if (c.title.isEmpty()) {
            c.title = f && !f->def().displayLabel.isEmpty() ? f->def().displayLabel : c.field;
        }
    }
    return out;
}

namespace {

// Rows a grid shows: the dataset's records, and the new one while inserting
// (it is not among the records until it is posted).
int shownRows(const dataset::DataSet* ds)
{
    if (!ds || !ds->isActive()) return 0;
    return ds->recordCount() + (ds->state() == dataset::DataSetState::Insert ? 1 : 0);
}

}  // namespace

int DataSetModel::currentRow() const
{
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->isActive()) return -1;
    if (ds->state() == dataset::DataSetState::Insert) return ds->recordCount();
    return ds->recNo();
}

int DataSetModel::editedRow() const
{
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    return ds && ds->isEditing() ? currentRow() : -1;
}

dataset::Field* DataSetModel::columnField(int column) const
{
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const int fi = m_fieldIndex.value(column, -1);
    if (!ds || !ds->isActive() || fi < 0 || fi >= ds->fieldCount()) return nullptr;
    return ds->field(fi);
}

void DataSetModel::reset()
{
    beginResetModel();
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    m_rows = shownRows(ds);
    const QVector<GridColumn> cols = effectiveColumns();
    m_cols = cols.size();
    m_fieldIndex.clear();
    m_pick.clear();
    for (const GridColumn& c : cols) {
        dataset::Field* f = ds ? ds->findField(c.field) : nullptr;
        m_fieldIndex << (f ? f->index() : -1);
        m_pick << c.pickList;
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }
int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QString DataSetModel::cellText(int row, int column) const
{
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (!ds || !ds->isActive()) return {};
    if (column < 0 || column >= m_fieldIndex.size()) return {};
    const int fi = m_fieldIndex[column];
    if (fi < 0) return {};
    // The record being edited or inserted shows its edit buffer.
    if (row == editedRow()) return ds->field(fi)->displayText();
    // Cells are read when they are painted: a register of 100,000 patients
    // costs only its visible rows.
    return ds->displayTextAt(row, fi);
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return cellText(index.row(), index.column());
    if (role == Qt::EditRole) {
        dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
        const int fi = m_fieldIndex.value(index.column(), -1);
        if (!ds || !ds->isActive() || fi < 0) return {};
        if (index.row() == currentRow()) return ds->field(fi)->asString();
        return cellText(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
        const QVector<GridColumn> cols = effectiveColumns();
        dataset::Field* f = ds && index.column() < cols.size() ? ds->findField(cols[index.column()].field) : nullptr;
        if (f && f->isNumeric()) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, o, role);
    const QVector<GridColumn> cols = effectiveColumns();
    return section >= 0 && section < cols.size() ? cols[section].title : QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (index.isValid() && ds && ds->isActive() && !m_pick.value(index.column()).isEmpty()
        && m_fieldIndex.value(index.column(), -1) >= 0) {
        f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    dataset::DataSet* ds = m_source->dataSet();
    const QString text = value.toString();
    try {
        if (index.row() != currentRow()) ds->setRecNo(index.row());
        if (index.row() != currentRow()) return false;
        dataset::Field* f = ds->field(m_fieldIndex[index.column()]);
        if (f->asString() == text && (text.isEmpty() == f->isNull())) return true;
        if (!ds->isEditing()) ds->edit();
        if (text.isEmpty()) f->clear();
        else f->setAsString(text);
    } catch (...) {
        showCurrentException();
        return false;
    }
    return true;
}

void DataSetModel::onDataChanged(dataset::Field* f)
{
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    const int rows = shownRows(ds);
    if (rows != m_rows || (ds && ds->isActive() && m_fieldIndex.isEmpty() && ds->fieldCount() > 0)) {
        reset();
        return;
    }
    if (!ds || !ds->isActive() || m_cols == 0 || m_rows == 0) return;
    if (f) {
        const int r = currentRow();
        if (r >= 0 && r < m_rows) emit dataChanged(index(r, 0), index(r, m_cols - 1));
        return;
    }
    // Moved, posted, reordered: the view repaints only what it shows.
    emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
}

void DataSetModel::onStateChanged()
{
    // Opened, closed, posted, cancelled: the rows may be others now.
    dataset::DataSet* ds = m_source ? m_source->dataSet() : nullptr;
    if (ds && ds->isEditing()) {
        const int rows = shownRows(ds);
        if (ds->state() == dataset::DataSetState::Insert && rows == m_rows + 1 && m_cols > 0) {
            // A new record: one row more after the others, which stay as
            // they were (selection and scrolling included).
            beginInsertRows({}, m_rows, m_rows);
            m_rows = rows;
            endInsertRows();
        } else if (rows != m_rows) {
            reset();
        }
        return;
    }
    reset();
}

// ===================================================================== delegate

namespace {

// Rows measured for the widths at each reload: enough for every list a
// window shows at once, few enough that a register of 100,000 patients
// reloads as fast as a short list.
constexpr int kMeasuredRows = 500;
// The most a text column takes by itself (the name column may take more:
// the room left in the grid).
constexpr int kMaxTextWidth = 360;

// The margin Qt's item views keep on each side of a cell's text.
int cellTextMargin(const QWidget* view)
{
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

// The width a date, time or money field's display format takes, whatever
// the rows hold: an empty list or a new row with a date not yet typed must
// not leave the column too narrow for the date the row is given. The sample
// has two-digit days, months and hours, and every digit is measured as the
// font's widest one. 0 for other fields.
int formatWidth(const dataset::Field* f, const QFontMetricsF& exact)
{
    if (!f) return 0;
    QVariant sample;
    const QDate date(2000, 12, 28);
    const QTime time(23, 59, 59);
    switch (f->type()) {
    case dataset::FieldType::Date: sample = date; break;
    case dataset::FieldType::Time: sample = time; break;
    case dataset::FieldType::DateTime: sample = QDateTime(date, time); break;
    default:
        if (!f->isNumeric() || !f->def().currency) return 0;
        sample = QStringLiteral("9999,99");
        break;
    }
    QString text;
    try {
        text = f->displayTextOf(f->convert(sample));
    } catch (const std::exception&) {
        return 0;
    }
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c) digit = std::max(digit, exact.horizontalAdvance(QLatin1Char(c)));
    qreal width = 0;
    for (QChar c : text) width += c.isDigit() ? digit : exact.horizontalAdvance(c);
    return int(std::ceil(std::max(width, exact.horizontalAdvance(text))));
}

// The cells' delegate: pick-list cells are edited with a list-only combo
// that writes its pick at once (a value missing from the list shows
// blank); a cell whose text is cut shows the whole text as its tool tip.
class GridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The pick list opened last (for the grid to show its list).
    mutable QPointer<QComboBox> lastEditor;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* model = qobject_cast<const DataSetModel*>(index.model());
        auto* box = new QComboBox(parent);
        lastEditor = box;
        box->setObjectName(QStringLiteral("PickList"));
        box->setEditable(false);
        if (model) box->addItems(model->pickList(index.column()));
        connect(box, &QComboBox::activated, this, [this, box] {
            emit const_cast<GridDelegate*>(this)->commitData(box);
        });
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QString v = index.data(Qt::EditRole).toString();
        box->setCurrentIndex(box->findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        if (box->currentIndex() < 0) return;  // nothing picked: the value stays
        model->setData(index, box->currentText(), Qt::EditRole);
    }

    bool helpEvent(QHelpEvent* e, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (e->type() != QEvent::ToolTip || !index.isValid()) {
            return QStyledItemDelegate::helpEvent(e, view, option, index);
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The room the view paints the text in, as it does when it elides.
        const QWidget* w = opt.widget ? opt.widget : view;
        const QRect text = w->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
        const bool cut = QFontMetricsF(opt.font).horizontalAdvance(opt.text) > text.width() - 2 * cellTextMargin(w);
        if (cut && !opt.text.isEmpty()) {
            QToolTip::showText(e->globalPos(), opt.text, view->viewport(), option.rect);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    }
};

// The grid's header: tells the grid which size changes the user made by
// dragging (or double-clicking) a section's edge.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    bool byUser = false;

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        byUser = true;
        QHeaderView::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        byUser = true;
        QHeaderView::mouseDoubleClickEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QHeaderView::mouseReleaseEvent(e);
        byUser = false;
    }
};

}  // namespace

// ===================================================================== DBGrid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    auto* header = new GridHeader(this);
    setHorizontalHeader(header);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setHighlightSections(false);
    setItemDelegate(new GridDelegate(this));
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTextElideMode(Qt::ElideRight);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        measureColumns();
        applyWidths();
        followCurrent();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { followCurrent(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { followCurrent(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) emit rowDoubleClicked(i.row());
    });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int column, int, int width) {
        if (header->byUser && !m_applying) userResized(column, width);
    });
}

void DBGrid::setDataSource(dataset::DataSource* source) { m_model->setDataSource(source); }

void DBGrid::setColumns(const QVector<GridColumn>& columns)
{
    m_userWidths.clear();
    m_model->setColumns(columns);
}

void DBGrid::setBoldBlueTitles(bool on)
{
    QFont f = horizontalHeader()->font();
    f.setBold(on);
    horizontalHeader()->setFont(f);
    QPalette p = horizontalHeader()->palette();
    p.setColor(QPalette::ButtonText, on ? QColor(Qt::blue) : QApplication::palette().color(QPalette::ButtonText));
    horizontalHeader()->setPalette(p);
    measureColumns();  // bold titles are wider
    applyWidths();
}

QColor DBGrid::inactiveTextColor()
{
    // The platform's stand-in for the inactive-caption colour.
    return QColor(0x7a, 0x96, 0xdf);
}

void DBGrid::setEditingLook(bool on)
{
    m_editingLook = on;
    setEnabled(!on);
    QPalette p = palette();
    const QColor text = on ? inactiveTextColor() : QApplication::palette().color(QPalette::Active, QPalette::Text);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(group, QPalette::Text, text);
    setPalette(p);
}

void DBGrid::setLookFollowsEditing(bool on)
{
    QObject::disconnect(m_followEditing);
    if (!on || !dataSource()) return;
    auto apply = [this] {
        dataset::DataSet* ds = dataSource() ? dataSource()->dataSet() : nullptr;
        const bool editing = ds && ds->isEditing();
        if (editing != m_editingLook) setEditingLook(editing);
    };
    m_followEditing = connect(dataSource(), &dataset::DataSource::stateChanged, this, apply);
    apply();
}

// ----- widths

int DBGrid::cellPadding() const
{
    // The text's margins on both sides, the grid line the cell gives up and
    // a pixel against rounding.
    return 2 * cellTextMargin(this) + (showGrid() ? 1 : 0) + 1;
}

void DBGrid::measureColumns()
{
    const QVector<GridColumn> cols = m_model->effectiveColumns();
    const QFontMetrics cells = fontMetrics();
    const QFontMetricsF exact(font());
    const int pad = cellPadding();
    const int rows = std::min(m_model->rowCount(), kMeasuredRows);
    m_natural = QVector<int>(cols.size(), 0);
    m_least = QVector<int>(cols.size(), 0);
    m_stretch = -1;
    int stretchSize = 0;
    for (int c = 0; c < cols.size(); ++c) {
        const dataset::Field* f = m_model->columnField(c);
        int widest = 0;
        for (int r = 0; r < rows; ++r) {
            const QString text = m_model->cellText(r, c);
            if (!text.isEmpty()) widest = std::max(widest, int(std::ceil(exact.horizontalAdvance(text))) + pad);
        }
        if (const int format = formatWidth(f, exact); format > 0) widest = std::max(widest, format + pad);
        const int title = std::max(0, horizontalHeader()->sectionSizeHint(c));
        int width = std::max(title, widest);
        if (f && f->isText()) {
            // Text takes what its values need, up to a cap (a longer one
            // is cut and shows as a tool tip, or the column is the name's
            // and has the room left). The text of the largest declared
            // size is the name.
            width = std::max(title, std::min(widest, kMaxTextWidth));
            const int chars = f->def().displayWidth > 0 ? f->def().displayWidth : f->size();
            if (f->type() != dataset::FieldType::Memo && chars > stretchSize) {
                m_stretch = c;
                stretchSize = chars;
            }
        }
        if (f && f->def().displayWidth > 0) {
            width = std::max(width, f->def().displayWidth * cells.averageCharWidth() + pad);
        }
        // Numbers, money, dates and times are never cut: the window's width
        // is only the least they take, as it is for text.
        if (cols[c].width > 0) width = std::max(width, cols[c].width);
        if (width <= 0) width = horizontalHeader()->defaultSectionSize();
        m_natural[c] = width;
        // A text column shown for reading may give up room, down to its
        // title, so that a pick-list column stays in view.
        if (f && f->isText() && cols[c].pickList.isEmpty()) m_least[c] = std::max(title, 1);
    }
}

void DBGrid::applyWidths()
{
    if (m_applying) {
        m_reapply = true;
        return;
    }
    const QVector<GridColumn> cols = m_model->effectiveColumns();
    if (cols.size() != m_natural.size()) measureColumns();
    m_applying = true;
    for (int pass = 0; pass < 3; ++pass) {
        m_reapply = false;
        QVector<int> widths(cols.size());
        int others = 0;
        for (int c = 0; c < cols.size(); ++c) {
            widths[c] = m_userWidths.value(cols[c].field, m_natural.value(c));
            if (c != m_stretch) others += widths[c];
        }
        if (m_stretch >= 0 && !m_userWidths.contains(cols[m_stretch].field)) {
            widths[m_stretch] = std::max(widths[m_stretch], viewport()->width() - others);
        }
        keepPickListsInView(cols, widths);
        for (int c = 0; c < cols.size(); ++c) {
            if (columnWidth(c) != widths[c]) setColumnWidth(c, widths[c]);
        }
        if (!m_reapply) break;
    }
    m_applying = false;
}

// A grid whose columns need more than it has would put a pick-list column
// (the one the user edits) out of view: the text columns shown for reading
// give up room first, the widest first, down to their least width; their
// cut texts show whole as tool tips. Columns the user sized keep their width.
void DBGrid::keepPickListsInView(const QVector<GridColumn>& cols, QVector<int>& widths) const
{
    bool pick = false;
    for (const GridColumn& c : cols) pick = pick || !c.pickList.isEmpty();
    if (!pick) return;
    int total = 0;
    for (int w : widths) total += w;
    int excess = total - viewport()->width();
    QVector<int> giving;
    for (int c = 0; c < cols.size(); ++c)
        if (m_least.value(c) > 0 && !m_userWidths.contains(cols[c].field)) giving << c;
    while (excess > 0) {
        // The widest that can give, down to the next widest (or its least).
        int widest = -1, next = 0;
        for (int c : giving) {
            if (widths[c] <= m_least[c]) continue;
            if (widest < 0 || widths[c] > widths[widest]) {
                if (widest >= 0) next = std::max(next, widths[widest]);
                widest = c;
            } else {
                next = std::max(next, widths[c]);
            }
        }
        if (widest < 0) break;
        const int cut = std::min({excess, widths[widest] - std::max(next, m_least[widest]),
                                  widths[widest] - m_least[widest]});
        const int step = std::max(1, cut);
        widths[widest] -= step;
        excess -= step;
    }
}

void DBGrid::userResized(int column, int width)
{
    const QVector<GridColumn> cols = m_model->effectiveColumns();
    if (column < 0 || column >= cols.size()) return;
    m_userWidths[cols[column].field] = width;
    // The name column follows: it takes what is left, or what it needs.
    if (column != m_stretch) applyWidths();
}

void DBGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    applyWidths();
}

void DBGrid::changeEvent(QEvent* e)
{
    QTableView::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        measureColumns();
        applyWidths();
    }
}

// ----- rows

void DBGrid::followCurrent()
{
    const int current = m_model->currentRow();
    m_following = true;
    if (current < 0 || current >= m_model->rowCount()) {
        clearSelection();
    } else {
        const QModelIndex i = m_model->index(current, 0);
        if (!selectionModel()->isRowSelected(i.row(), QModelIndex()) || currentIndex().row() != i.row()) {
            selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    m_following = false;
}

int DBGrid::currentRowIndex() const { return m_model->currentRow(); }

void DBGrid::selectRow(int row)
{
    dataset::DataSet* ds = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!ds || !ds->isActive() || row < 0 || row >= ds->recordCount()) {
        followCurrent();  // the new record's own row, or nothing there
        return;
    }
    if (row != currentRowIndex()) ds->setRecNo(row);
    followCurrent();
}

bool DBGrid::editCell(int row, int column)
{
    const QModelIndex i = m_model->index(row, column);
    if (!i.isValid() || !(m_model->flags(i) & Qt::ItemIsEditable)) return false;
    selectRow(row);
    if (currentRowIndex() != row) return false;
    setCurrentIndex(i);
    auto* delegate = static_cast<GridDelegate*>(itemDelegate());
    delegate->lastEditor = nullptr;
    edit(i);
    // The list opens at once: one more click, or arrows and Enter, picks.
    if (QComboBox* box = delegate->lastEditor; box && box->isVisible()) box->showPopup();
    return true;
}

// The focus and the row of a press on that cell: true when the row is
// then current (a move refused, or a question answered otherwise, leaves
// another one current). Entering the grid may ask to save a change; when
// the user dismisses the question he stays where he was, the row too.
bool DBGrid::pressRow(const QModelIndex& i)
{
    const int dismissed = dismissedSaveQuestions();
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    if (dismissedSaveQuestions() != dismissed) return false;
    if (!i.isValid()) return false;
    selectRow(i.row());
    return currentRowIndex() == i.row();
}

void DBGrid::mousePressEvent(QMouseEvent* e)
{
    e->accept();
    if (!isEnabled()) return;
    const QModelIndex i = indexAt(e->position().toPoint());
    QPointer<DBGrid> self(this);
    const bool current = pressRow(i);
    if (!self || !current) return;
    emit rowClicked(i.row());
    if (self && e->button() == Qt::LeftButton && (m_model->flags(i) & Qt::ItemIsEditable)) editCell(i.row(), i.column());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The table view answers a double click only on the cell its own press
    // handling noted, which this grid does not use: it is answered here. The
    // second press of the pair moves the row as a press does (where the
    // system sends the double click alone, it is the only one); the row's
    // action runs only on the row that is then current.
    e->accept();
    if (!isEnabled()) return;
    const QModelIndex i = indexAt(e->position().toPoint());
    QPointer<DBGrid> self(this);
    const bool current = pressRow(i);
    if (!self || !current || e->button() != Qt::LeftButton) return;
    if (m_model->flags(i) & Qt::ItemIsEditable) {
        editCell(i.row(), i.column());  // a pick-list cell opens its list, as a click does
        return;
    }
    emit doubleClicked(i);
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    dataset::DataSet* ds = dataSource() ? dataSource()->dataSet() : nullptr;
    if (!ds || !ds->isActive()) {
        QTableView::keyPressEvent(e);
        return;
    }
    const int page = std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
    const int current = currentRowIndex();
    switch (e->key()) {
    case Qt::Key_Up: selectRow(current - 1); break;
    case Qt::Key_Down: selectRow(current + 1); break;
    case Qt::Key_PageUp: selectRow(std::max(0, current - page)); break;
    case Qt::Key_PageDown: selectRow(std::min(ds->recordCount() - 1, current + page)); break;
    case Qt::Key_F2:
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (editCell(current, c)) break;
        }
        break;
    case Qt::Key_Home:
        if (e->modifiers() & Qt::ControlModifier) selectRow(0);
        else QTableView::keyPressEvent(e);
        return;
    case Qt::Key_End:
        if (e->modifiers() & Qt::ControlModifier) selectRow(ds->recordCount() - 1);
        else QTableView::keyPressEvent(e);
        return;
    default: QTableView::keyPressEvent(e); return;
    }
    e->accept();
}

DBGrid* makeGrid(QWidget* parent, const QString& objectName, dataset::DataSource* source,
                 const QVector<GridColumn>& columns)
{
    auto* g = new DBGrid(parent);
    g->setObjectName(objectName);
    g->setDataSource(source);
    g->setColumns(columns);
    return g;
}

}  // namespace vitaro::ui
