// The login dialog against a real database: passwords (hashes, plain text
// carried over, the ten-character rule), expiry, the name list, and what
// closing the dialog does to the main window.

#include "tests/fixtures/CoreFixture.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "core/PasswordDlg.h"
#include "core/Senha.h"
#include "platform/ui/TestSupport.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

using namespace vitaro;
using core::TF_Menu;
using core::TPasswordDlg;

namespace {
// These texts are compared word for word with what the dialog shows, so any change to its wording
// must be made here as well, or every refusal row fails.
const QString kIncorreta = QStringLiteral("Senha Incorreta");
const QString kExpirado = QStringLiteral("Tempo Limite do Usuário expirado !!!");
const QString kSemSenha = QStringLiteral("Este usuário não tem senha cadastrada e não pode entrar no sistema. Peça ao "
                                         "administrador do sistema que cadastre uma senha para ele.");
}  // namespace

// QtTest runs every slot and data row on one instance, so m_hashes carries over between rows and
// tests, while init and cleanup rebuild the station and reset the login flag around each one.
class TstLogin : public QObject, test::CoreSuite {
    Q_OBJECT

    QHash<QString, QString> m_hashes;

    // The stored hash of a password. Hashing is slow on purpose: each
    // password is hashed once, the rows that store it share the hash.
    QString hashOf(const QString& password)
    {
        // On a miss, insert returns an iterator to the new entry, so both paths end at one return.
        // For example, the rows "hash, right password" and "hash, other letter case" both store
        // "#hash:Abc123", and gera runs only once for "Abc123".
        auto it = m_hashes.constFind(password);
        if (it == m_hashes.constEnd()) it = m_hashes.insert(password, core::senha::gera(password));
        return *it;
    }

    // The start-up's order: login dialog, then the hidden main window.
    void startUp()
    {
        // The global PasswordDlg is set and shown before the main window is built; typeAndOk and
        // the checks reach both objects only through these globals.
        auto* dlg = new TPasswordDlg;
        core::PasswordDlg = dlg;
        dlg->show();
        core::F_Menu = new TF_Menu;
    }

    // It always goes through the global dialog, so it can be called again for another attempt
    // while a refused dialog stays open.
    void typeAndOk(const QString& password)
    {
        test::typeText(core::PasswordDlg, QStringLiteral("senha"), password);
        test::click(core::PasswordDlg, QStringLiteral("OKBtn"));
    }

private slots:
    void init()
    {
        // If the station cannot be built, the test stops with the fixture's own error text instead
        // of failing later at a confusing point.
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(test::Estacao::iniDaUnidade());
        // Site 1 is the unit name that a successful login checks in F_Menu->NomeUnidadeAtual.
        m_fx->addSite(1, QStringLiteral("Posto Central"));
    }

    void cleanup()
    {
        encerra();
        // LoginEfetuado is global. Without this reset, a successful row would leave it true, and
        // the next refusal row would fail its !LoginEfetuado check.
        core::LoginEfetuado = false;
    }

