/*
 * Builds the main window: a menu bar whose items open registered windows by class name or call one
 * of six own handlers, a toolbar of buttons that reuse the handlers of those items, and a drawn
 * picture below. The constructor registers this subsystem's windows with the form manager, builds
 * the menus before the buttons (buttons look up handlers by item name) and reloads TBPadrao. Each
 * non-spontaneous show reads the workstation's site from the ini file, asks for it through TConfig
 * when its row is missing, then hides what the user's rights deny. The free functions at the end
 * give other windows the current site and user.
 */
#include "core/F_Menu.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "core/Config.h"
#include "core/Direitos.h"
#include "core/FAlteraSenha.h"
#include "core/FParametros.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormManager.h"
#include "platform/system/IniFile.h"
#include "platform/system/Launcher.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "core/FrmAbout.h"
#include "data/Datacliente.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QStandardPaths>
#include <QToolButton>

#include <functional>

namespace vitaro::core {

// Set by the first menu window and cleared by its destructor; unidadeAtual and nomeUnidadeAtual
// read it.
TF_Menu* F_Menu = nullptr;

namespace {


// %1 takes the command that could not be started.
const char* const kCalculadoraNaoAbriu =
    "Não foi possível abrir a calculadora \"%1\".\n"
    "Informe o programa de calculadora deste computador na chave Calculadora do arquivo Vitaro.ini.";
const char* const kSemCalculadora =
    "Nenhuma calculadora foi encontrada neste computador.\n"
    "Informe o programa de calculadora na chave Calculadora do arquivo Vitaro.ini.";


// The client area: the toolbar panel on top, the picture filling the rest.
class Fundo : public QWidget {
public:
    // panel and imagem are set by the menu's constructor after creation; while null they are
    // skipped in layout.
    explicit Fundo(QWidget* parent) : QWidget(parent) {}
    QWidget* panel = nullptr;
    QWidget* imagem = nullptr;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The toolbar is 121 px high across the full width and the picture takes the rest: a
        // height of 700 leaves 579, and a height under 121 leaves 0.
        if (panel) panel->setGeometry(0, 0, width(), 121);
        if (imagem) imagem->setGeometry(0, 121, width(), std::max(0, height() - 121));
    }
};

// The picture under the toolbar, drawn (the installation ships no images).
class Imagem : public QWidget {
public:
    explicit Imagem(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A diagonal gradient from light to darker blue across the whole widget.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0xE8, 0xF1, 0xFA));
        g.setColorAt(1, QColor(0x9F, 0xC3, 0xE7));
        p.fillRect(rect(), g);
        QFont f = font();
        // The text scales with the height, one twelfth of it but at least 24 px: 600 px gives 50,
        // and 240 px or less gives 24.
        f.setPixelSize(std::max(24, height() / 12));
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 170));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("VITARO"));
    }
};

}  // namespace

// ---------------------------------------------------------------------------

