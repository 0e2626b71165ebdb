#include "laboratory/PaginaExames.h"

#include "platform/ui/Beep.h"
#include "patients/Cadastro.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "core/Direitos.h"
#include "platform/ui/FormManager.h"
#include "core/Gerencial.h"
#include "laboratory/Laboratorio.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "data/UDatacliente.h"
#include "core/UPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::laboratory {

using data::Datacliente;
using dataset::DataSet;
using dataset::FieldType;

namespace {

const char* const kExames =
    "SELECT * FROM EXAMESECONSULTAS WHERE (Paciente = :PACIENTE) AND (Categoria = 'E') ORDER BY Data DESC, Hora DESC";
const char* const kSemResultado = "Não consta o resultado do item selecionado !!!";
const char* const kResultadoAusente = "Não consta este resultado !!!";
const char* const kExclusao = "Confirma a exclusão ?";

QString texto(const char* s) { return QString::fromUtf8(s); }

QPushButton* botao(QWidget* parent, const char* name, const QString& caption, int modalResult = ui::MrNone)
{
    return ui::makeButton(parent, QString::fromLatin1(name), caption, modalResult);
}

QLabel* rotulo(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

// The current request's value of a column (NULL without a current row).
QVariant doPedido(const char* coluna)
{
    DataSet* ds = Datacliente->TBExameConsulta;
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->value() : QVariant();
}

}  // namespace

QString PaginaExames::textoExames() { return texto(kExames); }

PaginaExames::PaginaExames(patients::TCadAss& janela)
    : ui::Page(QStringLiteral("Exames"), Datacliente->TBExameConsulta), m_janela(janela)
{
    setObjectName(QStringLiteral("TabPage3"));
    askOnLeave = askOnClose = ui::PageAsk::WhenShown;
    askOnSearch = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;
    dataset::DataSource* fonte = Datacliente->DSExameConsulta;
    DSCorpoClinico = new dataset::DataSource(janela.ZCorpoClinico, this);
    DSCorpoClinico->setObjectName(QStringLiteral("DSCorpoClinico"));

    auto* v = new QVBoxLayout(this);
    DBGrid4 = new ui::DBGrid(this);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    DBGrid4->setDataSource(fonte);
    DBGrid4->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data")},
                         {QStringLiteral("HORA"), QStringLiteral("Hora")},
                         {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260},
                         {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável"), 160},
                         {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 160}});
    DBGrid4->setBoldBlueTitles(true);
    v->addWidget(DBGrid4, 1);

    auto* numero = new QHBoxLayout;
    numero->addWidget(new QLabel(QStringLiteral("N° do Exame:"), this));
    DBText2 = new ui::DBText(this);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    DBText2->setDataSource(fonte);
    DBText2->setDataField(QStringLiteral("SEQUENCIAL"));
    numero->addWidget(DBText2);
    numero->addStretch();
    v->addLayout(numero);

    auto* linha = new QHBoxLayout;
    NovoExame = botao(this, "NovoExame", QStringLiteral("&Novo"));
    GravaExame = botao(this, "GravaExame", QStringLiteral("&Grava"));
    CancelaExame = botao(this, "CancelaExame", QStringLiteral("&Cancela"));
    ExcluiExame = botao(this, "ExcluiExame", QStringLiteral("E&xclui"));
    BitBtn6 = botao(this, "BitBtn6", QStringLiteral("&Cadastrar / Pesquisar"), ui::MrOk);
    BitBtn10 = botao(this, "BitBtn10", QStringLiteral("&Alterar"));
    for (QPushButton* b : {NovoExame, GravaExame, CancelaExame, ExcluiExame, BitBtn6, BitBtn10}) linha->addWidget(b);
    linha->addStretch();
    v->addLayout(linha);

