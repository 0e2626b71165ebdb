// Registry rows that records point to, deleted from their windows as a user
// does it (the row typed into the search box, "Exclui", Yes): each row a
// record names is kept and the user is told why in one sentence, each row
// nothing names goes; locally and through the application server. The
// rows: staff members (trips as driver, exits as operator), clinicians
// (requests sent to them, requests naming them as requester), referral
// places (referrals, weekly trips), agreements and their services
// (bookings), classes and suppliers (medicines, consumables), consultation
// types (consultations), consumables and medicines (their ledgers).

#include "platform/ui/FormManager.h"
#include "tests/fixtures/WindowSuite.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TestSupport.h"
#include "pharmacy/Farmacia.h"
#include "registries/FConvenios.h"
#include "registries/Registries.h"
#include "data/Datacliente.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QtTest>

using namespace vitaro;
using data::TDatacliente;

namespace {

// Prefix of the refusal box that the data module shows. exclui requires the last box text to start
// with it, trailing space included, and to end with a newline followed by the case's own sentence.
const QString kRecusada = QStringLiteral("Erro ao apagar o registro!!! ");

// One delete: the window, the row typed into its search box (a service is
// picked in its agreement's list), the button, and the sentence that keeps
// the row (none: the row is deleted).
struct Caso {
    // Names the case in each qWarning and in the failure list that refusedWhileReferenced reports
    // at the end.
    const char* rotulo;
    // Class name given to ui::FormManager::create; a name that no registraJanelas call registered
    // gives no window, and the case fails.
    const char* janela;
    // Key value of the row to delete. It is typed into the search box, unless convenio is set, and
    // must equal the key column of the current row both before the delete and, on refusal, after
    // it.
    int codigo;
    // Sentence expected after the newline in the refusal box. nullptr means the row has no
    // references and must be gone with only the confirmation shown.
    const char* recusa;
    // Object name of the delete button clicked in the window; it differs from window to window
    // (Exclui, EndExclui, ExcluiExame, btnexclui, DepExclui, BtExclui).
    const char* botao;
    // Table and key column that linhas counts, so the database is checked directly and not only
    // through the dataset.
    const char* tabela;
    const char* chave;
    // Pointer to the data module member that holds the window's dataset. It is used to read the
    // current row's key, e.g. &TDatacliente::TBExamConv for services.
    dataset::DataSet* TDatacliente::*lista;
    bool enter = false;    // the window searches on Enter
    // Nonzero makes escolhe type this agreement code instead of codigo, then pick the service
    // whose EXAMECONSULTA equals codigo in gradeServicos.
    int convenio = 0;      // a service: its agreement
};

const char* const kMotorista = "Este funcionário tem viagens como motorista e não pode ser excluído; para tirar seu "
                               "acesso ao sistema, preencha a Data da Aspiração.";
const char* const kOperador = "Este funcionário tem saídas de medicamentos registradas e não pode ser excluído; para "
                              "tirar seu acesso ao sistema, preencha a Data da Aspiração.";
// Shared by the "a medicine" and "a consumable" cases of classes, as kFornecedor is for suppliers:
// either kind of reference gives the same sentence.
const char* const kClasse = "Esta classe tem medicamentos ou materiais de consumo e não pode ser excluída.";
const char* const kFornecedor = "Este fornecedor tem medicamentos ou materiais de consumo e não pode ser excluído.";

// The cases run in this order against one database within a single test row, so each deletion
// stays for the cases after it. Agreement 1 is refused before its services 10 and 11 are picked
// through it. Agreement 2 is deleted, yet its service 12 is still checked at the end. Clinician 9
// can go because clinician 10 has the same name "DR JOSE", which request 3 names as requester.
const Caso kCasos[] = {
    {"staff, driver of a trip", "TFuncionarios", 5, kMotorista, "Exclui", "FUNCIONARIOS", "CODIGO",
     &TDatacliente::TBFuncionarios},
    {"staff, operator of an exit", "TFuncionarios", 6, kOperador, "Exclui", "FUNCIONARIOS", "CODIGO",
     &TDatacliente::TBFuncionarios},
    {"staff, neither", "TFuncionarios", 7, nullptr, "Exclui", "FUNCIONARIOS", "CODIGO", &TDatacliente::TBFuncionarios},
    {"clinician, requests sent to him", "TCorpoClinico", 3,
     "Este clínico tem exames ou consultas encaminhados a ele e não pode ser excluído.", "EndExclui", "CORPOCLINICO",
     "CODIGO", &TDatacliente::TBCorpoClinico},
    {"clinician, named as requester", "TCorpoClinico", 4,
     "Este clínico consta como requerente de exames e não pode ser excluído.", "EndExclui", "CORPOCLINICO", "CODIGO",
     &TDatacliente::TBCorpoClinico},
    // Another clinician of that name still shows it on the requests.
    {"clinician, a namesake remains", "TCorpoClinico", 9, nullptr, "EndExclui", "CORPOCLINICO", "CODIGO",
     &TDatacliente::TBCorpoClinico},
    {"clinician, neither", "TCorpoClinico", 8, nullptr, "EndExclui", "CORPOCLINICO", "CODIGO",
     &TDatacliente::TBCorpoClinico},
    {"place, a referral", "TLocalEncaminhamento", 1, "Este local tem encaminhamentos registrados e não pode ser excluído.",
     "EndExclui", "LOCAISENCAMINHAMENTOS", "CODIGO", &TDatacliente::TBLocalEncaminhamento},
    {"place, a weekly trip", "TLocalEncaminhamento", 2, "Este local tem agendamentos de viagens e não pode ser excluído.",
     "EndExclui", "LOCAISENCAMINHAMENTOS", "CODIGO", &TDatacliente::TBLocalEncaminhamento},
    {"place, a one-off trip", "TLocalEncaminhamento", 4, "Este local tem agendamentos de viagens e não pode ser excluído.",
     "EndExclui", "LOCAISENCAMINHAMENTOS", "CODIGO", &TDatacliente::TBLocalEncaminhamento},
    {"place, neither", "TLocalEncaminhamento", 3, nullptr, "EndExclui", "LOCAISENCAMINHAMENTOS", "CODIGO",
     &TDatacliente::TBLocalEncaminhamento},
    {"agreement, a booking", "TConvenios", 1, "Este convênio tem pacientes marcados e não pode ser excluído.",
     "ExcluiExame", "CONVENIOS", "CODIGO", &TDatacliente::TBConvenios},
    // Its services are no records: they stay behind.
    {"agreement, services only", "TConvenios", 2, nullptr, "ExcluiExame", "CONVENIOS", "CODIGO",
     &TDatacliente::TBConvenios},
    {"service, a booking", "TConvenios", 10, "Esta consulta / exame tem pacientes marcados e não pode ser excluída.",
     "btnexclui", "EXAMECONSULTACONVENIOS", "EXAMECONSULTA", &TDatacliente::TBExamConv, false, 1},
    {"service, none", "TConvenios", 11, nullptr, "btnexclui", "EXAMECONSULTACONVENIOS", "EXAMECONSULTA",
     &TDatacliente::TBExamConv, false, 1},
    {"class, a medicine", "TSecao", 1, kClasse, "DepExclui", "CLASSES", "CODIGO", &TDatacliente::TBClasses},
    {"class, a consumable", "TSecao", 2, kClasse, "DepExclui", "CLASSES", "CODIGO", &TDatacliente::TBClasses},
    {"class, neither", "TSecao", 3, nullptr, "DepExclui", "CLASSES", "CODIGO", &TDatacliente::TBClasses},
    {"type, a consultation", "TTipoConsultas", 2,
     "Este tipo de consulta tem consultas registradas e não pode ser excluído.", "DepExclui", "TIPOSDECONSULTAS", "CODIGO",
     &TDatacliente::TBTipoConsulta},
    {"type, none", "TTipoConsultas", 9, nullptr, "DepExclui", "TIPOSDECONSULTAS", "CODIGO", &TDatacliente::TBTipoConsulta},
    {"supplier, a medicine", "TFornecedor", 1, kFornecedor, "EndExclui", "FORNECEDORES", "CODIGO",
     &TDatacliente::TBFornecedores},
    {"supplier, a consumable", "TFornecedor", 2, kFornecedor, "EndExclui", "FORNECEDORES", "CODIGO",
     &TDatacliente::TBFornecedores},
    {"supplier, neither", "TFornecedor", 3, nullptr, "EndExclui", "FORNECEDORES", "CODIGO", &TDatacliente::TBFornecedores},
    {"consumable, its ledger", "TMatConsumo", 1, "Este material tem movimentações de estoque e não pode ser excluído.",
     "BtExclui", "MATERIALDECONSUMO", "CODIGO", &TDatacliente::TBMaterialdeConsumo},
    {"consumable, none", "TMatConsumo", 2, nullptr, "BtExclui", "MATERIALDECONSUMO", "CODIGO",
     &TDatacliente::TBMaterialdeConsumo},
    {"medicine, an exit", "TCadMedicamentos", 1,
     "Este medicamento tem lotes ou movimentações de estoque e não pode ser excluído.", "BtExclui", "MEDICAMENTOS",
     "CODIGO", &TDatacliente::TBMedicamentos, true},
    {"medicine, none", "TCadMedicamentos", 2, nullptr, "BtExclui", "MEDICAMENTOS", "CODIGO",
     &TDatacliente::TBMedicamentos, true},
};

}  // namespace

