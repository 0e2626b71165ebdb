// Every window of the program on the smallest screen it runs on (1366x768):
// opened after a login as the menu opens them, each one shows owned by the
// main window, fits the screen with a window manager's frame, shows its
// whole title in the title bar, and no caption of a button, label or group
// is cut. On that screen with a taskbar taking its bottom 40 pixels, every
// window the menu, the toolbar and those windows open stands centred (or
// where it is pinned), its frame and every control inside the rest, and
// nothing is scrolled.

#include "agenda/Agenda.h"
#include "patients/FCadAss.h"
#include "agenda/FCadCompromissos.h"
#include "core/Config.h"
#include "patients/FCadCid10.h"
#include "patients/FConsulta.h"
#include "patients/FVisualizacao.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/app/TodasAsJanelas.h"
#include "core/FCadSenha.h"
#include "core/FCapFoto.h"
#include "core/FMotivoExclusao.h"
#include "patients/FRelPacientes.h"
#include "patients/Patients.h"
#include "pharmacy/Farmacia.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormManager.h"
#include "pharmacy/FCadEntLote.h"
#include "pharmacy/FEntMatConsumo.h"
#include "core/F_Menu.h"
#include "pharmacy/FMatConsumo.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "core/PasswordDlg.h"
#include "registries/Registries.h"
#include "trips/Viagens.h"
#include "surveillance/Surveillance.h"
#include "platform/ui/TestSupport.h"
#include "core/FrmPassword.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/ReportWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QPushButton>
#include <QToolButton>

#include <cstdlib>

using namespace vitaro;

namespace {

// A usual window manager's title bar and borders.
const QMargins kFrame(4, 38, 4, 4);
const QRect kScreen(0, 0, 1366, 768);
// What windows may use of it: a taskbar takes the bottom 40 pixels.
const QRect kUsable(0, 0, 1366, 728);

// The windows that the menu's windows open (not on the menu themselves),
// made as their callers make them.
QWidget* subWindow(const QString& janela)
{
    if (janela == QLatin1String("TCadSenha")) return new core::TCadSenha;
    if (janela == QLatin1String("TFrmPassword")) return new core::TFrmPassword;
    if (janela == QLatin1String("TCapFoto")) return new core::TCapFoto;
    if (janela == QLatin1String("TMotivoExclusao")) return new core::TMotivoExclusao;
    if (janela == QLatin1String("TCadEntLote")) return new pharmacy::TCadEntLote(1);
    if (janela == QLatin1String("TCadCompromissos")) return new agenda::TCadCompromissos(nullptr);
    if (janela == QLatin1String("TEntMatConsumo")) return new pharmacy::TEntMatConsumo(1);
    if (janela == QLatin1String("TConsulta")) return new patients::TConsulta(*patients::CadAss);
    if (janela == QLatin1String("TCadCid10")) return new patients::TCadCid10;
    if (janela == QLatin1String("TVisualizacao")) return new patients::TVisualizacao(*patients::CadAss);
    return ui::FormManager::instance().create(janela);
}

// Whether the control lies in an area that scrolls on its own (a list's
// viewport, a page's scroll area): its place there is the area's business.
bool inScrolledArea(const QWidget* c, const QWidget* window)
{
    for (const QWidget* p = c->parentWidget(); p && p != window; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p) return true;
    }
    return false;
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// What is wrong with a shown window's place on the usable area: scrolled,
// its frame or a control outside, not centred (or not where it is pinned).
QStringList misplaced(QWidget* w)
{
    QStringList out;
    if (QScrollArea* rolagem = ui::fitScrollArea(w)) {
        const QSize dentro = rolagem->widget()->size();
        out << QStringLiteral("its controls (%1x%2) are scrolled").arg(dentro.width()).arg(dentro.height());
    }
    const QRect frame = w->frameGeometry();
    if (!kUsable.contains(frame)) out << QStringLiteral("frame %1").arg(rectText(frame));
    // With a usual window manager's frame (taller than the test platform's)
    // it fits the area as well.
    const bool framed = !(w->windowFlags() & Qt::FramelessWindowHint);
    const QSize outer = w->size().grownBy(framed ? kFrame : QMargins());
    if (outer.width() > kUsable.width() || outer.height() > kUsable.height())
        out << QStringLiteral("%1x%2 with a usual frame").arg(outer.width()).arg(outer.height());
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (c->isWindow() || !c->isVisibleTo(w) || inScrolledArea(c, w)) continue;
        const QRect g(c->mapToGlobal(QPoint(0, 0)), c->size());
        if (!kUsable.contains(g)) {
            out << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(c->metaObject()->className()), c->objectName(),
                                                   rectText(g));
        }
    }
    auto* form = qobject_cast<ui::Form*>(w);
    if (form && form->isPinned()) return out;  // its place is its own, tested with the window
    if (ui::windowClassName(w) == QLatin1String("TVisualizacao")) {
        if (frame.topLeft() != kUsable.topLeft()) out << QStringLiteral("not at the top-left corner");
        return out;
    }
    const QPoint off = frame.center() - kUsable.center();
    if (std::abs(off.x()) > 3 || std::abs(off.y()) > 3) {
        out << QStringLiteral("not centred: %1 (%2,%3 off)").arg(rectText(frame)).arg(off.x()).arg(off.y());
    }
    return out;
}

