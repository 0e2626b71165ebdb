#include "patients/FCadAss.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/system/Clock.h"
#include "platform/dataset/Convert.h"
#include "core/DadosJanela.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "platform/dataset/Masks.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "patients/PaginaConvenio.h"
#include "patients/PaginaDadosPessoais.h"
#include "patients/PaginaEncaminhamentos.h"
#include "patients/PaginaHistorico.h"
#include "patients/PaginaProcEnfermagem.h"
#include "patients/PaginaSaidaMedicamentos.h"
#include "patients/PaginaConsultas.h"
#include "platform/ui/Pages.h"
#include "platform/dataset/Provider.h"
#include "platform/ui/SearchFrame.h"
#include "platform/dataset/TextSearch.h"
#include "data/Datacliente.h"
#include "platform/ui/UserEntry.h"
#include "core/FrmPassword.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include <map>
#include <optional>

namespace vitaro::patients {

TCadAss* CadAss = nullptr;

using dataset::DataSet;
using dataset::DataSetError;
using dataset::FieldType;
using data::Datacliente;

namespace {

const char* const kNenhumPaciente = "Nenhum paciente foi encontrado na pesquisa !!!";
const char* const kDica = "Digite o código ou nome (completo ou parcial) ou nascimento e pressione a tecla ENTER";

// The list's widths: at 569 pixels it covers the birthday banner, at 401
// it uncovers it.
constexpr int kListaLarga = 569;
constexpr int kListaEstreita = 401;
// Room kept between the banner's words and its edges.
constexpr int kMargemFaixa = 4;

// The searches of the patients list. The typed text goes in as a parameter,
// as wide as the search box (longer than the column it then finds nothing,
// instead of failing with a truncation error).
constexpr int kTamanhoBusca = 255;
const char* const kPorCodigo = "SELECT * FROM PACIENTES WHERE CODIGO = CAST(:CODIGO AS VARCHAR(255))";
QString porNome()
{
    return QStringLiteral("SELECT * FROM PACIENTES WHERE ") +
           dataset::sqlContains(QStringLiteral("NOME"), QStringLiteral("NOME"), kTamanhoBusca) +
           QStringLiteral(" ORDER BY NOME COLLATE PT_BR");
}
const char* const kPorNascimento =
    "SELECT * FROM PACIENTES WHERE NASCIMENTO = :NASCIMENTO ORDER BY NOME COLLATE PT_BR";

// The user's whole staged list of this run of the program (another
// workstation's list, on the same account, is its own).
const char* const kApagaSeparados = "DELETE FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (EXECUCAO = :EXECUCAO)";

}  // namespace

// ===========================================================================

TCadAss::TCadAss(QWidget* parent) : ui::Form(parent), SenhaConfirmada(core::SenhaConfirmada)
{
    setObjectName(QStringLiteral("CadAss"));
    setWindowTitle(QStringLiteral("Cadastro de Pacientes"));
    setFixedFrame();
    setKeepHiddenOnClose(true);

    DPSelect = Datacliente->criaProvider(QStringLiteral("DPSelect"));
    auto dataset = [this](const char* name, const QString& sql, bool abrebanco) {
        return criaDataSet(QString::fromLatin1(name), sql, abrebanco);
    };
    PesqCodigo = dataset("PesqCodigo", system::u8("SELECT MAX( CAST(Codigo AS INTEGER) ) MAXIMO FROM  Pacientes"), true);
    PesqCodigo->declareField(dataset::FieldDef(QStringLiteral("MAXIMO"), FieldType::Integer));
    TBAuxMedicamentos = dataset(
        "TBAuxMedicamentos", system::u8("SELECT * FROM AUXMEDICAMENTOS WHERE (USUARIO = :USUARIO) AND (EXECUCAO = :EXECUCAO)"),
        true);
    TBAuxMedicamentos->params().declare(QStringLiteral("USUARIO"), FieldType::Integer);
    TBAuxMedicamentos->params().declare(QStringLiteral("EXECUCAO"), FieldType::String);
    QExec = dataset("QExec", system::u8(kApagaSeparados), false);
    QExec->params().declare(QStringLiteral("USUARIO"), FieldType::Integer);
    QExec->params().declare(QStringLiteral("EXECUCAO"), FieldType::String);
    QHistorico = dataset("QHistorico", QString(), true);
    // The shared lookup lists.
    ZCorpoClinico = dataset("ZCorpoClinico", core::listaSql(core::Lista::CorpoClinico), true);
    TBTipoConsulta = dataset("TBTipoConsulta", core::listaSql(core::Lista::TiposConsulta), true);
    ZLocalEncaminhamento = dataset("ZLocalEncaminhamento", core::listaSql(core::Lista::LocaisEncaminhamento), true);
    TBConvenios = dataset("TBConvenios", core::listaSql(core::Lista::Convenios), true);
    DSQHistorico = new dataset::DataSource(QHistorico, this);
    DSQHistorico->setObjectName(QStringLiteral("DSQHistorico"));
    DSAuxMedicamentos = new dataset::DataSource(TBAuxMedicamentos, this);
    DSAuxMedicamentos->setObjectName(QStringLiteral("DSAuxMedicamentos"));
    DSConvenios = new dataset::DataSource(TBConvenios, this);
    DSConvenios->setObjectName(QStringLiteral("DSConvenios"));
    // The birth date searched is a date, whatever text the list had before.
    Datacliente->TBPacientes->params().declare(QStringLiteral("NASCIMENTO"), FieldType::Date);

    montaTela();
    montaPaginas();

    // From here on a change of the current patient reloads the page.
    connect(pacienteAtual, &QLineEdit::textChanged, this, [this] { pacienteAtualChange(); });
    if (!CadAss) CadAss = this;
}

TCadAss::~TCadAss()
{
    if (CadAss == this) CadAss = nullptr;
}

void TCadAss::montaTela()
{
    dataset::DataSource* ds = Datacliente->DSPacientes;

    // ----- upper part: search and list (placed by position: the list's
    // width decides whether the birthday banner shows)
    auto* pesquisar = new QLabel(QStringLiteral("Pesquisar por"), this);
    pesquisar->setObjectName(QStringLiteral("rotuloPesquisar"));
    pesquisar->setGeometry(8, 6, 100, 18);
    RadioCota = new QRadioButton(QStringLiteral("Código"), this);
    RadioCota->setObjectName(QStringLiteral("RadioCota"));
    RadioCota->setGeometry(8, 26, 76, 20);
    RadioNome = new QRadioButton(QStringLiteral("Nome"), this);
    RadioNome->setObjectName(QStringLiteral("RadioNome"));
    RadioNome->setGeometry(88, 26, 70, 20);
    RadioNasc = new QRadioButton(QStringLiteral("Nasc."), this);
    RadioNasc->setObjectName(QStringLiteral("RadioNasc"));
    RadioNasc->setGeometry(162, 26, 70, 20);
    RadioNome->setChecked(true);
    auto* dica = new QLabel(system::u8(kDica), this);
    dica->setObjectName(QStringLiteral("dicaPesquisa"));
    dica->setWordWrap(true);
    dica->setGeometry(240, 4, 337, 44);

    pesquisa = new QLineEdit(this);
    pesquisa->setObjectName(QStringLiteral("pesquisa"));
    pesquisa->setGeometry(8, 50, kListaLarga, 24);
    pesquisa->setMaxLength(kTamanhoBusca);
    pesquisaNascimento = new ui::MaskEdit(dataset::masks::Date, this);
    pesquisaNascimento->setObjectName(QStringLiteral("pesquisaNascimento"));
    pesquisaNascimento->setGeometry(8, 50, 110, 24);
    pesquisaNascimento->hide();

    // The banner lies under the list, which covers it at its normal width;
    // the words stand at its right end, in the part a narrowed list
    // uncovers, on one line in the largest letters that fit there.
    faixaAniversario = new QLabel(QString(22, QLatin1Char(' ')) + QStringLiteral("FELIZ ANIVERSÁRIO"), this);
    faixaAniversario->setObjectName(QStringLiteral("faixaAniversario"));
    faixaAniversario->setWordWrap(false);
    faixaAniversario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    faixaAniversario->setIndent(kMargemFaixa);
    faixaAniversario->setStyleSheet(QStringLiteral("QLabel { background-color: red; color: yellow; }"));
    faixaAniversario->setGeometry(8, 80, kListaLarga, 150);
    {
        QFont letra = faixaAniversario->font();
        letra.setBold(true);
        const QString palavras = faixaAniversario->text().trimmed();
        const int cabe = kListaLarga - kListaEstreita - 2 * kMargemFaixa;
        for (int px = 16; px > 6; --px) {
            letra.setPixelSize(px);
            if (QFontMetrics(letra).horizontalAdvance(palavras) <= cabe) break;
        }
        faixaAniversario->setFont(letra);
    }

    listaPacientes = ui::makeGrid(this, QStringLiteral("listaPacientes"), ds,
                                  {{QStringLiteral("CODIGO"), QStringLiteral("Carteira do SUS"), 160},
                                   {QStringLiteral("NOME"), QStringLiteral("NOME"), 370}});
    listaPacientes->setGeometry(8, 80, kListaLarga, 150);
    listaPacientes->raise();

    pacienteAtual =
        ui::makeDataControl<ui::DBEdit>(this, QStringLiteral("pacienteAtual"), ds, QStringLiteral("CODIGO"));
    pacienteAtual->setGeometry(0, 0, 10, 10);
    pacienteAtual->hide();

    abas = new ui::PageControl(this);
    abas->setObjectName(QStringLiteral("abas"));
    abas->setGeometry(8, 238, 784, 400);
    // The eight captions in one row.
    abas->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 6px; }"));
    setFixedSize(800, 646);

