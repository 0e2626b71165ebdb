#pragma once
// "Saída de Medicamentos": hands medicines from the site's stock to the
// current patient. The user finds medicines in stock at the site, stages
// them one by one with a quantity (the staged list belongs to the
// logged-in user, not to a patient; a list left by a run that ended
// without closing the window is discarded when the page is first entered,
// and the user told), and posts the whole list with
// "F12 - &Lançar para ficha": the database draws the lots and records the
// exits, and the receipt is printed or shown over the window until Esc.
//
// Every call and command runs in a numbered transaction of its own that a
// failure rolls back whole. A post that the database refuses, or whose
// commit fails, gives no receipt: the staged list stays and F12 stays
// enabled.

#include "platform/ui/Pages.h"
#include "patients/Recibo.h"

#include <QStringList>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace vitaro::dataset {
class DataSet;
class DataSource;
}  // namespace vitaro::dataset

namespace vitaro::ui {
class DBGrid;
class MaskEdit;
class WindowKeys;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TCadAss;

class PaginaSaidaMedicamentos : public ui::Page {
    Q_OBJECT
public:
    explicit PaginaSaidaMedicamentos(TCadAss& janela);

    ui::MaskEdit* MaskEdit1 = nullptr;  // "Data da Ocorrência"
    QLineEdit* Edit2 = nullptr;         // "Medicamento": text searched
    ui::DBGrid* DBGrid8 = nullptr;      // medicines found
    QLineEdit* Edit3 = nullptr;         // "Quantidade"
    QPushButton* BitBtn1 = nullptr;     // "&Selecionar Medicamento"
    QPushButton* BitBtn2 = nullptr;     // "&Excluir Item selecionado"
    QPushButton* BitBtn3 = nullptr;     // "F12 - &Lançar para ficha"
    QPushButton* BitBtn4 = nullptr;     // "&Cancelar Operação"
    ui::DBGrid* DBGrid2 = nullptr;      // the staged list

    dataset::DataSet* Q = nullptr;  // medicines in stock at the site
    dataset::DataSource* DSQ = nullptr;
    dataset::DataSet* ProcSelecionaMedicamentos = nullptr;
    dataset::DataSet* ProcSaidaMedicamentos = nullptr;

    void load() override;         // the user's staged list
    void windowShown() override;  // today

    void Edit2KeyPress();   // Enter in the search text
    void DBGrid8Escape();   // Esc in the medicines found
    void BitBtn1Click();    // stage
    void BitBtn2Click();    // remove the selected item
    void BitBtn3Click();    // post and receipt
    void BitBtn4Click();    // empty the staged list

    // The receipt's lines of the last post (kept until the next one).
    const QStringList& recibo() const { return m_recibo; }

private:
    void reabreSeparados();
    // A staged list left by an earlier run: discarded, the user told.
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
