// The small shared windows: the about box with the program's version, the
// progress window and the reason dialog of removals.

#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "core/FMotivoExclusao.h"
#include "core/FProgresso.h"
#include "core/F_Menu.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TestSupport.h"
#include "core/FrmAbout.h"
#include "platform/system/Version.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>

using namespace vitaro;
using core::TFrmAbout;
using core::TMotivoExclusao;
using core::TProgresso;

namespace {
// Tests three small shared windows, with a new workstation for each test. GetBuildInfo and
// TFrmAbout read a version record from a program file and show it. TProgresso turns steps taken
// against a maximum into a percentage label. TMotivoExclusao asks for the reason of a removal and
// stores it in Datacliente->MotivoInformado. Scripted modals answer the reason dialog, and its
// refusal text is the constant below.
const QString kObrigatorio = QStringLiteral("É obrigatório o cadastro do motivo da exclusão!!!");
}

class TstSmallWindows : public QObject, test::CoreSuite {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A program file carrying a version record among other bytes.
    QString programa(const system::FileVersion& v)
    {
        // Writes 1000 filler bytes, then the encoded version record, then 200 zero bytes, so the
        // record has to be found inside the file rather than at its start. If the file cannot be
        // opened, an empty path is returned.
        const QString path = m_dir.filePath(QStringLiteral("programa"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        f.write(QByteArray(1000, 'x'));
        f.write(system::encodeVersionRecord(v));
        f.write(QByteArray(200, '\0'));
        return path;
    }

private slots:
    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        // Cleared so a reason left by an earlier test cannot pass for one typed in this test.
        data::Datacliente->MotivoInformado.clear();
    }

    void cleanup() { encerra(); }

    // ----- about box

    void versionText()
    {
        // The text takes the first, second and fourth numbers: {2, 5, 7, 31} gives "2.5.31", and
        // the third is left out even at 65535. A missing file gives an empty string.
        QCOMPARE(core::GetBuildInfo(programa({2, 5, 7, 31})), QStringLiteral("2.5.31"));
        QCOMPARE(core::GetBuildInfo(programa({10, 0, 65535, 1})), QStringLiteral("10.0.1"));
        QCOMPARE(core::GetBuildInfo(m_dir.filePath(QStringLiteral("nao-existe"))), QString());
    }

    void aboutBoxCloses_data()
    {
        QTest::addColumn<QString>("como");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("click on the version") << "Version";
        QTest::newRow("click on the product label") << "ProductName";
        QTest::newRow("click on the emblem") << "ProgramIcon";
        QTest::newRow("click on the panel") << "painel";
    }

    void aboutBoxCloses()
    {
        QFETCH(QString, como);
        QPointer<TFrmAbout> w = new TFrmAbout(nullptr, programa({2, 5, 7, 31}));
        // Shown when created, borderless and on top, 396 by 237.
        QVERIFY(w->isVisible());
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(w->size(), QSize(396, 237));
        // The label puts "Versão: " before the GetBuildInfo text of the file it was given.
        QCOMPARE(w->Version->text(), QStringLiteral("Versão: 2.5.31"));
        QCOMPARE(w->ProductName->text(), QStringLiteral("Vitaro® "));

        // Other keys do nothing.
        QTest::keyClick(w, Qt::Key_A);
        QVERIFY(w && w->isVisible());
        if (como == QLatin1String("esc")) {
            QTest::keyClick(w, Qt::Key_Escape);
        } else {
            QWidget* alvo = test::findControl(w, como);
            // Clicks 5 pixels in from the right edge and the top of the target; each listed part
            // must close the box.
            QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(alvo->width() - 5, 5));
        }
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);  // closed and freed
    }

    void aboutBoxFromTheMenuOnce()
    {
        QVERIFY(m_fx->postoCentral());
        test::menuPrincipal();
        // Triggered twice, the about box must still exist only once.
        test::trigger(core::F_Menu, QStringLiteral("sobreSistema"));
        test::trigger(core::F_Menu, QStringLiteral("sobreSistema"));
        const QList<QWidget*> janelas = test::windowsOf(QStringLiteral("TFrmAbout"));
        QCOMPARE(janelas.size(), 1);
        auto* about = qobject_cast<TFrmAbout*>(janelas.first());
        QVERIFY(about && about->isVisible());
        QVERIFY(about->Version->text().startsWith(QStringLiteral("Versão: ")));
    }

    // ----- progress window

    void progress()
    {
        QPointer<TProgresso> w = new TProgresso;
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Aguarde o Processamento..."));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(w->mensagem->text(), QStringLiteral("Processando dados..."));
        QCOMPARE(w->andamento->text(), QStringLiteral("0%"));

        // With a maximum of 4, three steps give 3/4 = 75%. Two more steps reach the end, and the
        // label stays at 100%.
        w->setMaxValue(4);
        for (int i = 0; i < 3; ++i) w->passo();
        QCOMPARE(w->progress(), 3);
        QCOMPARE(w->andamento->text(), QStringLiteral("75%"));
        w->passo();
        w->passo();  // never past the end
        QCOMPARE(w->andamento->text(), QStringLiteral("100%"));

        // A zero maximum sets the label back to 0%.
        w->setMaxValue(0);  // nothing to do
        QCOMPARE(w->andamento->text(), QStringLiteral("0%"));

        w->close();
        test::CoreFixture::flushDeletes();
        QVERIFY(!w);  // closed by other means, it frees itself
    }

    // ----- reason dialog

    void reason_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("fecharPelaBarra");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<QString>("motivo");  // MotivoInformado afterwards
        QTest::addColumn<int>("recusas");

        QTest::newRow("a reason") << "Lote vencido" << false << int(ui::MrOk) << "Lote vencido" << 0;
        QTest::newRow("leading blanks kept") << "   quebrado " << false << int(ui::MrOk) << "   quebrado " << 0;
        // Blanks alone count as no reason. The dialog refuses, MotivoInformado keeps "anterior",
        // and the result is MrCancel once the handler closes the dialog.
        QTest::newRow("blanks only") << "    " << false << int(ui::MrCancel) << "anterior" << 1;
        QTest::newRow("empty") << "" << false << int(ui::MrCancel) << "anterior" << 1;
        QTest::newRow("title-bar close") << "Lote vencido" << true << int(ui::MrCancel) << "anterior" << 0;
        // The box keeps 100 characters, so 101 typed store 100.
        QTest::newRow("101 characters stop at 100") << QString(101, QLatin1Char('m')) << false << int(ui::MrOk)
                                                    << QString(100, QLatin1Char('m')) << 0;
    }

    void reason()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, fecharPelaBarra);
        QFETCH(int, resultado);
        QFETCH(QString, motivo);
        QFETCH(int, recusas);
        data::Datacliente->MotivoInformado = QStringLiteral("anterior");
        ui::ScriptedMessages msgs;
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TMotivoExclusao"), [&](QDialog& d) {
            auto* dlg = static_cast<TMotivoExclusao*>(&d);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Motivo da Exclusão do Lote"));
            QCOMPARE(dlg->focusWidget(), dlg->motivo);
            test::typeText(&d, QStringLiteral("motivo"), digitado);
            if (fecharPelaBarra) {
                d.close();
                return;
            }
            test::click(&d, QStringLiteral("cadastrarMotivo"));
            // On a refusal the handler closes the dialog itself, which is why those rows expect
            // MrCancel.
            if (recusas) {
                // Refused: the dialog stays with the focus in the box.
                QVERIFY(d.isVisible());
                QCOMPARE(dlg->focusWidget(), dlg->motivo);
                d.close();
            }
        });
        QPointer<TMotivoExclusao> dlg = new TMotivoExclusao;
        // Stays modal while the handler types and clicks. The result is MrOk only when a reason
        // was accepted.
        QCOMPARE(ui::showModal(dlg), resultado);
        delete dlg.data();
        QCOMPARE(data::Datacliente->MotivoInformado, motivo);
        QCOMPARE(msgs.texts(), recusas ? QStringList{kObrigatorio} : QStringList());
        // The refusal is shown as a Plain message.
        if (recusas) QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Plain);
    }
};

VITARO_UI_TEST_MAIN(TstSmallWindows)
#include "tst_small_windows.moc"
