/*
 * Holds one query's rows in memory as encoded Row records. It navigates, edits and sorts them on
 * the client, and logs the edits so that applyUpdates sends them to the database in one batch.
 * open binds the parameter values in SQL order and hands *this to the provider's fetch. beginFetch
 * and the fetchRow, fetchValues and fetchCells methods store a result's rows, each with a seq
 * number that keeps fetch order. Edits live in m_buffer until post encodes them and, when the
 * dataset is not in-memory, records the change in m_log. Notifications are counted down by
 * disableControls and enableControls, and DataSource relays them to controls.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/Collation.h"

#include "platform/firebird/Firebird.h"
#include "platform/dataset/TextSearch.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace vitaro::dataset {

namespace {

const QString kNotEditing = QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão");
const QString kEmpty = QStringLiteral("Operação não permitida em um conjunto de dados vazio");
const QString kClosed = QStringLiteral("Operação não permitida em um conjunto de dados fechado");

// Null and invalid values equal each other and nothing else; two Decimals compare through
// Decimal's own ==.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn) return an == bn;
    if (a.userType() == qMetaTypeId<system::Decimal>() && b.userType() == qMetaTypeId<system::Decimal>()) {
        return a.value<system::Decimal>() == b.value<system::Decimal>();
    }
    return a == b;
}

// Result columns may share a name (a join's two NOME columns): the second is
// NOME_1, the third NOME_2, as the fields made from them are called.
QStringList uniqueNames(const QVector<FieldDef>& columns)
{
    QStringList out;
    for (const FieldDef& c : columns) {
        QString n = c.name;
        // Names compare without case. For example, NOME, NOME_1 and NOME become NOME, NOME_1 and
        // NOME_2, because the third skips the taken NOME_1.
        for (int k = 1; out.contains(n, Qt::CaseInsensitive); ++k) n = QStringLiteral("%1_%2").arg(c.name).arg(k);
        out << n;
    }
    return out;
}

bool isIntegerType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::LargeInt;
}

// Whether a column's cells have the very form its field keeps, so that a
// row of cells goes into the record as it is.
bool sameForm(const FieldDef& field, const FieldDef& column)
{
    // All text types share one form; other types must match exactly, and Numeric must also match
    // in scale.
    const auto text = [](FieldType t) { return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::Memo; };
    if (text(field.type)) return text(column.type);
    if (field.type != column.type) return false;
    return field.type != FieldType::Numeric || field.scale == column.scale;
}

int integerRank(FieldType t)
{
    // Called only with integer types: SmallInt 1, Integer 2, LargeInt 3.
    return t == FieldType::SmallInt ? 1 : t == FieldType::Integer ? 2 : 3;
}

// Whether a result column can go straight into the field's slot; otherwise
// its value is converted to the field's type (and refused when it does not
// convert) as each row is fetched.
bool storesDirectly(const FieldDef& field, const FieldDef& column)
{
    const FieldType f = field.type, c = column.type;
    const bool columnNumber = isIntegerType(c) || c == FieldType::Numeric || c == FieldType::Float;
    switch (f) {
    case FieldType::SmallInt: case FieldType::Integer: case FieldType::LargeInt:
        // A narrower integer column fits a wider field; a BIGINT column under an INTEGER field is
        // converted row by row.
        return isIntegerType(c) && integerRank(c) <= integerRank(f);
    case FieldType::Boolean:
        return c == FieldType::Boolean || isIntegerType(c);
    case FieldType::Numeric: case FieldType::Float:
        // Any number column, whatever its scale, goes straight into a Numeric or Float field.
        return columnNumber;
    case FieldType::Date:
        return c == FieldType::Date || c == FieldType::DateTime;
    case FieldType::Time:
        return c == FieldType::Time || c == FieldType::DateTime;
    case FieldType::DateTime:
        return c == FieldType::DateTime;
    case FieldType::String: case FieldType::FixedChar: case FieldType::Memo:
        return c == FieldType::String || c == FieldType::FixedChar || c == FieldType::Memo;
    case FieldType::Blob:
        return c == FieldType::Blob || c == FieldType::Memo;
    }
    return false;
}

// Whether a locate value can equal a value of an integer field: 3.5 or true
// is no integer code.
bool integralKey(const QVariant& v)
{
    // Bool never matches an integer. 3.0 matches and 3.5 does not. A Decimal 3,000 (units 3000,
    // scale 3) matches, since 3000 % 1000 is 0. Other types pass and are left to convert.
    const int tid = v.userType();
    if (tid == QMetaType::Bool) return false;
    if (tid == QMetaType::Double || tid == QMetaType::Float) {
        const double x = v.toDouble();
        return std::isfinite(x) && std::floor(x) == x;
    }
    if (tid == qMetaTypeId<system::Decimal>()) {
        const system::Decimal d = v.value<system::Decimal>();
        return d.units % system::Decimal::pow10(d.scale) == 0;
    }
    return true;
}

}  // namespace

DataSet::DataSet(QObject* parent, const QString& name) : QObject(parent), m_name(name)
{
    if (!name.isEmpty()) setObjectName(name);
}

DataSet::~DataSet()
{
    // The log goes first: clearLog releases the rows only it holds, and once the log is empty
    // clearRows also frees the arena.
    clearLog();
    clearRows();
}

Provider* DataSet::effectiveProvider() const
{
    // With a remote, the provider of the same name from the remote is used in place of the local
    // one.
    if (m_remote && m_provider) return m_remote->provider(m_provider->name());
    return m_provider;
}

void DataSet::setCommandText(const QString& sql)
{
    m_commandText = sql;
    // Parameters are kept in step with the names the SQL uses, so a new text may add or drop
    // parameters.
    m_params.reconcile(parseSql(sql).positions);
}

void DataSet::declareField(const FieldDef& def)
{
    // Declared fields are used instead of the result's columns whenever fields are built.
    m_declared.push_back(def);
}

FieldSettings& DataSet::fieldSettings(const QString& name)
{
    // Keyed by upper case, so settings apply to a field whatever case its name is written in.
    return m_settings[name.toUpper()];
}

void DataSet::setFieldCaption(const QString& name, const QString& caption)
{
    QString c = caption;
    // Removes every '&' not followed by another, so "&Nome:" becomes "Nome" and "&&" becomes "&".
    // Trailing colons are then dropped.
    c.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    c = c.trimmed();
    while (c.endsWith(QLatin1Char(':'))) c.chop(1);
    c = c.trimmed();
    // A caption that ends up empty leaves the earlier one in place.
    if (c.isEmpty()) return;
    fieldSettings(name).caption = c;
    // Stored in the settings too, so fields built later on get the same caption.
    if (Field* f = findField(name)) f->def().caption = c;
}

Field* DataSet::findField(const QString& name) const
{
    // Names are nearly always written as the fields are: those are found
    // without folding letter case.
    for (const auto& f : m_fields)
        if (f->name() == name) return f.get();
    for (const auto& f : m_fields) {
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    }
    return nullptr;
}

Field* DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name)) return f;
    // The error names the dataset as well as the field.
    throw DataSetError(QStringLiteral("Campo '%1' não encontrado").arg(name), objectName());
}

void DataSet::buildFields(const QVector<FieldDef>& defs)
{
    m_fields.clear();
    // Settings are looked up by the unique name, so a NOME_1 setting reaches the second NOME
    // column.
    const QStringList names = uniqueNames(defs);
    int i = 0;
    for (FieldDef d : defs) {
        d.name = names[i];
        auto it = m_settings.find(d.name.toUpper());
        if (it != m_settings.end()) it->second.applyTo(d);
        m_fields.push_back(std::make_unique<Field>(this, i++, d));
    }
    QVector<FieldDef> all;
    for (const auto& f : m_fields) all.push_back(f->def());
    // The row layout is sized from the largest text the fields can hold.
    m_layout = RowLayout(all, RowLayout::textBound(all));
    // An order asked for before the fields existed takes effect now.
    m_indexCols = resolveIndex(m_indexFields);
}

void DataSet::prepareFields()
{
    // Fields already built are kept, so this describes a query only once.
    if (!m_fields.empty()) return;
    if (!m_declared.isEmpty()) {
        buildFields(m_declared);
        return;
    }
    Provider* p = effectiveProvider();
    if (!p) return;
    QString sql;
    const QVector<QVariant> values = paramValues(&sql);
    // describe gives the result's columns without fetching any rows.
    buildFields(p->describe(sql, values, m_transactionId));
}

QVector<QVariant> DataSet::paramValues(QString* sql) const
{
    // Each place a parameter appears gets its value, so a name used twice is sent twice; an
    // unknown name is sent as null.
    const ParsedSql parsed = parseSql(m_commandText);
    *sql = parsed.sql;
    QVector<QVariant> values;
    values.reserve(parsed.positions.size());
    for (const QString& n : parsed.positions) {
        const Param* p = m_params.find(n);
        values.push_back(p ? p->value() : QVariant());
    }
    return values;
}

// ---------------------------------------------------------------- fetching

QVector<int> DataSet::beginFetch(const QVector<FieldDef>& columns)
{
    // The first result builds the fields, from declarations when there are any and otherwise from
    // the columns.
    if (m_fields.empty()) {
        buildFields(m_declared.isEmpty() ? columns : m_declared);
    }
    // The mapping and the fetch plan are worked out again for each result.
    m_columnOf.clear();
    m_convertRows = false;
    m_cellsDirect = true;
    m_plan = Plan::Unknown;
    const QStringList names = uniqueNames(columns);
    // The most text a record of this result can hold: a column may be wider
    // than its field, and a fetched value is kept whole.
    qint64 textBound = 0;
    for (const auto& f : m_fields) {
        int found = -1;
        // A field is matched to a column by name, ignoring case. A missing column throws, which
        // fails the whole open.
        for (int c = 0; c < names.size() && found < 0; ++c) {
            if (names[c].compare(f->name(), Qt::CaseInsensitive) == 0) found = c;
        }
        if (found < 0) throw DataSetError(QStringLiteral("Campo '%1' não encontrado").arg(f->name()), objectName());
        m_columnOf.push_back(found);
        const FieldDef& field = f->def();
        const FieldDef& column = columns[found];
        if (!storesDirectly(field, column)) m_convertRows = true;
        if (!sameForm(field, column)) m_cellsDirect = false;
        const qint64 own = RowLayout::textBound({field});
        // A field holding no text (bound 0) adds nothing. An unbounded side makes the total -1 for
        // good. Otherwise each field adds the larger of its own bound and its column's.
        if (own != 0 && textBound >= 0) {
            const qint64 col = RowLayout::textBound({column});
            textBound = own < 0 || col < 0 ? -1 : textBound + std::max(own, col);
        }
    }
    if (m_convertRows) textBound = -1;
    // The layout may change only while nothing encoded with the old one remains in the cache or in
    // the log.
    if (m_rows.empty() && m_log.empty()) {
        QVector<FieldDef> all;
        for (const auto& f : m_fields) all.push_back(f->def());
        const qint64 fieldsBound = RowLayout::textBound(all);
        // Records posted later hold at most what the fields take.
        const qint64 bound = textBound < 0 || fieldsBound < 0 ? -1 : std::max(textBound, fieldsBound);
        // Only a bound of at most 0xFFFF allows the compact layout; the layout is rebuilt only
        // when that choice flips.
        const bool compact = bound >= 0 && bound <= 0xFFFF;
        if (compact != m_layout.compact()) m_layout = RowLayout(all, bound);
    }
    return m_columnOf;
}

bool DataSet::restartFetch()
{
    // Sequence numbers start again from 0 for the rows fetched next.
    clearRows();
    m_nextSeq = 0;
    return true;
}

void DataSet::fetchRow(const firebird::ResultSet& rs)
{
    if (!m_convertRows) {
        // The copy of each field is worked out at the first row.
        if (m_plan == Plan::Unknown) m_plan = m_layout.planFor(rs.columns(), m_columnOf, &m_fetchPlan) ? Plan::Direct : Plan::ByCell;
        // Direct copies the row's raw data through the plan; ByCell encodes each mapped column.
        m_rows.push_back(m_plan == Plan::Direct ? m_layout.encode(rs.rowData(), m_fetchPlan, m_nextSeq, &m_arena)
                                                : m_layout.encode(rs, m_columnOf, m_nextSeq, &m_arena));
        ++m_nextSeq;
        return;
    }
    // A declared field of another type than its column (an INTEGER field on a
    // NUMERIC or BIGINT column, text on a number): each value is converted, and
    // one that does not fit fails the open instead of being stored wrong.
    QVector<QVariant> mine(int(m_fields.size()));
    // This path rebuilds a full row of field values per fetched row.
    for (int i = 0; i < int(m_fields.size()); ++i) mine[i] = m_fields[size_t(i)]->convertFetched(rs.valueAt(m_columnOf[i]));
    m_rows.push_back(m_layout.encode(mine, m_nextSeq++));
}

void DataSet::fetchValues(const QVector<QVariant>& values)
{
    // Values read as their fields hold them (the usual remote row) are stored
    // as they are; a row with another type in it is converted field by field.
    if (Row* row = m_layout.encodeUnconverted(values, m_columnOf, m_nextSeq, &m_arena)) {
        m_rows.push_back(row);
        ++m_nextSeq;
        return;
    }
    QVector<QVariant> mine(int(m_fields.size()));
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // A field whose column index is out of range stays null.
        const int c = i < m_columnOf.size() ? m_columnOf[i] : -1;
        if (c >= 0 && c < values.size()) mine[i] = m_fields[size_t(i)]->convertFetched(values[c]);
    }
    m_rows.push_back(m_layout.encode(mine, m_nextSeq++));
}

bool DataSet::fetchCells(const RawCell* cells)
{
    // Returns false without storing anything whenever cells cannot go into the record as they are.
    if (!m_cellsDirect || m_convertRows) return false;
    m_rows.push_back(m_layout.encode(cells, m_columnOf, m_nextSeq, &m_arena));
    ++m_nextSeq;
    return true;
}

// ---------------------------------------------------------------- open / close

void DataSet::open()
{
    // Opening an open dataset does nothing; refresh or close it first to read again.
    if (isActive()) return;
    if (m_inMemory && !m_provider) {
        // An in-memory dataset opens empty, as it was created.
        if (beforeOpen) beforeOpen(*this);
        if (m_fields.empty()) buildFields(m_declared);
        activate();
        if (afterOpen) afterOpen(*this);
        return;
    }
    if (beforeOpen) beforeOpen(*this);
    Provider* p = effectiveProvider();
    if (!p) throw DataSetError(QStringLiteral("nenhum provedor foi definido"), objectName());
    QString sql;
    const QVector<QVariant> values = paramValues(&sql);
    // Old rows are dropped before the fetch, and seq numbers start at 0.
    clearRows();
    m_nextSeq = 0;
    try {
        p->fetch(sql, values, m_transactionId, *this);
        if (m_columnOf.isEmpty() && !m_fields.empty() && m_rows.empty()) {
            // A command without result columns: the fields read NULL.
        }
    } catch (...) {
        // A failed fetch leaves no partial rows, and the dataset stays inactive.
        clearRows();
        throw;
    }
    if (m_fields.empty()) buildFields(m_declared);
    // A client order set earlier is applied to the fresh rows.
    if (!m_indexCols.isEmpty()) sortRows();
    activate();
    if (afterOpen) afterOpen(*this);
}

void DataSet::activate()
{
    m_state = DataSetState::Browse;
    m_modified = false;
    // The cursor starts on the first row, or at -1 with no rows.
    m_cur = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notifyState();
    notify();
}

void DataSet::close()
{
    if (!isActive()) return;
    if (beforeClose) beforeClose(*this);
    // The edit buffer and the pending log are discarded along with the rows.
    m_buffer.clear();
    m_assigned.clear();
    m_modified = false;
    clearLog();
    clearRows();
    m_state = DataSetState::Inactive;
    m_cur = -1;
    m_eof = m_bof = true;
    notifyState();
    notify();
    if (afterClose) afterClose(*this);
}

void DataSet::refresh()
{
    close();
    open();
}

void DataSet::execute()
{
    Provider* p = effectiveProvider();
    if (!p) throw DataSetError(QStringLiteral("nenhum provedor foi definido"), objectName());
    QString sql;
    const QVector<QVariant> values = paramValues(&sql);
    // Runs the command without touching the cache, the state or the cursor.
    p->execute(sql, values, m_transactionId);
}

void DataSet::createDataSet()
{
    close();
    // From now on open creates an empty set rather than querying, unless a provider is set.
    m_inMemory = true;
    if (m_fields.empty()) buildFields(m_declared);
    activate();
}

void DataSet::emptyDataSet()
{
    checkActive();
    // Any edit is cancelled and any pending changes are dropped together with the rows.
    if (isEditing()) cancel();
    clearLog();
    clearRows();
    m_cur = -1;
    m_eof = m_bof = true;
    notify();
}

void DataSet::clearRows()
{
    // The cache owns its rows; the log owns only the rows as they were read.
    for (Row* r : m_rows) RowLayout::release(r);
    m_rows.clear();
    // The fetched records go with their arena, unless the change log still
    // holds some of them (it never does once it is cleared), here or while
    // applyUpdates has it aside (a reconcile handler may close the dataset).
    if (m_log.empty() && !m_logAside) m_arena.clear();
    // Every clear bumps the generation; applyUpdates compares it to see whether a handler closed
    // or reloaded the dataset.
    ++m_generation;
}

void DataSet::clearLog()
{
    for (auto& c : m_log) {
        // Rows of the log that are no longer in the cache belong to the log.
        if (c.oldRow) RowLayout::release(c.oldRow);
        c.oldRow = nullptr;
    }
    m_log.clear();
}

// ---------------------------------------------------------------- navigation

void DataSet::checkActive() const
{
    if (!isActive()) throw DataSetError(kClosed, objectName());
}

void DataSet::settleBeforeMove()
{
    if (!isEditing()) return;
    // Bound controls write their text into the buffer before it is judged.
    emit updateRecord();
    if (m_modified) {
        // post throws on an empty required field, so the move is abandoned with the edit kept.
        post();
        // Refused and kept for correcting: the move does not happen.
        if (isEditing()) throw SaveRefused(objectName());
    } else {
        cancel();
    }
}

void DataSet::moveTo(int index)
{
    if (m_rows.empty()) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        // Out-of-range indexes land on the first or last row.
        m_cur = std::clamp(index, 0, int(m_rows.size()) - 1);
    }
    notify();
}

void DataSet::first()
{
    checkActive();
    settleBeforeMove();
    if (beforeScroll) beforeScroll(*this);
    moveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
    if (afterScroll) afterScroll(*this);
}

void DataSet::last()
{
    checkActive();
    settleBeforeMove();
    if (beforeScroll) beforeScroll(*this);
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    if (afterScroll) afterScroll(*this);
}

void DataSet::moveBy(int distance)
{
    checkActive();
    settleBeforeMove();
    // A zero distance still settles a pending edit but does not scroll.
    if (distance == 0) return;
    if (beforeScroll) beforeScroll(*this);
    const int target = m_cur + distance;
    // With three rows and the cursor at 2, next() gives target 3: eof becomes true, the cursor
    // stays at 2, no data notification is sent, and afterScroll still runs.
    m_bof = target < 0 || m_rows.empty();
    m_eof = target >= int(m_rows.size()) || m_rows.empty();
    const int old = m_cur;
    if (!m_rows.empty()) m_cur = std::clamp(target, 0, int(m_rows.size()) - 1);
    if (m_cur != old) notify();
    if (afterScroll) afterScroll(*this);
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::setRecNo(int index)
{
    checkActive();
    settleBeforeMove();
    if (beforeScroll) beforeScroll(*this);
    moveTo(index);
    m_bof = m_cur <= 0;
    m_eof = m_rows.empty();
    if (afterScroll) afterScroll(*this);
}

bool DataSet::locate(const QStringList& fields, const QVariantList& values, int options)
{
    checkActive();
    settleBeforeMove();
    QVector<Field*> fs;
    QVector<QVariant> wanted;
    QVector<QString> wantedText;
    for (int i = 0; i < fields.size(); ++i) {
        // An unknown field name throws rather than returning false.
        Field* f = fieldByName(fields[i]);
        fs.push_back(f);
        // Fewer values than fields leaves the rest looked up as null.
        const QVariant v = i < values.size() ? values[i] : QVariant();
        if (f->isText()) {
            wanted.push_back(v);
            wantedText.push_back(v.toString());
        } else {
            // A non-integral value for an integer field matches no row, so the search stops early.
            if (isIntegerType(f->type()) && !v.isNull() && !integralKey(v)) return false;
            try {
                wanted.push_back(f->convert(v));
            } catch (const DataSetError&) {
                return false;  // a value of another type matches nothing
            }
            wantedText.push_back(QString());
        }
    }
    const bool ci = options & LocateCaseInsensitive;
    const bool partial = options & LocatePartialKey;
    const bool ai = options & LocateAccentInsensitive;
    if (ai) {
        // Accent-insensitive search compares search keys and takes precedence over the case
        // option.
        for (QString& w : wantedText) w = searchKey(w);
    }
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const Row* row = m_rows[size_t(r)];
        bool match = true;
        for (int i = 0; i < fs.size() && match; ++i) {
            const int fi = fs[i]->index();
            const bool null = m_layout.isNull(row, fi);
            if (fs[i]->isText()) {
                // A null value sought matches only a null text.
                if (wanted[i].isNull()) {
                    match = null;
                    continue;
                }
                uint32_t len = 0;
                const char* t = m_layout.text(row, fi, &len);
                // Text is kept as ISO8859_1 bytes in the row.
                const QString have = null ? QString() : QString::fromLatin1(t, len);
                if (ai) {
                    const QString key = searchKey(have);
                    match = partial ? key.startsWith(wantedText[i]) : key == wantedText[i];
                    continue;
                }
                const Qt::CaseSensitivity cs = ci ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = partial ? have.startsWith(wantedText[i], cs) : have.compare(wantedText[i], cs) == 0;
            } else {
                // A null in the row equals a null value sought, through sameValue.
                match = sameValue(null ? QVariant() : m_layout.value(row, fi), wanted[i]);
            }
        }
        if (match) {
            // Only a match moves the cursor; with no match it stays put, although a pending edit
            // was already settled.
            if (beforeScroll) beforeScroll(*this);
            moveTo(r);
            m_bof = r == 0;
            m_eof = false;
            if (afterScroll) afterScroll(*this);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- field access

const Row* DataSet::currentRow() const
{
    if (m_cur < 0 || m_cur >= int(m_rows.size())) return nullptr;
    return m_rows[size_t(m_cur)];
}

QVariant DataSet::fieldValue(int field) const
{
    if (!isActive()) return {};
    // While editing, readers see the buffer rather than the stored row.
    if (isEditing()) return field < m_buffer.size() ? m_buffer[field] : QVariant();
    const Row* row = currentRow();
    return row ? m_layout.value(row, field) : QVariant();
}

QVariant DataSet::valueAt(int row, int field) const
{
    // Out-of-range indexes give an invalid value instead of throwing.
    if (!isActive() || row < 0 || row >= int(m_rows.size()) || field < 0 || field >= int(m_fields.size())) return {};
    return m_layout.value(m_rows[size_t(row)], field);
}

QString DataSet::displayTextAt(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    if (v.isNull() || !v.isValid()) return {};
    return m_fields[size_t(field)]->displayTextOf(v);
}

QVariant DataSet::fieldOldValue(int field) const
{
    // A record being inserted has no old value.
    if (m_state == DataSetState::Insert) return {};
    const Row* row = currentRow();
    return row ? m_layout.value(row, field) : QVariant();
}

void DataSet::setFieldValue(int field, const QVariant& converted)
{
    // The value is expected already converted to the field's type; marking it assigned lets
    // editAgain and callers tell typed fields apart.
    if (!isEditing()) throw DataSetError(kNotEditing, objectName());
    m_buffer[field] = converted;
    m_assigned[field] = true;
    m_modified = true;
    notify(m_fields[size_t(field)].get());
}

// ---------------------------------------------------------------- editing

void DataSet::edit()
{
    checkActive();
    if (isEditing()) return;
    // Editing an empty dataset starts an insert instead.
    if (m_rows.empty()) {
        append();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    m_buffer = m_layout.values(currentRow());
    m_assigned = QVector<bool>(int(m_fields.size()), false);
    m_modified = false;
    m_state = DataSetState::Edit;
    notifyState();
    if (afterEdit) afterEdit(*this);
}

void DataSet::append()
{
    checkActive();
    settleBeforeMove();
    if (beforeInsert) beforeInsert(*this);
    // Remembered so that cancel returns the cursor here.
    m_insertReturn = m_cur;
    m_buffer = QVector<QVariant>(int(m_fields.size()));
    m_assigned = QVector<bool>(int(m_fields.size()), false);
    m_state = DataSetState::Insert;
    m_modified = false;
    notifyState();
    notify();
    // onNewRecord is where defaults can go into the fresh buffer of nulls.
    if (onNewRecord) onNewRecord(*this);
    if (afterInsert) afterInsert(*this);
}

void DataSet::post()
{
    if (!isEditing()) return;
    emit updateRecord();
    if (beforePost) beforePost(*this);
    // A required field left empty (or holding blanks only) keeps the record
    // in editing; the message names the field as the window does.
    for (const auto& f : m_fields) {
        if (!f->def().required) continue;
        const QVariant& v = m_buffer[f->index()];
        // Text holding only blanks counts as empty; the throw leaves the record in editing.
        if (v.isNull() || !v.isValid() || (f->isText() && v.toString().trimmed().isEmpty())) {
            throw DataSetError(QStringLiteral("O campo '%1' deve ser preenchido.").arg(f->caption()), objectName())
                .about(f->name());
        }
    }
    if (m_state == DataSetState::Insert) {
        // The new row takes the next seq, so in fetch order it goes last.
        Row* row = m_layout.encode(m_buffer, m_nextSeq++);
        const int pos = positionFor(row);
        m_rows.insert(m_rows.begin() + pos, row);
        m_cur = pos;
        if (!m_inMemory) m_log.push_back(Change{UpdateKind::Insert, nullptr, row, pos});
    } else if (m_modified) {
        Row* old = m_rows[size_t(m_cur)];
        // The edited row keeps its seq, so in fetch order it keeps its place.
        Row* row = m_layout.encode(m_buffer, old->seq);
        m_rows.erase(m_rows.begin() + m_cur);
        const int pos = positionFor(row);
        m_rows.insert(m_rows.begin() + pos, row);
        m_cur = pos;
        if (m_inMemory) {
            RowLayout::release(old);
        } else {
            // An unapplied insert or edit of this row is updated in place; otherwise the row as
            // read is kept in the log for the database's WHERE.
            auto pending = std::find_if(m_log.begin(), m_log.end(), [&](const Change& c) { return c.newRow == old; });
            if (pending != m_log.end()) {
                // A change not yet applied: it now carries the new values.
                pending->newRow = row;
                RowLayout::release(old);
            } else {
                m_log.push_back(Change{UpdateKind::Modify, old, row, pos});
            }
        }
    }
    m_buffer.clear();
    m_assigned.clear();
    m_state = DataSetState::Browse;
    m_modified = false;
    // Right after a post the cursor is on a row.
    m_eof = m_bof = false;
    notifyState();
    notify();
    if (afterPost) afterPost(*this);
}

void DataSet::cancel()
{
    if (!isEditing()) return;
    if (beforeCancel) beforeCancel(*this);
    const bool wasInsert = m_state == DataSetState::Insert;
    m_buffer.clear();
    m_assigned.clear();
    m_state = DataSetState::Browse;
    m_modified = false;
    // For example, an insert begun at row 4 of three rows returns to row 2, the last one.
    if (wasInsert) m_cur = m_rows.empty() ? -1 : std::clamp(m_insertReturn, 0, int(m_rows.size()) - 1);
    notifyState();
    notify();
    if (afterCancel) afterCancel(*this);
}

void DataSet::deleteRecord()
{
    checkActive();
    // Deleting a record still being inserted just cancels it.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit) cancel();
    if (m_rows.empty() || m_cur < 0) throw DataSetError(kEmpty, objectName());
    if (beforeDelete) beforeDelete(*this);
    Row* row = m_rows[size_t(m_cur)];
    const int pos = m_cur;
    m_rows.erase(m_rows.begin() + pos);
    if (m_inMemory) {
        RowLayout::release(row);
    } else {
        auto pending = std::find_if(m_log.begin(), m_log.end(), [&](const Change& c) { return c.newRow == row; });
        // An unapplied insert leaves no trace in the log.
        if (pending != m_log.end() && pending->kind == UpdateKind::Insert) {
            m_log.erase(pending);  // never reached the database
            RowLayout::release(row);
        } else if (pending != m_log.end()) {
            // Modified and not applied: delete the row as it was read.
            Row* original = pending->oldRow;
            m_log.erase(pending);
            RowLayout::release(row);
            m_log.push_back(Change{UpdateKind::Delete, original, nullptr, pos});
        } else {
            // The row leaves the cache, but the log keeps it so the delete can name it and undo
            // can restore it.
            m_log.push_back(Change{UpdateKind::Delete, row, nullptr, pos});
        }
    }
    // Deleting row 2 of three leaves the cursor on row 1 with eof set.
    m_cur = m_rows.empty() ? -1 : std::min(pos, int(m_rows.size()) - 1);
    m_eof = m_rows.empty() || pos >= int(m_rows.size());
    m_bof = m_cur <= 0;
    notify();
    if (afterDelete) afterDelete(*this);
}

// ---------------------------------------------------------------- change log

ChangeRequest DataSet::requestFor(const Change& c) const
{
    ChangeRequest r;
    r.kind = c.kind == UpdateKind::Insert ? ChangeRequest::Insert
             : c.kind == UpdateKind::Modify ? ChangeRequest::Modify
                                            : ChangeRequest::Delete;
    for (const auto& f : m_fields) {
        const int i = f->index();
        r.names << f->name();
        r.types << f->type();
        // Memo and Blob fields never go into the WHERE.
        const bool whereable = f->type() != FieldType::Memo && f->type() != FieldType::Blob;
        r.inWhere << (f->def().inWhere && whereable);
        const QVariant oldV = c.oldRow ? m_layout.value(c.oldRow, i) : QVariant();
        const QVariant newV = c.newRow ? m_layout.value(c.newRow, i) : QVariant();
        r.oldValues << oldV;
        r.newValues << newV;
        // Only a Modify marks fields as changed, and only those whose values differ.
        r.changed << (c.kind == UpdateKind::Modify && !sameValue(oldV, newV));
    }
    return r;
}

bool DataSet::undoChange(const Change& c)
{
    switch (c.kind) {
    case UpdateKind::Insert: {
        auto it = std::find(m_rows.begin(), m_rows.end(), c.newRow);
        if (it != m_rows.end()) {
            const int pos = int(it - m_rows.begin());
            m_rows.erase(it);
            // Rows after the cursor moved up one place, so the cursor follows.
            if (m_cur >= pos) --m_cur;
            if (m_cur < 0 && !m_rows.empty()) m_cur = 0;
        }
        RowLayout::release(c.newRow);
        return true;
    }
    case UpdateKind::Modify: {
        auto it = std::find(m_rows.begin(), m_rows.end(), c.newRow);
        if (it != m_rows.end()) {
            const bool wasCurrent = (it - m_rows.begin()) == m_cur;
            m_rows.erase(it);
            // The row as read goes back where the current order puts it.
            const int pos = positionFor(c.oldRow);
            m_rows.insert(m_rows.begin() + pos, c.oldRow);
            if (wasCurrent) m_cur = pos;
        } else {
            // The edited row is no longer in the cache, so the row as read has no place to return
            // and is released.
            RowLayout::release(c.oldRow);
        }
        RowLayout::release(c.newRow);
        return true;
    }
    case UpdateKind::Delete: {
        // Back in its place of the current order (fetch order included).
        const int pos = positionFor(c.oldRow);
        m_rows.insert(m_rows.begin() + pos, c.oldRow);
        m_cur = pos;
        return true;
    }
    }
    return false;
}

// A refused insert or edit, undone in the cache, becomes the record being
// inserted or edited again, holding what was refused; nothing of it is in
// the log until it is posted again.
void DataSet::editAgain(const Change& c, const QVector<QVariant>& refused)
{
    if (c.kind == UpdateKind::Insert) {
        m_insertReturn = m_cur;
        m_state = DataSetState::Insert;
    } else {
        // The record as read is back in the cache (undoChange): edited again.
        auto it = std::find(m_rows.begin(), m_rows.end(), c.oldRow);
        // Nothing is edited again if the row as read cannot be found.
        if (it == m_rows.end()) return;
        m_cur = int(it - m_rows.begin());
        m_state = DataSetState::Edit;
    }
    m_buffer = refused;
    m_assigned = QVector<bool>(int(m_fields.size()), false);
    for (int i = 0; i < m_buffer.size() && i < m_assigned.size(); ++i) {
        const QVariant old = c.oldRow ? m_layout.value(c.oldRow, i) : QVariant();
        // A field counts as assigned when it differs from the row as read, or, for an insert, when
        // it holds a value.
        m_assigned[i] = c.oldRow ? !sameValue(old, m_buffer[i]) : !(m_buffer[i].isNull() || !m_buffer[i].isValid());
    }
    m_modified = true;
    notifyState();
}

// The whole log goes to the provider at once and is applied in one
// transaction: with maxErrors 0 (every chain) it is saved whole or not at
// all. Changes the database refused go to the reconcile handler; the others
// stay pending when the transaction was rolled back.
int DataSet::applyUpdates(int maxErrors)
{
    checkActive();
    if (m_log.empty()) return 0;
    Provider* p = effectiveProvider();
    if (!p) throw DataSetError(QStringLiteral("nenhum provedor foi definido"), objectName());
    std::vector<Change> pending;
    // The log is set aside while applying. m_logAside keeps clearRows from freeing the arena that
    // its rows still use.
    pending.swap(m_log);
    m_logAside = true;
    struct Aside {
        bool& held;
        ~Aside() { held = false; }
    } aside{m_logAside};
    QVector<ChangeRequest> requests;
    requests.reserve(qsizetype(pending.size()));
    for (const Change& c : pending) requests.push_back(requestFor(c));
    ApplyBatchResult batch;
    try {
        batch = p->applyChanges(requests, maxErrors, m_transactionId);
    } catch (...) {
        // A provider failure puts every change back as pending.
        pending.swap(m_log);  // not applied: still pending
        throw;
    }
    // Only changes that have a result are judged; the rest stay pending.
    const size_t tried = std::min(pending.size(), size_t(batch.results.size()));

    // What the database kept: inserted rows learn what it gave them (keys
    // from triggers) and take their place in the client order by them.
    std::vector<bool> done(pending.size(), false);
    // Outcomes count only when the batch was committed; otherwise nothing is marked done here.
    if (batch.committed) {
        for (size_t i = 0; i < tried; ++i) {
            const ApplyResult& res = batch.results[qsizetype(i)];
            if (!res.ok) continue;
            done[i] = true;
            Change& c = pending[i];
            // An inserted row is re-encoded with the returned values and moved to its new place,
            // and the cursor follows it.
            if (c.kind == UpdateKind::Insert && !res.returned.isEmpty()) {
                QVector<QVariant> vals = m_layout.values(c.newRow);
                for (auto it = res.returned.begin(); it != res.returned.end(); ++it) {
                    if (Field* f = findField(it.key())) vals[f->index()] = f->convertFetched(it.value());
                }
                Row* fresh = m_layout.encode(vals, c.newRow->seq);
                const Row* current = currentRow();
                if (current == c.newRow) current = fresh;
                auto at = std::find(m_rows.begin(), m_rows.end(), c.newRow);
                if (at != m_rows.end()) {
                    m_rows.erase(at);
                    m_rows.insert(m_rows.begin() + positionFor(fresh), fresh);
                    if (current) m_cur = int(std::find(m_rows.begin(), m_rows.end(), current) - m_rows.begin());
                } else {
                    // The inserted row was no longer in the cache, so the re-encoded copy is
                    // dropped.
                    RowLayout::release(fresh);
                }
                RowLayout::release(c.newRow);
            } else if (c.oldRow) {
                RowLayout::release(c.oldRow);  // the record as read is gone for good
            }
        }
    }

    // The refused changes, in order, to the reconcile handler.
    int errors = 0;
    bool stop = false;
    QString unhandled;
    const quint64 generation = m_generation;
    // The first refused insert or edit answered Correct is edited again once
    // the log is settled (one record can be in editing at a time).
    std::optional<Change> again;
    QVector<QVariant> againValues;
    for (size_t i = 0; i < tried && !stop; ++i) {
        const ApplyResult& res = batch.results[qsizetype(i)];
        if (res.ok) continue;
        Change& c = pending[i];
        ++errors;
        const UpdateError err{res.message, res.databaseError, res.gdsCode};
        ReconcileAction action = ReconcileAction::Cancel;
        // Without a handler a refusal is cancelled, and its message is thrown once everything is
        // settled.
        if (onReconcileError) action = onReconcileError(*this, err, c.kind);
        else unhandled = res.message;
        // Every row the changes point into went with the reload, so the remaining log is released
        // and the method returns early.
        if (m_generation != generation) {
            // The handler closed or reloaded the dataset: the rows the changes
            // pointed into are gone; what the log alone held goes with them.
            for (size_t k = 0; k < pending.size(); ++k) {
                if (!done[k] && pending[k].oldRow) RowLayout::release(pending[k].oldRow);
            }
            return errors;
        }
        const bool inCache = std::find(m_rows.begin(), m_rows.end(), c.newRow) != m_rows.end();
        // Only the first refused insert or edit still in the cache is edited again, and only when
        // nothing is being edited; every other Correct is treated as Cancel.
        if (action == ReconcileAction::Correct && !again && !isEditing() && c.kind != UpdateKind::Delete && inCache) {
            againValues = m_layout.values(c.newRow);
            again = c;
            again->newRow = nullptr;  // released by the undo below
            action = ReconcileAction::Cancel;
        } else if (action == ReconcileAction::Correct) {
            action = ReconcileAction::Cancel;
        }
        if (action == ReconcileAction::Cancel) {
            // A cancelled change is undone in the cache and leaves the log.
            undoChange(c);
            done[i] = true;
        }
        // Skip and Abort leave the change pending.
        if (action == ReconcileAction::Abort) stop = true;
    }
    // Everything not saved and not answered stays pending, in its order.
    for (size_t i = 0; i < pending.size(); ++i) {
        // Changes kept pending go back into the log in their original order.
        if (!done[i]) m_log.push_back(pending[i]);
    }
    m_eof = m_rows.empty();
    m_bof = m_cur <= 0;
    // Editing again comes last, after the cache and the log have settled.
    if (again) editAgain(*again, againValues);
    notify();
    // The last unhandled message is thrown after the cache and the log are consistent.
    if (!unhandled.isEmpty()) throw DataSetError(unhandled);
    return errors;
}

void DataSet::cancelUpdates()
{
    if (isEditing()) cancel();
    // Undone newest first, so each undo meets the cache as that change left it.
    while (!m_log.empty()) {
        Change c = m_log.back();
        m_log.pop_back();
        undoChange(c);
    }
    notify();
}

// ---------------------------------------------------------------- orders

QVector<int> DataSet::resolveIndex(const QString& names) const
{
    QVector<int> cols;
    // Before the fields exist the order stays unresolved; buildFields resolves it later.
    if (m_fields.empty()) return cols;
    // Names are separated by ';' and trimmed, as in "NOME; CODIGO"; empty parts are skipped.
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Field* f = findField(n.trimmed());
        if (!f) throw DataSetError(QStringLiteral("Campo '%1' não encontrado").arg(n.trimmed()), objectName());
        cols.push_back(f->index());
    }
    return cols;
}

void DataSet::setIndexFieldNames(const QString& names)
{
    // Resolved first, so an unknown name throws before anything changes.
    const QVector<int> cols = resolveIndex(names);
    // Rows change places: a pending edit is saved or dropped as on a move.
    if (isActive()) settleBeforeMove();
    m_indexFields = names;
    m_indexCols = cols;
    if (isActive()) {
        sortRows();
        notify();
    }
}

void DataSet::addIndex(const QString& name, const QString& fields)
{
    m_indexes[name.toUpper()] = fields;
}

void DataSet::setIndexName(const QString& name)
{
    auto it = m_indexes.find(name.toUpper());
    // An empty name clears the client order and returns the rows to fetch order.
    if (it == m_indexes.end() && !name.isEmpty()) throw DataSetError(QStringLiteral("Índice '%1' não encontrado").arg(name));
    setIndexFieldNames(it == m_indexes.end() ? QString() : it->second);
}

int DataSet::compareRows(const Row* a, const Row* b) const
{
    for (int fi : m_indexCols) {
        const bool an = m_layout.isNull(a, fi);
        const bool bn = m_layout.isNull(b, fi);
        if (an || bn) {
            // A null sorts before any value.
            if (an != bn) return an ? -1 : 1;
            continue;
        }
        const Field* f = m_fields[size_t(fi)].get();
        int c = 0;
        if (f->isText()) {
            uint32_t la = 0, lb = 0;
            const char* ta = m_layout.text(a, fi, &la);
            const char* tb = m_layout.text(b, fi, &lb);
            // Text follows the PT_BR collation of Collation.cpp.
            c = compareText(ta, la, tb, lb);
        } else {
            const QVariant va = m_layout.value(a, fi);
            const QVariant vb = m_layout.value(b, fi);
            if (f->type() == FieldType::Numeric) {
                const system::Decimal da = va.value<system::Decimal>(), db = vb.value<system::Decimal>();
                c = da.units < db.units ? -1 : da.units > db.units ? 1 : 0;
            } else {
                const auto order = QVariant::compare(va, vb);
                c = order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
            }
        }
        if (c != 0) return c;
    }
    return 0;
}

void DataSet::sortRows()
{
    const Row* current = currentRow();
    if (m_indexCols.isEmpty()) {
        // With no index the rows return to fetch order.
        std::sort(m_rows.begin(), m_rows.end(), [](const Row* a, const Row* b) { return a->seq < b->seq; });
    } else {
        std::sort(m_rows.begin(), m_rows.end(), [this](const Row* a, const Row* b) {
            const int c = compareRows(a, b);
            // Rows tied on every index field stay in fetch order, through seq.
            return c != 0 ? c < 0 : a->seq < b->seq;
        });
    }
    if (current) {
        auto it = std::find(m_rows.begin(), m_rows.end(), current);
        // The cursor stays on the same record after the sort.
        m_cur = it == m_rows.end() ? 0 : int(it - m_rows.begin());
    }
}

int DataSet::positionFor(Row* row) const
{
    if (m_indexCols.isEmpty()) {
        // Fetch order: a record keeps its place; new records go last.
        auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row,
                                   [](const Row* a, const Row* b) { return a->seq < b->seq; });
        return int(it - m_rows.begin());
    }
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), row, [this](const Row* a, const Row* b) {
        const int c = compareRows(a, b);
        return c != 0 ? c < 0 : a->seq < b->seq;
    });
    return int(it - m_rows.begin());
}

// ---------------------------------------------------------------- notifications

void DataSet::disableControls() { ++m_disableCount; }

void DataSet::enableControls()
{
    // Calls nest; only the outermost enableControls sends anything.
    if (m_disableCount > 0) --m_disableCount;
    if (m_disableCount > 0) return;
    // One notification of each kind for whatever happened meanwhile.
    const bool state = m_pendingState, data = m_pendingData;
    m_pendingState = m_pendingData = false;
    if (state) emit stateChanged();
    if (data) emit dataChanged(nullptr);
}

void DataSet::notify(Field* f)
{
    if (m_disableCount > 0) {
        m_pendingData = true;
        return;
    }
    emit dataChanged(f);
}

void DataSet::notifyState()
{
    if (m_disableCount > 0) {
        m_pendingState = true;
        return;
    }
    emit stateChanged();
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(DataSet* ds, QObject* parent) : QObject(parent)
{
    setDataSet(ds);
}

void DataSource::setDataSet(DataSet* ds)
{
    // Rebinding first cuts the connections to the previous dataset.
    QObject::disconnect(m_c1);
    QObject::disconnect(m_c2);
    QObject::disconnect(m_c3);
    m_ds = ds;
    if (!ds) return;
    m_c1 = connect(ds, &DataSet::dataChanged, this, [this](Field* f) {
        // While disabled, changes are dropped, not queued.
        if (!enabled) return;
        // Controls and hooks may close datasets, rebind this source or delete
        // it while the change is being dispatched.
        QPointer<DataSource> self(this);
        emit dataChanged(f);
        if (!self || !onDataChange) return;
        // A copy of the hook is called, so the hook may replace onDataChange while it runs.
        const auto hook = onDataChange;
        hook(f);
    });
    m_c2 = connect(ds, &DataSet::stateChanged, this, [this] {
        if (enabled) emit stateChanged();
    });
    m_c3 = connect(ds, &DataSet::updateRecord, this, [this] { emit updateRecord(); });
}

}  // namespace vitaro::dataset
