#pragma once
// File dialogs of the system, behind one seam: the program shows Qt's save
// dialog; tests install a script that answers with a file name (or with
// nothing, for Cancel) and records what was asked.
//
// Filters are written as the windows declare them: pairs of a description
// and its patterns separated by "|", patterns separated by ";"
// ("Arquivo Excell (*.xlsx)|*.xlsx", "Imagens|*.bmp;*.jpg").

#include <QString>
#include <QStringList>
#include <QVector>

#include <deque>

class QWidget;

namespace vitaro::ui {

// The filter in Qt's form: one "description (patterns)" per pair, pairs
// separated by ";;" ("Arquivo Excell (*.xlsx)"). A description that already
// ends with its patterns in brackets is kept as it stands.
QString qtFileFilter(const QString& filter);

// The name with "." + extension added when it has none ("dados" ->
// "dados.xlsx"; "dados.csv" stays). An empty name or extension is returned
// unchanged.
QString withDefaultExtension(const QString& fileName, const QString& extension);

struct FileDialogRequest {
    QString caption;
    QString filter;       // in Qt's form
    QString defaultExtension;
    QString directory;
};

class FileDialogSeam {
public:
    virtual ~FileDialogSeam() = default;
    // The chosen file name, or an empty string when the user cancelled.
    virtual QString saveFileName(QWidget* parent, const FileDialogRequest& request) = 0;
};

// Installs a seam (nullptr: Qt's dialogs again). Not owned.
void setFileDialogSeam(FileDialogSeam* seam);
FileDialogSeam* fileDialogSeam();

// Asks for the name of a file to write. Returns the name with the default
// extension added when the user typed none, or an empty string when the
// user cancelled. Choosing an existing file asks before it is replaced.
QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultExtension = {}, const QString& directory = {});

// For tests: answers each dialog with the next queued name (an empty name, or
// an empty queue, is Cancel) and records every request.
class ScriptedFileDialogs : public FileDialogSeam {
public:
    ScriptedFileDialogs();            // installs itself
    ~ScriptedFileDialogs() override;  // restores the previous seam
    void answer(const QString& fileName) { m_answers.push_back(fileName); }
    void cancel() { m_answers.push_back(QString()); }
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override;
    const QVector<FileDialogRequest>& asked() const { return m_asked; }

private:
    std::deque<QString> m_answers;
    QVector<FileDialogRequest> m_asked;
    FileDialogSeam* m_previous;
};

}  // namespace vitaro::ui
