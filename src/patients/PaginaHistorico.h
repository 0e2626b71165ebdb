#pragma once
// "Histórico": the medicines handed to the current patient, newest first,
// from every site, listed on request ("&Pesquisar"); reversed exits never
// show. "Extornar o item selecionado do histórico" reverses the selected
// exit after a confirmation and a mandatory reason: the database returns
// the quantity to its lot and flags the exit, which then leaves the list.
//
// The list hides when the current patient changes and the reversal acts
// only on a row the list shows, of the patient current now.

#include "platform/ui/Pages.h"
#include "platform/ui/Forward.h"

#include <QString>

class QLabel;
class QPushButton;

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::patients {

class TCadAss;

class PaginaHistorico : public ui::Page {
    Q_OBJECT
public:
    explicit PaginaHistorico(TCadAss& janela);
    // The history's text, for the patient in :PACIENTE.
    static QString textoHistorico();
    ui::MaskEdit* dataInicial = nullptr;
    ui::MaskEdit* dataFinal = nullptr;
    QPushButton* pesquisarHistorico = nullptr;  // "&Pesquisar"
    ui::DBGrid* listaHistorico = nullptr;
    QLabel* rotuloUnidade = nullptr;
    ui::DBText* unidadeHistorico = nullptr;
    QPushButton* extornarItem = nullptr;  // "Extornar o item selecionado do histórico"
    dataset::DataSet* ProcExtornaMedicamentos = nullptr;

    void windowShown() override;    // the last 180 days
    void masterChanged() override;  // the list hides until searched again

    void pesquisarHistoricoClick();  // the history of the current patient
    void extornarItemClick();        // reverse the selected exit

private:
    void mostraLista(bool visivel);
    TCadAss& m_janela;
    QString m_paciente;  // whose exits the list holds
};

}  // namespace vitaro::patients
