#pragma once
// "Exames", the page of the patients window where exams are requested and
// their results entered. A request is a row of EXAMESECONSULTAS with
// CATEGORIA "E": the exam's description (its kind), the delivery date and
// time, the clinician who asked for it and the one who receives the result.
// The list holds every exam request of the current patient, newest first.
//
// "&Cadastrar / Pesquisar" and "&Alterar" act on the current request after
// the user typed the password again, and only for users whose right EXAMES
// is exactly "Y" (also after saving or cancelling a request):
//   - "&Cadastrar / Pesquisar" on a request without result opens the entry
//     window of its kind (from the description shown) on a new result row
//     (on the stored one when the table already holds a row for the
//     request); on a request with a result it previews the result. Either
//     way the patients window then closes with OK;
//   - "&Alterar" opens the entry window on the stored result.

#include "platform/ui/Pages.h"
#include "platform/ui/RecordButtonRow.h"
#include "patients/PaginaPedidos.h"
#include "platform/ui/Forward.h"

class QPushButton;

namespace vitaro::patients {
class TCadAss;
}

namespace vitaro::laboratory {

struct TipoExame;

class PaginaExames : public patients::PaginaPedidos {
    Q_OBJECT
public:
    explicit PaginaExames(patients::TCadAss& janela);

    ui::DBGrid* listaExames = nullptr;
    ui::DBText* numeroExame = nullptr;  // "N° do Exame:"
    ui::RecordButtonRow linhaExame;  // NovoExame, GravaExame, CancelaExame, ExcluiExame
    QPushButton* cadastrarPesquisarExame = nullptr;   // "&Cadastrar / Pesquisar" (modal result OK)
    QPushButton* alterarExame = nullptr;  // "&Alterar"
    ui::DBEdit* dataEntrega = nullptr;    // DATA "Data (Entrega)"
    ui::DBEdit* horaEntrega = nullptr;   // HORA "Hora (Entrega)"
    ui::DBComboBox* descricao = nullptr;              // DESCRICAO
    ui::DBLookupComboBox* medico = nullptr;  // MEDICO: a clinician's code
    ui::DBLookupComboBox* requeridoPor = nullptr;  // REQUERIDOPOR: a clinician's name
    dataset::DataSource* DSCorpoClinico = nullptr;

    void load() override;
    void windowShown() override;
    void save() override { GravaExameClick(); }
    void cancel() override { CancelaExameClick(); }
    bool canSaveNow() const override;

    void NovoExameClick();
    void GravaExameClick();
    void CancelaExameClick();
    void ExcluiExameClick();
    void listaExamesDblClick();
    void cadastrarPesquisarExameClick();
    void alterarExameClick();

    // The request list's text for the patient in :PACIENTE.
    static QString textoExames();

private:
    // Enables the result buttons as the user's right and the request's
    // state allow.
    void botoesResultado();
    // Opens the kind's dataset on the request's result row; false when
    // there is none.
    bool abreResultado(const TipoExame& tipo, int exame);
    // Shows the kind's entry window on the pending result row; drops the
    // row's change when no window took it.
    void mostraJanela(const TipoExame& tipo);

    patients::TCadAss& m_janela;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::laboratory