TF_Menu::TF_Menu(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("F_Menu"));
    // Freed when closed; the destructor then clears F_Menu.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setWindowTitle(QStringLiteral("VITARO - Sistema para Gestão de Saúde"));
    // Only the first menu window becomes F_Menu and the main window; a later one leaves both as
    // they were.
    if (!F_Menu) F_Menu = this;
    // The other windows show owned by this one.
    if (!ui::mainWindow()) ui::setMainWindow(this);

    // The windows of this subsystem that the menu opens through the registry.
    auto& fm = ui::FormManager::instance();
    // Each factory also stores the new window in its global, so the rest of the program reaches
    // the open window through it.
    fm.registerForm(
        QStringLiteral("TConfig"), [] { return Config = new TConfig; }, ui::Opening::NewModal);
    fm.registerForm(
        QStringLiteral("TParametros"), [] { return Parametros = new TParametros; }, ui::Opening::OneInstance);
    fm.registerForm(
        QStringLiteral("TAlteraSenha"), [] { return AlteraSenha = new TAlteraSenha; }, ui::Opening::OneInstance);
    fm.registerForm(
        QStringLiteral("TFrmAbout"), [] { return FrmAbout = new TFrmAbout; }, ui::Opening::OneInstance);

    // ----- main menu
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("menuPrincipal"));

    // Items given no class name must be one of the six names handled in item(); the others open
    // their class through the form manager.
    QMenu* m = submenu(mb, QStringLiteral("menuCadastro"), QStringLiteral("&Cadastro"));
    item(m, QStringLiteral("pacientes"), QStringLiteral("&Pacientes"));
    item(m, QStringLiteral("fornecedores"), QStringLiteral("&Fornecedores"), QStringLiteral("TFornecedor"));
    item(m, QStringLiteral("funcionarios"), QStringLiteral("F&uncionários"));
    separador(m, QStringLiteral("N1"));
    item(m, QStringLiteral("convenios"), QStringLiteral("Convênios"), QStringLiteral("TConvenios"));
    item(m, QStringLiteral("corpoClinico"), QStringLiteral("Corpo Clínico"), QStringLiteral("TCorpoClinico"));
    item(m, QStringLiteral("locaisEncaminhamento"), QStringLiteral("Locais para encaminhamentos"),
         QStringLiteral("TLocalEncaminhamento"));
    item(m, QStringLiteral("tiposConsultas"), QStringLiteral("Tipos de Consultas e Exames"),
         QStringLiteral("TTipoConsultas"));
    separador(m, QStringLiteral("N2"));
    item(m, QStringLiteral("medicamentos"), QStringLiteral("&Medicamentos"), QStringLiteral("TCadMedicamentos"));
    item(m, QStringLiteral("materiaisConsumo"), QStringLiteral("Materiais de Consumo"), QStringLiteral("TMatConsumo"));
    item(m, QStringLiteral("classes"), QStringLiteral("Classes"), QStringLiteral("TSecao"));
    separador(m, QStringLiteral("N4"));
    QAction* sair = item(m, QStringLiteral("sair"), QStringLiteral("Sai&r"));
    // Ctrl+X runs the same close as the item, through closeEvent.
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    m = submenu(mb, QStringLiteral("menuRequisicoes"), QStringLiteral("Requisições"));
    item(m, QStringLiteral("requisicaoMateriaisConsumo"), QStringLiteral("Materiais de Consumo"), QStringLiteral("TRequisicao"));

    m = submenu(mb, QStringLiteral("menuAgendamentos"), QStringLiteral("Agendamentos"));
    QMenu* sub = submenu(m, QStringLiteral("menuViagens"), QStringLiteral("Viagens"));
    item(sub, QStringLiteral("agendamento"), QStringLiteral("Agendamento"), QStringLiteral("TAgendamento"));
    item(sub, QStringLiteral("agendamentoSemanal"), QStringLiteral("Agendamento Semanal"),
         QStringLiteral("TAgendamentoSemanal"));
    item(sub, QStringLiteral("controleVeiculos"), QStringLiteral("Controle de Veículos"), QStringLiteral("TVeiculos"));
    sub = submenu(m, QStringLiteral("menuContatos"), QStringLiteral("Contatos"));
    item(sub, QStringLiteral("cadastrarContatos"), QStringLiteral("Cadastrar Contatos"), QStringLiteral("TContatos"));
    item(sub, QStringLiteral("aniversariantes"), QStringLiteral("Aniversariantes"), QStringLiteral("TRelAniversario"));
    item(m, QStringLiteral("compromissos"), QStringLiteral("Compromissos"), QStringLiteral("TCompromissos"));
    item(m, QStringLiteral("planilhaAgendamentos"), QStringLiteral("Planilha de Agendamentos"),
         QStringLiteral("TPlanilhaAgendamento"));

    m = submenu(mb, QStringLiteral("menuVigilanciaSanitaria"), QStringLiteral("Vigilância Sanitária"));
    item(m, QStringLiteral("cadastramento"), QStringLiteral("Cadastramento"), QStringLiteral("TVisaCadastramento"));
    item(m, QStringLiteral("denuncias"), QStringLiteral("Denúncias"), QStringLiteral("TVisaReclamacoes"));
    item(m, QStringLiteral("agendamentosVisa"), QStringLiteral("Agendamentos"), QStringLiteral("TVisaAgendamento"));

    m = submenu(mb, QStringLiteral("menuRelatorios"), QStringLiteral("&Relatórios"));
    item(m, QStringLiteral("listaPacientes"), QStringLiteral("Lista de Pacientes"), QStringLiteral("TRelPacientes"));
    item(m, QStringLiteral("listaMedicamentos"), QStringLiteral("Lista de Medicamentos"),
         QStringLiteral("TListaMedicamentos"));
    item(m, QStringLiteral("fluxoMedicamentos"), QStringLiteral("Fluxo de Medicamentos"), QStringLiteral("TFluxo"));
    item(m, QStringLiteral("estoqueMedicamentos"), QStringLiteral("Estoque de Medicamentos"),
         QStringLiteral("TRelEstoque"));
    item(m, QStringLiteral("pedidosMedicamentos"), QStringLiteral("Pedidos de Medicamentos"),
         QStringLiteral("TListadeCompras"));
    item(m, QStringLiteral("vencimentoLotes"), QStringLiteral("Vencimento de Lotes de Medicamentos"),
         QStringLiteral("TVencLotes"));
    separador(m, QStringLiteral("N3"));
    item(m, QStringLiteral("fluxoMateriaisConsumo"), QStringLiteral("Fluxo de Materiais de Consumo"),
         QStringLiteral("TRelFluxoMC"));
    separador(m, QStringLiteral("N5"));
    item(m, QStringLiteral("consultasExamesConvenios"), QStringLiteral("Consultas e Exames de Convênios"),
         QStringLiteral("TRelConvenio"));
    item(m, QStringLiteral("consultasExamesMarcados"), QStringLiteral("Consultas / Exames Marcados"),
         QStringLiteral("TRelExameConsulta"));
    item(m, QStringLiteral("contabilizacaoExames"), QStringLiteral("Contabilização de Exames"),
         QStringLiteral("TContabilizaExames"));
    item(m, QStringLiteral("contabilizacaoViagens"),
         QStringLiteral("Contabilização de Encaminhamento de Viagens"), QStringLiteral("TBalanceteViagens"));

    // aplicaDireitos hides this whole menu through the name Configura.
    m = submenu(mb, QStringLiteral("Configura"), QStringLiteral("Con&figurações"));
    item(m, QStringLiteral("configuracaoUnidades"), QStringLiteral("Configuração de Unidades"));
    item(m, QStringLiteral("parametrosGerais"), QStringLiteral("&Parâmetros Gerais"), QStringLiteral("TParametros"));
    item(m, QStringLiteral("ajusteEstoque"), QStringLiteral("Ajuste de Estoque Mínimo e Ideal"),
         QStringLiteral("TAjustaEstoque"));
    item(m, QStringLiteral("tabelaSerieVermelha"), QStringLiteral("Tabela Relação Série Vermelha"),
         QStringLiteral("TTabelaRSV"));

    m = submenu(mb, QStringLiteral("menuUtilitarios"), QStringLiteral("&Utilitários"));
    QAction* calc = item(m, QStringLiteral("calculadora"), QStringLiteral("Calculadora"));
    calc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    separador(m, QStringLiteral("N7"));
    item(m, QStringLiteral("fechaTodasJanelas"), QStringLiteral("Fecha todas as janelas abertas"));

    m = submenu(mb, QStringLiteral("Usuario"), QStringLiteral("&Usuários"));
    item(m, QStringLiteral("alteraSenha"), QStringLiteral("&Altera Senha do Usuário Logado"),
         QStringLiteral("TAlteraSenha"));

    m = submenu(mb, QStringLiteral("menuAjuda"), QStringLiteral("&Ajuda"));
    item(m, QStringLiteral("sobreSistema"), QStringLiteral("&Sobre o Sistema"), QStringLiteral("TFrmAbout"));

    // ----- client area: toolbar panel and picture
    auto* fundo = new Fundo(this);
    // Fundo lays out its two children itself, so no layout manager is installed.
    fundo->setObjectName(QStringLiteral("Fundo"));
    auto* panel = new QWidget(fundo);
    panel->setObjectName(QStringLiteral("barraBotoes"));
    panel->setAutoFillBackground(true);
    ui::setMainToolbar(panel);  // the day windows stand pinned under it
    fundo->panel = panel;
    auto* imagem = new Imagem(fundo);
    imagem->setObjectName(QStringLiteral("imagemFundo"));
    fundo->imagem = imagem;
    setCentralWidget(fundo);

    // Looks an item up by object name; botao then takes that item's handler from m_handlers, so
    // every item used here must have been created above.
    auto acao = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    // One picture of the icon theme per button (the first name the theme
    // has); without the theme the captions stand alone.
    const auto nomes = [](std::initializer_list<const char*> l) {
        QStringList out;
        for (const char* n : l) out << QString::fromLatin1(n);
        return out;
    };
    botao(0, QStringLiteral("BtnCadastros"), QStringLiteral("Cadastros"),
          nomes({"x-office-address-book", "contact-new", "address-book-new"}), acao("pacientes"));
    botao(1, QStringLiteral("BtnVeiculos"), QStringLiteral("Veículos"), nomes({"go-jump", "go-next"}),
          acao("controleVeiculos"));
    botao(2, QStringLiteral("BtnFuncionarios"), QStringLiteral("Funcionários"), nomes({"system-users", "contact-new"}),
          acao("funcionarios"));
    botao(3, QStringLiteral("BtnConvenios"), QStringLiteral("Convênios"),
          nomes({"x-office-document", "document-properties"}), acao("convenios"));
    botao(4, QStringLiteral("BtnMedicamentos"), QStringLiteral("Medicamentos"),
          nomes({"applications-science", "emblem-package"}), acao("medicamentos"));
    botao(5, QStringLiteral("BtnLocaisEncaminhamentos"), QStringLiteral("Locais Encam."),
          nomes({"mark-location", "go-home"}), acao("locaisEncaminhamento"));
    botao(6, QStringLiteral("BntAgendamento"), QStringLiteral("Agendamento"), nomes({"appointment-new", "x-office-calendar"}),
          acao("agendamento"));
    botao(7, QStringLiteral("BtnAgendamentoSemanal"), QStringLiteral("Agen.Semanal"),
          nomes({"x-office-calendar", "appointment-soon"}), acao("agendamentoSemanal"));
    botao(8, QStringLiteral("BtnParametros"), QStringLiteral("Parâmetros"),
          nomes({"preferences-system", "preferences-desktop"}), acao("parametrosGerais"));
    // No item shares this action, so nullptr leaves the button unconnected until the next line.
    QToolButton* minimizar = botao(9, QStringLiteral("BtnMinimizar"), QStringLiteral("Minimizar"),
                                   nomes({"go-bottom", "go-down"}), nullptr);
    connect(minimizar, &QToolButton::clicked, this, &TF_Menu::BtnMinimizarClick);
    botao(10, QStringLiteral("BtnFechar"), QStringLiteral("Fechar"), nomes({"application-exit", "system-log-out"}),
          acao("sair"));
    // Run after the last button, since it measures the captions of all of them.
    fonteDosBotoes();

    FormCreate();
}

