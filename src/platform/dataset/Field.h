#pragma once
// Fields of a client dataset: type, size, display settings and update flags,
// and typed access to the value of the dataset's current record.

#include "platform/system/Decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <optional>
#include <stdexcept>

namespace vitaro::dataset {

class DataSet;

// Errors of the dataset layer (state, conversion, required values, ...).
// Database errors arrive as firebird::Error.
class DataSetError : public std::runtime_error {
public:
    explicit DataSetError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    // A failure of one dataset: message() is what the user is shown; the
    // dataset's name, an internal one, goes only into what() (the log).
    DataSetError(const QString& message, const QString& dataSet)
        : std::runtime_error((dataSet.isEmpty() ? message : dataSet + QStringLiteral(": ") + message).toStdString()),
          m_message(message), m_dataSet(dataSet)
    {
    }
    const QString& message() const { return m_message; }
    const QString& dataSet() const { return m_dataSet; }
    // The field the failure is about (a required field left empty), so
    // that the window can put the focus in its control; "" when none.
    const QString& field() const { return m_field; }
    DataSetError& about(const QString& field)
    {
        m_field = field;
        return *this;
    }

private:
    QString m_message;
    QString m_dataSet;
    QString m_field;
};

// A record the database refused to save was told to the user (the
// reconcile handler) and is being edited again with what was typed: the
// move or action that wanted it saved does not go on. Windows show nothing
// more for it.
class SaveRefused : public DataSetError {
public:
    explicit SaveRefused(const QString& dataSet)
        : DataSetError(QStringLiteral("O registro não foi gravado e continua em edição: corrija-o e grave "
                                      "novamente, ou cancele a alteração."),
                       dataSet)
    {
    }
};

enum class FieldType { SmallInt, Integer, LargeInt, Float, Numeric, String, FixedChar, Memo, Blob, Date, Time, DateTime, Boolean };

// What a field is, independent of any record. Windows declare these for the
// datasets they carry; chains get them from the table's columns.
struct FieldDef {
    FieldDef(QString name = {}, FieldType type = FieldType::String, int size = 0)
        : name(std::move(name)), type(type), size(size)
    {
    }
    QString name;
    FieldType type;
    int size;         // characters of String/FixedChar
    int scale = 0;    // decimals of Numeric
    bool required = false;
    bool inWhere = false;   // locates the row in UPDATE and DELETE
    QString editMask;       // mask of the masked edit controls, in the edit-mask syntax
    QString displayFormat;  // number or date format for display text
    bool currency = false;  // show as money
    QString displayLabel;   // grid title
    QString caption;        // what the window calls it ("Código"): the messages about the field name it so
    bool notAfterToday = false;  // a typed date later than today is refused (a birth date)
    int displayWidth = 0;
    bool visible = true;
};

// Settings given to a field by name before the dataset knows its columns.
struct FieldSettings {
    std::optional<bool> required;
    std::optional<bool> inWhere;
    std::optional<QString> editMask;
    std::optional<QString> displayFormat;
    std::optional<bool> currency;
    std::optional<QString> displayLabel;
    std::optional<QString> caption;
    std::optional<bool> notAfterToday;
    void applyTo(FieldDef& def) const;
};

class Field {
public:
    Field(DataSet* ds, int index, FieldDef def) : m_ds(ds), m_index(index), m_def(std::move(def)) {}

    const QString& name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    int size() const { return m_def.size; }
    int scale() const { return m_def.scale; }
    int index() const { return m_index; }
    DataSet* dataSet() const { return m_ds; }
    const FieldDef& def() const { return m_def; }
    FieldDef& def() { return m_def; }
    bool isText() const { return m_def.type == FieldType::String || m_def.type == FieldType::FixedChar || m_def.type == FieldType::Memo; }
    bool isNumeric() const;
    // How messages name the field: its caption on the window, else its grid
    // title, else its column.
    QString caption() const;

    // Reading the current record. A closed or empty dataset reads NULL; NULL
    // reads as 0, "" or the null date 30/12/1899 through the typed accessors.
    bool isNull() const;
    QVariant value() const;
    QVariant oldValue() const;  // before the current edit
    QString asString() const;
    int asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    system::Decimal asDecimal(int scale = -1) const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QString displayText() const;  // with display format / currency; "" for NULL
    // The display text this field would give to another value of its type
    // (a row that is not the current one).
    QString displayTextOf(const QVariant& value) const;
    QString editText() const;     // value as typed into an edit box

    // Writing: only while the dataset is being edited. Text is cut to the
    // field's size and numbers are rounded to its scale. Text is converted as
    // the user types it (dd/mm/yyyy, decimal comma) and throws DataSetError
    // when it does not convert; a typed date before 01/01/1900, or later
    // than today in a field that says so, is refused the same way.
    void setValue(const QVariant& v);
    void setAsString(const QString& text);
    void clear() { setValue(QVariant()); }

    // Converts a value to this field's type (as stored). Throws DataSetError.
    QVariant convert(const QVariant& v) const;
    // The same for a value read from the database: text is kept whole even
    // when the field was declared narrower than its column.
    QVariant convertFetched(const QVariant& v) const;

    static QDate nullDate() { return QDate(1899, 12, 30); }

private:
    mutable const QVariant* m_override = nullptr;  // displayTextOf
    QVariant convertValue(const QVariant& v, bool assigning) const;
    void checkTypedDate(const QDate& d, const QString& typed) const;
    DataSet* m_ds;
    int m_index;
    FieldDef m_def;
};

}  // namespace vitaro::dataset
