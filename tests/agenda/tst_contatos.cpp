// Contacts and the birthdays of a month against a real database: both
// windows opened from the menu anew on every click; the contacts register
// in code order, saving a new contact and landing on it, deleting after
// the beep and the question, closing during an entry, impossible birth
// dates and over-long texts; the month list with 29 February, contacts born
// on the same day and contacts without a birth date, and its report with
// the month line and the total, also for an empty month.

#include "agenda/Agenda.h"
#include "platform/ui/Beep.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "agenda/FContatos.h"
#include "agenda/FRelAniversario.h"
#include "core/F_Menu.h"
#include "tests/core/Impressos.h"
#include "platform/ui/Messages.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vitaro;
using test::textsOf;
using agenda::TContatos;
using agenda::TRelAniversario;
using report::BandType;
using report::Document;
using report::Page;
using report::PageItem;

namespace {

const QString kExclusao = QStringLiteral("Confirma a exclusão ?");


// The February names with the two born on the same day (the 3rd, listed
// first) in name order: among themselves they come in no given order.
QStringList porDia(QStringList nomes)
{
    if (nomes.size() >= 2) std::sort(nomes.begin(), nomes.begin() + 2);
    return nomes;
}

// Types into a control of the window as the user does.
void digita(QWidget* janela, const char* controle, const QString& texto)
{
    test::typeText(test::findControl(janela, QString::fromLatin1(controle)), texto);
}

// A column of a dataset, in its order.
QStringList coluna(dataset::DataSet* ds, const char* campo)
{
    QStringList out;
    const int c = ds->fieldByName(QString::fromLatin1(campo))->index();
    for (int i = 0; i < ds->recordCount(); ++i) out << ds->valueAt(i, c).toString();
    return out;
}

}  // namespace

class TstContatos : public QObject, test::CoreSuite {
    Q_OBJECT

    void contato(int codigo, const QString& nome, const QDate& nascimento = {}, const QString& endereco = {},
                 const QString& telefone = {})
    {
        m_fx->exec(QStringLiteral("INSERT INTO CONTATOS (CODIGO, NOME, NASCIMENTO, ENDERECO, TELEFONE) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {codigo, nome, nascimento.isValid() ? QVariant(nascimento) : QVariant(),
                    endereco.isEmpty() ? QVariant() : QVariant(endereco),
                    telefone.isEmpty() ? QVariant() : QVariant(telefone)});
    }
    int contatos() { return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM CONTATOS")).toInt(); }

    // Opens a window from the main window's menu, as the user does; the
    // newest window of the class.
    TContatos* abreContatos() { return test::abreDoMenu<TContatos>("cadastrarContatos", "TContatos"); }
    TRelAniversario* abreAniversarios() { return test::abreDoMenu<TRelAniversario>("aniversariantes", "TRelAniversario"); }

    // "Imprimir": the pages the preview showed.
    static Document imprime(TRelAniversario* w)
    {
        return test::previewDe(w, QStringLiteral("imprimir")).value_or(Document{});
    }

    // Contacts of several months; in February two born on the 3rd, one on
    // 29 February, one on the 15th.
    void aniversariantes()
    {
        contato(1, QStringLiteral("MARÇO"), QDate(1990, 3, 10));
        contato(2, QStringLiteral("BISSEXTO"), QDate(1992, 2, 29), QStringLiteral("RUA A, 1"),
                QStringLiteral("(11)3333-4444"));
        contato(3, QStringLiteral("TRÊS B"), QDate(1980, 2, 3));
        contato(4, QStringLiteral("SEM DATA"));
        contato(5, QStringLiteral("QUINZE"), QDate(2001, 2, 15));
        contato(6, QStringLiteral("TRÊS A"), QDate(1975, 2, 3));
        contato(7, QStringLiteral("DEZEMBRO"), QDate(1960, 12, 31));
    }

private slots:
    void initTestCase() { agenda::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral());
    }

    void cleanup() { encerra(); }

    // ------------------------------------------------------------ contacts

