// The findings-list windows: the list shown with its formatting, read from
// the site's report folder or else the program's folder, and a list that is
// missing or damaged told in a message while the window opens empty.

#include "appserver/AppServer.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/FormManager.h"
#include "laboratory/Laboratorio.h"
#include "laboratory/Laudos.h"
#include "platform/ui/Messages.h"
#include "appserver/ServerThread.h"
#include "platform/ui/TestSupport.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

using namespace vitaro;

namespace {

// Returns the bytes of the shared RTF fixture. It uses qFatal rather than QVERIFY because QVERIFY
// returns void and cannot be used in a function that returns a QByteArray.
QByteArray fixture()
{
    QFile f(QStringLiteral(RTF_FIXTURES_DIR "/laudos.rtf"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("fixture missing");
    return f.readAll();
}

// Truncate makes a rewrite drop every byte of the earlier file. For example, the plain-text list
// written at the end of the last test does not keep the tail of the 400-byte damaged RTF it
// replaces.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

// Gives one string per text block, in document order. A QTextDocument always has at least one
// block, so an empty document yields a list with one empty string here.
QStringList paragraphs(const QTextDocument* doc)
{
    QStringList out;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out << b.text();
    return out;
}

// A findings list whose only line names where it was put.
QByteArray listaDe(const char* onde) { return QByteArray("{\\rtf1\\ansi ") + onde + "\\par}"; }

}  // namespace

// Each test gets a new workstation and a new temporary report folder from init(). cleanup() undoes
// both, together with any list files written beside the program.
class TstLaudos : public QObject, test::CoreSuite {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_relatorios;  // DIRETORIORELATORIOS holds 30 characters
    // The program's folder outlives every test, so these paths are removed in cleanup(). Otherwise
    // a list left there would be found by the next test's folder lookup.
    QStringList m_noPrograma;                     // files put beside the test program

    // The workstation's site with that report folder (NULL when empty).
    void site(const QString& pasta)
    {
        // Inserts site row 1, which gives the workstation its report folder.
        m_fx->exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIORELATORIOS) VALUES (1, 'Posto', ?)"),
                   {pasta.isEmpty() ? QVariant() : QVariant(pasta)});
        // The site dataset is closed and reopened so the windows read the row just inserted
        // instead of what it held before.
        dataset::DataSet* padrao = data::Datacliente->TBPadrao;
        padrao->close();
        padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        padrao->open();
    }

    // Joins with a '/' of its own, so it gives the same path whether the site stores the folder
    // with or without the trailing separator.
    QString relatorios(const QString& nome) const { return m_relatorios->path() + QLatin1Char('/') + nome; }
    QString noPrograma(const QString& nome)
    {
        // Every path handed out is recorded first, so cleanup() deletes it even if the test fails
        // before reading it.
        const QString path = QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome;
        m_noPrograma << path;
        return path;
    }

    // Opens the window as TMicrobiologia and TParasitologico do; returns the
    // list it showed, the messages shown meanwhile in `mensagens`.
    QStringList abre(const QString& classe, QStringList* mensagens = nullptr, QString* caption = nullptr,
                     Qt::ScrollBarPolicy* barra = nullptr)
    {
        // Messages and modal handlers are scripted only for this call, so `mensagens` gets just
        // what the window itself reported.
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        QStringList lista;
        bool mostrada = false;
        // Runs when the window is shown modally. Everything is read before the close button is
        // clicked, while the text box still exists.
        modals.on(classe, [&](QDialog& d) {
            mostrada = true;
            auto* rich = test::find<QTextEdit>(&d, QStringLiteral("laudos"));
            lista = paragraphs(rich->document());
            // Turns the single empty block of an empty box into an empty list, so an empty window
            // compares equal to QStringList().
            if (rich->document()->isEmpty()) lista.clear();
            if (caption) *caption = d.windowTitle();
            if (barra) *barra = rich->verticalScrollBarPolicy();
            test::click(&d, QStringLiteral("fechar"));
            // Closing must hide the dialog. A window that stayed open after its close button would
            // fail here.
            QVERIFY(!d.isVisible());
        });
        // Opens the window by its registered class name, the same way the other windows open it.
        ui::FormManager::instance().open(classe);
        // Processes deferred deletions, so the closed window is gone before the next test step.
        test::CoreFixture::flushDeletes();
        // If the window never opened, the result becomes a sentinel such as "TLaudoMicrobiologia
        // not shown". A failed QCOMPARE then prints the reason.
        if (!mostrada) lista = QStringList{classe + QStringLiteral(" not shown")};
        if (mensagens) *mensagens = msgs.texts();
        return lista;
    }

private slots:
    // Registers the laboratory windows, so FormManager can open or create them by class name.
    void initTestCase() { laboratory::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // The template keeps the path short. "/tmp/vl-" plus six characters is 14, and 15 with the
        // trailing '/', which fits the 30-character column.
        m_relatorios = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vl-XXXXXX"));
    }