// Each test row gets a freshly seeded database through init, and every Caso of kCasos then runs
// against it from one workstation.
class TstExclusoes : public QObject, test::WindowSuite {
    Q_OBJECT

    // Each registry's rows: one or two that records point to, one that
    // nothing points to.
    void semeia()
    {
        // Site 1. The medicine exit and the consumable ledger line below both name it as
        // CODIGOUNIDADE.
        exec(QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME) VALUES (1, 'Posto Central')"));
        // Staff 5 drives trip 1 and staff 6 operates the medicine exit, so both are refused. Staff
        // 7 is named by nothing and gets deleted.
        for (const auto& [codigo, nome] :
             {std::pair{1, "ANA"}, {5, "MOTORISTA"}, {6, "FARMACEUTICA"}, {7, "ESTAGIARIO"}})
            exec(QStringLiteral("INSERT INTO FUNCIONARIOS (CODIGO, NOME, SENHA) VALUES (?, ?, 'x')"),
                 {codigo, QString::fromLatin1(nome)});
        // Patient code is text ('100'); the exit, requests, referral and agreement booking below
        // all point to it.
        exec(QStringLiteral("INSERT INTO PACIENTES (CODIGO, NOME) VALUES ('100', 'PAULO')"));
        exec(QStringLiteral("INSERT INTO VEICULOS (CODIGO, MARCA) VALUES (1, 'KOMBI')"));
        // Trip 1 names staff 5 as MOTORISTA; the final check expects MOTORISTA to still be 5.
        exec(QStringLiteral("INSERT INTO SAIDAVEICULOS (CODIGO, VEICULO, MOTORISTA, DESTINO) VALUES (1, 1, 5, 'CAPITAL')"));

        // Class 1 is used by medicine 1 and class 2 by consumable 1; class 3 is used by nothing,
        // so only it can be deleted.
        for (const auto& [codigo, nome] : {std::pair{1, "ANALGESICOS"}, {2, "CURATIVOS"}, {3, "VACINAS"}})
            exec(QStringLiteral("INSERT INTO CLASSES (CODIGO, SECAO) VALUES (?, ?)"), {codigo, QString::fromLatin1(nome)});
        // Suppliers follow the same split as classes: 1 by a medicine, 2 by a consumable, 3 by
        // nothing.
        for (const auto& [codigo, nome] : {std::pair{1, "ALFA DROGAS"}, {2, "BETA HOSPITALAR"}, {3, "GAMA MED"}})
            exec(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (?, ?)"),
                 {codigo, QString::fromLatin1(nome)});
        // Medicine 1 carries class 1, supplier 1 and the exit below. Medicine 2 has none of these,
        // so its case expects deletion.
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, CLASSE, FORNECEDOR) VALUES (1, 'DIPIRONA', 1, 1)"));
        exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME) VALUES (2, 'PARACETAMOL')"));
        // One row serves two cases: medicine 1's stock exit and staff 6's record as operator
        // (CODIGOOPERADOR).
        exec(QStringLiteral("INSERT INTO SAIDADEMEDICAMENTOS (MEDICAMENTO, QUANTIDADE, DATA, PACIENTE, CODIGOOPERADOR, "
                            "CODIGOUNIDADE) VALUES (1, 2, '2024-03-01', '100', 6, 1)"));
        // Consumable 1 carries class 2, supplier 2 and a ledger line; consumable 2 has nothing.
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME, CLASSE, FORNECEDOR) VALUES (1, 'GAZE', 2, 2)"));
        exec(QStringLiteral("INSERT INTO MATERIALDECONSUMO (CODIGO, NOME) VALUES (2, 'LUVAS')"));
        exec(QStringLiteral("INSERT INTO FLUXOMATCONSUMO (MATERIAL, DATA, ENTRADA, SAIDA, CODIGOUNIDADE) "
                            "VALUES (1, '2024-03-01', 10, 0, 1)"));

        // Clinicians 9 and 10 share the name DR JOSE. Request 3 names DR JOSE only by text, so
        // deleting 9 still leaves 10 behind that name. DRA LUCIA (4) has no namesake and is
        // refused.
        for (const auto& [codigo, nome] : {std::pair{3, "DR CARLOS"}, {4, "DRA LUCIA"}, {8, "DR PEDRO"}, {9, "DR JOSE"},
                                           {10, "DR JOSE"}})
            exec(QStringLiteral("INSERT INTO CORPOCLINICO (CODIGO, NOME) VALUES (?, ?)"), {codigo, QString::fromLatin1(nome)});
        // Type 2 is used by request 1; type 9 by nothing.
        for (const auto& [codigo, nome] : {std::pair{2, "CLINICO GERAL"}, {9, "PEDIATRIA"}})
            exec(QStringLiteral("INSERT INTO TIPOSDECONSULTAS (CODIGO, NOME) VALUES (?, ?)"),
                 {codigo, QString::fromLatin1(nome)});
        // Request 1 points to clinician 3 as MEDICO and to type 2; the final check reads both back
        // as "3|2".
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, CATEGORIA, CODIGOCONSULTA, MEDICO) "
                            "VALUES (1, '100', 'C', 2, 3)"));
        // The requester is stored by name, not by code, so only a CORPOCLINICO row with the same
        // NOME ties a clinician to it.
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, CATEGORIA, DESCRICAO, REQUERIDOPOR) "
                            "VALUES (2, '100', 'E', 'Hematologia', 'DRA LUCIA')"));
        exec(QStringLiteral("INSERT INTO EXAMESECONSULTAS (SEQUENCIAL, PACIENTE, CATEGORIA, DESCRICAO, REQUERIDOPOR) "
                            "VALUES (3, '100', 'E', 'Bioquímica', 'DR JOSE')"));

        // Place 1 gets a referral, 2 a weekly trip and 4 a one-off trip, both trips through SETOR;
        // place 3 has none.
        for (const auto& [codigo, nome] :
             {std::pair{1, "HOSPITAL REGIONAL"}, {2, "CAPITAL"}, {3, "CLINICA NORTE"}, {4, "SANTA CASA"}})
            exec(QStringLiteral("INSERT INTO LOCAISENCAMINHAMENTOS (CODIGO, NOME) VALUES (?, ?)"),
                 {codigo, QString::fromLatin1(nome)});
        exec(QStringLiteral("INSERT INTO ENCAMINHAMENTOS (SEQUENCIAL, PACIENTE, LOCAL, EXAME) VALUES (1, '100', 1, 'RX')"));
        // The weekly booking stores the patient by name and the place as SETOR 2.
        exec(QStringLiteral("INSERT INTO AGENDAMENTOSEMANAL (SEQUENCIAL, DIA, SETOR, PACIENTE) VALUES (1, 2, 2, 'PAULO')"));
        exec(QStringLiteral("INSERT INTO AGENDAMENTO (SEQUENCIAL, DATA, SETOR, PACIENTE) VALUES (1, '2024-03-06', 4, 'RUI')"));

        // Agreement 1 has a booking through service 10. Agreement 2 has only service 12, which is
        // not a record, so agreement 2 can be deleted.
        exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (1, 'LABORATORIO SAO LUCAS')"));
        exec(QStringLiteral("INSERT INTO CONVENIOS (CODIGO, NOME) VALUES (2, 'CLINICA DO OLHO')"));
        // Services are keyed by EXAMECONSULTA, with their agreement in ESTABELECIMENTO.
        const QString servico = QStringLiteral(
            "INSERT INTO EXAMECONSULTACONVENIOS (EXAMECONSULTA, ESTABELECIMENTO, DESCRICAO) VALUES (?, ?, ?)");
        exec(servico, {10, 1, QStringLiteral("HEMOGRAMA")});
        exec(servico, {11, 1, QStringLiteral("URINA")});
        exec(servico, {12, 2, QStringLiteral("CONSULTA")});
        // The booking points to agreement 1 and service 10. It refuses both of them and must read
        // "1|10" after all cases have run.
        exec(QStringLiteral("INSERT INTO PACIENTESCONVENIO (SEQUENCIAL, PACIENTE, CODIGOCONVENIO, CODIGOEXAMECONSULTA) "
                            "VALUES (1, '100', 1, 10)"));
    }

    // Counts the case's rows by key: 1 means kept, 0 means deleted. Table and column come from
    // kCasos and are put into the text; only the code is bound.
    int linhas(const Caso& c)
    {
        // For the service case 10, this runs SELECT COUNT(*) FROM EXAMECONSULTACONVENIOS WHERE
        // EXAMECONSULTA = ? with 10 bound.
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(c.tabela),
                                                                                  QLatin1String(c.chave)),
                     {c.codigo});
    }

    // The case's row made current as a user makes it: its code typed into
    // the search box (and Enter where the window searches on it); a
    // service by a click on its line in its agreement's list.
    static void escolhe(QWidget* w, const Caso& c)
    {
        // Every window in kCasos must have a control named textoPesquisa, or the case cannot reach
        // its row.
        QWidget* caixa = test::findControl(w, QStringLiteral("textoPesquisa"));
        // Service cases type their agreement's code: service 10 types "1", the agreement that
        // holds it.
        test::typeText(caixa, QString::number(c.convenio ? c.convenio : c.codigo));
        // Only the medicine cases set enter; other windows search as the text changes.
        if (c.enter) QTest::keyClick(caixa, Qt::Key_Return);
        if (!c.convenio) return;
        // Only TConvenios cases set convenio, so the cast is used only on that window.
        auto* conv = qobject_cast<registries::TConvenios*>(w);
        QTabBar* bar = conv->abas->tabBar();
        // The click on the tab at index 1 comes before the service grid is used.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        // Scans TBExamConv by column index and clicks each grid row whose EXAMECONSULTA matches.
        // If no row matches, nothing is clicked and exclui's current-row check reports the case.
        dataset::DataSet* servicos = data::Datacliente->TBExamConv;
        const int chave = servicos->fieldByName(QStringLiteral("EXAMECONSULTA"))->index();
        for (int i = 0; i < servicos->recordCount(); ++i)
            if (servicos->valueAt(i, chave).toInt() == c.codigo) test::clickRow(conv->gradeServicos, i);
    }

    // Deletes the case's row from its window; false (with the case named
    // in the failure) when what the user sees or what the database keeps
    // is not what it should be.
    bool exclui(const Caso& c)
    {
        // Drops the boxes of earlier cases, so the counts below only see this delete.
        m_msgs->clear();
        // QPointer because the window may be destroyed before the close below; that check reads it
        // as null then.
        QPointer<QWidget> w = ui::FormManager::instance().create(QString::fromLatin1(c.janela));
        if (!w) {
            qWarning("%s: the window did not open", c.rotulo);
            return false;
        }
        // The window is shown and made active so typed keys and clicks reach it as they would from
        // a user.
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        escolhe(w, c);
        // The dataset the window works on, chosen through the case's member pointer.
        dataset::DataSet* lista = data::Datacliente->*c.lista;
        const QString chave = QString::fromLatin1(c.chave);
        // Stops before clicking the button if the search left another row current; deleting in
        // that state would act on the wrong row.
        if (lista->fieldByName(chave)->asInteger() != c.codigo) {
            qWarning("%s: the row typed is not the current one", c.rotulo);
            return false;
        }
        // Yes answers the confirmation question that the delete button asks first.
        m_msgs->answer(ui::MbYes);
        test::click(w, QString::fromLatin1(c.botao));
        bool ok = true;
        if (c.recusa) {
            // The data module's refused-delete box, the reason on its last line.
            const QStringList textos = m_msgs->texts();
            // Exactly two boxes are expected, the confirmation and then the refusal; a third box
            // or a different sentence fails the case.
            if (textos.size() != 2 || !textos.last().startsWith(kRecusada) ||
                !textos.last().endsWith(QLatin1Char('\n') + QString::fromUtf8(c.recusa))) {
                qWarning("%s: told %s", c.rotulo, qPrintable(textos.join(QStringLiteral(" / "))));
                ok = false;
            }
            // The row must be both still in the table and still current in the dataset.
            if (linhas(c) != 1 || lista->fieldByName(chave)->asInteger() != c.codigo) {
                qWarning("%s: the row is not kept where it was", c.rotulo);
                ok = false;
            }
        } else if (m_msgs->texts().size() != 1 || linhas(c) != 0) {
            qWarning("%s: not deleted (%s)", c.rotulo, qPrintable(m_msgs->texts().join(QStringLiteral(" / "))));
            ok = false;
        }
        // The window may already be gone; QPointer turns that into null instead of a dangling
        // pointer.
        if (w) w->close();
        // Lets the close finish before the next case opens its own window.
        QCoreApplication::processEvents();
        return ok;
    }