// Modal showings looked at while shown, then closed as the close box does.
class LooksAtModals : public ui::ModalSeam {
public:
    QStringList problems;
    QStringList shown;
    int run(QDialog* d) override
    {
        QPointer<QDialog> guard(d);
        d->show();
        const QString cls = ui::windowClassName(d);
        shown << cls;
        for (const QString& p : misplaced(d)) problems << cls + QLatin1String(": ") + p;
        if (guard && guard->isVisible()) guard->hide();
        return ui::MrCancel;
    }
};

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

class TstWindows : public QObject, test::CoreSuite {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::registraTodasAsJanelas();
        // As the program registers the patients window (app/main.cpp).
        ui::FormManager::instance().registerForm(
            QStringLiteral("TCadAss"), [] { return patients::CadAss = new patients::TCadAss; }, ui::Opening::KeptHidden);
        ui::setAvailableAreaOverride(kScreen);
        // The offscreen platform's screen is the smallest one (main below).
        QVERIFY(QGuiApplication::platformName() != QLatin1String("offscreen") ||
                QGuiApplication::primaryScreen()->geometry() == kScreen);
    }

    void cleanupTestCase() { ui::setAvailableAreaOverride(QRect()); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral({"Y", "Y", "Y", "Y", "Y"}));
        m_msgs = std::make_unique<ui::ScriptedMessages>();
        patients::CadAss = new patients::TCadAss;  // created hidden, as at start-up
        test::menuPrincipal();
    }

    void cleanup() { encerra(); }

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

    // Every window the menu and the toolbar open, and every window those
    // open, on the usable area of the smallest screen: centred once it has
    // its final size, inside the area with its frame and all its controls,
    // nothing scrolled. One database, the windows opened and closed in turn.
    void everyWindowCentredAndWhole()
    {
        ui::setAvailableAreaOverride(kUsable);
        auto restaura = qScopeGuard([] { ui::setAvailableAreaOverride(kScreen); });
        LooksAtModals modais;
        ui::setModalSeam(&modais);
        auto semSeam = qScopeGuard([] { ui::setModalSeam(nullptr); });
        QStringList problemas;
        QStringList vistas;
        auto janelaMostrada = [](QWidget* w) {
            return w != core::F_Menu && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
        };
        auto confere = [&](QWidget* w) {
            const QString cls = ui::windowClassName(w);
            vistas << cls;
            for (const QString& p : misplaced(w)) problemas << cls + QLatin1String(": ") + p;
        };

        // As the user opens them: each menu item, then the toolbar's buttons.
        QStringList itens;
        for (QAction* a : core::F_Menu->findChildren<QAction*>()) {
            const QString cls = a->property("vitaroClassName").toString();
            const QString nome = a->objectName();
            if (cls.isEmpty() && nome != QLatin1String("pacientes") && nome != QLatin1String("funcionarios") &&
                nome != QLatin1String("configuracaoUnidades"))
                continue;
            itens << nome;
            const QWidgetList abertas = QApplication::topLevelWidgets();
            const QSet<QWidget*> antes(abertas.cbegin(), abertas.cend());
            const qsizetype vistos = modais.shown.size() + vistas.size();
            a->trigger();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (antes.contains(w) || !janelaMostrada(w)) continue;
                confere(w);
                w->close();
            }
            test::CoreFixture::flushDeletes();
            QVERIFY2(modais.shown.size() + vistas.size() > vistos, qPrintable(nome));
        }
        QVERIFY(itens.size() > 30);
        for (const char* nome : {"BtnCadastros", "BtnVeiculos", "BtnFuncionarios", "BtnConvenios", "BtnMedicamentos",
                                 "BtnLocaisEncaminhamentos", "BntAgendamento", "BtnAgendamentoSemanal", "BtnParametros"}) {
            auto* b = test::find<QAbstractButton>(core::F_Menu, QString::fromLatin1(nome));
            const qsizetype antes = modais.shown.size() + vistas.size();
            test::click(b);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!janelaMostrada(w)) continue;
                confere(w);
                w->close();
            }
            test::CoreFixture::flushDeletes();
            QVERIFY2(modais.shown.size() + vistas.size() > antes, nome);
        }

        // The windows those windows open.
        for (const char* c : {"TCadSenha", "TFrmPassword", "TCapFoto", "TMotivoExclusao", "TCadEntLote", "TEntMatConsumo",
                              "TCadCompromissos", "TPesqConsultas", "TCadAgendamento", "TImprimeAgendamento",
                              "THistoricoViagem", "THemograma", "TExameUrina", "TBioquimica", "TMicrobiologia",
                              "TParasitologico", "TLaudoMicrobiologia", "TLaudoParasitologico", "TConsulta", "TCadCid10",
                              "TVisualizacao"}) {
            QWidget* w = subWindow(QString::fromLatin1(c));
            QVERIFY2(w, c);
            w->show();
            confere(w);
            w->close();
            test::CoreFixture::flushDeletes();
        }
        problemas << modais.problems;
        QVERIFY2(problemas.isEmpty(), qPrintable(QLatin1String("\n") + problemas.join(QLatin1String("\n"))));
        for (const char* c : {"TCadAss", "TFuncionarios", "TConfig", "TConvenios", "TVisaCadastramento", "THemograma"})
            QVERIFY2(modais.shown.contains(QLatin1String(c)) || vistas.contains(QLatin1String(c)), c);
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

    // The report windows built on the report-window definition, gone over
    // with the Tab key from the first date box (or the first choice) as the
    // user does: the controls top to bottom, the buttons at the foot last,
    // also the controls a window adds to the definition's; Shift+Tab goes
    // back the same way. A choice clicked first shows its own controls.
    void reportWindowsTabOrder_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("clique");  // clicked before, if any
        QTest::addColumn<QStringList>("ordem");
        // Tab stops once in a group of radio buttons, on its first (the
        // arrows move between them); disabled controls are passed by.
        const QStringList periodo{"dataInicial", "dataFinal"};
        QTest::newRow("convênios") << "TRelConvenio" << ""
                                   << periodo + QStringList{"porConvenio", "convenio", "todosExames", "imprimir"};
        QTest::newRow("convênios, um exame") << "TRelConvenio" << "somenteExame"
                                             << periodo + QStringList{"porConvenio", "convenio", "exame", "somenteExame",
                                                                      "imprimir"};
        QTest::newRow("convênios, por paciente") << "TRelConvenio" << "porPaciente"
                                                 << periodo + QStringList{"porPaciente", "pesquisaNome", "pacientes",
                                                                          "imprimir"};
        QTest::newRow("exames e consultas") << "TRelExameConsulta" << ""
                                            << periodo + QStringList{"somenteMarcados", "imprimir", "fechar"};
        QTest::newRow("exames e consultas, marcados") << "TRelExameConsulta" << "somenteMarcados"
                                                      << periodo + QStringList{"somenteMarcados", "medico", "imprimir", "fechar"};
        QTest::newRow("pacientes") << "TRelPacientes" << "" << QStringList{"porNome", "imprimir"};
        QTest::newRow("estoque") << "TRelEstoque" << "" << periodo + QStringList{"todasUnidades", "imprimir"};
        // "Somente a unidade" enables the site list, which Tab then reaches.
        QTest::newRow("estoque, uma unidade") << "TRelEstoque" << "somenteUnidade"
                                              << periodo + QStringList{"somenteUnidade", "unidade", "imprimir"};
        QTest::newRow("vencimento") << "TVencLotes" << ""
                                    << periodo + QStringList{"porCodigo", "todasUnidades", "imprimir"};
        QTest::newRow("lista de medicamentos") << "TListaMedicamentos" << ""
                                               << QStringList{"porNome", "simplificado", "todasUnidades", "imprimir"};
        QTest::newRow("material de consumo") << "TRelFluxoMC" << ""
                                             << periodo + QStringList{"porCodigo", "todasUnidades", "imprimir", "fechar"};
        QTest::newRow("material de consumo, uma unidade")
            << "TRelFluxoMC" << "somenteUnidade"
            << periodo + QStringList{"porCodigo", "somenteUnidade", "unidade", "imprimir", "fechar"};
    }

    void reportWindowsTabOrder()
    {
        QFETCH(QString, janela);
        QFETCH(QString, clique);
        QFETCH(QStringList, ordem);
        QWidget* w = ui::FormManager::instance().create(janela);
        QVERIFY(w);
        QVERIFY(qobject_cast<ui::ReportWindow*>(w));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        if (!clique.isEmpty()) {
            // On the button's mark: a radio button stretched by its group
            // takes clicks only on its mark and caption.
            QWidget* b = test::find<QWidget>(w, clique);
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
            if (auto* botao = qobject_cast<QAbstractButton*>(b)) QVERIFY(botao->isChecked());
        }
        QWidget* primeiro = test::find<QWidget>(w, ordem.first());
        QTest::mouseClick(primeiro, Qt::LeftButton, {}, QPoint(2, primeiro->height() / 2));
        QCOMPARE(QApplication::focusWidget(), primeiro);

        // The named control that has the focus (a list's own parts count as
        // the list).
        auto focado = [&] {
            for (QWidget* f = QApplication::focusWidget(); f && f != w; f = f->parentWidget())
                if (!f->objectName().isEmpty() && !f->objectName().startsWith(QLatin1String("qt_"))) return f->objectName();
            return QString();
        };
        auto percorre = [&](Qt::Key tecla, Qt::KeyboardModifiers mods) {
            QStringList vistos{focado()};
            for (int i = 0; i < ordem.size() + 2; ++i) {
                QTest::keyClick(QApplication::focusWidget(), tecla, mods);
                const QString f = focado();
                if (f == vistos.first()) break;
                vistos << f;
            }
            return vistos;
        };
        QCOMPARE(percorre(Qt::Key_Tab, Qt::NoModifier).join(QLatin1Char(' ')), ordem.join(QLatin1Char(' ')));
        QStringList deVolta{ordem.first()};
        for (qsizetype i = ordem.size() - 1; i > 0; --i) deVolta << ordem[i];
        QCOMPARE(percorre(Qt::Key_Backtab, Qt::ShiftModifier).join(QLatin1Char(' ')), deVolta.join(QLatin1Char(' ')));
        w->close();
    }

    // The pharmacy report windows' date boxes share the width of their
    // group, as they always had; the other report windows' keep their own.
    void periodBoxesWidth_data()
    {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<bool>("largura");  // the boxes take the group's width
        for (const char* j : {"TRelEstoque", "TVencLotes", "TRelFluxoMC", "TFluxo"}) QTest::newRow(j) << j << true;
        for (const char* j : {"TRelConvenio", "TRelExameConsulta"}) QTest::newRow(j) << j << false;
    }
    void periodBoxesWidth()
    {
        QFETCH(QString, janela);
        QFETCH(bool, largura);
        QWidget* w = ui::FormManager::instance().create(janela);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* de = test::find<QWidget>(w, QStringLiteral("dataInicial"));
        auto* ate = test::find<QWidget>(w, QStringLiteral("dataFinal"));
        QWidget* grupo = de->parentWidget();
        QCOMPARE(de->width(), ate->width());
        const int sobra = grupo->contentsRect().right() - ate->geometry().right();
        if (largura) {
            QVERIFY2(sobra <= 12, qPrintable(QStringLiteral("%1 px left, boxes of %2 px").arg(sobra).arg(de->width())));
        } else {
            QCOMPARE(de->width(), de->sizeHint().width());
        }
        w->close();
    }
};

// The offscreen platform shows a screen of 800x600 unless told otherwise:
// here it is the smallest screen the program runs on.
int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        const QString config = QDir::temp().filePath(QStringLiteral("vitaro-tela-1366x768-%1.json").arg(QCoreApplication::applicationPid()));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1366, "height": 768,
                        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            f.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
        }
    }
    vitaro::ui::Application app(argc, argv);
    if (qgetenv("QT_QPA_PLATFORM").startsWith("offscreen:configfile="))
        QFile::remove(QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM").mid(21)));
    TstWindows tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_windows.moc"
