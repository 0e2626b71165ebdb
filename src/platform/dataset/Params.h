#pragma once
// Named parameters (":NAME") of a dataset's SQL text.

#include "platform/dataset/Field.h"

#include <QStringList>
#include <QVector>

namespace vitaro::dataset {

class Param {
public:
    Param() = default;
    Param(QString name, std::optional<FieldType> type = {}) : m_name(std::move(name)), m_type(type) {}
    const QString& name() const { return m_name; }
    std::optional<FieldType> declaredType() const { return m_type; }
    void setDeclaredType(FieldType t) { m_type = t; }
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull() || !m_value.isValid(); }
    // A declared type converts the value at once (a typed date that is not a
    // date throws DataSetError, so the caller's action stops there).
    void setValue(const QVariant& v);
    void setAsString(const QString& s) { setValue(s); }
    void setAsInteger(qint64 v) { setValue(QVariant(qlonglong(v))); }
    void setAsDate(const QDate& d) { setValue(d); }
    void setAsFloat(double v) { setValue(v); }
    void clear() { m_value = QVariant(); }

private:
    QString m_name;
    std::optional<FieldType> m_type;
    QVariant m_value;
};

class Params {
public:
    // Names, case-insensitive; a name used twice in the text is one parameter.
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    Param& byName(const QString& name);  // throws DataSetError when absent
    Param& operator[](const QString& name) { return byName(name); }
    Param& at(int i) { return m_items[i]; }
    int count() const { return int(m_items.size()); }
    // Declares the type of a parameter; the declaration also holds for texts
    // set later that name it again (a window that swaps texts and back).
    void declare(const QString& name, FieldType type);
    // Keeps the values of parameters that the new text still names.
    void reconcile(const QStringList& names);

private:
    QVector<Param> m_items;
    QVector<Param> m_declared;  // name and type of every declaration
};

struct ParsedSql {
    QString sql;            // with each :NAME replaced by ?
    QStringList positions;  // parameter name of each ?, in order
};

// Finds :NAME outside quoted literals, quoted identifiers and comments.
ParsedSql parseSql(const QString& text);

}  // namespace vitaro::dataset
