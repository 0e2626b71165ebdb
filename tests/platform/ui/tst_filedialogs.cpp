// The save-file seam: filters written as the windows declare them reach Qt's
// dialog in Qt's form, the default extension is added only to a name without
// one, and Cancel gives an empty name.

#include "platform/ui/FileDialogs.h"

#include <QtTest>

using namespace vitaro::ui;

// Each private slot runs once as a test; a slot whose name ends in _data supplies the table rows
// that the slot of the same name without the suffix reads with QFETCH.
class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void filterInQtForm_data();
    void filterInQtForm();
    void defaultExtension_data();
    void defaultExtension();
    void scriptedAnswers();
};

// Filters are written as description|pattern pairs. Each pair becomes "description (patterns)",
// semicolons between patterns become spaces, and pairs are joined by ";;". For example,
// "Imagens|*.bmp;*.jpg" gives "Imagens (*.bmp *.jpg)". A description that already ends in its own
// bracketed pattern gets no second one, but other brackets in the description still get the
// pattern added. An empty description leaves only "(*.txt)".
void TestFileDialogs::filterInQtForm_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("description holds its pattern") << "Arquivo Excell (*.xlsx)|*.xlsx" << "Arquivo Excell (*.xlsx)";
    QTest::newRow("plain description") << "Planilhas|*.xlsx" << "Planilhas (*.xlsx)";
    QTest::newRow("several patterns") << "Imagens|*.bmp;*.jpg" << "Imagens (*.bmp *.jpg)";
    QTest::newRow("several pairs") << "Planilhas|*.xlsx|Todos os arquivos|*.*"
                                   << "Planilhas (*.xlsx);;Todos os arquivos (*.*)";
    QTest::newRow("other brackets in the description") << "Planilha (Excel)|*.xlsx" << "Planilha (Excel) (*.xlsx)";
    QTest::newRow("pattern only") << "|*.txt" << "(*.txt)";
    QTest::newRow("empty") << "" << "";
}

void TestFileDialogs::filterInQtForm()
{
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(qtFileFilter(filter), expected);
}

// The extension is added only when the last path segment has none. An existing one is kept
// whatever its case or kind. A trailing dot takes the extension without doubling the dot, and a
// dot in a folder name does not count. A leading dot on the extension is dropped. An empty
// extension or an empty name returns the name unchanged.
void TestFileDialogs::defaultExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no extension") << "/tmp/agenda" << "xlsx" << "/tmp/agenda.xlsx";
    QTest::newRow("extension given") << "/tmp/agenda.xlsx" << "xlsx" << "/tmp/agenda.xlsx";
    QTest::newRow("other extension kept") << "/tmp/agenda.csv" << "xlsx" << "/tmp/agenda.csv";
    QTest::newRow("upper-case extension kept") << "/tmp/AGENDA.XLSX" << "xlsx" << "/tmp/AGENDA.XLSX";
    QTest::newRow("trailing dot") << "/tmp/agenda." << "xlsx" << "/tmp/agenda.xlsx";
    QTest::newRow("dot in the folder only") << "/tmp/dados.2024/agenda" << "xlsx" << "/tmp/dados.2024/agenda.xlsx";
    QTest::newRow("extension written with a dot") << "agenda" << ".xlsx" << "agenda.xlsx";
    QTest::newRow("no default extension") << "agenda" << "" << "agenda";
    QTest::newRow("no name") << "" << "xlsx" << "";
}

void TestFileDialogs::defaultExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    QCOMPARE(withDefaultExtension(name, extension), expected);
}

void TestFileDialogs::scriptedAnswers()
{
    // The seam in force before the test is kept so that the end of the test can check it comes
    // back.
    FileDialogSeam* real = fileDialogSeam();
    {
        // Constructing the scripted seam installs it, and the next line checks this. The answers
        // and the cancel queue up in the order given.
        ScriptedFileDialogs dialogs;
        QCOMPARE(fileDialogSeam(), &dialogs);
        dialogs.answer(QStringLiteral("/tmp/Agenda Maio"));
        dialogs.cancel();
        dialogs.answer(QStringLiteral("/tmp/agenda.xlsx"));

        const QString filter = QStringLiteral("Arquivo Excell (*.xlsx)|*.xlsx");
        const QString caption = QStringLiteral("Planilha do Excell");
        // The first queued name has no extension, so "xlsx" is added, giving "/tmp/Agenda
        // Maio.xlsx". The next call takes the queued cancel and returns an empty string.
        QCOMPARE(saveFileName(nullptr, caption, filter, QStringLiteral("xlsx")), QStringLiteral("/tmp/Agenda Maio.xlsx"));
        QCOMPARE(saveFileName(nullptr, caption, filter, QStringLiteral("xlsx")), QString());
        QCOMPARE(saveFileName(nullptr, caption, filter, QStringLiteral("xlsx")), QStringLiteral("/tmp/agenda.xlsx"));
        // Nothing left in the script: Cancel.
        QCOMPARE(saveFileName(nullptr, caption, filter, QStringLiteral("xlsx")), QString());

        // Every call is recorded, including the one made after the script ran out, so there are
        // four. The recorded filter is already in Qt form, not the pipe form that was passed in.
        QCOMPARE(dialogs.asked().size(), 4);
        const FileDialogRequest& first = dialogs.asked().first();
        QCOMPARE(first.caption, caption);
        QCOMPARE(first.filter, QStringLiteral("Arquivo Excell (*.xlsx)"));
        QCOMPARE(first.defaultExtension, QStringLiteral("xlsx"));
    }
    // Leaving the block destroys the scripted seam, which puts the earlier seam back.
    QCOMPARE(fileDialogSeam(), real);
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
