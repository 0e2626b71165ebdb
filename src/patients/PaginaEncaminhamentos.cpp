/*
 * Builds the referrals page on top of PaginaRegistros, which gets the two queries, the grid name
 * and the button names from kDefinicaoEncaminhamentos and handles the records through
 * Datacliente->DSEncaminhamentos. The constructor lays out the referral fields and the places
 * lookup, whose list is the window's ZLocalEncaminhamento. load opens that list, and each
 * drop-down reads it again. The protocol button collects the current referral and patient through
 * dadosProtocolo, sizes the text with the configured font and prints it. atualizaBotoes keeps that
 * button off unless a saved referral is current.
 */
#include "patients/PaginaEncaminhamentos.h"
#include "platform/system/Text.h"

#include "patients/Cadastro.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/FormManager.h"
#include "platform/system/IniFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/report/Print.h"
#include "platform/report/TextDocument.h"
#include "data/UDatacliente.h"

#include <QPushButton>

#include <algorithm>

namespace vitaro::patients {

using data::Datacliente;
using dataset::DataSet;

namespace {

// The two queries differ only in FIRST 10: one keeps the ten newest referrals of the patient, the
// other every referral, both newest first by date and time.
const PaginaRegistros::Definicao kDefinicaoEncaminhamentos{
    "TabPage5",
    "SELECT FIRST 10 * FROM ENCAMINHAMENTOS WHERE Paciente = :PACIENTE ORDER BY Data DESC, Hora DESC",
    "SELECT * FROM Encaminhamentos WHERE Paciente = :PACIENTE ORDER BY Data DESC, Hora DESC",
    "DBGrid6",
    {"NovoEnc", "GravaEnc", "CancelaEnc", "ExcluiEnc", "BitBtn18"},
    true};

// The protocol's font size when Vitaro.ini does not say, and the sizes the
// general parameters allow (a value outside is brought within them).
constexpr int kFontePadrao = 10;
constexpr int kMenorFonte = 5;
constexpr int kMaiorFonte = 50;

// Returns empty text when the dataset is closed, has no row or lacks the column, so the protocol
// can still be filled for a patient with no referral.
QString texto(DataSet* ds, const char* coluna)
{
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->asString() : QString();
}

// Uses the same guards as texto; a null field also gives an invalid QDate, which is how an unset
// date reaches the protocol.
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
    // Unlike leaving the page, entering the search area or closing the window always asks about
    // pending changes.
    askOnSearch = askOnClose = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;

    DBEdit22 = campo(0, 0, 1, "DBEdit22", "DATA", QStringLiteral("Data"));
    DBEdit23 = campo(0, 1, 1, "DBEdit23", "HORA", QStringLiteral("Hora"));
    DBEdit29 = campo(0, 2, 1, "DBEdit29", "ENTRADAGUIA", QStringLiteral("Entrada do Pedido"));
    DBEdit26 = campo(0, 3, 1, "DBEdit26", "DATAGUIA", QStringLiteral("Entrega da Guia"));
    DBEdit24 = campo(2, 0, 2, "DBEdit24", "EXAME", QStringLiteral("Motivo do Encaminhamento"));

    Button1 = ui::makeButton(this, QStringLiteral("Button1"), QStringLiteral("..."));
    Button1->setFocusPolicy(Qt::ClickFocus);  // skipped by Tab
    Button1->setFixedWidth(28);
    DBLookupComboBox4 = caixaDeLista(2, 2, 2, "DBLookupComboBox4", "LOCAL", QStringLiteral("Encaminhar para (Local):"),
                                     new dataset::DataSource(janela.ZLocalEncaminhamento, this), "CODIGO", "NOME",
                                     Button1);
    DBEdit25 = campo(4, 0, 4, "DBEdit25", "OBSERVACAO", QStringLiteral("Observação"));

    BitBtn13 = ui::makeButton(this, QStringLiteral("BitBtn13"), QStringLiteral("Imprimir &Protocolo"), ui::MrOk);
    fechaTela(DBEdit29, {BitBtn13});

    connect(DBLookupComboBox4, &ui::DBLookupComboBox::dropDown, this, [this] { DBLookupComboBox4DropDown(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn13, &QPushButton::clicked, this, [this] { BitBtn13Click(); });
}

void PaginaEncaminhamentos::atualizaBotoes()
{
    PaginaRegistros::atualizaBotoes();
    // A protocol needs a referral saved.
    DataSet* ds = dataSet();
    // Off while the referral is being edited, so a protocol is never printed from unsaved values,
    // and off when there is no referral at all.
    BitBtn13->setEnabled(ds->isActive() && !ds->isEditing() && !ds->isEmpty());
}

void PaginaEncaminhamentos::load()
{
    // Nothing loads without a current patient, and an already open dataset means the page is
    // loaded, so repeated calls do not query again.
    if (Datacliente->TBPacientes->isEmpty() || dataSet()->isActive()) return;
    // Opened first so the lookup has its list when the referrals arrive.
    if (!m_janela.ZLocalEncaminhamento->isActive()) m_janela.ZLocalEncaminhamento->open();
    PaginaRegistros::load();
}

void PaginaEncaminhamentos::carimba() { carimbosDeAtendimento(); }

void PaginaEncaminhamentos::DBLookupComboBox4DropDown()
{
    // Places added meanwhile in the places window appear.
    DataSet* locais = m_janela.ZLocalEncaminhamento;
    // Closing and then reopening reads the places from the database again before the list drops
    // down.
    locais->close();
    locais->open();
}

void PaginaEncaminhamentos::Button1Click() { ui::FormManager::instance().open(QStringLiteral("TLocalEncaminhamento")); }

DadosProtocolo PaginaEncaminhamentos::dadosProtocolo() const
{
    DataSet* enc = dataSet();
    DataSet* pac = Datacliente->TBPacientes;
    DadosProtocolo d;
    // The sequence number, guide dates and reason come from the current referral; the name,
    // address and phone come from the current patient row.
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

void PaginaEncaminhamentos::BitBtn13Click()
{
    // Reads TamanhoFonte from Vitaro.ini, or 10 when it is absent, clamped to 5..50: a value of 70
    // prints at 50 and a value of 3 at 5.
    const int fonte = std::clamp(system::IniFile(system::configFilePath())
                                     .readInteger(system::secaoVitaro(), QStringLiteral("TamanhoFonte"), kFontePadrao),
                                 kMenorFonte, kMaiorFonte);
    const report::TextDocument protocolo = report::TextDocument::protocol(linhasProtocolo(dadosProtocolo()), fonte);
    // The window closes afterwards all the same (the button's result).
    try {
        // Only a PrintError is caught and shown; any other exception leaves this handler.
        report::print(protocolo);
    } catch (const report::PrintError& e) {
        ui::messageDlg(e.message(), ui::MsgKind::Error);
    }
}

}  // namespace vitaro::patients