    // Every click opens a new window, not modally; both show the one list
    // of contacts, by code whatever order they were stored in.
    void contactsFromTheMenu()
    {
        contato(50, QStringLiteral("CINQUENTA"));
        contato(10, QStringLiteral("DEZ"));
        contato(30, QStringLiteral("TRINTA"));
        TContatos* primeira = abreContatos();
        TContatos* segunda = abreContatos();
        QVERIFY(primeira && segunda && primeira != segunda);
        QCOMPARE(test::windowsOf(QStringLiteral("TContatos")).size(), 2);
        for (TContatos* w : {primeira, segunda}) {
            QVERIFY(w->isVisible());
            QVERIFY(!ui::isShownModally(w));
        }
        QCOMPARE(primeira->windowTitle(), QStringLiteral("Cadastro de Contatos"));
        QVERIFY(test::find<QRadioButton>(primeira, "pesquisaCodigo")->isChecked());
        QCOMPARE(test::find<QRadioButton>(primeira, "pesquisaCodigo")->text(), QStringLiteral("Código"));
        QCOMPARE(test::find<QRadioButton>(primeira, "pesquisaNome")->text(), QStringLiteral("Nome"));
        QCOMPARE(primeira->focusWidget(), test::findControl(primeira, "textoPesquisa"));
        QVERIFY(!test::find<QPushButton>(primeira, "DepGrava")->isEnabled());
        QVERIFY(!test::find<QPushButton>(primeira, "DepCancela")->isEnabled());
        QCOMPARE(coluna(data::Datacliente->TBContatos, "CODIGO"), (QStringList{"10", "30", "50"}));

        // The search box: a number finds the code, a text the name's start.
        digita(primeira, "textoPesquisa", "30");
        QCOMPARE(data::Datacliente->TBContatos->fieldByName("NOME")->asString(), QStringLiteral("TRINTA"));
        digita(primeira, "textoPesquisa", "cin");
        QCOMPARE(data::Datacliente->TBContatos->fieldByName("CODIGO")->asInteger(), 50);
        QVERIFY(test::find<QRadioButton>(primeira, "pesquisaNome")->isChecked());

        // Closing one closes the shared list: the other shows it empty.
        QVERIFY(primeira->close());
        QVERIFY(!data::Datacliente->TBContatos->isActive());
        QCOMPARE(segunda->grid()->model()->rowCount(), 0);
    }

    // A new contact is saved with its formats and is the current row
    // afterwards, whatever order the rows were stored in.
    void savingANewContact()
    {
        contato(50, QStringLiteral("CINQUENTA"));
        contato(10, QStringLiteral("DEZ"));
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_CONTATOS TO 60"));
        ui::ScriptedMessages msgs;
        TContatos* w = abreContatos();
        dataset::DataSet* ds = data::Datacliente->TBContatos;
        test::click(w, "DepNovo");
        QCOMPARE(w->focusWidget(), test::findControl(w, "nome"));
        QVERIFY(!test::find<QPushButton>(w, "DepNovo")->isEnabled());
        QVERIFY(!test::find<QPushButton>(w, "DepExclui")->isEnabled());
        QVERIFY(test::find<QPushButton>(w, "DepGrava")->isEnabled());
        QVERIFY(w->grid()->isEnabled());  // the list stays enabled
        digita(w, "nome", "Maria d'Ajuda");
        digita(w, "nascimento", "29021992");
        digita(w, "estado", "SP");
        digita(w, "cep", "12345678");
        digita(w, "telefone", "1133334444");
        digita(w, "celular", "11999998888");
        digita(w, "email", "maria@exemplo.br");
        test::click(w, "DepGrava");
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(test::find<QPushButton>(w, "DepNovo")->isEnabled());
        QVERIFY(!test::find<QPushButton>(w, "DepGrava")->isEnabled());
        QCOMPARE(ds->fieldByName("CODIGO")->asInteger(), 61);
        QCOMPARE(ds->fieldByName("NOME")->asString(), QStringLiteral("Maria d'Ajuda"));
        QCOMPARE(coluna(ds, "CODIGO"), (QStringList{"10", "50", "61"}));
        const QString where = QStringLiteral(" FROM CONTATOS WHERE CODIGO = 61");
        QCOMPARE(m_fx->scalar("SELECT NOME" + where).toString(), QStringLiteral("Maria d'Ajuda"));
        QCOMPARE(m_fx->scalar("SELECT NASCIMENTO" + where).toDate(), QDate(1992, 2, 29));
        QCOMPARE(m_fx->scalar("SELECT CEP" + where).toString(), QStringLiteral("12345-678"));
        QCOMPARE(m_fx->scalar("SELECT TELEFONE" + where).toString(), QStringLiteral("(11)3333-4444"));
        QCOMPARE(m_fx->scalar("SELECT CELULAR" + where).toString(), QStringLiteral("(11)99999-8888"));
        QCOMPARE(m_fx->scalar("SELECT ESTADO" + where).toString(), QStringLiteral("SP"));

        // Changed right away, the new row is found again by its code.
        digita(w, "endereco", "Rua Nova, 5");
        test::click(w, "DepGrava");
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(m_fx->scalar("SELECT ENDERECO" + where).toString(), QStringLiteral("Rua Nova, 5"));
    }

