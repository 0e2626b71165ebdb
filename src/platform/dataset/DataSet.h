#pragma once
// The client dataset: a cached, fully fetched result with a current record,
// browse/edit/insert states, a change log applied through a provider, named
// parameters, client-side orders and notifications for data-aware controls.

#include "platform/dataset/Field.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/Provider.h"
#include "platform/dataset/Row.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace vitaro::dataset {

class DataSet;

// The remote connection a dataset may be attached to (Servconn).
class RemoteServer {
public:
    virtual ~RemoteServer() = default;
    // The application server's provider of that name; throws when unreachable.
    virtual Provider* provider(const QString& name) = 0;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateKind { Insert, Modify, Delete };
// Cancel undoes the change in the cache; Correct undoes it too and puts the
// record back into editing (inserting or editing) with the values that were
// refused, for the user to correct them (a deleted record reappears, as on
// Cancel); Skip and Abort leave the change pending.
enum class ReconcileAction { Cancel, Skip, Abort, Correct };

struct UpdateError {
    QString message;
    bool databaseError = false;
    long gdsCode = 0;
};

// Case-insensitive folds the case of accented letters too ("josé" finds
// "JOSÉ") but accents still count ("jose" does not); accent-insensitive
// compares as the searches do (TextSearch.h: "jose" finds "JOSÉ", "Jose" and
// "josé"), case included. A key that does not convert to an integer field's
// type (a word, 4.5, a date) matches nothing.
enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2, LocateAccentInsensitive = 4 };

