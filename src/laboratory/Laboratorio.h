#pragma once
// The laboratory: exam requests on the patients window's page "Exames",
// the result entry windows of the five exam kinds and the red-series
// table. registraJanelas() plugs them in (the page into the patients
// window, the windows into the form registry); the program and the tests
// call it before the patients window is created.

#include <QString>

#include <functional>

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::laboratory {

// An exam kind: its number (the request's TIPO once its result is stored),
// the request's description that asks for it, its result table, the data
// module's dataset of that table and its entry window's class.
struct TipoExame {
    int tipo;
    QString descricao;
    QString tabela;
    QString janela;
    dataset::DataSet* dataSet() const;
};

// The five kinds; tipoPorNumero/tipoPorDescricao: nullptr when none
// (descriptions compare exactly, letter case included).
const QVector<TipoExame>& tiposExame();
const TipoExame* tipoPorNumero(int tipo);
const TipoExame* tipoPorDescricao(const QString& descricao);

// The preview of a stored result, by the result reports: called with the
// kind and the request's SEQUENCIAL (the request current in
// Datacliente->TBExameConsulta). Without one nothing is previewed.
using VisualizaResultado = std::function<void(int tipo, int exame)>;
void registraVisualizacao(VisualizaResultado visualiza);
const VisualizaResultado& visualizacao();

void registraJanelas();

}  // namespace vitaro::laboratory