TF_Menu::~TF_Menu()
{
    if (F_Menu == this) F_Menu = nullptr;
}

QMenu* TF_Menu::submenu(QWidget* owner, const QString& name, const QString& caption)
{
    QMenu* m = nullptr;
    // A menu bar gets a top-level menu; any other owner is treated as a QMenu and gets a submenu,
    // so only those two kinds may be passed.
    if (auto* bar = qobject_cast<QMenuBar*>(owner)) m = bar->addMenu(caption);
    else m = static_cast<QMenu*>(owner)->addMenu(caption);
    m->setObjectName(name);
    // The menu's own entry carries the component name too, so hiding a whole
    // menu is hiding its action.
    m->menuAction()->setObjectName(name);
    return m;
}

QAction* TF_Menu::separador(QMenu* menu, const QString& name)
{
    // Separators get a name so that aplicaDireitos can hide one (N1).
    QAction* a = menu->addSeparator();
    a->setObjectName(name);
    a->setEnabled(false);
    return a;
}

QAction* TF_Menu::item(QMenu* menu, const QString& name, const QString& caption, const QString& className)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    std::function<void()> h;
    if (className.isEmpty()) {
        static const std::map<QString, void (TF_Menu::*)()> especiais = {
            {QStringLiteral("pacientes"), &TF_Menu::pacientesClick},
            {QStringLiteral("funcionarios"), &TF_Menu::funcionariosClick},
            {QStringLiteral("configuracaoUnidades"), &TF_Menu::configuracaoUnidadesClick},
            {QStringLiteral("calculadora"), &TF_Menu::calculadoraClick},
            {QStringLiteral("fechaTodasJanelas"), &TF_Menu::fechaTodasJanelasClick},
            {QStringLiteral("sair"), &TF_Menu::sairClick},
        };
        // The map is built once for all calls; at() throws std::out_of_range for a name not in it.
        auto method = especiais.at(name);
        // The handler captures the member function pointer and calls it on this window.
        h = [this, method] { (this->*method)(); };
    } else {
        // How the window opens is its registration's (ui::Opening).
        h = [className] { ui::FormManager::instance().open(className); };
    }
    a->setProperty("vitaroClassName", className);
    // The action calls the same function object that the toolbar gets through m_handlers.
    connect(a, &QAction::triggered, this, [h] { h(); });
    // Kept for the toolbar, which works also where the item is hidden.
    m_handlers[name] = h;
    return a;
}

