#pragma once
// "Consultas", the page of the patients window where consultations are
// booked and recorded. A request is a row of EXAMESECONSULTAS with
// CATEGORIA "C": date, time, type of consultation, the clinician it goes to
// and the measurements taken before it. The list holds the patient's ten
// newest requests ("Visualizar todos": all of them), newest first.
//
// "&Cadastrar / Pesquisar" and "&Alterar" act on the current request after
// the user typed the password again, and only for users whose right
// CONSULTAS is exactly "Y" (also after saving or cancelling a request):
//   - "&Cadastrar / Pesquisar" on a request not yet recorded opens TConsulta
//     on its text (the stored one, when the request already has one) and
//     its diagnoses; the request is marked recorded (TIPO 99) only when the
//     text was stored. On a recorded request it prints the prescription and
//     the diagnoses;
//   - "&Alterar" opens TConsulta on the stored text and diagnoses.
// "Pesquisar Consultas Agendadas" opens the consultations of a day.

#include "platform/ui/Pages.h"
#include "platform/ui/RecordButtonRow.h"
#include "patients/PaginaPedidos.h"
#include "platform/ui/Forward.h"

#include <memory>

class QPushButton;

namespace vitaro::patients {

class RelConsulta;
class TCadAss;

class PaginaConsultas : public PaginaPedidos {
    Q_OBJECT
public:
    explicit PaginaConsultas(TCadAss& janela);
    ~PaginaConsultas() override;

    ui::DBGrid* listaConsultas = nullptr;
    ui::DBText* numeroConsulta = nullptr;  // "N° da Consulta:"
    ui::RecordButtonRow linhaConsulta;  // NovoConsulta, GravaConsulta, CancelaConsulta, ExcluiConsulta
    QPushButton* cadastrarPesquisar = nullptr;  // "&Cadastrar / Pesquisar"
    QPushButton* alterar = nullptr;
    QPushButton* visualizarTodasConsultas = nullptr;  // "Visualizar todos"
    QPushButton* pesquisarConsultasAgendadas = nullptr;
    ui::DBEdit* dataConsulta = nullptr;
    ui::DBEdit* horaConsulta = nullptr;
    ui::DBLookupComboBox* tipoConsulta = nullptr;  // CODIGOCONSULTA
    ui::DBLookupComboBox* medico = nullptr;        // MEDICO: a clinician
    ui::DBEdit* idade = nullptr;
    ui::DBEdit* altura = nullptr;
    ui::DBEdit* peso = nullptr;
    ui::DBEdit* pressao = nullptr;
    ui::DBEdit* glicemia = nullptr;

    // The consultation's text and diagnoses as printed (the window's
    // provider) and the print.
    dataset::DataSet* QConsultas = nullptr;
    dataset::DataSet* QConsultasCid = nullptr;
    RelConsulta* relatorio() const { return m_relatorio.get(); }

    void load() override;
    void windowShown() override;
    void save() override { GravaConsultaClick(); }
    void cancel() override { CancelaConsultaClick(); }
    bool canSaveNow() const override;

    void NovoConsultaClick();
    void GravaConsultaClick();
    void CancelaConsultaClick();
    void ExcluiConsultaClick();
    void visualizarTodasConsultasClick();
    void cadastrarPesquisarClick();
    void alterarClick();
    void pesquisarConsultasAgendadasClick();
    void listaConsultasDblClick();

    static QString textoConsultas();
    // A request's diagnoses (:NUMEROCONSULTA), in the order they were added.
    static QString textoDiagnosticos();

private:
    void botoesConsulta();
    // Opens the request's text and diagnoses for TConsulta; false when
    // neither exists and `vazio` is false.
    bool abreConsulta(int pedido, bool criaTexto);
    void registra();
    void imprime();
    int mostraConsulta();

    TCadAss& m_janela;
    ui::RecordButtons* m_botoes = nullptr;
    std::unique_ptr<RelConsulta> m_relatorio;
};

}  // namespace vitaro::patients
