// Every window of the program on the smallest screen it runs on (1366x768):
// opened after a login as the menu opens them, each one shows owned by the
// main window, fits the screen with a window manager's frame, shows its
// whole title in the title bar, and no caption of a button, label or group
// is cut.

#include "Agenda.h"
#include "Cadastro.h"
#include "FCadCompromissos.h"
#include "Configuracoes.h"
#include "CoreFixture.h"
#include "FCadSenha.h"
#include "FCapFotos.h"
#include "FMotivoExclusao.h"
#include "FRelPacientes.h"
#include "Patients.h"
#include "Farmacia.h"
#include "FormManager.h"
#include "FCadLote.h"
#include "FMatConsumo.h"
#include "Gerencial.h"
#include "Laboratorio.h"
#include "Messages.h"
#include "Password.h"
#include "Registries.h"
#include "Viagens.h"
#include "Surveillance.h"
#include "TestSupport.h"
#include "UPassword.h"
#include "WindowFit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace vitaro;

namespace {

// A usual window manager's title bar and borders.
const QMargins kFrame(4, 38, 4, 4);
const QRect kScreen(0, 0, 1366, 768);

QString plain(QString caption)
{
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QChar(1), QLatin1Char('&'));
    return caption;
}

// Captions cut in the window: "kind name 'caption' width/needed".
QStringList cutCaptions(QWidget* w)
{
    QStringList out;
    auto cut = [&](const char* kind, QWidget* c, const QString& text, int need) {
        if (c->width() < need)
            out << QStringLiteral("%1 %2 '%3' %4/%5").arg(QLatin1String(kind), c->objectName(), text).arg(c->width()).arg(need);
    };
    for (auto* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(w) || b->text().isEmpty()) continue;
        if (qobject_cast<QToolButton*>(b)) {
            // Text under the icon: the text itself within the button.
            cut("tool button", b, b->text(), b->fontMetrics().horizontalAdvance(plain(b->text())) + 4);
        } else {
            cut("button", b, b->text(), b->sizeHint().width());
        }
    }
    for (auto* l : w->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(w) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull()) continue;
        cut("label", l, l->text(), l->minimumSizeHint().width());
    }
    for (auto* g : w->findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(w) || g->title().isEmpty()) continue;
        cut("group", g, g->title(), g->fontMetrics().horizontalAdvance(plain(g->title())) + 16);
    }
    return out;
}

}  // namespace

class TstWindows : public QObject {
    Q_OBJECT

    std::unique_ptr<test::CoreFixture> m_fx;
    std::unique_ptr<ui::ScriptedMessages> m_msgs;

private slots:
    void initTestCase()
    {
        registries::registraJanelas();
        surveillance::registraJanelas();
        patients::registraJanelas();
        pharmacy::registraJanelas();
        agenda::registraJanelas();
        trips::registraJanelas();
        laboratory::registraJanelas();
        ui::setAvailableAreaOverride(kScreen);
    }

    void cleanupTestCase() { ui::setAvailableAreaOverride(QRect()); }

    void init()
    {
        m_fx = std::make_unique<test::CoreFixture>();
        QVERIFY2(m_fx->isValid(), qPrintable(m_fx->errorString()));
        m_fx->writeIni(QStringLiteral("[Vitaro]\nUnidade=1\n"));
        m_fx->addSite(1, QStringLiteral("Posto Central"));
        m_fx->addUser(1, QStringLiteral("ANA"), QStringLiteral("x"), {}, {"Y", "Y", "Y", "Y", "Y"});
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        data::DataSet* func = core::Datacliente->TBFuncionarios;
        func->close();
        func->setCommandText(QStringLiteral("SELECT * FROM FUNCIONARIOS"));
        func->open();
        patients::CadAss = new patients::TCadAss;  // created hidden, as at start-up
        core::F_Menu = new core::TF_Menu;
        core::F_Menu->show();
    }

    void cleanup()
    {
        m_msgs.reset();
        m_fx.reset();
        core::F_Menu = nullptr;
    }