    void login_data()
    {
        // The column is a QVariant so that a null value stores SQL NULL, which the rows keep apart
        // from the empty string "".
        QTest::addColumn<QVariant>("stored");      // SENHA as stored; "#hash:x" stores the hash of x
        QTest::addColumn<QVariant>("expiracao");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");      // "" = logs in

        // A null variant means NULL for SENHA and no expiry for expiracao.
        const QVariant none;
        // Expiry is judged against this day: a date on or before it gives kExpirado, and the day
        // after it logs in.
        const QDate today(2024, 3, 5);
        QTest::newRow("hash, right password") << QVariant("#hash:Abc123") << none << "Abc123" << "";
        QTest::newRow("hash, other letter case") << QVariant("#hash:Abc123") << none << "abc123" << kIncorreta;
        QTest::newRow("plain, right password") << QVariant("Abc123") << none << "Abc123" << "";
        QTest::newRow("plain, other letter case") << QVariant("Abc123") << none << "ABC123" << kIncorreta;
        QTest::newRow("plain, blank added") << QVariant("Abc123") << none << "Abc123 " << kIncorreta;
        // An account without a password never logs in, empty edit or not.
        QTest::newRow("empty password, empty edit") << QVariant("") << none << "" << kSemSenha;
        QTest::newRow("NULL password, empty edit") << none << none << "" << kSemSenha;
        QTest::newRow("NULL password, something typed") << none << none << "x" << kSemSenha;
        QTest::newRow("hash of empty, empty edit") << QVariant("#hash:") << none << "" << kSemSenha;
        // Stored empty and typed empty differ from the NULL rows: with "x" typed, the hash of ""
        // gives kIncorreta, while NULL still gives kSemSenha.
        QTest::newRow("hash of empty, something typed") << QVariant("#hash:") << none << "x" << kIncorreta;
        QTest::newRow("expires today") << QVariant("#hash:x") << QVariant(today) << "x" << kExpirado;
        QTest::newRow("expired yesterday") << QVariant("#hash:x") << QVariant(today.addDays(-1)) << "x" << kExpirado;
        QTest::newRow("expires tomorrow") << QVariant("#hash:x") << QVariant(today.addDays(1)) << "x" << "";
        // The wrong password wins over expiry, so the password is checked first.
        QTest::newRow("expired, wrong password") << QVariant("#hash:x") << QVariant(today) << "y" << kIncorreta;
        // Set as twelve characters, kept as ten: only the ten match. The box
        // takes ten characters: typing more keeps the first ten.
        QTest::newRow("12 typed, set from 12") << QVariant("#hash:abcdefghijKL") << none << "abcdefghijKL" << "";
        QTest::newRow("10 typed, set from 12") << QVariant("#hash:abcdefghijKL") << none << "abcdefghij" << "";
        // Nine characters miss the tenth, 'j', so they fail. Ten match the kept "abcdefghij" even
        // though the setup hashed all twelve.
        QTest::newRow("9 typed, set from 12") << QVariant("#hash:abcdefghijKL") << none << "abcdefghi" << kIncorreta;
        QTest::newRow("11 typed, plain 10") << QVariant("abcdefghij") << none << "abcdefghijk" << "";
        // The box keeps "abcdefghiX", which differs from the stored "abcdefghij" at the tenth
        // character. Row 101 differs only at the eleventh, which the box drops.
        QTest::newRow("11 typed, plain 10 differing at 11") << QVariant("abcdefghij") << none << "abcdefghiXk"
                                                             << kIncorreta;
    }

