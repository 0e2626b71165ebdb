/*
 * Holds the named parameters of a dataset's SQL and turns ":NAME" text into positional "?"
 * markers. parseSql yields the names in order of use; reconcile rebuilds the list from them,
 * keeping values of names still present and typing new ones from earlier declare calls.
 */
#include "platform/dataset/Params.h"

namespace vitaro::dataset {

void Param::setValue(const QVariant& v)
{
    if (!m_type || v.isNull() || !v.isValid()) {
        m_value = v;
        return;
    }
    // A Field with no dataset converts to the declared type, Numeric with scale 4; if convert
    // throws, the previous value stays.
    FieldDef def;
    def.name = m_name;
    def.type = *m_type;
    def.scale = 4;
    Field f(nullptr, 0, def);
    m_value = f.convert(v);
}

Param* Params::find(const QString& name)
{
    for (auto& p : m_items) {
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    }
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name)) return *p;
    throw DataSetError(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

void Params::declare(const QString& name, FieldType type)
{
    // m_declared outlives reconcile, so the type returns whenever a later text names the parameter
    // again.
    bool known = false;
    for (auto& d : m_declared) {
        if (d.name().compare(name, Qt::CaseInsensitive) == 0) {
            d.setDeclaredType(type);
            known = true;
        }
    }
    if (!known) m_declared.push_back(Param(name, type));
    // A parameter not yet listed is added at once; the next reconcile drops it unless the text
    // uses it.
    if (Param* p = find(name)) {
        p->setDeclaredType(type);
        return;
    }
    m_items.push_back(Param(name, type));
}

void Params::reconcile(const QStringList& names)
{
    QVector<Param> next;
    // The list follows first use and a repeat in any case adds nothing: "ID", "id", "NOME" give
    // two parameters. Unused names lose their values.
    for (const QString& n : names) {
        bool seen = false;
        for (const auto& p : next) seen = seen || p.name().compare(n, Qt::CaseInsensitive) == 0;
        if (seen) continue;
        if (Param* old = find(n)) {
            next.push_back(*old);
        } else {
            Param fresh(n);
            for (const auto& d : m_declared) {
                if (d.name().compare(n, Qt::CaseInsensitive) == 0) fresh.setDeclaredType(*d.declaredType());
            }
            next.push_back(fresh);
        }
    }
    m_items = std::move(next);
}

ParsedSql parseSql(const QString& text)
{
    ParsedSql out;
    out.sql.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // A doubled quote is one escaped quote; an unclosed literal runs to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype stop = j < n ? j + 1 : n;
            out.sql += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? n : end;
            out.sql += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out.sql += text.mid(i, stop - i);
            i = stop;
            continue;
        }
        // "::" and ":1" stay as text. Each use gets its own ?: ":ID OR B = :ID" gives "? OR B = ?"
        // and positions ID, ID.
        if (c == QLatin1Char(':') && i + 1 < n && (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_') || text[j] == QLatin1Char('$'))) ++j;
            out.positions << text.mid(i + 1, j - i - 1);
            out.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

}  // namespace vitaro::dataset
