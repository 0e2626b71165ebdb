#include "patients/PaginaEncaminhamentos.h"
#include "platform/system/Text.h"

#include "patients/FCadAss.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/FormManager.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Print.h"
#include "platform/report/TextDocument.h"
#include "data/Datacliente.h"

#include <QPushButton>

#include <algorithm>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

const PaginaRegistros::Definicao kDefinicaoEncaminhamentos{
    "paginaEncaminhamentos",
    "SELECT FIRST 10 * FROM ENCAMINHAMENTOS WHERE Paciente = :PACIENTE ORDER BY Data DESC, Hora DESC",
    "SELECT * FROM Encaminhamentos WHERE Paciente = :PACIENTE ORDER BY Data DESC, Hora DESC",
    "listaEncaminhamentos",
    {"NovoEnc", "GravaEnc", "CancelaEnc", "ExcluiEnc", "visualizarTodosEnc"},
    true};

// The protocol's font size when Vitaro.ini does not say, and the sizes the
// general parameters allow (a value outside is brought within them).
constexpr int kFontePadrao = 10;
constexpr int kMenorFonte = 5;
constexpr int kMaiorFonte = 50;

QString texto(DataSet* ds, const char* coluna)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->asString() : QString();
}

QDate dataDe(DataSet* ds, const char* coluna)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f && !f->isNull() ? f->asDate() : QDate();
}

}  // namespace

PaginaEncaminhamentos::PaginaEncaminhamentos(TCadAss& janela)
    : PaginaRegistros(janela, QStringLiteral("Encaminhamentos"), Datacliente->DSEncaminhamentos, kDefinicaoEncaminhamentos,
                      {{QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                       {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                       {QStringLiteral("EXAME"), QStringLiteral("Motivo do Encaminhamento"), 260},
                       {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável"), 200},
                       {QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 150}})
{
    // The list only shows (double-clicking it does nothing).
    askOnLeave = ui::PageAsk::WhenShown;
    askOnSearch = askOnClose = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;

    dataEncaminhamento = campo(0, 0, 1, "dataEncaminhamento", "DATA", QStringLiteral("Data"));
    horaEncaminhamento = campo(0, 1, 1, "horaEncaminhamento", "HORA", QStringLiteral("Hora"));
    entradaPedido = campo(0, 2, 1, "entradaPedido", "ENTRADAGUIA", QStringLiteral("Entrada do Pedido"));
    entregaGuia = campo(0, 3, 1, "entregaGuia", "DATAGUIA", QStringLiteral("Entrega da Guia"));
    motivoEncaminhamento = campo(2, 0, 2, "motivoEncaminhamento", "EXAME", QStringLiteral("Motivo do Encaminhamento"));

    cadastroLocais = ui::makeButton(this, QStringLiteral("cadastroLocais"), QStringLiteral("..."));
    cadastroLocais->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    cadastroLocais->setFixedWidth(28);
    localEncaminhamento = caixaDeLista(2, 2, 2, "localEncaminhamento", "LOCAL", QStringLiteral("Encaminhar para (Local):"),
                                     new dataset::DataSource(janela.ZLocalEncaminhamento, this), "CODIGO", "NOME",
                                     cadastroLocais);
    observacaoEncaminhamento = campo(4, 0, 4, "observacaoEncaminhamento", "OBSERVACAO", QStringLiteral("Observação"));

    imprimirProtocolo = ui::makeButton(this, QStringLiteral("imprimirProtocolo"), QStringLiteral("Imprimir &Protocolo"), ui::MrOk);
    fechaTela(entradaPedido, {imprimirProtocolo});

    connect(localEncaminhamento, &ui::DBLookupComboBox::dropDown, this, [this] { localEncaminhamentoDropDown(); });
    connect(cadastroLocais, &QPushButton::clicked, this, [this] { cadastroLocaisClick(); });
    connect(imprimirProtocolo, &QPushButton::clicked, this, [this] { imprimirProtocoloClick(); });
}

void PaginaEncaminhamentos::atualizaBotoes()
{
    PaginaRegistros::atualizaBotoes();
    // A protocol needs a referral saved.
    DataSet* ds = dataSet();
    imprimirProtocolo->setEnabled(ds->isActive() && !ds->isEditing() && !ds->isEmpty());
}

void PaginaEncaminhamentos::load()
{
    if (Datacliente->TBPacientes->isEmpty() || dataSet()->isActive()) return;
    if (!m_janela.ZLocalEncaminhamento->isActive()) m_janela.ZLocalEncaminhamento->open();
    PaginaRegistros::load();
}

void PaginaEncaminhamentos::carimba() { carimbosDeAtendimento(); }

void PaginaEncaminhamentos::localEncaminhamentoDropDown()
{
    // Places added meanwhile in the places window appear.
    DataSet* locais = m_janela.ZLocalEncaminhamento;
    locais->close();
    locais->open();
}

void PaginaEncaminhamentos::cadastroLocaisClick() { ui::FormManager::instance().open(QStringLiteral("TLocalEncaminhamento")); }

DadosProtocolo PaginaEncaminhamentos::dadosProtocolo() const
{
    DataSet* enc = dataSet();
    DataSet* pac = Datacliente->TBPacientes;
    DadosProtocolo d;
    d.sequencial = texto(enc, "SEQUENCIAL");
    d.nome = texto(pac, "NOME");
    d.endereco = texto(pac, "ENDERECORESIDENCIAL");
    d.bairro = texto(pac, "BAIRRORESIDENCIAL");
    d.cidade = texto(pac, "CIDADERESIDENCIAL");
    d.telefone = texto(pac, "TELEFONERESIDENCIAL");
    d.entradaGuia = dataDe(enc, "ENTRADAGUIA");
    d.exame = texto(enc, "EXAME");
    d.dataGuia = dataDe(enc, "DATAGUIA");
    return d;
}

void PaginaEncaminhamentos::imprimirProtocoloClick()
{
    const int fonte = std::clamp(system::IniFile(system::configFilePath())
                                     .readInteger(system::secaoVitaro(), QStringLiteral("TamanhoFonte"), kFontePadrao),
                                 kMenorFonte, kMaiorFonte);
    const report::TextDocument protocolo = report::TextDocument::protocol(linhasProtocolo(dadosProtocolo()), fonte);
    // The window closes afterwards all the same (the button's result).
    try {
        report::print(protocolo);
    } catch (const report::PrintError& e) {
        ui::messageDlg(e.message(), ui::MsgKind::Error);
    }
}

}  // namespace vitaro::patients