    // Keys and entering of the search area.
    for (QRadioButton* r : {RadioCota, RadioNome, RadioNasc})
        connect(r, &QRadioButton::clicked, this, [this] { RadioCotaClick(); });
    ui::onUserEnters({pesquisa, RadioCota, RadioNome, RadioNasc}, [this] { pesquisaEnter(); });
    pesquisa->installEventFilter(this);
    pesquisaNascimento->installEventFilter(this);
}

// ----- the pages ---------------------------------------------------------------

namespace {
// The objectName of an empty page, after the page it stands for.
QString nomePagina(TCadAss::Pagina_ pagina)
{
    static const char* const nomes[] = {"paginaDadosPessoais",    "paginaHistorico",       "paginaSaidaMedicamentos",
                                        "paginaExames",           "paginaConsultas",       "paginaEncaminhamentos",
                                        "paginaProcEnfermagem",   "paginaConvenio"};
    return QString::fromLatin1(nomes[pagina]);
}

std::map<int, TCadAss::FabricaPagina>& paginasFornecidas()
{
    static std::map<int, TCadAss::FabricaPagina> fabricas;
    return fabricas;
}
}  // namespace

void TCadAss::registraPagina(Pagina_ pagina, FabricaPagina fabrica) { paginasFornecidas()[pagina] = std::move(fabrica); }