    auto* campos = new QGridLayout;
    DBEdit9 = new ui::DBEdit(this);
    DBEdit9->setObjectName(QStringLiteral("DBEdit9"));
    DBEdit9->setDataSource(fonte);
    DBEdit9->setDataField(QStringLiteral("DATA"));
    DBEdit9->setFixedWidth(90);
    DBEdit13 = new ui::DBEdit(this);
    DBEdit13->setObjectName(QStringLiteral("DBEdit13"));
    DBEdit13->setDataSource(fonte);
    DBEdit13->setDataField(QStringLiteral("HORA"));
    DBEdit13->setFixedWidth(60);
    DBComboBox2 = new ui::DBComboBox(this);
    DBComboBox2->setObjectName(QStringLiteral("DBComboBox2"));
    DBComboBox2->setItems({QStringLiteral("Bioquímica"), QStringLiteral("EAS - Elementos Anormais e Sedimentoscopia"),
                           QStringLiteral("Hematologia"), QStringLiteral("Microbiologia"),
                           QStringLiteral("Parasitológico")});
    DBComboBox2->setDataSource(fonte);
    DBComboBox2->setDataField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox2 = new ui::DBLookupComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->setListSource(DSCorpoClinico);
    DBLookupComboBox2->setKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox2->setListField(QStringLiteral("NOME"));
    DBLookupComboBox2->setDataSource(fonte);
    DBLookupComboBox2->setDataField(QStringLiteral("MEDICO"));
    DBLookupComboBox5 = new ui::DBLookupComboBox(this);
    DBLookupComboBox5->setObjectName(QStringLiteral("DBLookupComboBox5"));
    DBLookupComboBox5->setListSource(DSCorpoClinico);
    DBLookupComboBox5->setKeyField(QStringLiteral("NOME"));
    DBLookupComboBox5->setListField(QStringLiteral("NOME"));
    DBLookupComboBox5->setDataSource(fonte);
    DBLookupComboBox5->setDataField(QStringLiteral("REQUERIDOPOR"));
    ui::fitsAName(DBLookupComboBox2);
    ui::fitsAName(DBLookupComboBox5);
    campos->addWidget(rotulo(this, QStringLiteral("Data (Entrega)"), DBEdit9), 0, 0);
    campos->addWidget(rotulo(this, QStringLiteral("Hora (Entrega)"), DBEdit13), 0, 1);
    campos->addWidget(rotulo(this, QStringLiteral("Descrição do Exame"), DBComboBox2), 0, 2);
    campos->addWidget(rotulo(this, QStringLiteral("Encaminhar para:"), DBLookupComboBox2), 0, 3);
    campos->addWidget(rotulo(this, QStringLiteral("Requerido por:"), DBLookupComboBox5), 0, 4);
    campos->addWidget(DBEdit9, 1, 0);
    campos->addWidget(DBEdit13, 1, 1);
    campos->addWidget(DBComboBox2, 1, 2);
    campos->addWidget(DBLookupComboBox2, 1, 3);
    campos->addWidget(DBLookupComboBox5, 1, 4);
    campos->setColumnStretch(2, 2);
    campos->setColumnStretch(3, 1);
    campos->setColumnStretch(4, 1);
    v->addLayout(campos);

