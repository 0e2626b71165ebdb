#pragma once
// The register of establishments under sanitary surveillance (the data
// module's TBVisaCad), with their legal representative and technical
// responsible, and per establishment its inspection reports (TBVisaLaudo)
// and notifications (TBVisaNot), which print as official documents.
//
// One instance, opened from "Vigilância Sanitária" > "Cadastramento"; frees
// itself when closed. The list starts with the first five establishments
// by name; Enter in the search box replaces it with a search by code, name,
// legal representative or technical responsible (the typed text always goes
// in as a parameter). Choosing a search kind sorts the loaded rows and shows
// the matching column and page.
//
// While the window is open the data module calls abasChange on
// every change of the current establishment, so the reports and
// notifications listed are always those of the establishment on screen.

#include "surveillance/Documentos.h"
#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::report {
class Report;
}

namespace vitaro::surveillance {

class TVisaCadastramento : public ui::Form {
    Q_OBJECT
public:
    enum Pagina_ { Estabelecimento = 0, ResponsavelLegal, ResponsavelTecnico, Laudos, Notificacoes };

    explicit TVisaCadastramento(QWidget* parent = nullptr);
    ~TVisaCadastramento() override;

    ui::SearchFrame* pesquisa = nullptr;
    QRadioButton* porCodigo = nullptr;
    QRadioButton* porEstabelecimento = nullptr;
    QRadioButton* porResponsavelLegal = nullptr;    // "Resp. Legal"
    QRadioButton* porResponsavelTecnico = nullptr;  // "Resp.Téc."
    QLineEdit* textoPesquisa = nullptr;
    ui::DBGrid* gradeEstabelecimentos = nullptr;
    ui::RecordButtonRow linhaCadastro;  // BtnNovo, BtnGrava, BtnCancela, BtnExclui
    ui::PageControl* abas = nullptr;
    ui::DBGrid* gradeLaudos = nullptr;
    ui::RecordButtonRow linhaLaudo;  // LaudoNovo, LaudoGrava, LaudoCancela, LaudoExclui
    QPushButton* imprimirLaudo = nullptr;
    ui::DBGrid* gradeNotificacoes = nullptr;
    ui::RecordButtonRow linhaNotificacao;  // NotNovo, NotGrava, NotCancela, NotExclui
    QPushButton* imprimirNotificacao = nullptr;

    // The print buffer (one memo field, Providencias) and the documents.
    dataset::DataSet* bufferImpressao = nullptr;
    report::Report* relNotificacao = nullptr;  // notification
    report::Report* relLaudo = nullptr;        // inspection report

    ui::PageHost* paginas() const { return m_paginas; }

    // ----- handlers
    // A change of the search box's text: the search frame checks "Código"
    // for a number, and "Estabelecimento" for anything else while "Código"
    // was checked; the radio's handler (RadioClick) follows.
    void textoPesquisaKeyPress();  // Enter: the search
    void RadioClick(QRadioButton* radio);
    void BtnNovoClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnExcluiClick();
    void abasChange();
    void NotNovoClick();
    void NotGravaClick();
    void NotCancelaClick();
    void NotExcluiClick();
    void LaudoNovoClick();
    void LaudoGravaClick();
    void LaudoCancelaClick();
    void LaudoExcluiClick();
    void imprimirNotificacaoClick();
    void imprimirLaudoClick();

protected:
    bool canClose() override;
    void formClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void montaPaginas();
    void atualizaBotoes();
    bool podeIncluirFilho(dataset::DataSet* filho) const;
    void gravaFilho(dataset::DataSet* filho, bool primeiro);
    void preparaImpressao(dataset::DataSet* origem);
    void soltaGancho();
    bool perguntaPendentes();

    ui::PageHost* m_paginas = nullptr;
    ui::RecordButtons* m_cad = nullptr;
    ui::RecordButtons* m_not = nullptr;
    ui::RecordButtons* m_laudo = nullptr;
    std::unique_ptr<report::Report> m_notificacao;
    std::unique_ptr<report::Report> m_laudoDoc;
    bool m_gancho = false;
    bool m_fechando = false;
};

// The window while one is open.
extern TVisaCadastramento* VisaCadastramento;

}  // namespace vitaro::surveillance