QToolButton* TF_Menu::botao(int index, const QString& name, const QString& caption, const QStringList& icones,
                            QAction* mesmoHandler)
{
    // The panel is found by name, so buttons can only be made after it exists.
    auto* panel = findChild<QWidget*>(QStringLiteral("barraBotoes"));
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(caption);
    const QIcon icone = ui::themeIcon(icones);
    if (!icone.isNull()) {
        b->setIcon(icone);
        b->setIconSize(QSize(48, 48));  // the theme's largest full-colour pictures
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    b->setAutoRaise(true);
    // Buttons sit 124 px apart and are 100 px wide, starting at x = 16: index 9 starts at 1132 and
    // ends at 1232.
    b->setGeometry(16 + index * 124, 5, 100, 110);
    if (mesmoHandler) {
        // at() throws std::out_of_range when the action's name was never passed through item().
        std::function<void()> h = m_handlers.at(mesmoHandler->objectName());
        connect(b, &QToolButton::clicked, this, [h] { h(); });
    }
    return b;
}

void TF_Menu::fonteDosBotoes()
{
    auto* panel = findChild<QWidget*>(QStringLiteral("barraBotoes"));
    // Only the panel's own buttons, not widgets nested inside them.
    const QList<QToolButton*> botoes = panel->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    // Tahoma 15 px; where the face is missing the substitute may be wider,
    // so the size steps down until every caption fits its button.
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    auto cabe = [&botoes](const QFont& fonte) {
        const QFontMetrics fm(fonte);
        for (const QToolButton* b : botoes) {
            // A caption fits when it is at most 94 px wide on a 100 px button.
            if (fm.horizontalAdvance(b->text()) > 94) return false;
        }
        return true;
    };
    while (f.pixelSize() > 10 && !cabe(f)) f.setPixelSize(f.pixelSize() - 1);
    // The size stepped down one pixel at a time from 15 and stopped at 10 even if a caption still
    // overflows; every button gets that one size.
    for (QToolButton* b : botoes) b->setFont(f);
}

void TF_Menu::FormCreate()
{
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    // Closing first lets the new command text take effect on the reopen, which loads every site
    // row.
    padrao->close();
    padrao->setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
    padrao->open();
    // Its size when not maximised; it opens maximised.
    setGeometry(0, 0, 796, 44);
    setWindowState(Qt::WindowMaximized);
}

// ---------------------------------------------------------------------------

void TF_Menu::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Restoring from the taskbar is no new showing.
    if (!e->spontaneous()) FormShow();
}

