#pragma once
// Keeping the medicine stock supplied: the list of medicines to order (those
// below their ideal stock, or only those strictly below their minimum, with
// what is missing to reach the ideal), and the adjustment of every
// medicine's minimum and ideal stock from its consumption of the last days.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}
namespace vitaro::ui {
class NumberEdit;
class SpinEdit;
}

namespace vitaro::pharmacy {

class TListadeCompras : public ui::Form {
    Q_OBJECT
public:
    explicit TListadeCompras(QWidget* parent = nullptr);

    QRadioButton* RadioButton1 = nullptr;  // "Incluir medicamentos com quantidade abaixo do estoque ideal"
    QRadioButton* RadioButton2 = nullptr;  // "Incluir somente medicamentos com quantidade abaixo do estoque mínimo"
    QRadioButton* RadioButton3 = nullptr;  // order "Código"
    QRadioButton* RadioButton4 = nullptr;  // order "Nome"
    QPushButton* BitBtn1 = nullptr;        // "&Imprimir"
    QPushButton* BitBtn2 = nullptr;        // "&Fechar"

    dataset::DataSet* Q = nullptr;
    report::Report* QuickRep1 = nullptr;

    void BitBtn1Click();
    void consulta();  // reads the list as chosen (no preview)

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_report;
};

class TAjustaEstoque : public ui::Form {
    Q_OBJECT
public:
    explicit TAjustaEstoque(QWidget* parent = nullptr);

    ui::SpinEdit* SpinEdit1 = nullptr;      // days of consumption back (N)
    ui::SpinEdit* SpinEdit2 = nullptr;      // days ahead (M)
    ui::NumberEdit* NumberEdit1 = nullptr;  // margin, per cent
    ui::NumberEdit* NumberEdit2 = nullptr;  // minimum as per cent of the ideal
    ui::NumberEdit* NumberEdit3 = nullptr;  // minimum for medicines without exits
    ui::NumberEdit* NumberEdit4 = nullptr;  // ideal for medicines without exits
    QPushButton* BitBtn1 = nullptr;         // "&Ajustar Estoque"

    dataset::DataSet* ProcAjustaEstoque = nullptr;

    // "&Ajustar Estoque": the procedure in a transaction of its own; the
    // window closes once it ran (committed or not).
    void BitBtn1Click();

private:
    core::DadosJanela m_dados{this, QStringLiteral("DPAjustaEstoque")};
};

extern TListadeCompras* ListadeCompras;
extern TAjustaEstoque* AjustaEstoque;

}  // namespace vitaro::pharmacy