private slots:
    // Both sets of windows are registered, so FormManager can build registry windows and pharmacy
    // windows such as TCadMedicamentos by name.
    void initTestCase()
    {
        registries::registraJanelas();
        pharmacy::registraJanelas();
    }

    void init()
    {
        // Each test row starts from a new database with the clock at 2024-03-05 10:00, then seeds
        // it.
        QVERIFY2(novoBanco(QDateTime(QDate(2024, 3, 5), QTime(10, 0))), qPrintable(m_db->errorString()));
        semeia();
        // A new message script for each row; exclui clears it again before each case.
        m_msgs = std::make_unique<ui::ScriptedMessages>();
    }

    void cleanup() { encerra(); }

    // Adds the rows that supply the bool remoto fetched below, one local and one through the
    // server.
    void refusedWhileReferenced_data() { test::Estacao::localERemoto(); }

    // Every case of the table, in one workstation: the rows that records
    // point to stay with their sentence, the others go; the records keep
    // pointing where they did.
    void refusedWhileReferenced()
    {
        QFETCH(bool, remoto);
        // Opens the workstation on the database, through the application server when remoto is
        // true; dm must exist for the windows to find their datasets.
        m_estacao.abre(*m_db, remoto);
        QVERIFY(m_estacao.dm);
        QStringList falhas;
        // Every case runs even after one fails, so a single run reports all failing labels
        // together.
        for (const Caso& c : kCasos)
            if (!exclui(c)) falhas << QString::fromLatin1(c.rotulo);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QStringLiteral("; "))));
        // After all deletions, each record still points to the same staff, place, clinician, type,
        // agreement and service it did at seeding.
        QCOMPARE(scalar(QStringLiteral("SELECT MOTORISTA FROM SAIDAVEICULOS")).toInt(), 5);
        QCOMPARE(scalar(QStringLiteral("SELECT LOCAL FROM ENCAMINHAMENTOS")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT MEDICO || '|' || CODIGOCONSULTA FROM EXAMESECONSULTAS "
                                       "WHERE SEQUENCIAL = 1")).toString(),
                 QStringLiteral("3|2"));
        QCOMPARE(scalar(QStringLiteral("SELECT CODIGOCONVENIO || '|' || CODIGOEXAMECONSULTA FROM PACIENTESCONVENIO"))
                     .toString(),
                 QStringLiteral("1|10"));
        // The services of the agreement deleted stay as they were.
        QCOMPARE(scalar(QStringLiteral("SELECT ESTABELECIMENTO FROM EXAMECONSULTACONVENIOS WHERE EXAMECONSULTA = 12"))
                     .toInt(),
                 2);
    }
};

VITARO_UI_TEST_MAIN(TstExclusoes)
#include "tst_exclusoes.moc"