void TF_Menu::moveEvent(QMoveEvent* e)
{
    QMainWindow::moveEvent(e);
    // The window cannot be moved: when restored it stays at the top-left.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) && pos() != QPoint(0, 0))
        move(0, 0);
}

void TF_Menu::FormShow()
{
    // The Unidade key of this workstation, 0 when missing.
    UnidadeAtual = system::IniFile(system::configFilePath()).readInteger(system::secaoVitaro(), QStringLiteral("Unidade"), 0);
    dataset::DataSet* padrao = data::Datacliente->TBPadrao;
    // An inactive table counts the same as a site row that is not found.
    if (padrao->isActive() && padrao->locate(QStringLiteral("CODIGO"), UnidadeAtual)) {
        NomeUnidadeAtual = padrao->fieldByName(QStringLiteral("NOME"))->asString();
    } else {
        // NomeUnidadeAtual is left unchanged in this case.
        avisaUnidadeNaoCadastrada();
        // It does not let itself be closed until the row exists.
        QPointer<TConfig> config = new TConfig;
        // The global points at the dialog while it is shown, as the registered factory does for
        // the TConfig windows it opens.
        Config = config;
        ui::showModal(config);
        // The QPointer is null if the dialog was destroyed during the modal run; otherwise it is
        // freed later from the event loop.
        if (config) config->deleteLater();
    }
    // Rights are applied on both paths, after the site is settled.
    aplicaDireitos();
}

