#pragma once
// The list of medicines to order: those below their ideal stock, or only
// those strictly below their minimum, with what is missing to reach the
// ideal.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <memory>

class QPushButton;
class QRadioButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::pharmacy {

class TListadeCompras : public ui::Form {
    Q_OBJECT
public:
    explicit TListadeCompras(QWidget* parent = nullptr);

    QRadioButton* abaixoIdeal = nullptr;   // "Incluir medicamentos com quantidade abaixo do estoque ideal"
    QRadioButton* abaixoMinimo = nullptr;  // "Incluir somente medicamentos com quantidade abaixo do estoque mínimo"
    QRadioButton* ordemCodigo = nullptr;
    QRadioButton* ordemNome = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* fechar = nullptr;

    dataset::DataSet* Q = nullptr;
    report::Report* relPedidos = nullptr;

    void imprimirClick();
    void consulta();  // reads the list as chosen (no preview)

private:
    core::DadosJanela m_dados{this};
    std::unique_ptr<report::Report> m_report;
};

extern TListadeCompras* ListadeCompras;

}  // namespace vitaro::pharmacy
