#pragma once
// The workstation's configuration file (Vitaro.ini beside the executable):
// sections and keys matched without regard to letter case, a missing key or
// an integer key that is not an integer yields the default, booleans are
// written as "1" and "0". Lines and keys the program does not know are kept.
//
// A file that holds a password or a key (a key whose name begins with
// "Senha" or "Chave", with a value: SenhaBanco, ChaveServidor, Chave...) is
// written readable and writable by its owner only (0600).

#include <QString>
#include <QStringList>

namespace vitaro::system {

// Folder of the running executable, ending in the path separator.
QString executableDir();
// executableDir() + "Vitaro.ini", unless a test or the start-up chose another.
QString configFilePath();
void setConfigFilePath(const QString& path);
// The section of Vitaro.ini that holds the workstation's own settings.
inline QString secaoVitaro() { return QStringLiteral("Vitaro"); }

class IniFile {
public:
    explicit IniFile(const QString& path = configFilePath());
    const QString& path() const { return m_path; }
    bool exists() const { return m_exists; }

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def = 0) const;
    bool readBool(const QString& section, const QString& key, bool def = false) const;
    bool hasKey(const QString& section, const QString& key) const;

    // Each write saves the file at once; false when it could not be written,
    // or when the section, key or value holds a line break (CR or LF), which
    // would make the rest of the value a line of its own.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    static bool hasLineBreak(const QString& text);
    static QString withoutLineBreaks(const QString& text);  // each CR or LF shown as a blank
    // Key names whose values are secrets (see above).
    static bool isSecretKey(const QString& key);
    // True when some section of the file gives a secret key a value.
    bool holdsSecret() const;

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    bool save() const;
    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
};

}  // namespace vitaro::system
