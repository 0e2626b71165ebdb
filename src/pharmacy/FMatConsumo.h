#pragma once
// Consumables: materials the units use, kept without lots. The catalogue
// (table MATERIALDECONSUMO) shows the current material's stock at the
// workstation's site and records entries into it; the requisition window
// takes materials out of the site's stock, never more than it holds. Both
// movements are written by the database's procedures, each call in a
// numbered transaction of its own.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordWindow.h"

class QLabel;
class QPushButton;

namespace vitaro::ui {
class Button;
class DBLookupComboBox;
class MaskEdit;
class NumberEdit;
}

namespace vitaro::pharmacy {

class TMatConsumo : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TMatConsumo(QWidget* parent = nullptr);

    QLabel* Label10 = nullptr;            // the stock of the current material here
    QPushButton* BitBtn5 = nullptr;       // "Entrada no Estoque"
    dataset::DataSet* TBEstoque = nullptr;
    dataset::DataSet* TBFornecedores = nullptr;
    dataset::DataSet* TBClasse = nullptr;

    void gravaClick() override;
    void cancelaClick() override;
    void excluiClick() override;
    // The stock label follows the current material (re-read).
    void DBEdit1Change();
    void BitBtn5Click();

private:
    void estadoEntrada();
    core::DadosJanela m_dados{this};
};

// "Lançamento das Entradas": an entry of one material at the workstation's
// site, dated and with its invoice number.
class TEntMatConsumo : public ui::Form {
    Q_OBJECT
public:
    explicit TEntMatConsumo(int material, QWidget* parent = nullptr);

    ui::MaskEdit* MaskEdit1 = nullptr;     // "Data"
    QLineEdit* Edit1 = nullptr;            // "Nota Fiscal"
    ui::NumberEdit* Edit2 = nullptr;       // "Quantidade"
    ui::Button* BitBtn1 = nullptr;         // "&Lançar Entrada"
    ui::Button* BitBtn2 = nullptr;         // "&Cancelar Entrada"
    dataset::DataSet* ProcEntMatConsumo = nullptr;

    void BitBtn1Click();

private:
    int m_material;
    core::DadosJanela m_dados{this, QStringLiteral("DPEntMatCons")};
};

class TRequisicao : public ui::Form {
    Q_OBJECT
public:
    explicit TRequisicao(QWidget* parent = nullptr);

    QLabel* Label3 = nullptr;                          // "Estoque:" of the material chosen
    ui::DBLookupComboBox* DBLookupComboBox1 = nullptr; // "Material"
    ui::NumberEdit* Edit1 = nullptr;                   // "Quantidade"
    QPushButton* BitBtn1 = nullptr;                    // "&Gravar requisição"
    QPushButton* BitBtn2 = nullptr;                    // "&Cancelar operação"
    dataset::DataSet* TBMatConsumo = nullptr;
    dataset::DataSet* ProcRequisicao = nullptr;

    void BitBtn1Click();
    // Re-reads the materials and their stock, keeping the one chosen.
    void atualiza();

private:
    void mostraEstoque();
    core::DadosJanela m_dados{this};
};

extern TMatConsumo* MatConsumo;
extern TRequisicao* Requisicao;

inline const QString kExcedeEstoque = QStringLiteral("Quantidade excede o estoque!!!");

}  // namespace vitaro::pharmacy