    void cleanup()
    {
        for (const QString& f : std::as_const(m_noPrograma)) QFile::remove(f);
        m_noPrograma.clear();
        encerra();
    }

    void showsTheListWithItsFormatting()
    {
        // The folder is stored with its trailing separator. findsTheListByOneFolderRule stores it
        // without one.
        site(m_relatorios->path() + QLatin1Char('/'));
        write(relatorios(QStringLiteral("Parasitológico.rtf")), fixture());

        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        bool mostrada = false;
        modals.on(QStringLiteral("TLaudoParasitologico"), [&](QDialog& d) {
            mostrada = true;
            QCOMPARE(d.windowTitle(), QStringLiteral("Laudos Parasitológicos"));
            auto* rich = test::find<QTextEdit>(&d, QStringLiteral("laudos"));
            QCOMPARE(rich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            const QTextDocument* doc = rich->document();
            // Expects 7 blocks, one per paragraph of the fixture.
            QCOMPARE(doc->blockCount(), 7);
            QCOMPARE(doc->findBlockByNumber(0).text(), QStringLiteral("01 - Ascaris lumbricóides ausentes"));
            QCOMPARE(doc->findBlockByNumber(3).text(),
                     QStringLiteral("04 - Não foram encontrados ovos ou cistos de parasitas"));
            // The bold name of the first finding, the plain words after it.
            const QTextBlock first = doc->findBlockByNumber(0);
            QTextCursor c(first);
            // "01 - " takes offsets 0 to 4. Offset 8 falls inside "Ascaris" and offset 30 inside
            // "ausentes", so the two checks compare the bold name with the plain words after it.
            c.setPosition(first.position() + 8);
            QCOMPARE(c.charFormat().fontWeight(), int(QFont::Bold));
            c.setPosition(first.position() + 30);
            QCOMPARE(c.charFormat().fontWeight(), int(QFont::Normal));
            // A change typed into the box is not saved.
            test::typeText(rich, QStringLiteral("alterado"), false);
            test::click(&d, QStringLiteral("fechar"));
        });
        ui::FormManager::instance().open(QStringLiteral("TLaudoParasitologico"));
        test::CoreFixture::flushDeletes();
        QVERIFY(mostrada);
        QCOMPARE(msgs.texts(), QStringList());
        // No window of that class may remain after flushDeletes.
        QCOMPARE(test::windowsOf(QStringLiteral("TLaudoParasitologico")).size(), 0);  // freed when closed
        QFile f(relatorios(QStringLiteral("Parasitológico.rtf")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), fixture());

        QString caption;
        Qt::ScrollBarPolicy barra{};
        // The microbiology list differs from the parasitology list in its title and in its
        // vertical scroll bar, which is always off.
        write(relatorios(QStringLiteral("microbiologia.rtf")), listaDe("Sarcoptes scabiei"));
        QCOMPARE(abre(QStringLiteral("TLaudoMicrobiologia"), nullptr, &caption, &barra),
                 QStringList{QStringLiteral("Sarcoptes scabiei")});
        QCOMPARE(caption, QStringLiteral("Laudos de Microbiologia"));
        QCOMPARE(barra, Qt::ScrollBarAlwaysOff);
    }

    // One rule for every reader of a list: the report folder when the file
    // is there (its name in any letter case), else the program's folder.
    void findsTheListByOneFolderRule()
    {
        site(m_relatorios->path());  // stored without the trailing separator
        write(noPrograma(QStringLiteral("microbiologia.rtf")), listaDe("programa"));
        // At this point only the program's folder holds the list.
        QCOMPARE(abre(QStringLiteral("TLaudoMicrobiologia")), QStringList{QStringLiteral("programa")});

        // The upper-case copy in the report folder now takes precedence. arquivoLaudos returns the
        // name exactly as it is spelled on disk.
        write(relatorios(QStringLiteral("MICROBIOLOGIA.RTF")), listaDe("relatorios"));
        QCOMPARE(abre(QStringLiteral("TLaudoMicrobiologia")), QStringList{QStringLiteral("relatorios")});
        QCOMPARE(laboratory::arquivoLaudos(laboratory::kLaudosMicrobiologia),
                 relatorios(QStringLiteral("MICROBIOLOGIA.RTF")));

        // The report folder has no parasitology list, so the program's copy is read even though
        // the site has a report folder.
        write(noPrograma(QStringLiteral("Parasitológico.rtf")), listaDe("parasitologico no programa"));
        QCOMPARE(abre(QStringLiteral("TLaudoParasitologico")),
                 QStringList{QStringLiteral("parasitologico no programa")});
    }

    void siteWithoutReportFolderReadsTheProgramFolder()
    {
        // An empty string is stored as NULL by site().
        site(QString());
        write(noPrograma(QStringLiteral("Parasitológico.rtf")), listaDe("programa"));
        QCOMPARE(abre(QStringLiteral("TLaudoParasitologico")), QStringList{QStringLiteral("programa")});
    }

    // The links of the microbiology and parasitology entry windows open the lists.
    void openedFromTheEntryWindowsLinks()
    {
        site(m_relatorios->path() + QLatin1Char('/'));
        write(relatorios(QStringLiteral("microbiologia.rtf")), listaDe("Pediculus"));
        write(relatorios(QStringLiteral("Parasitológico.rtf")), listaDe("Ascaris"));
        // Pairs each entry window with its links, the list class each link must open, and the
        // single line that list shows.
        const struct {
            const char* janela;
            QStringList links;
            const char* lista;
            const char* linha;
        } casos[] = {
            {"TMicrobiologia", {QStringLiteral("verTabelaLaudos")}, "TLaudoMicrobiologia", "Pediculus"},
            {"TParasitologico", {QStringLiteral("laudosFezes"), QStringLiteral("laudosFezesMif"), QStringLiteral("laudosFezesSwab")},
             "TLaudoParasitologico", "Ascaris"},
        };
        for (const auto& caso : casos) {
            // The entry window is created and shown without being modal, so clicks reach its links
            // directly.
            QWidget* entrada = ui::FormManager::instance().create(QString::fromLatin1(caso.janela));
            QVERIFY(entrada);
            entrada->show();
            for (const QString& link : caso.links) {
                ui::ScriptedMessages msgs;
                test::ScriptedModals modals;
                QStringList lista;
                modals.on(QString::fromLatin1(caso.lista), [&](QDialog& d) {
                    lista = paragraphs(test::find<QTextEdit>(&d, QStringLiteral("laudos"))->document());
                    test::click(&d, QStringLiteral("fechar"));
                });
                test::click(entrada, link);
                test::CoreFixture::flushDeletes();
                // Each click must open exactly one modal, and only that list's class.
                QCOMPARE(modals.shown(), QStringList{QString::fromLatin1(caso.lista)});
                QCOMPARE(lista, QStringList{QString::fromLatin1(caso.linha)});
                QCOMPARE(msgs.texts(), QStringList());
            }
            delete entrada;
        }
    }

    // With Acesso=remoto the report folder comes from the site row read
    // through the application server.
    void remoteWorkstationReadsTheSiteFolderThroughTheServer()
    {
        // Drops the fixture's connection. From here on, the data module built below is the only
        // one the windows use.
        m_fx.reset();
        test::TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        db.exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, DIRETORIORELATORIOS) VALUES (1, 'Posto', ?)"),
                {m_relatorios->path() + QLatin1Char('/')});
        appserver::Settings s;
        s.database = db.path();
        // Port 0 lets the server choose a free port, which server.url() then reports.
        s.port = 0;
        s.key = appserver::generateKey();
        s.user = QStringLiteral("SYSDBA");  // the owner of the test database
        s.allowAdministrator = true;
        appserver::ServerThread server(s);
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        test::Estacao estacao;  // its Vitaro.ini; the data module is this test's own
        estacao.writeIni(test::Estacao::iniDaUnidade(true));
        data::TDatacliente dm(QStringLiteral("remoto"));
        dm.conectaRemoto(server.url(), s.key);
        // The global is pointed at this stack object and set back to null before the test returns,
        // so nothing keeps a pointer to it after it is destroyed.
        data::Datacliente = &dm;
        dm.TBPadrao->open();
        // Positions the site dataset on row 1, the row whose folder the window reads.
        QVERIFY(dm.TBPadrao->locate(QStringLiteral("CODIGO"), 1));

