/*
 * Shows the agreements window: on the left a search frame, the agreements list and its record
 * buttons; on the right a PageHost with the agreement's own fields and the services (consultations
 * and exams) of the current agreement. Both datasets live in the Datacliente data module. Whenever
 * the services page loads, the services dataset is reopened with its ESTABELECIMENTO parameter set
 * to the current agreement's CODIGO. FormCreate chains a beforePost on the services and registers
 * a data-module hook that calls abasChange; formClose or the destructor undo both, with m_ganchos
 * making sure this happens once. Each page's save and cancel run the window's own Grava and
 * Cancela handlers.
 */
#include "registries/FConvenios.h"
#include "platform/system/Text.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Questions.h"
#include "platform/ui/Modal.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Pages.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/SearchFrame.h"
#include "data/Datacliente.h"
#include "platform/ui/UserEntry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::registries {

// Global pointer to the open window; the destructor clears it only when it still points at that
// window.
TConvenios* Convenios = nullptr;

using data::Datacliente;
using dataset::DataSet;

namespace {

// Passed through system::u8 to the PageHost as the text of its save question.
const char* const kSalvar = "Deseja salvar as alterações no cadastro de convênios?";


DataSet* convenios() { return Datacliente->TBConvenios; }
DataSet* servicos() { return Datacliente->TBExamConv; }

// Used both as the services query's parameter and as the services' field; the code copies the
// parameter into the field for new rows.
const QString kEstabelecimento = QStringLiteral("ESTABELECIMENTO");

// A page of this window: its dataset's changes are saved and dropped by the
// window's own Grava and Cancela.
class Pagina : public ui::Page {
public:
    Pagina(const QString& titulo, DataSet* ds, std::function<void()> grava, std::function<void()> cancela)
        : ui::Page(titulo, ds), m_grava(std::move(grava)), m_cancela(std::move(cancela))
    {
        // Both the search and the close questions are set to PageAsk::Always for every page of
        // this window.
        askOnSearch = askOnClose = ui::PageAsk::Always;
    }
    void save() override { m_grava(); }
    void cancel() override { m_cancela(); }
    std::function<void()> onLoad;
    // Only the services page sets onLoad, so loading the agreement page does nothing here.
    void load() override
    {
        if (onLoad) onLoad();
    }

private:
    std::function<void()> m_grava, m_cancela;
};

}  // namespace

