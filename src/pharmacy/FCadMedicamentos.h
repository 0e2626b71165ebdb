#pragma once
// The medicine catalogue (table MEDICAMENTOS) and, for the current
// medicine, its stock lot by lot (table LOTES): the lots of this
// workstation's site, or of every site with "Visualizar lotes de todas as
// unidades", earliest expiry first, each with its site's name. One window
// at a time; it opens on the first ten medicines by name.
//
// The search box searches on Enter: by code when "Código" is checked (the
// text must be a whole number), else by any part of the name. A lot entry
// is recorded in TCadEntLote for the medicine shown (saved, not being
// changed). An administrator (ADMINISTRADOR "Y") removes the selected lot
// with a reason; the removal is recorded for the lot's own site. Every
// call runs in a numbered transaction of its own that a failure undoes
// whole; the lots are read again after each entry and removal.

#include "core/DadosJanela.h"
#include "platform/ui/RecordWindow.h"

class QCheckBox;
class QPushButton;

namespace vitaro::ui {
class WindowKeys;
}

namespace vitaro::pharmacy {

class TCadMedicamentos : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TCadMedicamentos(QWidget* parent = nullptr);

    dataset::DataSet* Query1 = nullptr;          // the lots shown
    dataset::DataSource* DSQuery1 = nullptr;
    dataset::DataSet* TBFornecedores = nullptr;  // suppliers: CODIGO, NOME
    dataset::DataSource* DSFornecedores = nullptr;
    dataset::DataSet* TBClasses = nullptr;       // classes: CODIGO, SECAO
    dataset::DataSource* DSClasses = nullptr;
    dataset::DataSet* ProcEnviaLote = nullptr;   // lot removal

    ui::DBGrid* DBGrid2 = nullptr;    // the lots
    QPushButton* BitBtn1 = nullptr;   // "Cadastrar Entrada de Lote"
    QPushButton* BitBtn3 = nullptr;   // "Excluir o Lote Selecionado "
    QCheckBox* CheckBox1 = nullptr;   // "Visualizar lotes de todas as unidades"
    ui::DBEdit* DBEdit6 = nullptr;    // hidden, on CODIGO: a new code shown reads its lots

    void Edit1KeyPress();  // Enter in the search box
    void DBEdit6Change();  // the lots of the medicine shown
    void BitBtn1Click();   // lot entry
    void BitBtn3Click();   // removal of the selected lot

    void novoClick() override;

protected:
    void fechaDataSet() override;

private:
    bool medicamentoGravado() const;
    void botoesDeLote();
    core::DadosJanela m_dados{this};
    ui::WindowKeys* m_teclas = nullptr;
};

// The open window, if any.
extern TCadMedicamentos* CadMedicamentos;

}  // namespace vitaro::pharmacy