void TF_Menu::hideItem(const char* name)
{
    // Names not found are ignored.
    if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) a->setVisible(false);
}

void TF_Menu::disableButton(const char* name)
{
    // As in hideItem, a missing button is ignored; a disabled button stays disabled.
    if (auto* b = findChild<QToolButton*>(QString::fromLatin1(name))) b->setEnabled(false);
}

void TF_Menu::aplicaDireitos()
{
    // A flag takes items away only when it is exactly "N"; nothing is shown again.
    auto nega = [](const char* flag) { return direitos::menuNegado(QString::fromLatin1(flag)); };
    if (nega("CADASTRO")) {
        hideItem("pacientes");
        hideItem("fornecedores");
        // BtnFuncionarios is disabled by both CADASTRO and ADMINISTRADOR; disabling it twice has
        // no further effect.
        disableButton("BtnFuncionarios");
    }
    if (nega("VIAGENS")) {
        hideItem("menuAgendamentos");
        disableButton("BtnVeiculos");
    }
    if (nega("RELATORIOS")) hideItem("menuRelatorios");
    if (nega("ADMINISTRADOR")) {
        hideItem("Configura");
        hideItem("funcionarios");
        disableButton("BtnFuncionarios");
        disableButton("BtnParametros");
    }
    if (nega("MEDICAMENTOS")) {
        // N1 is the separator before Convênios in the Cadastro menu.
        hideItem("N1");
        hideItem("medicamentos");
        hideItem("classes");
    }
}

// ---------------------------------------------------------------------------

