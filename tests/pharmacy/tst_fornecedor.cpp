// The suppliers window against a real database: opened from the menu, the
// search as typed (a number by code, else the beginning of the name), a new
// supplier typed into the masks and kept with their literals, the e-mail
// link, and a supplier still named by a medicine that the database keeps;
// once through the application server.

#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "platform/ui/DBGrid.h"
#include "pharmacy/FFornecedor.h"
#include "pharmacy/Farmacia.h"
#include "core/F_Menu.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/SearchFrame.h"
#include "platform/ui/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vitaro;

class TstFornecedor : public QObject, test::CoreSuite {
    Q_OBJECT

    pharmacy::TFornecedor* w = nullptr;

    void digita(const char* controle, const char* texto)
    {
        test::typeText(test::findControl(w, QString::fromLatin1(controle)), QString::fromUtf8(texto));
    }

    dataset::DataSet* lista() { return data::Datacliente->TBFornecedores; }
    int atual() { return lista()->fieldByName(QStringLiteral("CODIGO"))->asInteger(); }

private slots:
    void initTestCase() { pharmacy::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral());
        for (const auto& [codigo, nome, email] :
             {std::tuple{3, "ALFA DROGAS", ""}, {7, "12A DISTRIBUIDORA", ""}, {12, "BETA MED", "compras@betamed.com.br"},
              {15, "beta farma", ""}}) {
            m_fx->exec(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, EMAIL) VALUES (?, ?, ?)"),
                       {codigo, QString::fromLatin1(nome), *email ? QVariant(QString::fromLatin1(email)) : QVariant()});
        }
        m_fx->exec(QStringLiteral("SET GENERATOR GEN_FORNECEDORES TO 19"));
        m_fx->exec(QStringLiteral("INSERT INTO MEDICAMENTOS (CODIGO, NOME, FORNECEDOR) VALUES (1, 'DIPIRONA', 12)"));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        test::menuPrincipal();
        test::trigger(core::F_Menu, QStringLiteral("fornecedores"));
        test::trigger(core::F_Menu, QStringLiteral("fornecedores"));
        const QList<QWidget*> abertas = test::windowsOf(QStringLiteral("TFornecedor"));
        QCOMPARE(abertas.size(), 1);
        w = qobject_cast<pharmacy::TFornecedor*>(abertas.first());
        QCOMPARE(pharmacy::Fornecedor, w);
    }

    void cleanup()
    {
        encerra();
        w = nullptr;
    }

    // Opens on every supplier by code, "Código" checked, only the record
    // buttons that browse enabled (the first supplier has no e-mail).
    void opening()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("Cadastro de Fornecedores"));
        QVERIFY(w->searchFrame()->codeRadio()->isChecked());
        QCOMPARE(lista()->recordCount(), 4);
        QCOMPARE(atual(), 3);
        QStringList habilitados;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isEnabled()) habilitados << b->text();
        habilitados.sort();
        QCOMPARE(habilitados, (QStringList{"&Exclui", "&Novo", "&Sair"}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("codigo");
        QTest::addColumn<int>("achado");
        QTest::newRow("number: by code") << "12" << true << 12;
        QTest::newRow("number and letter: by name") << "12a" << false << 7;
        QTest::newRow("name in any case, code order") << "BETA" << false << 12;
        QTest::newRow("no such name stays") << "zzz" << false << 15;
        QTest::newRow("no such code stays") << "99" << true << 15;
        QTest::newRow("quotes and sql stay") << "' OR 1=1 --" << false << 15;
        // Every name begins with nothing: the first supplier.
        QTest::newRow("empty box: name") << "" << false << 3;
    }

    // Every case starts on supplier 15 (and the box on a text that finds
    // nothing), so each shows where the search went or that it stayed.
    void search()
    {
        QFETCH(QString, texto);
        QFETCH(bool, codigo);
        QFETCH(int, achado);
        QVERIFY(lista()->locate(QStringLiteral("CODIGO"), 15));
        w->searchBox()->setText(QStringLiteral("x"));
        w->searchBox()->setText(texto);
        QCOMPARE(w->searchFrame()->codeRadio()->isChecked(), codigo);
        QCOMPARE(w->searchFrame()->nameRadio()->isChecked(), !codigo);
        QCOMPARE(atual(), achado);
        QCOMPARE(m_msgs->texts(), QStringList());
    }

    // A new supplier: the list is disabled while it is typed; CEP, phones
    // and CGC keep their literals; saved, it is the list's last row and
    // current.
    void newSupplierKeepsTheLiterals()
    {
        test::click(w, QStringLiteral("EndNovo"));
        QVERIFY(!w->grid()->isEnabled());
        QCOMPARE(w->focusWidget(), test::findControl(w, QStringLiteral("nomeEmpresa")));
        digita("nomeEmpresa", "GAMA HOSPITALAR");
        test::pick(w, QStringLiteral("estado"), QStringLiteral("SP"));
        digita("cep", "12345678");
        digita("telefone", "1133334444");
        digita("celular", "11999998888");
        digita("cgc", "12345678000195");
        test::click(w, QStringLiteral("EndGrava"));
        QCOMPARE(m_msgs->texts(), QStringList());
        QVERIFY(w->grid()->isEnabled());
        QCOMPARE(atual(), 20);
        QCOMPARE(lista()->recordCount(), 5);
        QCOMPARE(lista()->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("GAMA HOSPITALAR"));
        firebird::Attachment& att = m_fx->db->attachment();
        auto tra = att.startTransaction(true);
        auto st = att.prepare(*tra, QStringLiteral("SELECT ESTADO, CEP, TELEFONE, CELULAR, CGC FROM FORNECEDORES "
                                                   "WHERE CODIGO = 20"));
        auto rs = st->open(*tra);
        QVERIFY(rs->next());
        QCOMPARE(rs->valueAt(0).toString(), QStringLiteral("SP"));
        QCOMPARE(rs->valueAt(1).toString(), QStringLiteral("12345-678"));
        QCOMPARE(rs->valueAt(2).toString(), QStringLiteral("(11)3333-4444"));
        QCOMPARE(rs->valueAt(3).toString(), QStringLiteral("(11)99999-8888"));
        QCOMPARE(rs->valueAt(4).toString(), QStringLiteral("12.345.678/0001-95"));
    }

    // "Envia E-&mail" follows the address shown and writes to it with the
    // supplier subject; without a mail program a box says so.
    void email()
    {
        system::RecordingLauncher launcher;
        auto* mail = test::find<QPushButton>(w, "Endmail");
        QVERIFY(!mail->isEnabled());
        test::typeText(w->searchBox(), QStringLiteral("12"));
        QVERIFY(mail->isEnabled());
        test::click(mail);
        QCOMPARE(launcher.urls.size(), 1);
        QCOMPARE(launcher.urls.first().toEncoded(),
                 QByteArray("mailto:compras@betamed.com.br?Subject=Comunicado%20ao%20Fornecedor"));
        QVERIFY(m_msgs->texts().isEmpty());
        launcher.result = false;
        test::click(mail);
        QCOMPARE(m_msgs->texts(), QStringList{QStringLiteral("Não foi possível abrir uma mensagem para \"%1\": nenhum programa de e-mail foi encontrado neste computador. Instale ou configure um programa de e-mail para enviar mensagens.").arg(QStringLiteral("compras@betamed.com.br"))});
        QCOMPARE(m_msgs->shown().last().kind, ui::MsgKind::Error);
        test::typeText(w->searchBox(), QStringLiteral("15"));
        QVERIFY(!mail->isEnabled());
    }

    // A supplier still named by a medicine is kept by the database and the
    // user is told; another one is deleted; No deletes nothing.
    void deleting()
    {
        test::typeText(w->searchBox(), QStringLiteral("12"));
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QCOMPARE(m_msgs->texts().first(), QStringLiteral("Deseja excluir esta empresa ?"));
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")), qPrintable(m_msgs->last()));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CODIGO = 12")).toInt(), 1);
        QCOMPARE(atual(), 12);

        m_msgs->clear();
        test::typeText(w->searchBox(), QStringLiteral("15"));
        m_msgs->answer(ui::MbNo);
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CODIGO = 15")).toInt(), 1);
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CODIGO = 15")).toInt(), 0);
        QCOMPARE(m_msgs->texts().size(), 2);
    }

    // The main path with Acesso=remoto: a new supplier in its masks, the
    // search, and a refused delete, through the application server.
    void throughTheApplicationServer()
    {
        // The database is the server's alone now (and vitaro-admin's, which
        // prepares its user).
        QVERIFY(m_fx->viaServidor());
        w = qobject_cast<pharmacy::TFornecedor*>(ui::FormManager::instance().open(QStringLiteral("TFornecedor")));
        QVERIFY(w);
        QCOMPARE(lista()->recordCount(), 4);
        test::click(w, QStringLiteral("EndNovo"));
        digita("nomeEmpresa", "DELTA FARMA");
        digita("telefone", "1133334444");
        digita("cgc", "12345678000195");
        test::click(w, QStringLiteral("EndGrava"));
        QCOMPARE(atual(), 20);
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT TELEFONE || ' ' || CGC FROM FORNECEDORES WHERE CODIGO = 20")).toString(),
                 QStringLiteral("(11)3333-4444 12.345.678/0001-95"));
        w->searchBox()->setText(QStringLiteral("12"));
        QCOMPARE(atual(), 12);
        m_msgs->answer(ui::MbYes);
        test::click(w, QStringLiteral("EndExclui"));
        QCOMPARE(m_msgs->texts().size(), 2);
        QVERIFY2(m_msgs->last().startsWith(QStringLiteral("Erro ao apagar o registro!!! ")), qPrintable(m_msgs->last()));
        QCOMPARE(m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 5);
        test::CoreFixture::closeAllWindows();
        w = nullptr;
    }
};

VITARO_UI_TEST_MAIN(TstFornecedor)
#include "tst_fornecedor.moc"
