#pragma once
// Agreements and their priced services: the agreements list (the data
// module's TBConvenios) with the establishment's data on the first page,
// and on the second page the consultations and exams of the current
// agreement (TBExamConv) with their monthly limit and price.
//
// One instance, opened through ChamaFormulario; frees itself when closed.
// While it is open the data module calls abasChange on every move
// or field change of the agreements list, so the services follow the
// current agreement while their page shows.
//
// The two pages are ui::Pages over the agreements list: the first holds
// while the agreement is being edited; both are asked about, agreement
// first, when the search frame is entered and when the window closes.

#include "platform/dataset/DataSet.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <functional>

class QGroupBox;
class QPushButton;

namespace vitaro::registries {

class TConvenios : public ui::Form {
    Q_OBJECT
public:
    explicit TConvenios(QWidget* parent = nullptr);
    ~TConvenios() override;

    ui::SearchFrame* pesquisa = nullptr;   // "Pesquisar por"
    QGroupBox* quadroConvenios = nullptr;  // frame of the agreements list
    ui::DBGrid* gradeConvenios = nullptr;
    ui::RecordButtonRow linhaConvenio;  // NovoExame, GravaExame, CancelaExame, ExcluiExame
    ui::PageControl* abas = nullptr;        // dadosEstabelecimento, consultasExames
    ui::DBEdit* estabelecimento = nullptr;  // NOME
    ui::DBGrid* gradeServicos = nullptr;
    ui::RecordButtonRow linhaServico;  // btnnovo, btngrava, btncancela, btnexclui
    ui::DBEdit* consultaExame = nullptr;  // DESCRICAO
    ui::DBEdit* limiteMensal = nullptr;
    ui::DBEdit* valor = nullptr;

    void NovoExameClick();
    void GravaExameClick();
    void CancelaExameClick();
    void ExcluiExameClick();
    void btnnovoClick();
    void btngravaClick();
    void btncancelaClick();
    void btnexcluiClick();
    void pesquisaEnter();
    void dadosConvenioChange();
    void dadosServicoChange();
    // Loads the services of the current agreement while their page shows.
    void abasChange();

protected:
    bool canClose() override;   // pending changes: save or drop each
    void formClose() override;  // FormClose

private:
    void FormCreate();
    void atualizaNovoServico();
    bool servicoPodeSerIncluido() const;

    ui::PageHost* m_paginas = nullptr;
    ui::RecordButtons* m_convenio = nullptr;
    ui::RecordButtons* m_servico = nullptr;
    std::function<void(dataset::DataSet&)> m_beforePostAnterior;
    bool m_ganchos = false;
};

// The window while one is open.
extern TConvenios* Convenios;

}  // namespace vitaro::registries
