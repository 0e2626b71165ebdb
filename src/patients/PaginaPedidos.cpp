/*
 * Shared helpers for the request pages, all bound to Datacliente's TBExameConsulta through
 * DSExameConsulta. PaginaPedidos is a Page base that sets when unsaved changes are asked about and
 * closes on a patient change or a window close. Alongside it are a reader for one column of the
 * current request and builders for the list, the number label, the fields and the lookups.
 * carimbaPedido stamps a request row with the patient, the responsible person, the category and
 * the current unit.
 */
#include "patients/PaginaPedidos.h"

#include "core/F_Menu.h"
#include "data/Datacliente.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace vitaro::patients {

using data::Datacliente;

PaginaPedidos::PaginaPedidos(const QString& titulo, const QString& nome)
    : ui::Page(titulo, Datacliente->TBExameConsulta)
{
    setObjectName(nome);
    askOnLeave = askOnClose = ui::PageAsk::WhenShown;
    askOnSearch = ui::PageAsk::Always;
    closeOnMasterChange = closeOnClose = true;
}

// Returns a null QVariant when the requests dataset is closed or empty, or when it has no such
// column.
QVariant valorDoPedido(const char* coluna)
{
    dataset::DataSet* ds = Datacliente->TBExameConsulta;
    if (!ds->isActive() || ds->isEmpty()) return {};
    const dataset::Field* f = ds->findField(QString::fromLatin1(coluna));
    return f ? f->value() : QVariant();
}

ui::DBGrid* listaDePedidos(QWidget* pagina, QBoxLayout* layout, const QString& nome, const QStringList& titulos)
{
    // titulos needs at least five entries, one per column in this order: date, time, description,
    // responsible, unit.
    auto* lista = ui::makeGrid(pagina, nome, Datacliente->DSExameConsulta,
                               {{QStringLiteral("DATA"), titulos.at(0)},
                                {QStringLiteral("HORA"), titulos.at(1)},
                                {QStringLiteral("DESCRICAO"), titulos.at(2), 260},
                                {QStringLiteral("RESPONSAVEL"), titulos.at(3), 160},
                                {QStringLiteral("UNIDADE"), titulos.at(4), 160}});
    // Stretch factor 1 lets the list take the page's spare height.
    layout->addWidget(lista, 1);
    return lista;
}

ui::DBText* numeroDoPedido(QWidget* pagina, QBoxLayout* layout, const QString& rotulo, const QString& nome)
{
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(rotulo, pagina));
    // Shows the request's SEQUENCIAL beside the label.
    auto* numero =
        ui::makeDataControl<ui::DBText>(pagina, nome, Datacliente->DSExameConsulta, QStringLiteral("SEQUENCIAL"));
    linha->addWidget(numero);
    linha->addStretch();
    layout->addLayout(linha);
    return numero;
}

ui::DBEdit* campoDoPedido(QWidget* pagina, const QString& nome, const QString& coluna, int largura)
{
    auto* e = ui::makeDataControl<ui::DBEdit>(pagina, nome, Datacliente->DSExameConsulta, coluna);
    e->setFixedWidth(largura);
    return e;
}

ui::DBLookupComboBox* listaDoPedido(QWidget* pagina, const QString& nome, dataset::DataSource* lista,
                                    const QString& coluna, const QString& chave)
{
    auto* c = new ui::DBLookupComboBox(pagina);
    c->setObjectName(nome);
    c->setListSource(lista);
    // chave is the list column matched against coluna, and NOME is what the user sees.
    c->setKeyField(chave);
    c->setListField(QStringLiteral("NOME"));
    c->setDataSource(Datacliente->DSExameConsulta);
    c->setDataField(coluna);
    return c;
}

void carimbaPedido(dataset::DataSet* ds, const QVariant& paciente, const QVariant& responsavel,
                   const QString& categoria)
{
    // ds needs all five columns; the unit's code and name come from core at the moment of
    // stamping.
    ds->fieldByName(QStringLiteral("PACIENTE"))->setValue(paciente);
    ds->fieldByName(QStringLiteral("RESPONSAVEL"))->setValue(responsavel);
    ds->fieldByName(QStringLiteral("CATEGORIA"))->setValue(categoria);
    ds->fieldByName(QStringLiteral("CODIGOUNIDADE"))->setValue(core::unidadeAtual());
    ds->fieldByName(QStringLiteral("UNIDADE"))->setValue(core::nomeUnidadeAtual());
}

}  // namespace vitaro::patients