ui::Page* TCadAss::paginaFornecida(Pagina_ pagina, const QString& titulo)
{
    const auto it = paginasFornecidas().find(pagina);
    if (it != paginasFornecidas().end() && it->second) return it->second(*this);
    auto* vazia = new ui::Page(titulo);
    vazia->setObjectName(nomePagina(pagina));
    return vazia;
}

// One line per page, in the order of Pagina_.
void TCadAss::montaPaginas()
{
    m_paginas = new ui::PageHost(abas, system::u8(ui::kSalvarAlteracoes), this);
    m_paginas->setMaster(Datacliente->TBPacientes);  // nothing loads while the list is closed
    m_dadosPessoais = m_paginas->add(new PaginaDadosPessoais(*this, listaPacientes));
    m_paginas->add(new PaginaHistorico(*this));
    m_paginas->add(new PaginaSaidaMedicamentos(*this));
    m_paginas->add(paginaFornecida(Exames, QStringLiteral("Exames")));
    m_paginas->add(new PaginaConsultas(*this));
    m_paginas->add(new PaginaEncaminhamentos(*this));
    m_paginas->add(new PaginaProcEnfermagem(*this));
    m_paginas->add(new PaginaConvenio(*this));
    m_paginas->setActivePage(DadosPessoais);
}

DataSet* TCadAss::criaDataSet(const QString& name, const QString& sql, bool abrebanco)
{
    auto* ds = new DataSet(this, name);
    ds->setObjectName(name);
    ds->setProvider(DPSelect.get());
    ds->setCommandText(sql);
    if (abrebanco) ds->beforeOpen = [](DataSet& d) { Datacliente->abrebanco(d); };
    return ds;
}

void TCadAss::carregaDoPaciente(DataSet* ds, const QString& sql)
{
    ds->close();
    ds->setCommandText(sql);
    ds->paramByName(QStringLiteral("PACIENTE")).setValue(codigoAtual());
    ds->open();
}

void TCadAss::pesquisaEnter() { m_paginas->searchEntered(); }

// ----- showing and closing -------------------------------------------------

void TCadAss::formShow()
{
    ui::Form::formShow();
    FormShow();
}

void TCadAss::FormShow()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    if (!pacientes->isActive()) pacientes->open();

    m_paginas->windowShown();  // dates, rights, photo

    QWidget* busca = pesquisa->isHidden() ? static_cast<QWidget*>(pesquisaNascimento) : pesquisa;
    busca->setFocus(Qt::OtherFocusReason);
}

bool TCadAss::canClose() { return FormClose(); }

bool TCadAss::FormClose()
{
    // The user's staged medicines go. When they cannot, the error is shown
    // and the window stays as it was, nothing asked and nothing closed.
    if (!apagaMedicamentosSeparados()) return false;

    // Unsaved changes. A save that fails keeps the window open as it was.
    if (!m_paginas->queryClose()) return false;

    // The lookup lists close (the agreements stay open once opened), then
    // the pages' datasets.
    for (DataSet* ds : {ZCorpoClinico, ZLocalEncaminhamento, TBTipoConsulta}) ds->close();
    m_paginas->closed();
    // As the register the list is opened again at the next showing; as the
    // picker it stays on the chosen patient for the caller.
    if (m_dadosPessoais->agendar->isHidden()) Datacliente->TBPacientes->close();
    return true;
}

