/*
 * Keeps a function-local list of open consultation-type windows so that the shared dataset closes
 * only with the last one. Each constructor adds its window, and fechaDataSet removes it before it
 * checks the list. The destructor removes it again, so a destroyed window never stays counted.
 */
#include "registries/FTipoConsultas.h"

#include "platform/dataset/DataSet.h"
#include "registries/Registries.h"
#include "data/UDatacliente.h"

#include <QList>

namespace vitaro::registries {

TTipoConsultas* TipoConsultas = nullptr;

namespace {

// The windows open now (created and not yet closed).
QList<TTipoConsultas*>& abertas()
{
    static QList<TTipoConsultas*> lista;
    return lista;
}

ui::RecordWindowDef definicaoTipos()
{
    ui::RecordWindowDef d = listaDeNomes("TipoConsultas", "Cadastro de Tipos de Consultas",
                                         data::Datacliente->DSTipoConsulta, "NOME", "NOME", 420);
    d.deletePrompt = "Confirma a exclusão ?";
    return d;
}

}  // namespace

TTipoConsultas::TTipoConsultas(QWidget* parent) : ui::RecordWindow(definicaoTipos(), parent) { abertas().append(this); }

TTipoConsultas::~TTipoConsultas() { abertas().removeAll(this); }

void TTipoConsultas::fechaDataSet()
{
    abertas().removeAll(this);
    // With two windows open, closing the first leaves one listed and the dataset open; closing the
    // second empties the list and closes the dataset.
    if (abertas().isEmpty()) ui::RecordWindow::fechaDataSet();
}

}  // namespace vitaro::registries