        write(relatorios(QStringLiteral("Parasitológico.rtf")), listaDe("pelo servidor"));
        QCOMPARE(abre(QStringLiteral("TLaudoParasitologico")), QStringList{QStringLiteral("pelo servidor")});
        data::Datacliente = nullptr;
    }

    void missingOrDamagedListIsToldAndTheBoxStaysEmpty()
    {
        site(m_relatorios->path() + QLatin1Char('/'));
        // The expected message shows the program folder with native separators and a trailing
        // separator. The report folder is shown as stored, ending in '/'.
        const QString programa = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QLatin1Char('/'));

        QStringList mensagens;
        QCOMPARE(abre(QStringLiteral("TLaudoMicrobiologia"), &mensagens), QStringList());
        QCOMPARE(mensagens, QStringList{QStringLiteral("A lista de laudos \"microbiologia.rtf\" não foi encontrada na "
                                                       "pasta de relatórios da unidade (%1/) nem na pasta do "
                                                       "programa (%2).")
                                            .arg(m_relatorios->path(), programa)});

        const QString damaged = relatorios(QStringLiteral("Parasitológico.rtf"));
        // The first 400 bytes of the fixture make an RTF text cut short, which the window reports
        // as incomplete.
        write(damaged, fixture().left(400));
        QCOMPARE(abre(QStringLiteral("TLaudoParasitologico"), &mensagens), QStringList());
        // A damaged file yields one message and leaves the box empty.
        QCOMPARE(mensagens.size(), 1);
        QVERIFY2(mensagens[0].startsWith(
                     QStringLiteral("O arquivo \"%1\" não pôde ser lido: O texto RTF está incompleto").arg(damaged)),
                 qPrintable(mensagens[0]));

        write(damaged, "Ascaris\r\nGiardia\r\n");  // a plain-text list saved under the RTF name
        // Only the message matters here. The list returned for this case is not checked.
        abre(QStringLiteral("TLaudoParasitologico"), &mensagens);
        QCOMPARE(mensagens.size(), 1);
        QVERIFY2(mensagens[0].contains(QStringLiteral("não é um texto RTF")), qPrintable(mensagens[0]));
    }
};

// Builds the test program's main for this suite.
VITARO_UI_TEST_MAIN(TstLaudos)
#include "tst_laudos.moc"
