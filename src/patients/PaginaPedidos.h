#pragma once
// What the two request pages of the patients window ("Consultas" and
// "Exames") have in common: both list the patient's rows of
// EXAMESECONSULTAS (Datacliente->TBExameConsulta) of one CATEGORIA, show
// the current request's number and stamp a saved request with the patient,
// the category and this workstation's site.

#include "platform/ui/Pages.h"
#include "platform/ui/Forward.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QBoxLayout;

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::dataset {
class DataSource;
}

namespace vitaro::patients {

// A request page: asks about pending changes when left or closed while
// shown, always before a search; closes its list when the patient changes
// and when the window closes.
class PaginaPedidos : public ui::Page {
    Q_OBJECT
public:
    PaginaPedidos(const QString& titulo, const QString& nome);
};

// The current request's value of a column (NULL without a current row).
QVariant valorDoPedido(const char* coluna);

// The list of requests (DATA, HORA, DESCRICAO, RESPONSAVEL, UNIDADE, with
// these five titles), added to `layout`.
ui::DBGrid* listaDePedidos(QWidget* pagina, QBoxLayout* layout, const QString& nome, const QStringList& titulos);

// The line "N° ...:" with the current request's SEQUENCIAL, added to `layout`.
ui::DBText* numeroDoPedido(QWidget* pagina, QBoxLayout* layout, const QString& rotulo, const QString& nome);

// A box of the request's column, `largura` pixels wide.
ui::DBEdit* campoDoPedido(QWidget* pagina, const QString& nome, const QString& coluna, int largura);

// A list of the request's column: the rows of `lista` by NOME, the one whose
// `chave` the column holds.
ui::DBLookupComboBox* listaDoPedido(QWidget* pagina, const QString& nome, dataset::DataSource* lista,
                                    const QString& coluna, const QString& chave = QStringLiteral("CODIGO"));

// Stamps the request being saved with the patient, who saved it, its
// category and this workstation's site (code and name).
void carimbaPedido(dataset::DataSet* ds, const QVariant& paciente, const QVariant& responsavel,
                   const QString& categoria);

}  // namespace vitaro::patients