class DataSet : public QObject, private FetchSink {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr, const QString& name = {});
    ~DataSet() override;

    // ----- definition
    const QString& commandText() const { return m_commandText; }
    void setCommandText(const QString& sql);  // only while closed
    Params& params() { return m_params; }
    Param& paramByName(const QString& name) { return m_params.byName(name); }
    void setProvider(Provider* p) { m_provider = p; }
    Provider* provider() const { return m_provider; }
    // Attaches the dataset to the remote server: from then on it reaches the
    // server's provider of the same name as its own provider.
    void setRemoteServer(RemoteServer* server) { m_remote = server; }
    RemoteServer* remoteServer() const { return m_remote; }
    Provider* effectiveProvider() const;
    // Number of the numbered transaction the dataset's statements run in.
    int transactionId() const { return m_transactionId; }
    void setTransactionId(int id) { m_transactionId = id; }
    int tag = 0;

    // Declared fields (windows' datasets, in-memory datasets): the dataset
    // then carries exactly these and takes them from the result by name.
    void declareField(const FieldDef& def);
    // Settings given to fields by name whenever they are created.
    FieldSettings& fieldSettings(const QString& name);
    // What the window calls the field ("Código"; an access key's '&' and a
    // closing ':' left out), now and whenever the field is created again.
    void setFieldCaption(const QString& name, const QString& caption);
    // Creates the fields from the text's columns without fetching.
    void prepareFields();

    // ----- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field* field(int i) const { return m_fields[size_t(i)].get(); }
    Field* findField(const QString& name) const;
    Field* fieldByName(const QString& name) const;  // throws DataSetError
    Field& operator[](const QString& name) const { return *fieldByName(name); }

    // ----- opening
    void open();
    void close();
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool a) { a ? open() : close(); }
    void refresh();     // reopens keeping the same text
    void execute();     // runs a command (EXECUTE PROCEDURE, DELETE ...)
    void createDataSet();  // in-memory dataset from the declared fields: open and empty
    void emptyDataSet();   // in-memory: removes every record

    // ----- navigation
    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty() && m_state != DataSetState::Insert; }
    int recNo() const { return m_cur; }  // 0-based, -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    void setRecNo(int index);
    bool locate(const QStringList& fields, const QVariantList& values, int options = 0);
    bool locate(const QString& field, const QVariant& value, int options = 0)
    {
        return locate(QStringList{field}, QVariantList{value}, options);
    }

    // ----- editing
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool modified() const { return m_modified; }
    void edit();
    void append();
    void insert() { append(); }
    // Saves the record into the cache; the after-post handler applies it.
    // When the database refused it and the reconcile handler answered
    // Correct, the record is being edited again when post returns (the
    // caller looks at isEditing()).
    void post();
    void cancel();
    void deleteRecord();

    // ----- change log
    int changeCount() const { return int(m_log.size()); }
    // Applies the pending changes through the provider; returns the number of
    // errors. The first error past maxErrors ends the apply.
    int applyUpdates(int maxErrors = 0);
    void cancelUpdates();

    // ----- client order
    // Field names separated by ';' ("" = fetch order). Text compares as the
    // database's PT_BR order does (Collation.h); equal keys keep the fetch order; the
    // current record stays current. Names are checked once the fields exist.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return m_indexFields; }
    void addIndex(const QString& name, const QString& fields);
    void setIndexName(const QString& name);

    // ----- notifications
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ----- event handlers (one each, like the windows' handlers)
    std::function<void(DataSet&)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(DataSet&)> beforePost, afterPost, beforeCancel, afterCancel;
    std::function<void(DataSet&)> beforeDelete, afterDelete, beforeEdit, afterEdit, beforeInsert, afterInsert;
    std::function<void(DataSet&)> beforeScroll, afterScroll, onNewRecord;
    std::function<ReconcileAction(DataSet&, const UpdateError&, UpdateKind)> onReconcileError;

    // ----- access for fields
    QVariant fieldValue(int field) const;
    // A row other than the current one, read without moving (lists, grids).
    // row is a position in the current order; out of range reads NULL.
    QVariant valueAt(int row, int field) const;
    QString displayTextAt(int row, int field) const;
    QVariant fieldOldValue(int field) const;
    void setFieldValue(int field, const QVariant& converted);

signals:
    // field == nullptr: the whole record changed (move, open, close, post ...)
    void dataChanged(vitaro::dataset::Field* field);
    void stateChanged();
    // Before a post or a move: controls write what they hold into the fields.
    void updateRecord();

private:
    struct Change {
        UpdateKind kind;
        Row* oldRow = nullptr;   // Modify/Delete: the record as read
        Row* newRow = nullptr;   // Insert/Modify: the record as posted (owned by m_rows)
        int position = -1;       // Delete: where the record stood
    };

    QVector<int> beginFetch(const QVector<FieldDef>& columns) override;
    void fetchRow(const firebird::ResultSet& rs) override;
    void fetchValues(const QVector<QVariant>& values) override;
    bool fetchCells(const RawCell* cells) override;
    bool restartFetch() override;

    void buildFields(const QVector<FieldDef>& defs);
    QVector<int> resolveIndex(const QString& names) const;
    void activate();
    QVector<QVariant> paramValues(QString* sql) const;
    void checkActive() const;
    void checkBrowse(const char* op);
    void settleBeforeMove();
    void moveTo(int index);
    void notify(Field* f = nullptr);
    void notifyState();
    void clearRows();
    void clearLog();
    void sortRows();
    int compareRows(const Row* a, const Row* b) const;
    int positionFor(Row* row) const;
    bool undoChange(const Change& c);
    void editAgain(const Change& c, const QVector<QVariant>& refused);
    ChangeRequest requestFor(const Change& c) const;
    const Row* currentRow() const;

    QString m_name;
    QString m_commandText;
    Params m_params;
    Provider* m_provider = nullptr;
    RemoteServer* m_remote = nullptr;
    int m_transactionId = 0;

    QVector<FieldDef> m_declared;
    std::map<QString, FieldSettings> m_settings;  // upper-case names
    std::vector<std::unique_ptr<Field>> m_fields;
    RowLayout m_layout;
    QVector<int> m_columnOf;
    bool m_convertRows = false;  // some column must be converted to its field's type
    bool m_cellsDirect = false;  // every column has its field's own form (cells go in as they are)
    RowArena m_arena;            // the fetched records
    bool m_logAside = false;     // applyUpdates holds the log, whose rows as read may lie in the arena
    enum class Plan { Unknown, Direct, ByCell };
    Plan m_plan = Plan::Unknown;  // how this fetch's rows are copied
    FetchPlan m_fetchPlan;

    std::vector<Row*> m_rows;  // in the current order
    uint32_t m_nextSeq = 0;
    int m_cur = -1;
    bool m_eof = true;
    bool m_bof = true;

    DataSetState m_state = DataSetState::Inactive;
    bool m_modified = false;
    QVector<QVariant> m_buffer;     // record being edited or inserted
    QVector<bool> m_assigned;       // fields assigned during the edit
    int m_insertReturn = -1;        // current record before an append

    std::vector<Change> m_log;

    QString m_indexFields;
    QVector<int> m_indexCols;
    std::map<QString, QString> m_indexes;

    int m_disableCount = 0;
    bool m_pendingData = false;
    bool m_pendingState = false;
    bool m_inMemory = false;
    quint64 m_generation = 0;  // rises whenever the cached rows are thrown away
};

// A data source: what data-aware controls and the data-change hooks bind to.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(DataSet* ds = nullptr, QObject* parent = nullptr);
    DataSet* dataSet() const { return m_ds; }
    void setDataSet(DataSet* ds);
    bool enabled = true;
    // The data-change event: current record changed, dataset opened, or a
    // field of the current record changed (field is then that field).
    std::function<void(Field* field)> onDataChange;

signals:
    void dataChanged(vitaro::dataset::Field* field);
    void stateChanged();
    void updateRecord();

private:
    QPointer<DataSet> m_ds;
    QMetaObject::Connection m_c1, m_c2, m_c3;
};

}  // namespace vitaro::dataset
