#pragma once
// "Saída de Medicamentos": hands medicines from the site's stock to the
// current patient. The user finds medicines in stock at the site, stages
// them one by one with a quantity (the staged list belongs to the
// logged-in user on this workstation, in this run of the program, not to a
// patient: another workstation logged in with the same account has a list
// of its own; a list this workstation's earlier run left, ended without
// closing the window, is discarded when the page is first entered, and the
// user told), and posts the whole list with "F12 - &Lançar para ficha":
// the database draws the lots and records the exits, and the receipt is
// printed or shown over the window until Esc. A post that finds nothing
// staged says so and gives no receipt.
//
// Every call and command runs in a numbered transaction of its own that a
// failure rolls back whole. A post that the database refuses, or whose
// commit fails, gives no receipt: the staged list stays and F12 stays
// enabled.

#include "platform/ui/Pages.h"
#include "patients/Recibo.h"
#include "platform/ui/Forward.h"

#include <QStringList>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace vitaro::patients {

class TCadAss;

class PaginaSaidaMedicamentos : public ui::Page {
    Q_OBJECT
public:
    explicit PaginaSaidaMedicamentos(TCadAss& janela);

    ui::MaskEdit* dataOcorrencia = nullptr;
    QLineEdit* pesquisaMedicamento = nullptr;  // "Medicamento"
    ui::DBGrid* medicamentosEncontrados = nullptr;
    QLineEdit* quantidade = nullptr;
    QPushButton* selecionarMedicamento = nullptr;
    QPushButton* excluirItem = nullptr;  // "&Excluir Item selecionado"
    QPushButton* lancarParaFicha = nullptr;  // "F12 - &Lançar para ficha"
    QPushButton* cancelarOperacao = nullptr;
    ui::DBGrid* medicamentosSelecionados = nullptr;  // the staged list

    dataset::DataSet* Q = nullptr;  // medicines in stock at the site
    dataset::DataSource* DSQ = nullptr;
    dataset::DataSet* ProcSelecionaMedicamentos = nullptr;
    dataset::DataSet* ProcSaidaMedicamentos = nullptr;
    dataset::DataSet* Sobras = nullptr;  // what earlier runs on this workstation left staged

    void load() override;         // the user's staged list
    void windowShown() override;  // today

    void pesquisaMedicamentoKeyPress();    // Enter in the search text
    void medicamentosEncontradosEscape();  // Esc in the medicines found
    void selecionarMedicamentoClick();     // stage
    void excluirItemClick();               // remove the selected item
    void lancarParaFichaClick();           // post and receipt
    void cancelarOperacaoClick();          // empty the staged list

    // The receipt's lines of the last post (kept until the next one).
    const QStringList& recibo() const { return m_recibo; }

private:
    void reabreSeparados();
    // A staged list left by an earlier run on this workstation: discarded,
    // the user told.
    void descartaSobras();
    bool teclaEnter();
    bool teclaEspecial(int key);
    // The patient the staged list is posted to: the current one, saved.
    bool pacienteGravado() const;
    DadosRecibo cabecalhoRecibo() const;

    TCadAss& m_janela;
    ui::WindowKeys* m_teclas = nullptr;
    QStringList m_recibo;
    bool m_sobrasConferidas = false;  // the list was checked for leftovers in this run
    QVariant m_usuarioConferido;
};

}  // namespace vitaro::patients