    // Novo, Grava, Cancela and Exclui follow the request's state; the
    // result buttons follow it and the user's right.
    m_botoes = new ui::RecordButtons(fonte, NovoExame, GravaExame, CancelaExame, ExcluiExame, this, false);
    m_botoes->setFirstControl(DBEdit9);
    connect(fonte, &dataset::DataSource::stateChanged, this, [this] { botoesResultado(); });
    connect(NovoExame, &QPushButton::clicked, this, [this] { NovoExameClick(); });
    connect(GravaExame, &QPushButton::clicked, this, [this] { GravaExameClick(); });
    connect(CancelaExame, &QPushButton::clicked, this, [this] { CancelaExameClick(); });
    connect(ExcluiExame, &QPushButton::clicked, this, [this] { ExcluiExameClick(); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { BitBtn6Click(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { BitBtn10Click(); });
    connect(DBGrid4, &ui::DBGrid::rowDoubleClicked, this, [this] { DBGrid4DblClick(); });
    m_botoes->setEditingLook(false);
    botoesResultado();
}

void PaginaExames::load()
{
    if (Datacliente->TBPacientes->isEmpty()) return;
    if (!m_janela.ZCorpoClinico->isActive()) m_janela.ZCorpoClinico->open();
    m_janela.carregaDoPaciente(dataSet(), textoExames());
}

void PaginaExames::windowShown() { botoesResultado(); }

bool PaginaExames::canSaveNow() const { return GravaExame->isEnabled(); }

void PaginaExames::botoesResultado()
{
    DataSet* ds = dataSet();
    const bool editando = ds->isActive() && ds->isEditing();
    const bool pode = !editando && core::direitos::concedido(QStringLiteral("EXAMES"));
    BitBtn6->setEnabled(pode);
    BitBtn10->setEnabled(pode);
}

// ----- the request --------------------------------------------------------

void PaginaExames::NovoExameClick()
{
    DBEdit9->setFocus(Qt::OtherFocusReason);
    m_botoes->setEditingLook(true);
    BitBtn6->setEnabled(false);
    BitBtn10->setEnabled(false);
    dataSet()->append();
}

void PaginaExames::GravaExameClick()
{
    DataSet* ds = dataSet();
    if (!ds->isActive() || !ds->isEditing()) return;
    DataSet* usuario = Datacliente->TBFuncionarios;
    const dataset::Field* nome = usuario->isActive() && !usuario->isEmpty() ? usuario->findField(QStringLiteral("NOME")) : nullptr;
    ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(m_janela.codigoAtual());
    ds->fieldByName(QStringLiteral("RESPONSAVEL"))->setValue(nome ? nome->value() : QVariant());
    ds->fieldByName(QStringLiteral("CATEGORIA"))->setValue(QStringLiteral("E"));
    ds->fieldByName(QStringLiteral("CODIGOUNIDADE"))->setValue(core::unidadeAtual());
    ds->fieldByName(QStringLiteral("UNIDADE"))->setValue(core::F_Menu ? core::F_Menu->NomeUnidadeAtual : QString());
    const bool novo = ds->state() == dataset::DataSetState::Insert;
    ds->post();
    if (novo) {
        // The key comes from the database; the newest request comes first.
        ds->refresh();
        ds->first();
    }
    botoesResultado();
}

void PaginaExames::CancelaExameClick()
{
    DataSet* ds = dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
    botoesResultado();
}

void PaginaExames::ExcluiExameClick()
{
    if (ui::messageDlg(texto(kExclusao), ui::MsgKind::Confirmation, ui::MbYes | ui::MbNo) == ui::MbNo) return;
    dataSet()->deleteRecord();
}

void PaginaExames::DBGrid4DblClick()
{
    if (BitBtn6->isEnabled() && BitBtn6->isVisible()) BitBtn6->click();
}

// ----- the result ---------------------------------------------------------

bool PaginaExames::abreResultado(const TipoExame& tipo, int exame)
{
    DataSet* ds = tipo.dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
    ds->close();
    ds->setCommandText(QStringLiteral("SELECT * FROM %1 WHERE EXAMENUM = :EXAMENUM").arg(tipo.tabela));
    ds->paramByName(QStringLiteral("EXAMENUM")).setValue(exame);
    ds->open();
    return !ds->isEmpty();
}

void PaginaExames::mostraJanela(const TipoExame& tipo)
{
    ui::FormManager::instance().open(tipo.janela);
    DataSet* ds = tipo.dataSet();
    if (ds->isActive() && ds->isEditing()) ds->cancel();
}

void PaginaExames::BitBtn6Click()
{
    DataSet* pedidos = dataSet();
    if (!pedidos->isActive() || pedidos->isEmpty()) return;
    // The clinician who receives the result, for the report's footer.
    const QVariant medico = doPedido("MEDICO");
    DataSet* clinicos = m_janela.ZCorpoClinico;
    if (!medico.isNull() && clinicos->isActive()) clinicos->locate(QStringLiteral("CODIGO"), medico);

    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;

    const int exame = doPedido("SEQUENCIAL").toInt();
    if (const TipoExame* guardado = tipoPorNumero(doPedido("TIPO").toInt())) {
        if (visualizacao()) visualizacao()(guardado->tipo, exame);
        return;
    }
    const TipoExame* tipo = tipoPorDescricao(DBComboBox2->text());
    if (!tipo) return;
    DataSet* ds = tipo->dataSet();
    if (abreResultado(*tipo, exame)) {
        // The request already has its row (its TIPO was never set): the
        // row is edited, never inserted twice.
        ds->edit();
    } else {
        ds->append();
        ds->fieldByName(QStringLiteral("MEDICO"))->setValue(doPedido("REQUERIDOPOR"));
        ds->fieldByName(QStringLiteral("TIPOEXAME"))->setValue(tipo->tipo);
        const dataset::Field* nome = Datacliente->TBPacientes->findField(QStringLiteral("NOME"));
        ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(nome ? nome->value() : QVariant());
        ds->fieldByName(QStringLiteral("EXAMENUM"))->setValue(exame);
    }
    mostraJanela(*tipo);
}

void PaginaExames::BitBtn10Click()
{
    DataSet* pedidos = dataSet();
    if (!pedidos->isActive() || pedidos->isEmpty()) return;
    if (!core::TFrmPassword::confirmaSenha(&m_janela)) return;
    const int guardado = doPedido("TIPO").toInt();
    if (guardado == 0) {
        ui::beep();
        ui::messageDlg(texto(kSemResultado), ui::MsgKind::Information);
        return;
    }
    const TipoExame* tipo = tipoPorNumero(guardado);
    if (!tipo) return;
    if (!abreResultado(*tipo, doPedido("SEQUENCIAL").toInt())) {
        ui::beep();
        ui::messageDlg(texto(kResultadoAusente), ui::MsgKind::Information);
        return;
    }
    tipo->dataSet()->edit();
    mostraJanela(*tipo);
}

}  // namespace vitaro::laboratory
