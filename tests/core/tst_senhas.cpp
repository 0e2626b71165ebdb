// The password dialogs against a real database: setting a new member's
// password, the logged-in user changing their own, and typing it again
// before a guarded action. Passwords are stored as hashes and cut to ten
// characters when set.

#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "core/FAlteraSenha.h"
#include "core/FCadSenha.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "core/PasswordDlg.h"
#include "core/Senha.h"
#include "platform/ui/TestSupport.h"
#include "core/FrmPassword.h"

#include <QLineEdit>
#include <QPointer>

using namespace vitaro;
using core::TAlteraSenha;
using core::TCadSenha;
using core::TFrmPassword;
namespace senha = core::senha;

namespace {
// Drives the three password windows against a test database holding two staff rows, ANA (code 1,
// logged in) and BIA (code 2). TCadSenha fills the password of the row being edited in
// TBFuncionarios without posting it. TAlteraSenha checks ANA's current password and writes a new
// one. TFrmPassword::confirmaSenha asks for the password again and sets core::SenhaConfirmada.
// Scripted messages and modals answer each dialog as it opens and record every message shown,
// which the tests compare with the texts below. Each test opens a new workstation in init and
// closes it in cleanup.
const QString kNaoConfere = QStringLiteral("A Confirmação não confere com a senha digitada.");
const QString kSucesso = QStringLiteral("Senha alterada com sucesso !!!");
const QString kErro = QStringLiteral("Erro na alteração da Senha !!!");
const QString kInvalida = QStringLiteral("Senha Inválida !!!");
}  // namespace

// m_fx, novaEstacao and encerra come from the test::CoreSuite base.
class TstSenhas : public QObject, test::CoreSuite {
    Q_OBJECT

    // The stored values of ANA's and BIA's passwords. Hashing is slow on
    // purpose: every test starts from the same two, made once.
    QString m_hashAna, m_hashBia;

    // ANA (password "Segredo") is logged in: the current row of
    // TBFuncionarios. BIA has the password "outra".
    void loginAna()
    {
        // QVERIFY inside a helper returns only from the helper, so a failed login is recorded
        // while the calling test carries on.
        QVERIFY(m_fx->entra(1));
    }