QWidget* TF_Menu::ChamaFormulario(const QString& className, int mode)
{
    // mode is passed through unchanged; its meaning belongs to the form manager.
    return ui::FormManager::instance().chamaFormulario(className, mode);
}

void TF_Menu::pacientesClick()
{
    // The patients window is kept hidden between showings (created by the
    // start-up); "Agendar" serves only when it picks a patient for a
    // booking. A build without the patients window opens nothing.
    ui::FormManager::instance().open(QStringLiteral("TCadAss"), [](QWidget* cadAss) {
        // The callback gets the opened window; a missing agendar child is skipped.
        if (auto* agendar = cadAss->findChild<QWidget*>(QStringLiteral("agendar"))) agendar->hide();
    });
}

void TF_Menu::funcionariosClick() { ui::FormManager::instance().open(QStringLiteral("TFuncionarios")); }

void TF_Menu::configuracaoUnidadesClick() { ui::FormManager::instance().open(QStringLiteral("TConfig")); }

QString TF_Menu::calculatorCommand()
{
    const QString configured =
        system::IniFile(system::configFilePath()).readString(system::secaoVitaro(), QStringLiteral("Calculadora")).trimmed();
    // A configured command wins. Otherwise the first listed program found on PATH is used, e.g.
    // kcalc when gnome-calculator is absent. The result is empty when none is found.
    if (!configured.isEmpty()) return configured;
    for (const char* candidate : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString name = QString::fromLatin1(candidate);
        if (!QStandardPaths::findExecutable(name).isEmpty()) return name;
    }
    return {};
}

void TF_Menu::calculadoraClick()
{
    const QString command = calculatorCommand();
    if (command.isEmpty()) {
        ui::messageDlg(system::u8(kSemCalculadora), ui::MsgKind::Warning);
        return;
    }
    // A command that was found but failed to start gets its own message naming it.
    if (!system::startCommand(command)) ui::messageDlg(system::u8(kCalculadoraNaoAbriu).arg(command), ui::MsgKind::Warning);
}

void TF_Menu::fechaTodasJanelasClick() { ui::closeAllWindows(this); }

void TF_Menu::BtnMinimizarClick()
{
    // The whole application goes to the taskbar.
    for (QWidget* w : ui::topLevelWindowsNewestFirst()) {
        // Windows shown modally are left alone; the menu window itself is minimised last.
        if (w != this && w->isVisible() && !ui::isShownModally(w)) w->showMinimized();
    }
    showMinimized();
}

void TF_Menu::sairClick() { close(); }

void TF_Menu::closeEvent(QCloseEvent* e)
{
    // When a window refused to close, the event is ignored and the menu stays open.
    if (!ui::closeAllWindowsToLeave(this)) {
        e->ignore();
        return;
    }
    // Only when every window closed does the base handler accept the event, and the menu, freed on
    // close, is deleted.
    QMainWindow::closeEvent(e);
}

int unidadeAtual()
{
    // The menu's value is the one read on its last showing; without a menu the ini is read on each
    // call, giving 0 when the key is missing.
    if (F_Menu) return F_Menu->UnidadeAtual;
    return system::IniFile(system::configFilePath()).readInteger(system::secaoVitaro(), QStringLiteral("Unidade"), 0);
}

// Empty before the menu exists or after it is freed.
QString nomeUnidadeAtual() { return F_Menu ? F_Menu->NomeUnidadeAtual : QString(); }

QString nomeUsuario()
{
    const dataset::DataSet* usuario = data::Datacliente ? data::Datacliente->TBFuncionarios : nullptr;
    // Empty when the data module, the table or its current row is missing.
    if (!usuario || !usuario->isActive() || usuario->isEmpty()) return {};
    const dataset::Field* nome = usuario->findField(QStringLiteral("NOME"));
    // A table without a NOME field also gives an empty name.
    return nome ? nome->asString() : QString();
}

}  // namespace vitaro::core