    // Exclui beeps, then asks; only No keeps the contact.
    void deleting_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("yes") << int(ui::MbYes) << true;
        QTest::newRow("no") << int(ui::MbNo) << false;
    }

    void deleting()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        contato(1, QStringLiteral("UM"));
        contato(2, QStringLiteral("DOIS"));
        ui::ScriptedMessages msgs;
        ui::BeepCounter beeps;
        msgs.answer(answer);
        TContatos* w = abreContatos();
        digita(w, "textoPesquisa", "2");
        test::click(w, "DepExclui");
        QCOMPARE(beeps.count(), 1);
        QCOMPARE(msgs.texts(), QStringList{kExclusao});
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Confirmation);
        QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM CONTATOS WHERE CODIGO = 2").toInt(), deleted ? 0 : 1);
        QCOMPARE(contatos(), deleted ? 1 : 2);
    }

    // Closing during the entry of a new contact stores nothing and asks nothing.
    void closingDuringAnEntry()
    {
        ui::ScriptedMessages msgs;
        QPointer<TContatos> w = abreContatos();
        test::click(w, "DepNovo");
        digita(w, "nome", "Pendente");
        QVERIFY(w->close());
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(contatos(), 0);
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);
        // The next window starts browsing an empty list.
        TContatos* outra = abreContatos();
        QVERIFY(!data::Datacliente->TBContatos->isEditing());
        QCOMPARE(outra->grid()->model()->rowCount(), 0);
    }

    // An impossible birth date is told when the box is left and when
    // saving, and nothing is stored; texts longer than their columns are cut
    // at the column's size as typed.
    void badInput()
    {
        ui::ScriptedMessages msgs;
        TContatos* w = abreContatos();
        test::click(w, "DepNovo");
        digita(w, "nome", QString(60, QLatin1Char('N')));
        digita(w, "nascimento", "31021990");
        test::click(w, "DepGrava");
        QCOMPARE(msgs.texts().size(), 1);
        QVERIFY2(msgs.last().contains(QStringLiteral("31/02/1990")), qPrintable(msgs.last()));
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        QCOMPARE(contatos(), 0);
        QVERIFY(data::Datacliente->TBContatos->isEditing());
        QCOMPARE(w->focusWidget(), test::findControl(w, "nascimento"));

        digita(w, "nascimento", "01011990");
        digita(w, "email", QString(50, QLatin1Char('e')));
        test::click(w, "DepGrava");
        QCOMPARE(msgs.texts().size(), 1);
        QCOMPARE(contatos(), 1);
        QCOMPARE(m_fx->scalar("SELECT NOME FROM CONTATOS").toString(), QString(40, QLatin1Char('N')));
        QCOMPARE(m_fx->scalar("SELECT EMAIL FROM CONTATOS").toString(), QString(40, QLatin1Char('e')));
        QCOMPARE(m_fx->scalar("SELECT NASCIMENTO FROM CONTATOS").toDate(), QDate(1990, 1, 1));
    }

    // ------------------------------------------------------------ birthdays

    // Opened in February: "02 - Feveiro" chosen, the month's contacts by
    // day, 29 February among them;
    // contacts without a birth date in no month.
    void birthdaysOfTheMonth()
    {
        aniversariantes();
        system::setFixedNow(QDateTime(QDate(2023, 2, 10), QTime(9, 0)));
        TRelAniversario* a = abreAniversarios();
        TRelAniversario* b = abreAniversarios();
        QVERIFY(a && b && a != b);
        QVERIFY(!ui::isShownModally(a));
        QCOMPARE(a->windowTitle(), QStringLiteral("Relação de Aniversariantes"));
        QCOMPARE(a->rotuloMes->text(), QStringLiteral("Selecione o mês desejado:"));
        QStringList itens;
        for (int i = 0; i < a->mes->count(); ++i) itens << a->mes->itemText(i);
        QCOMPARE(itens, (QStringList{"01 - Janeiro", "02 - Feveiro", "03 - Março", "04 - Abril", "05 - Maio",
                                     "06 - Junho", "07 - Julho", "08 - Agosto", "09 - Setembro", "10 - Outubro",
                                     "11 - Novembro", "12 - Dezembro"}));
        QVERIFY(!a->mes->isEditable());
        QCOMPARE(a->mes->maxVisibleItems(), 12);
        QCOMPARE(a->mes->currentText(), QStringLiteral("02 - Feveiro"));
        QCOMPARE(porDia(coluna(a->Q, "NOME")), (QStringList{"TRÊS A", "TRÊS B", "QUINZE", "BISSEXTO"}));
        QCOMPARE(coluna(a->Q, "DD"), (QStringList{"3", "3", "15", "29"}));
        auto* model = a->lista->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nome"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Aniversário"));
        QCOMPARE(model->index(3, 1).data().toString(), QStringLiteral("29"));

        // Every month together lists every contact with a birth date once.
        int listados = 0;
        for (int i = 0; i < 12; ++i) {
            test::pick(b, "mes", b->mes->itemText(i));
            listados += b->Q->recordCount();
            QVERIFY(!coluna(b->Q, "NOME").contains(QStringLiteral("SEM DATA")));
        }
        QCOMPARE(listados, 6);
        test::pick(b, "mes", "03 - Março");
        QCOMPARE(coluna(b->Q, "NOME"), QStringList{"MARÇO"});
        // Each window keeps its own list.
        QCOMPARE(a->Q->recordCount(), 4);
    }

    // The printed list: title and month line on the page header, the
    // columns, one line per contact and the total.
    void birthdayReport()
    {
        aniversariantes();
        system::setFixedNow(QDateTime(QDate(2023, 2, 10), QTime(9, 0)));
        TRelAniversario* w = abreAniversarios();
        const Document doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.setup.paper, QPageSize::A4);
        QCOMPARE(doc.setup.orientation, QPageLayout::Portrait);
        const Page& p = doc.pages.front();
        const PageItem* titulo = p.findText(QStringLiteral("Relação dos Aniversariantes"));
        const PageItem* mes = p.findText(QStringLiteral("Mês: 02 - Feveiro"));
        QVERIFY(titulo && mes);
        for (const PageItem* it : {titulo, mes}) {
            QCOMPARE(it->band, BandType::PageHeader);
            QVERIFY(it->font.bold());
            QCOMPARE(it->font.pointSize(), 16);
            QVERIFY(qAbs(it->rect.center().x() - 105) < 1);
        }
        QVERIFY(mes->rect.top() >= titulo->rect.bottom());
        QVERIFY(!p.findText(QStringLiteral("Página:")) && !p.findText(QStringLiteral("Data:")));
        for (const char* t : {"Nome", "Endereço", "Telefone", "Dia"}) {
            const PageItem* it = p.findText(QString::fromUtf8(t));
            QVERIFY2(it && it->band == BandType::ColumnHeader && it->font.bold(), t);
            QCOMPARE(it->font.pointSize(), 10);
        }
        QCOMPARE(porDia(textsOf(doc, "NOME")), (QStringList{"TRÊS A", "TRÊS B", "QUINZE", "BISSEXTO"}));
        QCOMPARE(textsOf(doc, "DD"), (QStringList{"3", "3", "15", "29"}));
        QCOMPARE(textsOf(doc, "ENDERECO"), QStringList{"RUA A, 1"});
        QCOMPARE(textsOf(doc, "TELEFONE"), QStringList{"(11)3333-4444"});
        // The day centred under its title.
        const PageItem* dia = p.findText(QStringLiteral("Dia"));
        QVERIFY(qAbs(p.itemsOf("DD").front()->rect.center().x() - dia->rect.center().x()) < 1);
        const PageItem* total = p.findText(QStringLiteral("Total de Aniversariantes:"));
        QVERIFY(total && total->font.bold() && total->band == BandType::Summary);
        QCOMPARE(textsOf(doc, "QRExprTotal"), QStringList{"4"});
    }

    // A month without birthdays: an empty list, and a report with its
    // headers and the total 0.
    void emptyMonth()
    {
        aniversariantes();
        TRelAniversario* w = abreAniversarios();  // March 2024 (the fixture's clock)
        test::pick(w, "mes", "07 - Julho");
        QCOMPARE(w->Q->recordCount(), 0);
        QCOMPARE(w->lista->model()->rowCount(), 0);
        const Document doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        const Page& p = doc.pages.front();
        for (const char* t : {"Relação dos Aniversariantes", "Mês: 07 - Julho", "Nome", "Endereço", "Telefone", "Dia",
                              "Total de Aniversariantes:"})
            QVERIFY2(p.findText(QString::fromUtf8(t)), t);
        QCOMPARE(textsOf(doc, "QRExprTotal"), QStringList{"0"});
    }

    // Esc closes the window from any of its controls.
    void escCloses_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::newRow("month box") << "mes";
        QTest::newRow("list") << "lista";
        QTest::newRow("button") << "imprimir";
    }

    void escCloses()
    {
        QFETCH(QString, controle);
        aniversariantes();
        QPointer<TRelAniversario> w = abreAniversarios();
        test::pressKey(test::findControl(w, controle), Qt::Key_Escape);
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);
    }
};

VITARO_UI_TEST_MAIN(TstContatos)
#include "tst_contatos.moc"
