// The agenda's windows with Acesso=remoto, through the application server
// run as it is installed (its own database user): a contact saved and
// changed at once, the birthdays of February with the 29th and an empty
// month printed, a commitment saved, shown by the day view at once,
// changed and deleted, and the printed day.

#include "agenda/Agenda.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "agenda/FCadCompromissos.h"
#include "agenda/FCompromissos.h"
#include "agenda/FContatos.h"
#include "agenda/FRelAniversario.h"
#include "core/F_Menu.h"
#include "tests/core/Impressos.h"
#include "platform/ui/Messages.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using test::textsOf;
using agenda::TCadCompromissos;
using agenda::TCompromissos;
using agenda::TContatos;
using agenda::TRelAniversario;
using report::Document;

namespace {

QStringList coluna(dataset::DataSet* ds, const char* campo)
{
    QStringList out;
    const int c = ds->fieldByName(QString::fromLatin1(campo))->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << ds->valueAt(i, c).toString();
    return out;
}

// The preview of what `botao` prints.
Document imprime(QWidget* janela, const QString& botao)
{
    return test::previewDe(janela, botao).value_or(Document{});
}

}  // namespace

class TstAgendaRemoto : public QObject, test::CoreSuite {
    Q_OBJECT

    int conta(const QString& sql) { return m_fx->scalar(sql).toInt(); }

private slots:
    void initTestCase() { agenda::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade(true));
        m_fx->addSite(1, QStringLiteral("Posto Central"));
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        const QString contato = QStringLiteral("INSERT INTO CONTATOS (CODIGO, NOME, NASCIMENTO) VALUES (?, ?, ?)");
        m_fx->exec(contato, {1, QStringLiteral("QUINZE"), QDate(1980, 2, 15)});
        m_fx->exec(contato, {2, QStringLiteral("SEM DATA"), QVariant()});
        m_fx->exec(contato, {3, QStringLiteral("MARÇO"), QDate(1975, 3, 1)});
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_CONTATOS TO 10"));
        m_fx->exec(QStringLiteral("INSERT INTO COMPROMISSOS (DATA, HORA, LOCAL, COMPROMISSO) VALUES "
                                  "(DATE '2024-03-05', TIME '14:00:00', 'Secretaria', 'Reunião')"));
        // The workstation reaches the database only through the server.
        m_fx->conecta(*m_fx->db, true);
        QVERIFY(m_fx->dm);
        QVERIFY(m_fx->entra(1));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        test::menuPrincipal();
    }

    void cleanup() { encerra(); }

    // A contact born on 29 February saved and changed at once (its code
    // learned from the server); a name longer than its column cut as typed;
    // February's birthdays with it, the contact without a birth date in no
    // month, and an empty month printed with its total 0.
    void contactsAndBirthdays()
    {
        auto* w = test::abreDoMenu<TContatos>("cadastrarContatos", "TContatos");
        QVERIFY(w);
        dataset::DataSet* ds = data::Datacliente->TBContatos;
        QVERIFY(ds->remoteServer());
        test::click(w, QStringLiteral("DepNovo"));
        test::typeText(test::findControl(w, QStringLiteral("nome")), QStringLiteral("Maria d'Ajuda") + QString(40, QLatin1Char('x')));
        test::typeText(test::findControl(w, QStringLiteral("nascimento")), QStringLiteral("29021992"));
        test::click(w, QStringLiteral("DepGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(ds->fieldByName(QStringLiteral("CODIGO"))->asInteger(), 11);
        QCOMPARE(coluna(ds, "CODIGO"), (QStringList{"1", "2", "3", "11"}));
        const QString nome = (QStringLiteral("Maria d'Ajuda") + QString(40, QLatin1Char('x'))).left(40);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT NOME FROM CONTATOS WHERE CODIGO = 11")).toString(), nome);
        test::typeText(test::findControl(w, QStringLiteral("cidade")), QStringLiteral("Itu"));
        test::click(w, QStringLiteral("DepGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT CIDADE FROM CONTATOS WHERE CODIGO = 11")).toString(),
                 QStringLiteral("Itu"));

        auto* a = test::abreDoMenu<TRelAniversario>("aniversariantes", "TRelAniversario");
        QVERIFY(a);
        QCOMPARE(a->mes->currentText(), QStringLiteral("03 - Março"));  // the fixture's clock
        QCOMPARE(coluna(a->Q, "NOME"), QStringList{"MARÇO"});
        test::pick(a, QStringLiteral("mes"), QStringLiteral("02 - Feveiro"));
        QCOMPARE(coluna(a->Q, "NOME"), (QStringList{"QUINZE", nome}));
        QCOMPARE(coluna(a->Q, "DD"), (QStringList{"15", "29"}));
        Document doc = imprime(a, QStringLiteral("imprimir"));
        QCOMPARE(textsOf(doc, QStringLiteral("Subtitulo")), QStringList{"Mês: 02 - Feveiro"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"2"});
        int listados = 0;
        for (int i = 0; i < 12; ++i) {
            test::pick(a, QStringLiteral("mes"), a->mes->itemText(i));
            listados += a->Q->recordCount();
        }
        QCOMPARE(listados, 3);  // every contact with a birth date, once
        test::pick(a, QStringLiteral("mes"), QStringLiteral("07 - Julho"));
        doc = imprime(a, QStringLiteral("imprimir"));
        QCOMPARE(textsOf(doc, QStringLiteral("Subtitulo")), QStringList{"Mês: 07 - Julho"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"0"});
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // A commitment saved for the day view's date shows there at once and
    // can be changed and deleted right after; an impossible date is told;
    // the printed day counts its rows, an empty day 0.
    void commitmentsOfADay()
    {
        auto* w = test::abreDoMenu<TCompromissos>("compromissos", "TCompromissos");
        QVERIFY(w);
        QVERIFY(w->QCompromissos->remoteServer());
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QCOMPARE(coluna(w->QCompromissos, "COMPROMISSO"), QStringList{"Reunião"});

        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadCompromissos"), [&](QDialog& d) {
            auto& c = static_cast<TCadCompromissos&>(d);
            QVERIFY(data::Datacliente->TBCompromissos->remoteServer());
            QCOMPARE(c.dataCompromissos->fullText(), QStringLiteral("05/03/2024"));
            test::typeText(c.dataCompromissos, QStringLiteral("30022024"));
            QCOMPARE(m_msgs->texts(), QStringList{"Data Inválida !!!"});
            m_msgs->clear();
            test::typeText(c.dataCompromissos, QStringLiteral("05032024"));
            test::click(&c, QStringLiteral("Novo"));
            test::typeText(c.hora, QStringLiteral("0900"));
            test::typeText(c.local, QStringLiteral("Câmara"));
            test::typeText(c.compromisso, QStringLiteral("Audiência pública"));
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(coluna(w->QCompromissos, "COMPROMISSO"), (QStringList{"Audiência pública", "Reunião"}));
            test::typeText(c.local, QStringLiteral("Câmara Municipal"));
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSOS WHERE LOCAL = 'Câmara Municipal'")), 1);
            m_msgs->answer(ui::MbYes);
            test::click(&c, QStringLiteral("Exclui"));
            QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSOS")), 1);
            QCOMPARE(coluna(w->QCompromissos, "COMPROMISSO"), QStringList{"Reunião"});
            c.close();
        });
        test::click(w, QStringLiteral("cadastrarCompromisso"));
        QCOMPARE(modals.shown(), QStringList{"TCadCompromissos"});
        QCOMPARE(m_msgs->texts(), QStringList{"Confirma a exclusão ?"});

        Document doc = imprime(w, QStringLiteral("imprimirCompromissos"));
        QCOMPARE(textsOf(doc, QStringLiteral("Subtitulo")), QStringList{"Data: 05/03/2024"});
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"1"});
        test::typeText(w->dia, QStringLiteral("06032024"));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Quarta-Feira"));
        doc = imprime(w, QStringLiteral("imprimirCompromissos"));
        QCOMPARE(textsOf(doc, QStringLiteral("QRExprTotal")), QStringList{"0"});
    }
};

VITARO_UI_TEST_MAIN(TstAgendaRemoto)
#include "tst_agenda_remoto.moc"
