/*
 * Keeps the file as a list of its lines, read once by the constructor. Reads look for a section
 * header and then for a key up to the next header. Writes change that list in place and then save
 * the whole list at once. Lines the program does not know, comments included, are written back as
 * they were.
 */
#include "platform/system/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vitaro::system {

namespace {
// Empty until setConfigFilePath is called; configFilePath then uses the executable's folder.
QString g_configPath;
}

QString executableDir()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    return dir;
}

QString configFilePath()
{
    return g_configPath.isEmpty() ? executableDir() + QStringLiteral("Vitaro.ini") : g_configPath;
}

void setConfigFilePath(const QString& path) { g_configPath = path; }

IniFile::IniFile(const QString& path) : m_path(path)
{
    QFile f(path);
    // A file that cannot be opened leaves m_lines empty and m_exists false; the first write
    // creates it.
    if (!f.open(QIODevice::ReadOnly)) return;
    m_exists = true;
    // The file is written by hand on Windows-style machines too: Latin-1 is
    // read as such when it is not valid UTF-8.
    const QByteArray raw = f.readAll();
    QString text = QString::fromUtf8(raw);
    if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(raw);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(QLatin1Char('\n'));
    // A final newline would split into an empty last line, and save adds a newline of its own, so
    // without this each save would add one blank line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
}

int IniFile::findSection(const QString& section) const
{
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        // After trimming, the line must begin with '[' and end with ']'; the name inside is
        // trimmed too, so "[ Vitaro ]" matches "vitaro".
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')) &&
            t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    // The search stops at the next line beginning with '[', so a key is only found inside its own
    // section; when a key appears twice, the first one wins.
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString t = m_lines[i].trimmed();
        if (t.startsWith(QLatin1Char('['))) break;
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) continue;
        const int eq = int(t.indexOf(QLatin1Char('=')));
        // eq > 0 skips lines with no '=' and lines that begin with one.
        if (eq > 0 && t.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    if (s < 0) return def;
    const int k = findKey(s, key);
    if (k < 0) return def;
    const QString& line = m_lines[k];
    // Everything after the first '=' is the value, so "a=b=c" reads as "b=c".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    const QString v = readString(section, key, QString());
    bool ok = false;
    // An empty or non-numeric value fails toInt and gives def, as does a missing key.
    const int n = v.toInt(&ok);
    return ok ? n : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // Any nonzero integer reads as true; "yes" is not an integer, so it gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

QString IniFile::withoutLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

bool IniFile::isSecretKey(const QString& key)
{
    const QString k = key.trimmed();
    return k.startsWith(QLatin1String("Senha"), Qt::CaseInsensitive) ||
           k.startsWith(QLatin1String("Chave"), Qt::CaseInsensitive);
}

bool IniFile::holdsSecret() const
{
    for (const QString& line : m_lines) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1Char('['))) continue;
        const int eq = int(t.indexOf(QLatin1Char('=')));
        // A secret key with an empty value does not count, so "SenhaBanco=" alone leaves the
        // file's permissions as they are.
        if (eq > 0 && isSecretKey(t.left(eq)) && !t.mid(eq + 1).trimmed().isEmpty()) return true;
    }
    return false;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return false;
    int s = findSection(section);
    if (s < 0) {
        // A section that is not there yet is added at the end of the file.
        m_lines << QLatin1Char('[') + section + QLatin1Char(']');
        s = int(m_lines.size()) - 1;
    }
    const int k = findKey(s, key);
    const QString line = key + QLatin1Char('=') + value;
    if (k >= 0) {
        m_lines[k] = line;
    } else {
        // A new key goes after the section's last non-blank line. With ["[A]","x=1","","[B]"] and
        // a new key in A, at moves to 3, then back to 2 past the blank line, which gives
        // ["[A]","x=1","y=…","","[B]"].
        int at = s + 1;
        while (at < m_lines.size() && !m_lines[at].trimmed().startsWith(QLatin1Char('['))) ++at;
        while (at > s + 1 && m_lines[at - 1].trimmed().isEmpty()) --at;
        m_lines.insert(at, line);
    }
    // m_lines stays changed even when saving fails.
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::save() const
{
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // The new file is narrowed before anything is written into it; it then
    // replaces the old one whole, so a secret is never readable by others.
    if (holdsSecret() && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    // Always UTF-8 with LF line ends, whatever encoding or line ends the file was read with.
    f.write(m_lines.join(QLatin1Char('\n')).toUtf8());
    f.write("\n");
    return f.commit();
}

}  // namespace vitaro::system
