// The pages "Encaminhamentos", "Proc. Enfermagem" and "Convênio" of the
// patients window against a real database (and once through the
// application server): records saved with the patient's code and their
// stamps and read again with their keys, the lists of the ten newest and of
// all, the buttons' states; the referral protocol printed as "Protocolo"
// in the configured size, closing the window also when the printer fails;
// the booking warnings counted in the database (monthly limit of every
// patient and site, the repeat by the date bookings were made), a declined
// warning dropping the booking, an edited booking keeping its date; and
// bookings that cannot be saved: incomplete, impossible dates, a service
// deleted meanwhile.

#include "appserver/AppServer.h"
#include "patients/FCadAss.h"
#include "tests/fixtures/CoreFixture.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/fixtures/Impressora.h"
#include "tests/db/LedgerSupport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "patients/PaginaConvenio.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaEncaminhamentos.h"
#include "patients/PaginaProcEnfermagem.h"
#include "platform/ui/Pages.h"
#include "patients/Protocolo.h"
#include "registries/Registries.h"
#include "platform/ui/TestSupport.h"
#include "data/Datacliente.h"
#include "tests/fixtures/WindowSuite.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using dataset::DataSet;
using patients::PaginaConvenio;
using patients::PaginaEncaminhamentos;
using patients::PaginaProcEnfermagem;
using patients::TCadAss;
using test::Impressora;

namespace {

const QString kExclusao = QStringLiteral("Confirma a exclusão ?");
const QString kLimite = QStringLiteral("Limite Mensal de exames excedido. Prosseguir com a gravação?");
const QString kIncompleta = QStringLiteral("Informe a data, o convênio e o exame / consulta antes de gravar a marcação.");
const QString kServicoAusente = QStringLiteral(
    "O exame / consulta escolhido não está mais cadastrado neste convênio. Escolha-o novamente antes de gravar.");

// Input as the window system delivers it (through the window's handle): a
// window that a modal window blocks gets none of it.
namespace naTela {
void clica(QWidget* c)
{
    QWidget* top = c->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, c->mapTo(top, c->rect().center()));
}
void digita(QWidget* janela, const QString& texto)
{
    for (const QChar ch : texto) QTest::keyClick(janela->windowHandle(), ch.toLatin1());
}
void tecla(QWidget* janela, Qt::Key k) { QTest::keyClick(janela->windowHandle(), k); }
}  // namespace naTela

QString repeticao(int dias)
{
    return QStringLiteral("Este exame já foi marcado num prazo menor ou igual há %1 dia(s). Prosseguir com a gravação?")
        .arg(dias);
}

}  // namespace

class TstCuidados : public QObject, test::WindowSuite {
    Q_OBJECT

    TCadAss* w = nullptr;

    PaginaEncaminhamentos* enc() { return static_cast<PaginaEncaminhamentos*>(w->paginas()->page(TCadAss::Encaminhamentos)); }
    PaginaProcEnfermagem* pe() { return static_cast<PaginaProcEnfermagem*>(w->paginas()->page(TCadAss::ProcEnfermagem)); }
    PaginaConvenio* conv() { return static_cast<PaginaConvenio*>(w->paginas()->page(TCadAss::Convenio)); }

