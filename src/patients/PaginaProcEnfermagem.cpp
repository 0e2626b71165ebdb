#include "patients/PaginaProcEnfermagem.h"
#include "platform/system/Text.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "data/Datacliente.h"

namespace vitaro::patients {

namespace {

const PaginaRegistros::Definicao kDefinicaoProcEnfermagem{
    "paginaProcEnfermagem",
    "SELECT FIRST 10 * FROM PROCENFERMAGEM WHERE Paciente = :PACIENTE ORDER BY Data DESC",
    "SELECT * FROM PROCENFERMAGEM WHERE Paciente = :PACIENTE ORDER BY Data DESC",
    "listaProcedimentos",
    {"NovoPE", "GravaPE", "CancelaPE", "ExcluiPE", "visualizarTodosPE"},
    true};

// The procedures, four to a row after the date.
struct Procedimento {
    const char* nome;
    const char* campo;
    const char* titulo;
};
const Procedimento kProcedimentos[] = {
    {"pressaoArterial", "PRESSAO", "Pressão Arterial"},
    {"curativo", "CURATIVO", "Curativo"},
    {"inalacao", "INALACAO", "Inalação - Pós Consulta"},
    {"injecao", "INJECAO", "Injeção"},
    {"testePezinho", "TESTEPEZINHO", "Teste do Pezinho"},
    {"glicemiaCapilar", "GLICEMIA", "Glicemia Capilar"},
    {"temperatura", "TEMPERATURA", "Temperatura"},
    {"pesoEnfermagem", "PESO", "Peso"},
    {"admMedicamentos", "ADMMEDICAMENTOS", "Administração de Medicamentos"},
    {"soroterapia", "SOROTERAPIA", "Soroterapia"},
    {"observacoesEnfermagem", "OBSERVACAO", "Observações"},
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

    dataProcedimento = campo(0, 0, 1, "dataProcedimento", "DATA", QStringLiteral("Data"));
    int posicao = 1;
    for (const Procedimento& p : kProcedimentos) {
        campo(2 * (posicao / kPorLinha), posicao % kPorLinha, 1, p.nome, p.campo, system::u8(p.titulo));
        ++posicao;
    }
    fechaTela(dataProcedimento);
}

void PaginaProcEnfermagem::carimba() { carimbosDeAtendimento(); }

}  // namespace vitaro::patients