bool TCadAss::apagaMedicamentosSeparados()
{
    try {
        if (QExec->isActive()) QExec->close();
        QExec->setCommandText(system::u8(kApagaSeparados));
        // A commit that fails is told and rolled back there.
        return Datacliente->emTransacao(*QExec, [this] {
            QExec->paramByName(QStringLiteral("USUARIO")).setValue(usuarioCodigo());
            QExec->paramByName(QStringLiteral("EXECUCAO")).setValue(Datacliente->Identidade.execucao);
            QExec->execute();
        });
    } catch (...) {
        ui::showCurrentException();
        return false;
    }
}

void TCadAss::mostraCadastro()
{
    m_dadosPessoais->agendar->hide();
    ui::showModal(this);
}

bool TCadAss::selecionaPaciente()
{
    m_dadosPessoais->agendar->show();
    return ui::showModal(this) == ui::MrYes;
}

// ----- keys --------------------------------------------------------------

bool TCadAss::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == pesquisa || watched == pesquisaNascimento)) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (ui::isEnterKey(k)) {
            pesquisaKeyPress();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// ----- search ----------------------------------------------------------------

void TCadAss::RadioCotaClick()
{
    const bool nasc = RadioNasc->isChecked();
    pesquisa->setVisible(!nasc);
    pesquisaNascimento->setVisible(nasc);
    (nasc ? static_cast<QWidget*>(pesquisaNascimento) : pesquisa)->setFocus(Qt::OtherFocusReason);
}

void TCadAss::pesquisaKeyPress()
{
    const bool nasc = RadioNasc->isChecked();
    if (pesquisa->text().isEmpty() && !nasc) {
        ui::messageDlg(system::u8(ui::kNadaDigitado), ui::MsgKind::Error);
        pesquisa->setFocus(Qt::OtherFocusReason);
        return;
    }
    std::optional<QDate> nascimento;
    if (nasc) {
        nascimento = dataset::typedDate(pesquisaNascimento->fullText());
        if (!nascimento) {
            ui::messageDlg(dataset::kDataInvalida, ui::MsgKind::Error);
            return;
        }
    } else if (!ui::acceptSearchText(pesquisa)) {
        return;  // told; the list stays as it was
    }

    DataSet* pacientes = Datacliente->TBPacientes;
    pacientes->close();
    if (nasc) {
        pacientes->setCommandText(system::u8(kPorNascimento));
        pacientes->paramByName(QStringLiteral("NASCIMENTO")).setValue(*nascimento);
    } else if (RadioCota->isChecked()) {
        pacientes->setCommandText(system::u8(kPorCodigo));
        pacientes->paramByName(QStringLiteral("CODIGO")).setValue(pesquisa->text());
    } else {
        pacientes->setCommandText(porNome());
        pacientes->paramByName(QStringLiteral("NOME")).setValue(pesquisa->text());
    }
    pacientes->open();

    if (!pacientes->isEmpty()) {
        listaPacientes->setFocus(Qt::OtherFocusReason);
        return;
    }
    ui::messageDlg(system::u8(kNenhumPaciente), ui::MsgKind::Information);
    (pesquisa->isHidden() ? static_cast<QWidget*>(pesquisaNascimento) : pesquisa)->setFocus(Qt::OtherFocusReason);
}

// ----- the current patient ---------------------------------------------------

QString TCadAss::codigoAtual() const
{
    DataSet* pacientes = Datacliente->TBPacientes;
    if (!pacientes->isActive()) return {};
    const dataset::Field* f = pacientes->findField(QStringLiteral("CODIGO"));
    return f ? f->asString() : QString();
}

QVariant TCadAss::usuarioCodigo() const { return core::direitos::codigoUsuario(); }

bool TCadAss::aniversarioVisivel() const { return listaPacientes->width() == kListaEstreita; }

void TCadAss::mostraAniversario()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    // A patient without a birth date has no birthday.
    bool aniversario = false;
    if (pacientes->isActive()) {
        const dataset::Field* f = pacientes->findField(QStringLiteral("NASCIMENTO"));
        if (f && !f->isNull()) {
            const QDate nascimento = f->asDate();
            const QDate hoje = system::today();
            aniversario = nascimento.month() == hoje.month() && nascimento.day() == hoje.day();
        }
    }
    listaPacientes->resize(aniversario ? kListaEstreita : kListaLarga, listaPacientes->height());
}

void TCadAss::pacienteAtualChange()
{
    DataSet* pacientes = Datacliente->TBPacientes;
    mostraAniversario();

    // The pages follow the patient: what follows it closes (a pending
    // change there is dropped), the photo and the page shown load again
    // unless the record is being edited.
    m_paginas->masterChanged(!pacientes->isEditing());
}

}  // namespace vitaro::patients