TConvenios::TConvenios(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Convenios"));
    setWindowTitle(QStringLiteral("Convênios"));
    setFixedFrame();

    dataset::DataSource* dsConv = Datacliente->DSConvenios;
    dataset::DataSource* dsServ = Datacliente->DSExamConv;

    auto* raiz = new QHBoxLayout(this);

    // ----- left: search, agreements list, agreement buttons
    auto* esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda);

    // The radios and the search box get the object names given here instead of the frame's
    // defaults.
    pesquisa = new ui::SearchFrame(this, {.codeRadio = QStringLiteral("porCodigo"),
                                          .nameRadio = QStringLiteral("porEstabelecimento"),
                                          .box = QStringLiteral("textoPesquisa")});
    pesquisa->setObjectName(QStringLiteral("pesquisa"));
    pesquisa->setCaptions(QStringLiteral("Código"), QStringLiteral("Estabelecimento"));
    pesquisa->setInitialRadio(ui::SearchFrame::Radio::Code);
    pesquisa->setDataSet(convenios());
    pesquisa->setNameField(QStringLiteral("NOME"));
    esquerda->addWidget(pesquisa);

    quadroConvenios = new QGroupBox(this);
    quadroConvenios->setObjectName(QStringLiteral("quadroConvenios"));
    auto* lista = new QVBoxLayout(quadroConvenios);
    gradeConvenios = ui::makeGrid(quadroConvenios, QStringLiteral("gradeConvenios"), dsConv,
                                  {{QStringLiteral("CODIGO"), QStringLiteral("Código"), 60},
                                   {QStringLiteral("NOME"), QStringLiteral("Estabelecimento"), 250}});
    gradeConvenios->setMinimumSize(330, 260);
    lista->addWidget(gradeConvenios);
    esquerda->addWidget(quadroConvenios, 1);

    auto* botoesConv = new QHBoxLayout;
    linhaConvenio.make(this, ui::RecordButtonRow::names({}, QStringLiteral("Exame")), botoesConv);
    esquerda->addLayout(botoesConv);

    // ----- right: the two pages
    abas = new ui::PageControl(this);
    abas->setObjectName(QStringLiteral("abas"));
    raiz->addWidget(abas);
    m_paginas = new ui::PageHost(abas, system::u8(kSalvar), this);
    m_paginas->setMaster(convenios());

    // The establishment cannot be left while the agreement is being edited.
    auto* pagina1 = m_paginas->add(new Pagina(QStringLiteral("Dados do Estabelecimento"), convenios(),
                                              [this] { GravaExameClick(); }, [this] { CancelaExameClick(); }));
    pagina1->holdWhileDirty = true;
    pagina1->setObjectName(QStringLiteral("dadosEstabelecimento"));
    auto* g1 = new QGridLayout(pagina1);
    QList<ui::DBEdit*> camposConv;
    auto campo = [](QWidget* dono, QGridLayout* grade, dataset::DataSource* ds, int row, int col, int span,
                    const char* name, const char* field, const QString& caption) {
        auto* e = ui::addCaptionedEdit(grade, dono, row, col, span, QString::fromLatin1(name), ds,
                                        QString::fromLatin1(field), caption);
        return e;
    };
    estabelecimento =
        campo(pagina1, g1, dsConv, 0, 0, 3, "estabelecimento", "NOME", QStringLiteral("Estabelecimento conveniado"));
    camposConv << estabelecimento;
    camposConv << campo(pagina1, g1, dsConv, 2, 0, 3, "endereco", "ENDERECO", QStringLiteral("Endereço"));
    camposConv << campo(pagina1, g1, dsConv, 4, 0, 1, "bairro", "BAIRRO", QStringLiteral("Bairro"));
    camposConv << campo(pagina1, g1, dsConv, 4, 1, 1, "cidade", "CIDADE", QStringLiteral("Cidade"));
    camposConv << campo(pagina1, g1, dsConv, 4, 2, 1, "estado", "ESTADO", QStringLiteral("Estado"));
    camposConv << campo(pagina1, g1, dsConv, 6, 0, 2, "contato", "CONTATO", QStringLiteral("Contato"));
    camposConv << campo(pagina1, g1, dsConv, 6, 2, 1, "telefone", "TELEFONE", QStringLiteral("Telefone"));
    // Row 8 lies below the last field rows; stretching it keeps the fields packed at the top of
    // the page.
    g1->setRowStretch(8, 1);

    auto* pagina2 = m_paginas->add(new Pagina(QStringLiteral("Consultas e Exames realizados"), servicos(),
                                              [this] { btngravaClick(); }, [this] { btncancelaClick(); }));
    // Runs each time the services page loads. Closing first lets the parameter change apply on the
    // reopen: for current agreement CODIGO 7 the list reopens with ESTABELECIMENTO = 7.
    pagina2->onLoad = [] {
        DataSet* serv = servicos();
        serv->close();  // a pending service is dropped
        serv->paramByName(kEstabelecimento).setValue(convenios()->fieldByName(QStringLiteral("CODIGO"))->value());
        serv->open();
    };
    pagina2->setObjectName(QStringLiteral("consultasExames"));
    auto* g2 = new QGridLayout(pagina2);
    gradeServicos = ui::makeGrid(pagina2, QStringLiteral("gradeServicos"), dsServ,
                                 {{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 250},
                                  {QStringLiteral("LIMITEMENSAL"), QStringLiteral("Limite Mensal"), 90},
                                  {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100}});
    gradeServicos->setMinimumSize(460, 180);
    g2->addWidget(gradeServicos, 0, 0, 1, 4);
    linhaServico.make(pagina2, {QStringLiteral("btnnovo"), QStringLiteral("btngrava"), QStringLiteral("btncancela"),
                                QStringLiteral("btnexclui")});
    // The four service buttons sit side by side in row 1, one per grid column, below the services
    // grid.
    for (int i = 0; i < 4; ++i) g2->addWidget(linhaServico.all()[i], 1, i);
    consultaExame =
        campo(pagina2, g2, dsServ, 2, 0, 4, "consultaExame", "DESCRICAO", QStringLiteral("Consulta / Exame"));
    limiteMensal = campo(pagina2, g2, dsServ, 4, 0, 2, "limiteMensal", "LIMITEMENSAL", QStringLiteral("Limite Mensal"));
    valor = campo(pagina2, g2, dsServ, 4, 2, 2, "valor", "VALOR", QStringLiteral("Valor"));

    // ----- behaviour
    m_convenio = linhaConvenio.bind(dsConv, this, false);
    m_convenio->setGrid(quadroConvenios, false);  // the list's frame, disabled without colour
    m_convenio->setFirstControl(estabelecimento);
    m_convenio->reopenAfterInsert = true;  // ordered by code: the new agreement is the last row
    m_convenio->deletePrompt = system::u8(ui::kConfirmaExclusaoSemEspaco);
    // Both record objects use the same delete question without a trailing space.
    m_convenio->deleteOnlyOnYes = false;

    // "Novo" of the services is enabled by this window (a saved agreement
    // must be current); the other three follow the services' state.
    m_servico = new ui::RecordButtons(dsServ, nullptr, linhaServico.grava, linhaServico.cancela, linhaServico.exclui,
                                      this, false);
    m_servico->deletePrompt = system::u8(ui::kConfirmaExclusaoSemEspaco);
    m_servico->deleteOnlyOnYes = false;

    linhaConvenio.onClicks(this, &TConvenios::NovoExameClick, &TConvenios::GravaExameClick,
                           &TConvenios::CancelaExameClick, &TConvenios::ExcluiExameClick);
    linhaServico.onClicks(this, &TConvenios::btnnovoClick, &TConvenios::btngravaClick, &TConvenios::btncancelaClick,
                          &TConvenios::btnexcluiClick);
    // Typing in any agreement field switches on the editing look, but only while the agreements
    // dataset is editing.
    for (ui::DBEdit* e : camposConv) connect(e, &QLineEdit::textChanged, this, &TConvenios::dadosConvenioChange);
    for (ui::DBEdit* e : {consultaExame, limiteMensal, valor})
        connect(e, &QLineEdit::textChanged, this, &TConvenios::dadosServicoChange);
    // The services' Novo is re-evaluated when the agreement's state changes, when its data or
    // current row changes, and when the services' state changes.
    connect(dsConv, &dataset::DataSource::stateChanged, this, &TConvenios::atualizaNovoServico);
    connect(dsConv, &dataset::DataSource::dataChanged, this, &TConvenios::atualizaNovoServico);
    connect(dsServ, &dataset::DataSource::stateChanged, this, &TConvenios::atualizaNovoServico);

    // Only user focus (click, Tab, Shift+Tab, shortcut) counts, so the program's own setFocus
    // calls never ask the pages.
    ui::onUserEnters(pesquisa, [this] { pesquisaEnter(); });

    FormCreate();

    fixSizeAndCenter();
    // QWidget::setFocus() uses Qt::OtherFocusReason, so this first focus does not trigger
    // pesquisaEnter.
    pesquisa->searchBox()->setFocus();
}