    QString stored(int codigo)
    {
        // Reads SENHA straight from the table rather than through the datasets, so the tests see
        // what was actually posted.
        return m_fx->scalar(QStringLiteral("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = ?"), {codigo}).toString();
    }

private slots:
    void initTestCase()
    {
        // Made once per run and reused by every init, which only inserts them.
        m_hashAna = senha::gera(QStringLiteral("Segredo"));
        m_hashBia = senha::gera(QStringLiteral("outra"));
    }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        m_fx->addSite(1, QStringLiteral("Posto Central"));
        m_fx->addUser(1, QStringLiteral("ANA"), m_hashAna);
        m_fx->addUser(2, QStringLiteral("BIA"), m_hashBia);
        loginAna();
        // Cleared after login so each test starts unconfirmed. frmPassword sets it to true first
        // to show that a refused check turns it back off.
        core::SenhaConfirmada = false;
    }

    void cleanup() { encerra(); }

    // ----- TCadSenha

    void cadSenha_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<QString>("aceita");  // a password the stored value then accepts; "" with `recusada` = unchanged
        QTest::addColumn<bool>("igual");
        QTest::newRow("agree") << "nova123" << "nova123" << "nova123" << true;
        QTest::newRow("differ") << "nova123" << "nova124" << "" << false;
        QTest::newRow("differ in letter case") << "Nova" << "nova" << "" << false;
        QTest::newRow("both empty: empty password") << "" << "" << "" << true;
        // The box keeps ten of the twelve characters, so the hash accepts "abcdefghij", and the
        // final check expects the full twelve to fail because 12 > 10.
        QTest::newRow("twelve kept as ten") << "abcdefghijKL" << "abcdefghijKL" << "abcdefghij" << true;
    }

    void cadSenha()
    {
        QFETCH(QString, senha);
        QFETCH(QString, confirmacao);
        QFETCH(QString, aceita);
        QFETCH(bool, igual);
        // The staff register edits BIA's row and opens the dialog.
        dataset::DataSet* func = data::Datacliente->TBFuncionarios;
        // locate makes BIA's row current, so the dialog's value lands in her row and not in the
        // logged-in ANA's.
        QVERIFY(func->locate(QStringLiteral("CODIGO"), 2));
        const QString antes = stored(2);
        func->edit();

        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadSenha"), [&](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), senha);
            test::typeText(&d, QStringLiteral("confirmacao"), confirmacao);
            test::click(&d, QStringLiteral("ok"));
        });
        QPointer<TCadSenha> dlg = new TCadSenha;
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Cadastro de Senha"));
        QCOMPARE(dlg->senha->echoMode(), QLineEdit::Password);
        // The dialog ends with MrOk whether or not the passwords agree; the outcome shows only in
        // the messages and in what post writes.
        QCOMPARE(ui::showModal(dlg), int(ui::MrOk));  // closes in both cases
        // The QPointer reads null if the dialog freed itself, and deleting null does nothing.
        delete dlg.data();

        // Nothing is posted by the dialog.
        QVERIFY(func->isEditing());
        QCOMPARE(stored(2), antes);
        // post is what writes the field. On a mismatch the row posts with its earlier SENHA, so
        // the stored value must still equal antes.
        func->post();
        if (igual) {
            QCOMPARE(msgs.texts(), QStringList());
            QVERIFY(senha::ehHash(stored(2)));
            QVERIFY(senha::confere(stored(2), aceita));
            // For example, "nova123" has 7 characters, so it must match; "abcdefghijKL" has 12, so
            // the full entry must not.
            QCOMPARE(senha::confere(stored(2), senha), senha.size() <= 10);
        } else {
            QCOMPARE(msgs.texts(), QStringList{kNaoConfere});
            QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Warning);
            QCOMPARE(stored(2), antes);
        }
    }

    // ----- TAlteraSenha

    void alteraSenha_data()
    {
        QTest::addColumn<QString>("atual");
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QString>("confirmacao");
        QTest::addColumn<QString>("aceita");  // "-" = refused, "vazia" = refused as empty
        QTest::newRow("right") << "Segredo" << "nova" << "nova" << "nova";
        QTest::newRow("wrong current, matching new") << "segredo" << "nova" << "nova" << "-";
        // A trailing blank makes the current password wrong: nothing is trimmed before the check.
        QTest::newRow("current with a blank") << "Segredo " << "nova" << "nova" << "-";
        QTest::newRow("confirmation differs") << "Segredo" << "nova" << "Nova" << "-";
        // An account without a password cannot log in: an empty new one is
        // refused, the boxes kept.
        QTest::newRow("empty new password") << "Segredo" << "" << "" << "vazia";
        QTest::newRow("twelve kept as ten") << "Segredo" << "abcdefghijKL" << "abcdefghijKL" << "abcdefghij";
    }

    void alteraSenha()
    {
        QFETCH(QString, atual);
        QFETCH(QString, nova);
        QFETCH(QString, confirmacao);
        QFETCH(QString, aceita);
        // Snapshots of both rows. BIA's row must never change, whatever ANA types.
        const QString ana = stored(1), bia = stored(2);
        ui::ScriptedMessages msgs;
        QPointer<TAlteraSenha> w = new TAlteraSenha;
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Alteração de Senha"));
        test::typeText(w, QStringLiteral("senhaAtual"), atual);
        test::typeText(w, QStringLiteral("novaSenha"), nova);
        test::typeText(w, QStringLiteral("confirmacao"), confirmacao);
        test::click(w, QStringLiteral("ok"));
        // Lets a window that closed itself on success be freed before the checks, so w reads null
        // in that branch.
        test::CoreFixture::flushDeletes();

        QCOMPARE(stored(2), bia);
        if (aceita == QLatin1String("vazia")) {
            // For an empty new password, the typed current password is kept and focus goes to the
            // new-password box for another try.
            QCOMPARE(msgs.texts(), QStringList{QStringLiteral("A nova senha não pode ficar em branco: digite uma senha "
                                                              "de até 10 caracteres e a confirme.")});
            QVERIFY(w && w->isVisible());
            QCOMPARE(w->senhaAtual->text(), atual);
            QCOMPARE(w->focusWidget(), w->novaSenha);
            QCOMPARE(stored(1), ana);
        } else if (aceita == QLatin1String("-")) {
            QCOMPARE(msgs.texts(), QStringList{kErro});
            QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Warning);
            QVERIFY(w && w->isVisible());
            // Any other refusal clears all three boxes and puts focus back on the current
            // password. The same error text covers a wrong current password and a mismatched
            // confirmation.
            QCOMPARE(w->senhaAtual->text(), QString());
            QCOMPARE(w->novaSenha->text(), QString());
            QCOMPARE(w->confirmacao->text(), QString());
            QCOMPARE(w->focusWidget(), w->senhaAtual);
            QCOMPARE(stored(1), ana);
        } else {
            QCOMPARE(msgs.texts(), QStringList{kSucesso});
            // Even the success message is shown with the Warning kind.
            QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Warning);
            QVERIFY(!w);  // closed and freed
            QVERIFY(senha::ehHash(stored(1)));
            QVERIFY(senha::confere(stored(1), aceita));
            QCOMPARE(senha::confere(stored(1), nova), nova.size() <= 10);
            // Once the new hash replaces it, the old password no longer verifies.
            QVERIFY(!senha::confere(stored(1), QStringLiteral("Segredo")));
        }
    }

    void alteraSenhaRefusedByTheDatabaseIsNoSuccess()
    {
        ui::ScriptedMessages msgs;
        QPointer<TAlteraSenha> w = new TAlteraSenha;
        w->show();
        // Another workstation removes the account meanwhile.
        m_fx->exec(QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO = 1"));
        test::typeText(w, QStringLiteral("senhaAtual"), QStringLiteral("Segredo"));
        test::typeText(w, QStringLiteral("novaSenha"), QStringLiteral("nova"));
        test::typeText(w, QStringLiteral("confirmacao"), QStringLiteral("nova"));
        test::click(w, QStringLiteral("ok"));
        QCOMPARE(msgs.shown().size(), 1);
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);  // the data module's report
        QVERIFY(!msgs.texts().contains(kSucesso));
        QVERIFY(w && w->isVisible());
    }

    void alteraSenhaFromTheMenuOnce()
    {
        test::menuPrincipal();
        // Triggered twice, the action must reuse the open window instead of making a second one,
        // and the window is not shown modally.
        test::trigger(core::F_Menu, QStringLiteral("alteraSenha"));
        test::trigger(core::F_Menu, QStringLiteral("alteraSenha"));
        const QList<QWidget*> janelas = test::windowsOf(QStringLiteral("TAlteraSenha"));
        QCOMPARE(janelas.size(), 1);
        QVERIFY(janelas.first()->isVisible());
        QVERIFY(!ui::isShownModally(janelas.first()));
    }

    // ----- TFrmPassword

    void frmPassword_data()
    {
        QTest::addColumn<QStringList>("tentativas");  // typed one after the other; "<esc>", "<cancel>", "<close>"
        QTest::addColumn<bool>("confirmada");
        QTest::addColumn<int>("erros");
        QTest::newRow("right") << QStringList{"Segredo"} << true << 0;
        QTest::newRow("wrong twice, then right") << QStringList{"segredo", "x", "Segredo"} << true << 2;
        QTest::newRow("Cancelar") << QStringList{"<cancel>"} << false << 0;
        QTest::newRow("wrong, then Esc") << QStringList{"errada", "<esc>"} << false << 1;
        QTest::newRow("title-bar close") << QStringList{"<close>"} << false << 0;
        QTest::newRow("right with a blank added") << QStringList{"Segredo ", "<cancel>"} << false << 1;
    }

    void frmPassword()
    {
        QFETCH(QStringList, tentativas);
        QFETCH(bool, confirmada);
        QFETCH(int, erros);
        core::SenhaConfirmada = true;  // left over from an earlier check
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TFrmPassword"), [&](QDialog& d) {
            auto* dlg = static_cast<TFrmPassword*>(&d);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Digite a sua senha"));
            QCOMPARE(dlg->focusWidget(), dlg->senha);
            for (const QString& t : tentativas) {
                if (t == QLatin1String("<cancel>")) {
                    test::click(&d, QStringLiteral("cancelar"));
                } else if (t == QLatin1String("<esc>")) {
                    test::pressKey(dlg->senha, Qt::Key_Escape);
                } else if (t == QLatin1String("<close>")) {
                    d.close();
                } else {
                    test::typeText(&d, QStringLiteral("senha"), t);
                    test::pressKey(dlg->senha, Qt::Key_Return);  // the default button
                    // Only the exact "Segredo" is ANA's password, so every other entry, "Segredo "
                    // with its blank included, takes this branch.
                    if (t != QLatin1String("Segredo")) {
                        // Refused: the dialog stays, the box is cleared.
                        QVERIFY(d.isVisible());
                        QCOMPARE(dlg->senha->text(), QString());
                        QCOMPARE(dlg->focusWidget(), dlg->senha);
                    }
                }
            }
        });
        // confirmaSenha stays in the modal until the handler has gone through every attempt. Its
        // result and SenhaConfirmada must agree.
        const bool r = TFrmPassword::confirmaSenha(nullptr);
        QCOMPARE(r, confirmada);
        QCOMPARE(core::SenhaConfirmada, confirmada);
        QStringList esperadas;
        // One "Senha Inválida !!!" per refused attempt, each shown as an Error. For example,
        // "wrong twice, then right" expects two.
        for (int i = 0; i < erros; ++i) esperadas << kInvalida;
        QCOMPARE(msgs.texts(), esperadas);
        for (const auto& m : msgs.shown()) QCOMPARE(m.kind, ui::MsgKind::Error);
        // The dialog opens once per call, however many attempts are made in it.
        QCOMPARE(modals.shown(), QStringList{"TFrmPassword"});
    }

    void frmPasswordTenCharacterRule()
    {
        // Set from twelve characters: only the first ten are the password.
        m_fx->exec(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = ? WHERE CODIGO = 1"),
                   {senha::gera(QStringLiteral("abcdefghijKL"))});
        // Logs in again after the direct UPDATE so the login picks up the new stored value.
        loginAna();
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        // The box keeps the first ten of the twelve typed: they match.
        modals.on(QStringLiteral("TFrmPassword"), [](QDialog& d) {
            test::typeText(&d, QStringLiteral("senha"), QStringLiteral("abcdefghijKL"));
            // The box itself keeps ten characters, so "abcdefghij" is checked and passes with no
            // message.
            QCOMPARE(static_cast<QLineEdit*>(test::findControl(&d, QStringLiteral("senha")))->text(),
                     QStringLiteral("abcdefghij"));
            test::click(&d, QStringLiteral("ok"));
        });
        QVERIFY(TFrmPassword::confirmaSenha(nullptr));
        QCOMPARE(msgs.texts(), QStringList());
    }

    // ----- every password box

    void passwordBoxesTakeTenCharacters_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("login") << "TPasswordDlg" << "senha";
        QTest::newRow("Cadastro de Senha, password") << "TCadSenha" << "senha";
        QTest::newRow("Cadastro de Senha, confirmation") << "TCadSenha" << "confirmacao";
        QTest::newRow("Alteração de Senha, current") << "TAlteraSenha" << "senhaAtual";
        QTest::newRow("Alteração de Senha, new") << "TAlteraSenha" << "novaSenha";
        QTest::newRow("Alteração de Senha, confirmation") << "TAlteraSenha" << "confirmacao";
        QTest::newRow("re-entry") << "TFrmPassword" << "senha";
    }

    // A password box takes ten characters: an eleventh typed (at the end or
    // in the middle) or pasted does nothing, so no dialog can set a password
    // longer than the login accepts.
    void passwordBoxesTakeTenCharacters()
    {
        QFETCH(QString, janela);
        QFETCH(QString, caixa);
        QPointer<QWidget> w;
        // w is a QPointer, so the delete at the end is harmless if the window freed itself.
        if (janela == QLatin1String("TPasswordDlg")) w = new core::TPasswordDlg;
        else if (janela == QLatin1String("TCadSenha")) w = new TCadSenha;
        else if (janela == QLatin1String("TAlteraSenha")) w = new TAlteraSenha;
        else w = new TFrmPassword;
        w->show();
        auto* e = qobject_cast<QLineEdit*>(test::findControl(w, caixa));
        QVERIFY(e);
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("abcdefghij"));
        QCOMPARE(e->text(), QStringLiteral("abcdefghij"));
        QTest::keyClicks(e, QStringLiteral("k"));
        QCOMPARE(e->text(), QStringLiteral("abcdefghij"));
        // With the box full, an insertion at the start is refused too, not only one at the end.
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, QStringLiteral("X"));
        QCOMPARE(e->text(), QStringLiteral("abcdefghij"));
        QTest::keyClick(e, Qt::Key_End);
        QTest::keyClick(e, Qt::Key_Backspace);  // one out: one fits again
        QTest::keyClicks(e, QStringLiteral("YZ"));
        // Only "Y" fits after the backspace, so the text is the first nine letters plus "Y".
        QCOMPARE(e->text(), QStringLiteral("abcdefghiY"));
        e->clear();
        e->insert(QStringLiteral("0123456789AB"));  // as a paste
        // Of the twelve inserted characters, only the first ten are kept.
        QCOMPARE(e->text(), QStringLiteral("0123456789"));
        delete w.data();
    }
};

VITARO_UI_TEST_MAIN(TstSenhas)
#include "tst_senhas.moc"
