#include "Schema.h"

#include "Script.h"

#include <QDir>
#include <QFile>

namespace vitaro::schema {

QStringList scriptNames()
{
    QStringList names = QDir(QStringLiteral(":/db")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    return names;
}

QString scriptText(const QString& name)
{
    QFile f(QStringLiteral(":/db/") + name);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

std::unique_ptr<fb::Attachment> createDatabase(const fb::ConnectParams& params)
{
    auto att = fb::Attachment::create(params);
    try {
        for (const QString& name : scriptNames()) {
            try {
                fb::runScript(*att, scriptText(name));
            } catch (const fb::Error& e) {
                throw fb::Error(name + QStringLiteral(": ") + e.message(), e.isDatabaseError(), e.gdsCode(),
                                e.sqlCode());
            }
        }
    } catch (...) {
        try {
            att->dropDatabase();
        } catch (...) {
        }
        throw;
    }
    return att;
}

}  // namespace vitaro::schema