TConvenios::~TConvenios()
{
    // Restores only when formClose did not already do so and the data module still exists.
    if (m_ganchos && Datacliente) {
        Datacliente->setConveniosHook(nullptr);
        servicos()->beforePost = m_beforePostAnterior;
    }
    if (Convenios == this) Convenios = nullptr;
}

void TConvenios::FormCreate()
{
    DataSet* conv = convenios();
    // The dataset is closed before setCommandText so that the ordered query is used when it
    // reopens.
    conv->close();
    conv->setCommandText(QStringLiteral("SELECT * FROM CONVENIOS ORDER BY CODIGO"));
    conv->open();

    // A service saved by any path (Grava, or a move that saves it) belongs
    // to the agreement whose services are listed.
    DataSet* serv = servicos();
    m_beforePostAnterior = serv->beforePost;
    // Captures the previous handler by value, calls it first, then fills an empty ESTABELECIMENTO
    // on inserts from the parameter; a service saved by a row move therefore still gets the listed
    // agreement.
    serv->beforePost = [anterior = m_beforePostAnterior](DataSet& d) {
        if (anterior) anterior(d);
        dataset::Field* f = d.fieldByName(kEstabelecimento);
        if (d.state() == dataset::DataSetState::Insert && f->isNull()) f->setValue(d.paramByName(kEstabelecimento).value());
    };
    // Through the QPointer, a hook that outlives the window does nothing instead of calling into a
    // destroyed window.
    QPointer<TConvenios> self(this);
    Datacliente->setConveniosHook([self] {
        if (self) self->abasChange();
    });
    m_ganchos = true;

    // Page 0 is made active before abasChange so the first master change is seen by the agreement
    // page; atualizaNovoServico then sets the services' Novo from the opened state.
    m_paginas->setActivePage(0);
    abasChange();
    atualizaNovoServico();
}

