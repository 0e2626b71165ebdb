/*
 * Asks for a file name to save to through a replaceable dialog seam: the Qt dialog by default, or
 * a ScriptedFileDialogs that records each request and returns queued names. saveFileName turns the
 * system's "description|patterns" filter into Qt's form, asks the current seam, and adds the
 * default extension to a chosen name that lacks one. ScriptedFileDialogs installs itself when
 * constructed and restores the seam it found when destroyed, so nested ones must end in reverse
 * order.
 */
#include "platform/ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace vitaro::ui {

namespace {

class QtFileDialogs : public FileDialogSeam {
public:
    // Returns "" when the user cancels, the same answer a scripted seam gives once its answers run
    // out.
    QString saveFileName(QWidget* parent, const FileDialogRequest& request) override
    {
        QFileDialog dialog(parent, request.caption, request.directory, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.defaultExtension.isEmpty()) dialog.setDefaultSuffix(request.defaultExtension);
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList files = dialog.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
};

QtFileDialogs g_realDialogs;
FileDialogSeam* g_dialogSeam = &g_realDialogs;

}  // namespace

// A null seam restores the Qt dialog.
void setFileDialogSeam(FileDialogSeam* seam) { g_dialogSeam = seam ? seam : &g_realDialogs; }
FileDialogSeam* fileDialogSeam() { return g_dialogSeam; }

QString qtFileFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Example: "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)"; a description
    // already ending with its bracketed patterns is kept as is, and a final description with no
    // patterns stands alone.
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QStringList patterns;
        if (i + 1 < parts.size())
            for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
                patterns << p.trimmed();
        if (patterns.isEmpty()) {
            if (!description.isEmpty()) out << description;
            continue;
        }
        const QString bracketed = QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' ')));
        if (description.isEmpty())
            out << bracketed;
        else if (description.endsWith(bracketed))
            out << description;
        else
            out << description + QLatin1Char(' ') + bracketed;
    }
    return out.join(QStringLiteral(";;"));
}

QString withDefaultExtension(const QString& fileName, const QString& extension)
{
    QString ext = extension;
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    if (fileName.isEmpty() || ext.isEmpty()) return fileName;
    const QString name = QFileInfo(fileName).fileName();
    if (name.isEmpty()) return fileName;               // a folder, not a file
    // "report." with "txt" gives "report.txt", "data.csv" keeps its own suffix, and "report" gives
    // "report.txt".
    if (name.endsWith(QLatin1Char('.'))) return fileName + ext;
    if (!QFileInfo(name).suffix().isEmpty()) return fileName;
    return fileName + QLatin1Char('.') + ext;
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultExtension,
                     const QString& directory)
{
    QString ext = defaultExtension;
    while (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    const FileDialogRequest request{caption, qtFileFilter(filter), ext, directory};
    const QString chosen = g_dialogSeam->saveFileName(parent, request);
    if (chosen.isEmpty()) return {};
    // The extension is added here as well, so a name from any seam, a scripted one included, gets
    // it.
    return withDefaultExtension(chosen, ext);
}

ScriptedFileDialogs::ScriptedFileDialogs() : m_previous(fileDialogSeam()) { setFileDialogSeam(this); }
ScriptedFileDialogs::~ScriptedFileDialogs() { setFileDialogSeam(m_previous); }

QString ScriptedFileDialogs::saveFileName(QWidget*, const FileDialogRequest& request)
{
    m_asked.append(request);
    // The request is recorded even when no answers are left, and "" then reads as a cancel.
    if (m_answers.empty()) return {};
    const QString name = m_answers.front();
    m_answers.pop_front();
    return name;
}

}  // namespace vitaro::ui