    void everyWindowFits_data()
    {
        QTest::addColumn<QString>("janela");
        for (const char* c : {"TCadAss", "TFuncionarios", "TConvenios", "TSecao", "TCorpoClinico", "TTipoConsultas",
                              "TLocalEncaminhamento", "TConfig", "TParametros", "TAlteraSenha", "TRelPacientes",
                              "TRelExameConsulta", "TContabilizaExames", "TRelConvenio",
                              "TCadSenha", "TFrmPassword", "TCapFoto", "TMotivoExclusao", "TPasswordDlg", "TFrmAbout",
                              "TCadMedicamentos", "TCadEntLote", "TFornecedor", "TFluxo", "TRelEstoque", "TVencLotes",
                              "TListaMedicamentos", "TListadeCompras", "TAjustaEstoque", "TMatConsumo", "TEntMatConsumo",
                              "TRequisicao", "TRelFluxoMC",
                              "TContatos", "TRelAniversario", "TCompromissos", "TCadCompromissos",
                              "TPesqConsultas",
                              "TAgendamento", "TCadAgendamento", "TImprimeAgendamento", "TAgendamentoSemanal",
                              "TVeiculos", "THistoricoViagem", "TBalanceteViagens", "TPlanilhaAgendamento",
                              "TTabelaRSV", "THemograma", "TExameUrina", "TBioquimica", "TMicrobiologia",
                              "TParasitologico", "TLaudoMicrobiologia", "TLaudoParasitologico",
                              "TVisaCadastramento", "TVisaAgendamento", "TVisaReclamacoes"}) {
            QTest::newRow(c) << QString::fromLatin1(c);
        }
    }

    void everyWindowFits()
    {
        QFETCH(QString, janela);
        QWidget* w = nullptr;
        if (janela == QLatin1String("TCadAss")) w = patients::CadAss;
        else if (janela == QLatin1String("TCadSenha")) w = new core::TCadSenha;
        else if (janela == QLatin1String("TFrmPassword")) w = new core::TFrmPassword;
        else if (janela == QLatin1String("TCapFoto")) w = new core::TCapFoto;
        else if (janela == QLatin1String("TMotivoExclusao")) w = new core::TMotivoExclusao;
        else if (janela == QLatin1String("TPasswordDlg")) w = new core::TPasswordDlg;
        else if (janela == QLatin1String("TCadEntLote")) w = new pharmacy::TCadEntLote(1);
        else if (janela == QLatin1String("TCadCompromissos")) w = new agenda::TCadCompromissos(nullptr);
        else if (janela == QLatin1String("TEntMatConsumo")) w = new pharmacy::TEntMatConsumo(1);
        else w = ui::FormManager::instance().create(janela);
        QVERIFY(w);
        const bool placed = w->testAttribute(Qt::WA_Moved);  // by the program, else by the window manager
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));

        const bool framed = !(w->windowFlags() & Qt::FramelessWindowHint);
        const bool ownPlacement = !framed || (w->windowFlags() & Qt::WindowStaysOnTopHint);
        // Owned by the main window, as a dialog the window manager keeps above it.
        if (!ownPlacement) {
            QCOMPARE(w->parentWidget(), static_cast<QWidget*>(core::F_Menu));
            QCOMPARE(w->windowType(), Qt::Dialog);
        }

        // The window and its frame inside the screen.
        const QMargins frame = framed ? kFrame : QMargins();
        const QRect outer(placed ? w->pos() : kScreen.topLeft(), w->size().grownBy(frame));
        QVERIFY2(kScreen.contains(outer), qPrintable(QStringLiteral("%1x%2 at %3,%4").arg(outer.width())
                                                         .arg(outer.height()).arg(outer.x()).arg(outer.y())));

        // The whole title beside four title-bar buttons.
        if (framed) {
            QFont bold = QApplication::font();
            bold.setBold(true);
            const int need = QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 4 * 28;
            QVERIFY2(outer.width() >= need, qPrintable(QStringLiteral("%1 < %2").arg(outer.width()).arg(need)));
        }

        const QStringList cut = cutCaptions(w);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    }

    // Every menu item that names a window class reaches a registered window:
    // none of them opens nothing.
    void everyMenuItemOpensAWindow()
    {
        int naming = 0;
        for (QAction* a : core::F_Menu->findChildren<QAction*>()) {
            const QString cls = a->property("vitaroClassName").toString();
            if (cls.isEmpty()) continue;
            ++naming;
            QVERIFY2(ui::FormManager::instance().isRegistered(cls),
                     qPrintable(QStringLiteral("%1 (%2)").arg(a->objectName(), cls)));
        }
        QVERIFY(naming > 30);
    }

    // The main window's own buttons show their captions whole.
    void mainWindowCaptions()
    {
        const QStringList cut = cutCaptions(core::F_Menu);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
    }
};

VITARO_UI_TEST_MAIN(TstWindows)
#include "tst_windows.moc"
