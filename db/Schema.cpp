#include "db/Schema.h"

#include "platform/firebird/Script.h"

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

std::unique_ptr<firebird::Attachment> createDatabase(const firebird::ConnectParams& params)
{
    auto att = firebird::Attachment::create(params);
    try {
        for (const QString& name : scriptNames()) {
            try {
                firebird::runScript(*att, scriptText(name));
            } catch (const firebird::Error& e) {
                throw firebird::Error(name + QStringLiteral(": ") + e.message(), e.isDatabaseError(), e.gdsCode(),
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
