/*
 * Builds the "Proc. Enfermagem" page on the shared records-of-care page: it passes the table's
 * queries, the list's four columns and the button names, lays out a date box and one captioned box
 * per procedure from a table, and stamps each saved record with the care stamps.
 */
#include "patients/PaginaProcEnfermagem.h"
#include "platform/system/Text.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "data/UDatacliente.h"

namespace vitaro::patients {

namespace {

const PaginaRegistros::Definicao kDefinicaoProcEnfermagem{
    "TabPage6",
    "SELECT FIRST 10 * FROM PROCENFERMAGEM WHERE Paciente = :PACIENTE ORDER BY Data DESC",
    "SELECT * FROM PROCENFERMAGEM WHERE Paciente = :PACIENTE ORDER BY Data DESC",
    "DBGrid7",
    {"NovoPE", "GravaPE", "CancelaPE", "ExcluiPE", "BitBtn19"},
    true};

// The procedures, four to a row after the date.
struct Procedimento {
    const char* nome;
    const char* campo;
    const char* titulo;
};
const Procedimento kProcedimentos[] = {
    {"DBEdit30", "PRESSAO", "Pressão Arterial"},
    {"DBEdit31", "CURATIVO", "Curativo"},
    {"DBEdit32", "INALACAO", "Inalação - Pós Consulta"},
    {"DBEdit33", "INJECAO", "Injeção"},
    {"DBEdit34", "TESTEPEZINHO", "Teste do Pezinho"},
    {"DBEdit35", "GLICEMIA", "Glicemia Capilar"},
    {"DBEdit36", "TEMPERATURA", "Temperatura"},
    {"DBEdit37", "PESO", "Peso"},
    {"DBEdit38", "ADMMEDICAMENTOS", "Administração de Medicamentos"},
    {"DBEdit39", "SOROTERAPIA", "Soroterapia"},
    {"DBEdit40", "OBSERVACAO", "Observações"},
};
constexpr int kPorLinha = 4;

}  // namespace

PaginaProcEnfermagem::PaginaProcEnfermagem(TCadAss& janela)
    : PaginaRegistros(janela, QStringLiteral("Proc. Enfermagem"), data::Datacliente->DSProcEnfermagem, kDefinicaoProcEnfermagem,
                      {{QStringLiteral("PROCEDIMENTO"), QStringLiteral("PROCEDIMENTO"), 110},
                       {QStringLiteral("DATA"), QStringLiteral("DATA"), 80},
                       {QStringLiteral("RESPONSAVEL"), QStringLiteral("Responsável"), 250},
                       {QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE"), 200}})
{
    askOnLeave = ui::PageAsk::WhenShown;
    closeOnMasterChange = true;  // a pending record is dropped then

    DBEdit41 = campo(0, 0, 1, "DBEdit41", "DATA", QStringLiteral("Data"));
    // Position 0 is the date, so the procedures start at 1.
    int posicao = 1;
    for (const Procedimento& p : kProcedimentos) {
        // Each line of fields takes two grid rows, hence 2 * (posicao / 4): GLICEMIA at position 5
        // goes to row 2, column 1, and OBSERVACAO at position 11 goes to row 4, column 3.
        campo(2 * (posicao / kPorLinha), posicao % kPorLinha, 1, p.nome, p.campo, system::u8(p.titulo));
        ++posicao;
    }
    // Called after every field is placed, so the button row ends up under them; "&Novo" then puts
    // the focus on the date.
    fechaTela(DBEdit41);
}

// Fills RESPONSAVEL and the site code and name; grava sets PACIENTE itself.
void PaginaProcEnfermagem::carimba() { carimbosDeAtendimento(); }

}  // namespace vitaro::patients