    void login()
    {
        QFETCH(QVariant, stored);
        QFETCH(QVariant, expiracao);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QVariant senha = stored;
        // mid(6) drops the six characters of "#hash:". "#hash:Abc123" stores hashOf("Abc123"), and
        // "#hash:" stores the hash of an empty string.
        if (stored.toString().startsWith(QLatin1String("#hash:")))
            senha = hashOf(stored.toString().mid(6));
        m_fx->addUser(1, QStringLiteral("ANA"), senha, expiracao);

        // It is created before startUp, so every message shown from start-up on is recorded with
        // its text and kind.
        ui::ScriptedMessages msgs;
        startUp();
        // QPointer goes null when the dialog is deleted, which is how !dlg below proves it was
        // freed.
        QPointer<TPasswordDlg> dlg = core::PasswordDlg;
        typeAndOk(typed);
        // Pending deletions run here, so the QPointer checks see the final state.
        test::CoreFixture::flushDeletes();

        if (message.isEmpty()) {
            QCOMPARE(msgs.texts(), QStringList());
            QVERIFY(core::LoginEfetuado);
            QVERIFY(core::F_Menu && core::F_Menu->isVisible());
            QVERIFY(!dlg);  // closed and freed
            QCOMPARE(core::F_Menu->NomeUnidadeAtual, QStringLiteral("Posto Central"));
        } else {
            QCOMPARE(msgs.texts(), QStringList{message});
            QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Warning);
            QVERIFY(!core::LoginEfetuado);
            QVERIFY(dlg && dlg->isVisible());
            // A refused attempt clears the password edit, so the next attempt starts empty.
            QCOMPARE(dlg->senha->text(), QString());
            QVERIFY(!core::F_Menu->isVisible());
            // A refused login writes nothing.
            QCOMPARE(m_fx->scalar("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = 1"), senha);
        }
        // Whatever was stored, a hash of the typed password is stored after a
        // login and the login still works with it.
        if (message.isEmpty()) {
            const QString now = m_fx->scalar("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = 1").toString();
            QVERIFY(core::senha::ehHash(now));
            // The typed text is cut to the maximum length first, matching what the box kept. In
            // row "11 typed, plain 10" the eleventh character is dropped before the check.
            QVERIFY(core::senha::confere(now, typed.left(core::senha::kTamanhoMaximo)));
        }
    }

    void plainTextIsReplacedByItsHashAtLogin()
    {
        // A second plain-text account shows that only the account that logged in is rewritten.
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("segredo"));
        m_fx->addUser(2, QStringLiteral("BETO"), QStringLiteral("outra"));
        ui::ScriptedMessages msgs;
        startUp();
        typeAndOk(QStringLiteral("segredo"));
        QVERIFY(core::LoginEfetuado);
        const QString stored = m_fx->scalar("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = 1").toString();
        // "$argon2" is the prefix of the standard Argon2 encoded form, so the plain text was
        // replaced by a real hash.
        QVERIFY2(stored.startsWith(QLatin1String("$argon2")), qPrintable(stored));
        QVERIFY(!stored.contains(QLatin1String("segredo")));
        QVERIFY(core::senha::confere(stored, QStringLiteral("segredo")));
        QVERIFY(!core::senha::confere(stored, QStringLiteral("segredO")));
        // Only the logged-in account changed; it stays the current record.
        QCOMPARE(m_fx->scalar("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = 2").toString(), QStringLiteral("outra"));
        QCOMPARE(data::Datacliente->TBFuncionarios->fieldByName("CODIGO")->asInteger(), 1);
        // Browse state with record 1 current means the hash was posted, not left in edit mode, and
        // the cursor did not move.
        QCOMPARE(data::Datacliente->TBFuncionarios->state(), dataset::DataSetState::Browse);
        QCOMPARE(msgs.texts(), QStringList());
    }

    void wrongPasswordManyTimesThenRight()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("certa"));
        ui::ScriptedMessages msgs;
        startUp();
        // Each wrong attempt adds exactly one kIncorreta, eight in all, and nothing else is shown.
        for (int i = 0; i < 8; ++i) typeAndOk(QStringLiteral("errada%1").arg(i));
        QCOMPARE(msgs.texts(), QStringList(8, kIncorreta));
        QVERIFY(core::PasswordDlg->isVisible());
        QCOMPARE(core::PasswordDlg->usuario->currentText(), QStringLiteral("ANA"));
        // The plain text is still stored, because a refused login writes nothing.
        QCOMPARE(m_fx->scalar("SELECT SENHA FROM FUNCIONARIOS WHERE CODIGO = 1").toString(), QStringLiteral("certa"));
        // No lock-out and no delay: the right password still logs in.
        typeAndOk(QStringLiteral("certa"));
        QVERIFY(core::LoginEfetuado);
        QVERIFY(core::F_Menu->isVisible());
    }

    void namesSortedAndCaseTwinsPickTheFirstRecord()
    {
        m_fx->addUser(1, QStringLiteral("maria"), QStringLiteral("um"));
        m_fx->addUser(2, QStringLiteral("Carlos"), QStringLiteral("dois"));
        m_fx->addUser(3, QStringLiteral("MARIA"), QStringLiteral("tres"));
        m_fx->addUser(4, QStringLiteral("Álvaro"), QStringLiteral("quatro"));
        m_fx->addUser(5, QStringLiteral("bruno"), QStringLiteral("cinco"));
        ui::ScriptedMessages msgs;
        startUp();
        QComboBox* combo = core::PasswordDlg->usuario;
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        // Sorting ignores case and accents: Álvaro comes before bruno and Carlos. Both case twins
        // stay in the list, in the order shown.
        QCOMPARE(items, (QStringList{"Álvaro", "bruno", "Carlos", "maria", "MARIA"}));
        // The first entry is selected and its record is current.
        QCOMPARE(combo->currentText(), QStringLiteral("Álvaro"));
        QCOMPARE(data::Datacliente->TBFuncionarios->fieldByName("CODIGO")->asInteger(), 4);

        test::pick(core::PasswordDlg, QStringLiteral("usuario"), QStringLiteral("MARIA"));
        // Picking "MARIA" makes record 1 ("maria") current, not record 3. So MARIA's own password
        // "tres" is refused, "um" logs in, and NOME reads "maria".
        QCOMPARE(data::Datacliente->TBFuncionarios->fieldByName("CODIGO")->asInteger(), 1);
        typeAndOk(QStringLiteral("tres"));
        QCOMPARE(msgs.texts(), QStringList{kIncorreta});
        typeAndOk(QStringLiteral("um"));
        QVERIFY(core::LoginEfetuado);
        QCOMPARE(data::Datacliente->TBFuncionarios->fieldByName("NOME")->asString(), QStringLiteral("maria"));
    }

    void noAccountAtAllLogsInWithEmptyPassword()
    {
        ui::ScriptedMessages msgs;
        startUp();
        // With no accounts the list is empty, yet an empty password logs in.
        QCOMPARE(core::PasswordDlg->usuario->count(), 0);
        typeAndOk(QString());
        QVERIFY(core::LoginEfetuado);
        QVERIFY(core::F_Menu->isVisible());
        // Menus hide only on "N": everything shows.
        for (QAction* a : core::F_Menu->findChildren<QAction*>()) {
            // Actions without an object name are skipped, and every named one must be visible.
            if (!a->objectName().isEmpty()) QVERIFY2(a->isVisible(), qPrintable(a->objectName()));
        }
        // The login creates no account.
        QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM FUNCIONARIOS").toInt(), 0);
    }

    void leavingWithoutLoginClosesTheMainWindow_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancelar") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }

    void leavingWithoutLoginClosesTheMainWindow()
    {
        QFETCH(QString, how);
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        ui::ScriptedMessages msgs;
        startUp();
        QPointer<TF_Menu> menu = core::F_Menu;
        QPointer<TPasswordDlg> dlg = core::PasswordDlg;
        if (how == QLatin1String("cancel")) test::click(dlg, QStringLiteral("CancelBtn"));
        else if (how == QLatin1String("esc")) test::pressKey(dlg->senha, Qt::Key_Escape);
        else dlg->close();
        test::CoreFixture::flushDeletes();
        QVERIFY(!dlg);
        // In all three ways of leaving, no message is shown, and the dialog and the main window
        // both end up deleted.
        QVERIFY(!menu);  // the main window closed and freed itself: the program ends
        QVERIFY(!core::LoginEfetuado);
        QCOMPARE(msgs.texts(), QStringList());
    }

    void enterPressesOk()
    {
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"));
        ui::ScriptedMessages msgs;
        startUp();
        test::typeText(core::PasswordDlg, QStringLiteral("senha"), QStringLiteral("x"));
        // Return in the password edit gives the same result as clicking OKBtn.
        test::pressKey(core::PasswordDlg->senha, Qt::Key_Return);
        QVERIFY(core::LoginEfetuado);
    }
};

// The class is declared in this .cpp file with Q_OBJECT, so the moc output included below is
// needed for its slots to be registered.
VITARO_UI_TEST_MAIN(TstLogin)
#include "tst_login.moc"