    QVector<QVariant> row(const QString& sql, const QVector<QVariant>& params = {})
    {
        const test::ledger::Rows r = test::ledger::query(m_db->attachment(), sql, params);
        return r.isEmpty() ? QVector<QVariant>() : r.first();
    }
    QDate hojeNoServidor() { return scalar(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE")).toDate(); }

    void ini(const QString& extra = {}) { m_estacao.writeIni(test::Estacao::iniDaUnidade(false, extra)); }

    // The workstation: the data module connected locally or through the
    // application server, the site row and the logged-in user current, the
    // window created hidden as at start-up and shown as the register on the
    // page, with the patient current.
    void workstation(bool remoto, int pagina, const QString& paciente = QStringLiteral("1"))
    {
        delete w;
        w = nullptr;
        m_estacao.conecta(*m_db, remoto);
        QVERIFY(m_estacao.dm);
        QVERIFY(m_estacao.escolheUnidade(1));
        QVERIFY(m_estacao.entra(1));
        w = new TCadAss;
        w->dadosPessoais()->agendar->hide();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        paciente_(paciente);
        w->paginas()->setActivePage(pagina);
        w->paginas()->loadCurrent();
    }
    void paciente_(const QString& codigo)
    {
        DataSet* p = m_estacao.dm->TBPacientes;
        if (!p->isActive()) p->open();
        QVERIFY(p->locate(QStringLiteral("CODIGO"), codigo));
    }

    QStringList coluna(DataSet* ds, const char* campo)
    {
        QStringList out;
        if (!ds->isActive()) return out;
        const int c = ds->fieldByName(QString::fromLatin1(campo))->index();
        for (int i = 0; i < ds->recordCount(); ++i) out << ds->displayTextAt(i, c);
        return out;
    }

    // A booking typed on the page: date, time, agreement and service.
    void marca(const QString& data, const QString& convenio, const QString& servico)
    {
        test::click(conv()->botaoNovo());
        test::typeText(conv()->dataConvenio, data);
        test::typeText(conv()->horaConvenio, QStringLiteral("0930"));
        if (!convenio.isEmpty()) test::pick(w, QStringLiteral("escolhaConvenio"), convenio);
        if (!servico.isEmpty()) test::pick(w, QStringLiteral("escolhaExameConsulta"), servico);
        test::click(conv()->botaoGrava());
    }
    // Bookings stored by others: agreement, service, patient, appointment,
    // the date it was made, the site.
    void reserva(int convenio, int servico, const QString& paciente, const QDate& data, const QVariant& marcadoEm,
                 int unidade = 1)
    {
        exec(QStringLiteral("INSERT INTO PACIENTESCONVENIO (PACIENTE, DATA, HORA, CODIGOCONVENIO, NOMECONVENIO, "
                            "CODIGOEXAMECONSULTA, EXAMECONSULTA, CODIGOUNIDADE, MARCADOEM) "
                            "VALUES (?, ?, '08:00', ?, 'X', ?, 'Y', ?, ?)"),
             {paciente, data, convenio, servico, unidade, marcadoEm});
    }
    int reservas() { return count(QStringLiteral("SELECT COUNT(*) FROM PACIENTESCONVENIO")); }

private slots:
    void initTestCase()
    {
        registries::registraJanelas();  // the places window of "..."
    }

    void init()
    {
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 7))), qPrintable(m_db->errorString()));
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, UNIDADE, CODIGOSUS, AUTOINCREMENTO) VALUES "
                            "(1, 'Posto Central', 'POSTO CENTRAL', '2345678', 'N')"));
        exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (1, 'ANA OPERADORA', 'x')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME, ENDERECORESIDENCIAL, BAIRRORESIDENCIAL, "
                            "CIDADERESIDENCIAL, TELEFONERESIDENCIAL) VALUES ('1', 'MARIA', 'RUA A, 1', NULL, "
                            "'CURITIBA', '(41)3333-4444')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('F01M02P03', 'JOSE')"));
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('2', 'PEDRO')"));
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (1, 'HOSPITAL A')"));
        exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'CLINICA BOA')"));
        exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (2, 'LABORATORIO')"));
        exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, "
                            "LIMITEMENSAL, VALOR) VALUES (1, 7, 'RAIO X', 5, 25.50)"));
        exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, "
                            "LIMITEMENSAL, VALOR) VALUES (1, 8, 'CONSULTA CARDIOLOGICA', NULL, 80)"));
        exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO, "
                            "LIMITEMENSAL) VALUES (2, 9, 'HEMOGRAMA', 0)"));
        ini();
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup()
    {
        w = nullptr;
        encerra();
    }

    // ----- referrals

    // "&Novo" to "&Grava": the referral takes the patient, the user and the
    // site, shows with its key; the buttons follow the editing state and
    // the protocol waits for a referral to print.
    void referralSaved()
    {
        workstation(false, TCadAss::Encaminhamentos);
        PaginaEncaminhamentos* p = enc();
        QVERIFY(p->botaoNovo()->isEnabled() && p->botaoTodos()->isEnabled());
        QVERIFY(!p->botaoGrava()->isEnabled() && !p->botaoCancela()->isEnabled());
        QVERIFY(!p->imprimirProtocolo->isEnabled());  // nothing to print yet

        test::click(p->botaoNovo());
        QCOMPARE(QApplication::focusWidget(), p->entradaPedido);
        QVERIFY(p->botaoGrava()->isEnabled() && p->botaoCancela()->isEnabled());
        QVERIFY(!p->botaoNovo()->isEnabled() && !p->botaoExclui()->isEnabled());
        QVERIFY(!p->imprimirProtocolo->isEnabled() && !p->botaoTodos()->isEnabled());
        test::typeText(p->entradaPedido, QStringLiteral("01032024"));
        test::typeText(p->entregaGuia, QStringLiteral("20032024"));
        test::typeText(p->dataEncaminhamento, QStringLiteral("05032024"));
        test::typeText(p->horaEncaminhamento, QStringLiteral("0915"));
        test::typeText(p->motivoEncaminhamento, QStringLiteral("ULTRASSOM"));
        test::pick(w, QStringLiteral("localEncaminhamento"), QStringLiteral("HOSPITAL A"));
        test::typeText(p->observacaoEncaminhamento, QStringLiteral("URGENTE"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());

        const auto r = row(QStringLiteral("SELECT SEQUENCIAL, PACIENTE, RESPONSAVEL, CODIGOUNIDADE, UNIDADE, LOCAL, "
                                          "ENTRADAGUIA, DATAGUIA, EXAME FROM ENCAMINHAMENTOS"));
        QCOMPARE(r.size(), 9);
        QCOMPARE(r[1].toString(), QStringLiteral("1"));
        QCOMPARE(r[2].toString(), QStringLiteral("ANA OPERADORA"));
        QCOMPARE(r[3].toInt(), 1);
        QCOMPARE(r[4].toString(), QStringLiteral("Posto Central"));
        QCOMPARE(r[5].toInt(), 1);
        QCOMPARE(r[6].toDate(), QDate(2024, 3, 1));
        QCOMPARE(r[7].toDate(), QDate(2024, 3, 20));
        QCOMPARE(r[8].toString(), QStringLiteral("ULTRASSOM"));
        DataSet* ds = m_estacao.dm->TBEncaminhamentos;
        QCOMPARE(ds->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(), r[0].toInt());
        QVERIFY(p->imprimirProtocolo->isEnabled() && p->botaoNovo()->isEnabled() && !p->botaoGrava()->isEnabled());

        // A double click on a referral opens nothing and asks nothing.
        {
            test::ScriptedModals modals;
            test::doubleClickRow(p->lista(), 0);
            QVERIFY(modals.shown().isEmpty());
            QCOMPARE(m_msgs->texts(), QStringList());
        }

        // Deleting asks; No keeps it, Yes deletes it.
        m_msgs->answer(ui::MbNo);
        test::click(p->botaoExclui());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ENCAMINHAMENTOS")), 1);
        m_msgs->answer(ui::MbYes);
        test::click(p->botaoExclui());
        QCOMPARE(m_msgs->texts(), (QStringList{kExclusao, kExclusao}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ENCAMINHAMENTOS")), 0);
        QVERIFY(!p->imprimirProtocolo->isEnabled());
    }

    // The list holds the ten newest; "Visualizar todos" all of them, newest
    // first, a new one among them.
    void tenNewestThenAll()
    {
        for (int i = 1; i <= 12; ++i)
            exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (PACIENTE, DATA, HORA, EXAME) VALUES ('1', ?, '08:00', ?)"),
                 {QDate(2024, 1, i), QStringLiteral("E%1").arg(i)});
        exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (PACIENTE, DATA, HORA, EXAME) VALUES ('2', '2024-02-01', "
                            "'08:00', 'OUTRO')"));
        workstation(false, TCadAss::Encaminhamentos);
        DataSet* ds = m_estacao.dm->TBEncaminhamentos;
        QCOMPARE(ds->recordCount(), 10);
        QCOMPARE(coluna(ds, "EXAME").first(), QStringLiteral("E12"));
        test::click(enc()->botaoNovo());
        test::typeText(enc()->dataEncaminhamento, QStringLiteral("01022024"));
        test::typeText(enc()->motivoEncaminhamento, QStringLiteral("NOVO"));
        test::click(enc()->botaoGrava());
        test::click(enc()->botaoTodos());
        QStringList esperado{QStringLiteral("NOVO")};
        for (int i = 12; i >= 1; --i) esperado << QStringLiteral("E%1").arg(i);
        QCOMPARE(coluna(ds, "EXAME"), esperado);
    }

    // The places list is read again each time it drops down, so that a
    // place added meanwhile can be chosen; "..." opens the places window.
    void referralPlaces()
    {
        workstation(false, TCadAss::Encaminhamentos);
        PaginaEncaminhamentos* p = enc();
        QCOMPARE(w->ZLocalEncaminhamento->recordCount(), 1);
        exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (2, 'AMBULATORIO NOVO')"));
        test::click(p->botaoNovo());
        test::typeText(p->motivoEncaminhamento, QStringLiteral("RAIO X"));
        auto* caixa = static_cast<QComboBox*>(p->localEncaminhamento);  // as the user opens it
        caixa->showPopup();
        caixa->hidePopup();
        QCOMPARE(w->ZLocalEncaminhamento->recordCount(), 2);
        test::pick(w, QStringLiteral("localEncaminhamento"), QStringLiteral("AMBULATORIO NOVO"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT LOCAL FROM ENCAMINHAMENTOS")).toInt(), 2);

        test::click(p->cadastroLocais);
        QCOMPARE(test::windowsOf(QStringLiteral("TLocalEncaminhamento")).size(), 1);
        test::click(p->cadastroLocais);  // shown again, not a second one
        QCOMPARE(test::windowsOf(QStringLiteral("TLocalEncaminhamento")).size(), 1);
    }

    // "..." opens the places window over the patients window, shown modally
    // as the menu shows it; there the user adds a place and closes it; back
    // in the patients window the place list, dropped down, offers it and the
    // referral is saved with it. Every click and key goes as the window
    // system delivers it: a window behind the modal one would get none.
    void placeAddedWhileThePatientsWindowIsModal()
    {
        // The place of the fixture was written with its code: new ones after it.
        exec(QStringLiteral("ALTER SEQUENCE GEN_LOCAISENCAMINHAMENTOS RESTART WITH 1"));
        workstation(false, TCadAss::Encaminhamentos);
        w->hide();
        PaginaEncaminhamentos* p = enc();
        bool percorreu = false;
        QTimer::singleShot(0, w, [&] {
            auto fecha = qScopeGuard([&] { w->close(); });
            QVERIFY(ui::isShownModally(w));
            naTela::clica(p->botaoNovo());
            naTela::clica(p->motivoEncaminhamento);
            naTela::digita(w, QStringLiteral("RAIO X"));
            naTela::clica(p->cadastroLocais);
            QPointer<QWidget> locais = test::windowsOf(QStringLiteral("TLocalEncaminhamento")).value(0);
            QVERIFY(locais && locais->isVisible());
            naTela::clica(test::findControl(locais, QStringLiteral("EndNovo")));
            naTela::clica(test::findControl(locais, QStringLiteral("nome")));
            naTela::digita(locais, QStringLiteral("CLINICA NOVA"));
            naTela::clica(test::findControl(locais, QStringLiteral("EndGrava")));
            QVERIFY2(m_msgs->texts().isEmpty(), qPrintable(m_msgs->texts().join(QLatin1Char('|'))));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LOCAISENCAMINHAMENTOS WHERE NOME = 'CLINICA NOVA'")), 1);
            naTela::clica(test::findControl(locais, QStringLiteral("sair")));  // "&Sair"
            QTRY_VERIFY(!locais || !locais->isVisible());

            // Dropped down, the list offers the new place; picked from it.
            auto* caixa = static_cast<QComboBox*>(p->localEncaminhamento);
            naTela::clica(caixa);
            QAbstractItemView* lista = caixa->view();
            QTRY_VERIFY(lista->isVisible());
            const int i = caixa->findText(QStringLiteral("CLINICA NOVA"));
            QVERIFY(i >= 0);
            for (int n = 0; n <= caixa->count() && lista->currentIndex().row() != i; ++n)
                naTela::tecla(lista->window(), Qt::Key_Down);
            QCOMPARE(lista->currentIndex().row(), i);
            naTela::tecla(lista->window(), Qt::Key_Return);
            QTRY_VERIFY(!lista->isVisible());
            QCOMPARE(caixa->currentText(), QStringLiteral("CLINICA NOVA"));
            naTela::clica(p->botaoGrava());
            percorreu = true;
        });
        ui::showModal(w);
        QVERIFY(percorreu);
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT L.NOME || '|' || E.EXAME FROM ENCAMINHAMENTOS E "
                                       "JOIN LOCAISENCAMINHAMENTOS L ON L.CODIGO = E.LOCAL"))
                     .toString(),
                 QStringLiteral("CLINICA NOVA|RAIO X"));
    }

    // "Imprimir &Protocolo": the current referral's eleven lines on the
    // printer as "Protocolo" in TamanhoFonte (10 when missing or no
    // number), then the window closes; a printer that fails is told and
    // the window closes all the same.
    void protocolPrintedThenWindowCloses_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<bool>("ausente");
        QTest::addColumn<double>("pontos");
        QTest::newRow("no key") << QString() << false << 10.0;
        QTest::newRow("12 points") << QStringLiteral("TamanhoFonte=12\n") << false << 12.0;
        QTest::newRow("letters") << QStringLiteral("TamanhoFonte=doze\n") << false << 10.0;
        QTest::newRow("no printer") << QString() << true << 0.0;
    }

    void protocolPrintedThenWindowCloses()
    {
        QFETCH(QString, config);
        QFETCH(bool, ausente);
        QFETCH(double, pontos);
        ini(config);
        exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (SEQUENCIAL, PACIENTE, DATA, HORA, EXAME, LOCAL, OBSERVACAO, "
                            "ENTRADAGUIA, DATAGUIA) VALUES (41, '1', '2024-03-04', '11:12', 'TOMOGRAFIA', 1, 'OBS', "
                            "'2024-03-01', '2024-03-22')"));
        workstation(false, TCadAss::DadosPessoais);
        w->hide();
        Impressora impressora;
        impressora.ausente = ausente;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadAss"), [&](QDialog&) {
            w->paginas()->setActivePage(TCadAss::Encaminhamentos);
            w->paginas()->loadCurrent();
            test::click(enc()->imprimirProtocolo);
        });
        w->mostraCadastro();
        QCOMPARE(modals.results().last(), int(ui::MrOk));
        QVERIFY(!w->isVisible());
        if (ausente) {
            QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Nenhuma impressora instalada.")});
            QVERIFY(impressora.trabalhos.isEmpty());
            return;
        }
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(impressora.trabalhos, QStringList{QStringLiteral("Protocolo")});
        QCOMPARE(impressora.pontos, pontos);
        // As printed: the page keeps no blanks at the ends of lines.
        QStringList esperado{"                PROTOCOLO DE EXAME N° 41", " ", "Nome do Paciente: MARIA",
                             "Endereço: RUA A, 1 - ", "Cidade: CURITIBA Tel.: (41)3333-4444",
                             "Data da Entrada: 01/03/2024", "Tipo de Exame: TOMOGRAFIA",
                             "Data prevista para entrega da guia: 22/03/2024", " ",
                             "Atenção: você deverá apresentar este protocolo, para retirada de sua",
                             "guia, onde estarão marcadas a data e a hora da consulta"};
        for (QString& l : esperado) l.remove(QRegularExpression(QStringLiteral(" +$")));
        QCOMPARE(impressora.linhas, esperado);
    }

    // ----- nursing procedures

    void nursingRecordSaved()
    {
        workstation(false, TCadAss::ProcEnfermagem);
        PaginaProcEnfermagem* p = pe();
        test::click(p->botaoNovo());
        QCOMPARE(QApplication::focusWidget(), p->dataProcedimento);
        QVERIFY(!p->botaoTodos()->isEnabled());
        test::typeText(p->dataProcedimento, QStringLiteral("05032024"));
        test::typeText(w, QStringLiteral("pressaoArterial"), QStringLiteral("12x8"));
        test::typeText(w, QStringLiteral("admMedicamentos"), QStringLiteral("DIPIRONA 20 GOTAS"));
        test::typeText(w, QStringLiteral("observacoesEnfermagem"), QStringLiteral("SEM QUEIXAS"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        const auto r = row(QStringLiteral("SELECT PROCEDIMENTO, PACIENTE, RESPONSAVEL, CODIGOUNIDADE, UNIDADE, "
                                          "PRESSAO, ADMMEDICAMENTOS, OBSERVACAO, DATA FROM PROCENFERMAGEM"));
        QCOMPARE(r.size(), 9);
        QCOMPARE(r[1].toString(), QStringLiteral("1"));
        QCOMPARE(r[2].toString(), QStringLiteral("ANA OPERADORA"));
        QCOMPARE(r[3].toInt(), 1);
        QCOMPARE(r[4].toString(), QStringLiteral("Posto Central"));
        QCOMPARE(r[5].toString(), QStringLiteral("12x8"));
        QCOMPARE(r[6].toString(), QStringLiteral("DIPIRONA 20 GOTAS"));
        QCOMPARE(r[7].toString(), QStringLiteral("SEM QUEIXAS"));
        QCOMPARE(r[8].toDate(), QDate(2024, 3, 5));
        QCOMPARE(m_estacao.dm->TBProcEnfermagem->fieldByName(QStringLiteral("PROCEDIMENTO"))->asInteger(), r[0].toInt());
        QVERIFY(p->botaoTodos()->isEnabled());

        // "&Cancela" drops a new record.
        test::click(p->botaoNovo());
        test::typeText(w, QStringLiteral("curativo"), QStringLiteral("CURATIVO"));
        test::click(p->botaoCancela());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM PROCENFERMAGEM")), 1);
        QCOMPARE(m_estacao.dm->TBProcEnfermagem->recordCount(), 1);
    }

    // ----- agreement bookings

    // A new booking: the names copied when chosen, the site's code and
    // UNIDADE, the server's date as the date it was made; an edited booking
    // keeps that date and runs no count.
    void bookingSavedAndEdited()
    {
        workstation(false, TCadAss::Convenio);
        PaginaConvenio* p = conv();
        QVERIFY(p->botaoTodos()->isEnabled());
        marca(QStringLiteral("10062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("CONSULTA CARDIOLOGICA"));
        QCOMPARE(m_msgs->texts(), QStringList());
        auto r = row(QStringLiteral("SELECT SEQUENCIAL, PACIENTE, DATA, HORA, CODIGOCONVENIO, NOMECONVENIO, "
                                    "CODIGOEXAMECONSULTA, EXAMECONSULTA, CODIGOUNIDADE, UNIDADE, MARCADOEM "
                                    "FROM PACIENTESCONVENIO"));
        QCOMPARE(r.size(), 11);
        QCOMPARE(r[1].toString(), QStringLiteral("1"));
        QCOMPARE(r[2].toDate(), QDate(2024, 6, 10));
        QCOMPARE(r[3].toTime(), QTime(9, 30));
        QCOMPARE(r[4].toInt(), 1);
        QCOMPARE(r[5].toString(), QStringLiteral("CLINICA BOA"));
        QCOMPARE(r[6].toInt(), 8);
        QCOMPARE(r[7].toString(), QStringLiteral("CONSULTA CARDIOLOGICA"));
        QCOMPARE(r[8].toInt(), 1);
        QCOMPARE(r[9].toString(), QStringLiteral("POSTO CENTRAL"));
        QCOMPARE(r[10].toDate(), hojeNoServidor());
        DataSet* ds = m_estacao.dm->TBPacConv;
        QCOMPARE(ds->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(), r[0].toInt());
        QVERIFY(!p->botaoGrava()->isEnabled() && p->botaoNovo()->isEnabled());
        QCOMPARE(p->escolhaExameConsulta->text(), QStringLiteral("CONSULTA CARDIOLOGICA"));
        // "Data da Marcação:" and "Unidade:" a blank before their values.
        QCOMPARE(p->unidadeConvenio->text(), QStringLiteral("POSTO CENTRAL"));
        QVERIFY(!p->dataMarcacao->text().isEmpty());
        QCOMPARE(test::crampedCaptions(p), QStringList());

        // Edited: the date it was made stays, even an old one.
        exec(QStringLiteral("UPDATE PACIENTESCONVENIO SET MARCADOEM = '2024-01-10'"));
        test::click(p->botaoTodos());
        test::typeText(p->horaConvenio, QStringLiteral("1445"));
        QVERIFY(p->botaoGrava()->isEnabled() && p->botaoTodos()->isEnabled());
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        r = row(QStringLiteral("SELECT HORA, MARCADOEM FROM PACIENTESCONVENIO"));
        QCOMPARE(r[0].toTime(), QTime(14, 45));
        QCOMPARE(r[1].toDate(), QDate(2024, 1, 10));
        QCOMPARE(reservas(), 1);
    }

    // A service's description is copied whole into the booking, however
    // long (up to the column's 100 characters).
    void longServiceDescriptionKeptWhole()
    {
        const QString longa = QStringLiteral("RESSONANCIA MAGNETICA DE COLUNA LOMBAR COM CONTRASTE E SEDACAO "
                                             "PARA PACIENTES PEDIATRICOS ATE 9 ANOS");
        QCOMPARE(longa.size(), 100);
        exec(QStringLiteral("INSERT INTO EXAMECONSULTACONVENIOS (ESTABELECIMENTO, EXAMECONSULTA, DESCRICAO) "
                            "VALUES (2, 10, ?)"),
             {longa});
        workstation(false, TCadAss::Convenio);
        marca(QStringLiteral("10062024"), QStringLiteral("LABORATORIO"), longa);
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT EXAMECONSULTA FROM PACIENTESCONVENIO")).toString(), longa);
    }

    // The monthly limit counts the bookings of the appointment's month for
    // the agreement and service, of every patient and site: 4 of 5 saves at
    // once, 5 of 5 asks; "Não" drops the booking, "Sim" saves it.
    void monthlyLimit()
    {
        reserva(1, 7, QStringLiteral("2"), QDate(2024, 6, 1), QDate(2024, 5, 1));
        reserva(1, 7, QStringLiteral("2"), QDate(2024, 6, 30), QDate(2024, 5, 1), 2);
        reserva(1, 7, QStringLiteral("F01M02P03"), QDate(2024, 6, 15), QDate(2024, 5, 1));
        reserva(1, 7, QStringLiteral("2"), QDate(2024, 6, 15), QDate(2024, 5, 1), 3);
        reserva(1, 7, QStringLiteral("2"), QDate(2024, 7, 1), QDate(2024, 5, 1));  // another month
        reserva(1, 8, QStringLiteral("2"), QDate(2024, 6, 2), QDate(2024, 5, 1));  // another service
        exec(QStringLiteral("UPDATE PADRAO SET DIASADVERTENCIA = 0"));  // no repeat warning here
        workstation(false, TCadAss::Convenio);
        marca(QStringLiteral("20062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("RAIO X"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(reservas(), 7);

        // The fifth of June is in: the limit is reached.
        m_msgs->answer(ui::MbNo);
        marca(QStringLiteral("02062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("RAIO X"));
        QCOMPARE(m_msgs->texts(), QStringList{kLimite});
        QCOMPARE(reservas(), 7);
        QCOMPARE(m_estacao.dm->TBPacConv->state(), dataset::DataSetState::Browse);
        QVERIFY(conv()->botaoNovo()->isEnabled() && !conv()->botaoGrava()->isEnabled());

        m_msgs->clear();
        m_msgs->answer(ui::MbYes);
        marca(QStringLiteral("02062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("RAIO X"));
        QCOMPARE(m_msgs->texts(), QStringList{kLimite});
        QCOMPARE(reservas(), 8);

        // A service without a limit (0) never asks.
        m_msgs->clear();
        for (int i = 0; i < 3; ++i) reserva(2, 9, QStringLiteral("2"), QDate(2024, 6, 1), QDate(2024, 5, 1));
        marca(QStringLiteral("02062024"), QStringLiteral("LABORATORIO"), QStringLiteral("HEMOGRAMA"));
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // The repeat: the same patient, agreement and service booked (by the
    // date the booking was made) 30 days ago asks, 31 days ago does not; a
    // family-health code compares as text; the question speaks of the
    // site's days.
    void repeatWarning_data()
    {
        QTest::addColumn<QVariant>("dias");
        QTest::addColumn<int>("haDias");
        QTest::addColumn<QStringList>("perguntas");
        QTest::newRow("30, made 30 days ago") << QVariant(30) << 30 << QStringList{repeticao(30)};
        QTest::newRow("30, made 31 days ago") << QVariant(30) << 31 << QStringList();
        QTest::newRow("empty, made 30 days ago") << QVariant() << 30 << QStringList{repeticao(30)};
        QTest::newRow("10, made 10 days ago") << QVariant(10) << 10 << QStringList{repeticao(10)};
        QTest::newRow("0, made today") << QVariant(0) << 0 << QStringList();
    }

    void repeatWarning()
    {
        QFETCH(QVariant, dias);
        QFETCH(int, haDias);
        QFETCH(QStringList, perguntas);
        exec(QStringLiteral("UPDATE PADRAO SET DIASADVERTENCIA = ?"), {dias});
        const QDate marcada = hojeNoServidor().addDays(-haDias);
        reserva(1, 8, QStringLiteral("F01M02P03"), QDate(2024, 1, 5), marcada);
        reserva(1, 8, QStringLiteral("2"), QDate(2024, 1, 5), hojeNoServidor());  // another patient
        workstation(false, TCadAss::Convenio, QStringLiteral("F01M02P03"));
        m_msgs->answer(ui::MbNo);
        marca(QStringLiteral("10062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("CONSULTA CARDIOLOGICA"));
        QCOMPARE(m_msgs->texts(), perguntas);
        QCOMPARE(reservas(), perguntas.isEmpty() ? 3 : 2);
    }

    // Bookings that cannot be saved say why and store nothing: no service
    // chosen, a date that does not exist, letters for the time, a service
    // deleted (or moved) meanwhile; the booking stays to be mended.
    void badBookings()
    {
        workstation(false, TCadAss::Convenio);
        PaginaConvenio* p = conv();
        marca(QStringLiteral("10062024"), QStringLiteral("CLINICA BOA"), QString());
        QCOMPARE(m_msgs->texts(), QStringList{kIncompleta});
        QCOMPARE(m_estacao.dm->TBPacConv->state(), dataset::DataSetState::Insert);
        QCOMPARE(reservas(), 0);

        // An impossible date: the conversion error, nothing saved.
        m_msgs->clear();
        test::click(p->botaoCancela());
        test::click(p->botaoNovo());
        test::pick(w, QStringLiteral("escolhaConvenio"), QStringLiteral("CLINICA BOA"));
        test::pick(w, QStringLiteral("escolhaExameConsulta"), QStringLiteral("RAIO X"));
        test::typeText(p->dataConvenio, QStringLiteral("31022024"));
        test::click(p->botaoGrava());
        QVERIFY(!m_msgs->texts().isEmpty());
        for (const QString& t : m_msgs->texts())
            QCOMPARE(t, QStringLiteral("'31/02/2024' não é uma data válida"));
        QCOMPARE(reservas(), 0);
        QVERIFY(m_estacao.dm->TBPacConv->isEditing());

        // Letters do not go into the time.
        m_msgs->clear();
        test::typeText(p->dataConvenio, QStringLiteral("10062024"));
        test::typeText(p->horaConvenio, QStringLiteral("ab"));
        QCOMPARE(p->horaConvenio->text().remove(QRegularExpression(QStringLiteral("[^A-Za-z]"))), QString());

        // The service deleted by another workstation meanwhile.
        test::typeText(p->horaConvenio, QStringLiteral("0800"));
        exec(QStringLiteral("DELETE FROM EXAMECONSULTACONVENIOS WHERE EXAMECONSULTA = 7"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList{kServicoAusente});
        QCOMPARE(reservas(), 0);
        QVERIFY(m_estacao.dm->TBPacConv->isEditing());

        // Chosen again among what the agreement now offers, it saves.
        m_msgs->clear();
        test::pick(w, QStringLiteral("escolhaConvenio"), QStringLiteral("LABORATORIO"));
        test::pick(w, QStringLiteral("escolhaExameConsulta"), QStringLiteral("HEMOGRAMA"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT EXAMECONSULTA FROM PACIENTESCONVENIO")).toString(),
                 QStringLiteral("HEMOGRAMA"));
    }

    // A booking whose service was removed from the agreement since is
    // rescheduled as it stands (no count, its names and date kept); moving
    // it to another agreement needs a service that agreement still has.
    void editedBookingOfRemovedService()
    {
        reserva(1, 7, QStringLiteral("1"), QDate(2024, 6, 10), QDate(2024, 1, 10));
        // Removed before services were kept while bookings named them, as a
        // database carried over may hold.
        exec(QStringLiteral("DROP TRIGGER EXAMECONSULTACONVENIOS_BD"));
        exec(QStringLiteral("ALTER TABLE PACIENTESCONVENIO DROP CONSTRAINT FK_PACIENTESCONVENIO_SERVICO"));
        exec(QStringLiteral("DELETE FROM EXAMECONSULTACONVENIOS WHERE EXAMECONSULTA = 7"));
        workstation(false, TCadAss::Convenio);
        PaginaConvenio* p = conv();
        QCOMPARE(m_estacao.dm->TBPacConv->recordCount(), 1);
        test::typeText(p->dataConvenio, QStringLiteral("12062024"));
        QVERIFY(p->botaoGrava()->isEnabled());
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        auto r = row(QStringLiteral("SELECT DATA, CODIGOEXAMECONSULTA, EXAMECONSULTA, MARCADOEM FROM PACIENTESCONVENIO"));
        QCOMPARE(r[0].toDate(), QDate(2024, 6, 12));
        QCOMPARE(r[1].toInt(), 7);
        QCOMPARE(r[2].toString(), QStringLiteral("Y"));
        QCOMPARE(r[3].toDate(), QDate(2024, 1, 10));

        // Moved to another agreement without choosing its service: refused.
        test::pick(w, QStringLiteral("escolhaConvenio"), QStringLiteral("LABORATORIO"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList{kServicoAusente});
        QVERIFY(m_estacao.dm->TBPacConv->isEditing());
        QCOMPARE(scalar(QStringLiteral("SELECT CODIGOCONVENIO FROM PACIENTESCONVENIO")).toInt(), 1);
        m_msgs->clear();
        test::pick(w, QStringLiteral("escolhaExameConsulta"), QStringLiteral("HEMOGRAMA"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        r = row(QStringLiteral("SELECT CODIGOCONVENIO, CODIGOEXAMECONSULTA, EXAMECONSULTA, MARCADOEM FROM PACIENTESCONVENIO"));
        QCOMPARE(r[0].toInt(), 2);
        QCOMPARE(r[1].toInt(), 9);
        QCOMPARE(r[2].toString(), QStringLiteral("HEMOGRAMA"));
        QCOMPARE(r[3].toDate(), QDate(2024, 1, 10));
        QCOMPARE(reservas(), 1);
    }

    // A referral or a nursing record with a date that does not exist is
    // told and nothing is stored; mended, it saves.
    void impossibleDatesOfCare_data()
    {
        QTest::addColumn<int>("pagina");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("tabela");
        QTest::newRow("entrada do pedido") << int(TCadAss::Encaminhamentos) << "entradaPedido" << "ENCAMINHAMENTOS";
        QTest::newRow("entrega da guia") << int(TCadAss::Encaminhamentos) << "entregaGuia" << "ENCAMINHAMENTOS";
        QTest::newRow("data do encaminhamento") << int(TCadAss::Encaminhamentos) << "dataEncaminhamento" << "ENCAMINHAMENTOS";
        QTest::newRow("data da enfermagem") << int(TCadAss::ProcEnfermagem) << "dataProcedimento" << "PROCENFERMAGEM";
    }
    void impossibleDatesOfCare()
    {
        QFETCH(int, pagina);
        QFETCH(QString, campo);
        QFETCH(QString, tabela);
        workstation(false, pagina);
        auto* p = static_cast<patients::PaginaRegistros*>(w->paginas()->page(pagina));
        DataSet* ds = p->dataSet();
        test::click(p->botaoNovo());
        test::typeText(w, campo, QStringLiteral("30022024"));
        test::click(p->botaoGrava());
        QVERIFY(!m_msgs->texts().isEmpty());
        for (const QString& t : m_msgs->texts()) QCOMPARE(t, QStringLiteral("'30/02/2024' não é uma data válida"));
        QVERIFY(ds->isEditing());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 0);
        m_msgs->clear();
        test::typeText(w, campo, QStringLiteral("29022024"));
        test::click(p->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ") + tabela), 1);
        QVERIFY(!ds->isEditing());
    }

    // While a new patient or referral is typed, its list shows every row
    // and the new one after them; "&Cancela" takes the new row away,
    // "&Grava" keeps it with the others. Locally and through the
    // application server.
    void newRowKeepsTheList_data() { test::Estacao::localERemoto(); }
    void newRowKeepsTheList()
    {
        QFETCH(bool, remoto);
        exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (PACIENTE, DATA, EXAME) VALUES ('1', '2024-03-01', 'RAIO X')"));
        workstation(remoto, TCadAss::DadosPessoais);
        patients::PaginaDadosPessoais* dados = w->dadosPessoais();
        const QStringList pacientes = test::gridRows(w->listaPacientes);
        QCOMPARE(pacientes.size(), 3);

        test::click(dados->linhaRegistro.novo);
        QCOMPARE(test::gridRows(w->listaPacientes), pacientes + QStringList{QStringLiteral("|")});
        QCOMPARE(w->listaPacientes->currentIndex().row(), 3);
        test::click(dados->linhaRegistro.cancela);
        QCOMPARE(test::gridRows(w->listaPacientes), pacientes);

        test::click(dados->linhaRegistro.novo);
        test::typeText(dados->codigo, QStringLiteral("31"));
        test::typeText(w, QStringLiteral("nome"), QStringLiteral("LUCAS"));
        test::click(dados->linhaRegistro.grava);
        QVERIFY(m_msgs->texts().isEmpty());
        QStringList depois = test::gridRows(w->listaPacientes);
        QCOMPARE(depois.size(), 4);
        QCOMPARE(w->listaPacientes->dataModel()->cellText(w->listaPacientes->currentRowIndex(), 1), QStringLiteral("LUCAS"));
        depois.removeAll(QStringLiteral("31|LUCAS"));
        QCOMPARE(depois, pacientes);
        QCOMPARE(scalar(QStringLiteral("SELECT NOME FROM PACIENTES WHERE CODIGO = '31'")).toString(), QStringLiteral("LUCAS"));

        // A page's list: the patient's referrals.
        paciente_(QStringLiteral("1"));
        w->paginas()->setActivePage(TCadAss::Encaminhamentos);
        w->paginas()->loadCurrent();
        PaginaEncaminhamentos* p = enc();
        const QStringList encaminhamentos = test::gridRows(p->lista());
        QCOMPARE(encaminhamentos.size(), 1);
        test::click(p->botaoNovo());
        const QStringList novos = test::gridRows(p->lista());
        QCOMPARE(novos.size(), 2);
        QCOMPARE(novos.first(), encaminhamentos.first());
        test::click(p->botaoCancela());
        QCOMPARE(test::gridRows(p->lista()), encaminhamentos);
    }

    // Through the application server: a booking with its limit question,
    // saved with the server's date; a referral saved too.
    void throughTheApplicationServer()
    {
        for (int i = 0; i < 5; ++i) reserva(1, 7, QStringLiteral("2"), QDate(2024, 6, 3), QDate(2024, 5, 1));
        workstation(true, TCadAss::Convenio);
        m_msgs->answer(ui::MbYes);
        marca(QStringLiteral("10062024"), QStringLiteral("CLINICA BOA"), QStringLiteral("RAIO X"));
        QCOMPARE(m_msgs->texts(), QStringList{kLimite});
        const auto r = row(QStringLiteral("SELECT SEQUENCIAL, NOMECONVENIO, EXAMECONSULTA, UNIDADE, MARCADOEM FROM "
                                          "PACIENTESCONVENIO WHERE PACIENTE = '1'"));
        QCOMPARE(r.size(), 5);
        QCOMPARE(r[1].toString(), QStringLiteral("CLINICA BOA"));
        QCOMPARE(r[2].toString(), QStringLiteral("RAIO X"));
        QCOMPARE(r[3].toString(), QStringLiteral("POSTO CENTRAL"));
        QCOMPARE(r[4].toDate(), hojeNoServidor());
        QCOMPARE(m_estacao.dm->TBPacConv->fieldByName(QStringLiteral("SEQUENCIAL"))->asInteger(), r[0].toInt());

        m_msgs->clear();
        w->paginas()->setActivePage(TCadAss::Encaminhamentos);
        w->paginas()->loadCurrent();
        test::click(enc()->botaoNovo());
        test::typeText(enc()->motivoEncaminhamento, QStringLiteral("REMOTO"));
        test::click(enc()->botaoGrava());
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(scalar(QStringLiteral("SELECT RESPONSAVEL FROM ENCAMINHAMENTOS WHERE EXAME = 'REMOTO'")).toString(),
                 QStringLiteral("ANA OPERADORA"));
    }
};

VITARO_UI_TEST_MAIN(TstCuidados)
#include "tst_cuidados.moc"
