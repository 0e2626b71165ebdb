#pragma once
// The search in the CID-10 catalogue, opened from the consultation window:
// the descriptions holding the typed text, in text order; each pick is
// stored at once as a diagnosis of the request current in
// Datacliente->TBExameConsulta. Created on every use and shown modally.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::ui {
class DBGrid;
}

namespace vitaro::patients {

class TCadCid10 : public ui::Form {
    Q_OBJECT
public:
    explicit TCadCid10(QWidget* parent = nullptr);

    dataset::DataSet* Q = nullptr;  // the search's result: DESCRICAO
    ui::DBGrid* itensPesquisa = nullptr;
    QLineEdit* pesquisaTexto = nullptr;  // "Texto da pesquisa"
    QPushButton* pesquisar = nullptr;
    QPushButton* adicionarItem = nullptr;  // "Adicionar o Item Pesquisado"
    QPushButton* fechar = nullptr;

    // The catalogue's descriptions holding the typed text, in text order.
    void pesquisarClick();
    // Stores the chosen description as a diagnosis of the current request;
    // nothing without a chosen row.
    void adicionarItemClick();

    static QString textoPesquisa();

private:
    core::DadosJanela m_dados;
};

}  // namespace vitaro::patients