// ---------------------------------------------------------------- pages

void TConvenios::abasChange() { m_paginas->masterChanged(); }

// ---------------------------------------------------------------- agreements

void TConvenios::NovoExameClick()
{
    // The agreement page is shown before novo so that the new row's fields are visible.
    m_convenio->setEditingLook(true);
    m_paginas->setActivePage(0);
    m_convenio->novo();  // appends, focus on the name
}

void TConvenios::GravaExameClick()
{
    m_convenio->grava();  // a new agreement: reopened, last row
}

void TConvenios::CancelaExameClick() { m_convenio->cancela(); }

void TConvenios::ExcluiExameClick()
{
    m_convenio->exclui();  // deletes unless the answer is No; its services stay
}

void TConvenios::dadosConvenioChange()
{
    if (convenios()->isEditing()) m_convenio->setEditingLook(true);
}

// ---------------------------------------------------------------- services

bool TConvenios::servicoPodeSerIncluido() const
{
    // Only under a saved agreement, the one whose services are listed.
    DataSet* conv = convenios();
    DataSet* serv = servicos();
    // Any edit in progress, a closed dataset or no agreement at all disables Novo.
    if (!serv->isActive() || serv->isEditing() || !conv->isActive() || conv->isEditing() || conv->isEmpty())
        return false;
    const QVariant lista = serv->paramByName(kEstabelecimento).value();
    const QVariant atual = conv->fieldByName(QStringLiteral("CODIGO"))->value();
    // Compared as integers: a parameter of 7 and CODIGO 7 gives true; after moving to agreement 9
    // before the page reloads, it gives false.
    return !lista.isNull() && !atual.isNull() && lista.toLongLong() == atual.toLongLong();
}

void TConvenios::atualizaNovoServico() { linhaServico.novo->setEnabled(servicoPodeSerIncluido()); }

void TConvenios::btnnovoClick()
{
    // Checked again because the state may have changed since the button was last enabled.
    if (!servicoPodeSerIncluido()) return;
    m_servico->novo();
    consultaExame->setFocus(Qt::OtherFocusReason);
}

void TConvenios::btngravaClick()
{
    DataSet* serv = servicos();
    if (!serv->isEditing()) return;
    // Edits of existing services go through RecordButtons; only inserts take the path below.
    if (serv->state() != dataset::DataSetState::Insert) {
        m_servico->grava();
        return;
    }
    // Set explicitly before post, although beforePost would also fill it when empty.
    serv->fieldByName(kEstabelecimento)->setValue(serv->paramByName(kEstabelecimento).value());
    serv->post();  // applied at once
    // A refused post leaves the dataset editing; the buttons are refreshed and the typed values
    // stay.
    if (serv->isEditing()) {  // refused (and told): kept as typed
        m_servico->update();
        return;
    }
    // The description is kept so that locate can put the cursor on the first row with that
    // description after the reopen.
    const QString descricao = serv->fieldByName(QStringLiteral("DESCRICAO"))->asString();
    serv->close();
    serv->open();  // same agreement
    serv->locate(QStringLiteral("DESCRICAO"), descricao);
    m_servico->update();
}

void TConvenios::btncancelaClick() { m_servico->cancela(); }

void TConvenios::btnexcluiClick() { m_servico->exclui(); }

void TConvenios::dadosServicoChange()
{
    if (servicos()->isEditing()) m_servico->setEditingLook(true);
}

// ---------------------------------------------------------------- search and closing

void TConvenios::pesquisaEnter() { m_paginas->searchEntered(); }

// A save that fails keeps the window open, as it was.
bool TConvenios::canClose() { return m_paginas->queryClose(); }

void TConvenios::formClose()
{
    // Unhooks once: m_ganchos is cleared here, so the destructor then skips its own restore.
    if (m_ganchos) {
        Datacliente->setConveniosHook(nullptr);
        servicos()->beforePost = m_beforePostAnterior;
        m_ganchos = false;
    }
    // queryClose has already run through canClose, so both datasets are simply closed here.
    convenios()->close();
    servicos()->close();
}

}  // namespace vitaro::registries
