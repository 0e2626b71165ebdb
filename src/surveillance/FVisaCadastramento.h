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
// While the window is open the data module calls PageControl1Change on
// every change of the current establishment, so the reports and
// notifications listed are always those of the establishment on screen.

#include "surveillance/Documentos.h"
#include "platform/ui/Form.h"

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

namespace vitaro::ui {
class DBGrid;
class PageControl;
class PageHost;
class RecordButtons;
class SearchFrame;
}  // namespace vitaro::ui

namespace vitaro::surveillance {

class TVisaCadastramento : public ui::Form {
    Q_OBJECT
public:
    enum Pagina_ { Estabelecimento = 0, ResponsavelLegal, ResponsavelTecnico, Laudos, Notificacoes };

    explicit TVisaCadastramento(QWidget* parent = nullptr);
    ~TVisaCadastramento() override;

    ui::SearchFrame* GroupBox1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;  // "Código"
    QRadioButton* RadioButton2 = nullptr;  // "Estabelecimento"
    QRadioButton* RadioButton3 = nullptr;  // "Resp. Legal"
    QRadioButton* RadioButton4 = nullptr;  // "Resp.Téc."
    QLineEdit* Edit1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BtnNovo = nullptr;
    QPushButton* BtnGrava = nullptr;
    QPushButton* BtnCancela = nullptr;
    QPushButton* BtnExclui = nullptr;
    ui::PageControl* PageControl1 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;  // inspection reports
    QPushButton* LaudoNovo = nullptr;
    QPushButton* LaudoGrava = nullptr;
    QPushButton* LaudoCancela = nullptr;
    QPushButton* LaudoExclui = nullptr;
    QPushButton* BitBtn6 = nullptr;  // "Imprimir Laudo"
    ui::DBGrid* DBGrid2 = nullptr;   // notifications
    QPushButton* NotNovo = nullptr;
    QPushButton* NotGrava = nullptr;
    QPushButton* NotCancela = nullptr;
    QPushButton* NotExclui = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Imprimir notificação"

    // The print buffer (one memo field, Providencias) and the documents.
    dataset::DataSet* ClientDataSet1 = nullptr;
    report::Report* QuickRep1 = nullptr;  // notification
    report::Report* QuickRep2 = nullptr;  // inspection report

    ui::PageHost* paginas() const { return m_paginas; }

    // ----- handlers
    // A change of the search box's text: the search frame checks "Código"
    // for a number, and "Estabelecimento" for anything else while "Código"
    // was checked; the radio's handler (RadioClick) follows.
    void Edit1KeyPress();  // Enter: the search
    void RadioClick(QRadioButton* radio);
    void BtnNovoClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnExcluiClick();
    void PageControl1Change();
    void NotNovoClick();
    void NotGravaClick();
    void NotCancelaClick();
    void NotExcluiClick();
    void LaudoNovoClick();
    void LaudoGravaClick();
    void LaudoCancelaClick();
    void LaudoExcluiClick();
    void BitBtn1Click();  // prints the notification
    void BitBtn6Click();  // prints the inspection report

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
