#pragma once
// The patients window: finds patients (by code, name or birth date), keeps
// their register with automatic numbering and a photo, and is the frame of
// every page of care given to the current patient. One instance, CadAss,
// is created hidden at start-up and lives until the end; closing it hides
// it. It is always shown modally: by the main window as the register
// ("Agendar" hidden) and by the trip bookings as a patient picker
// ("Agendar" visible; the result Yes leaves the chosen patient current in
// Datacliente->TBPacientes).
//
// The current row of Datacliente->TBPacientes is the current patient of
// every page and of every window opened from here.
//
// Pages. Each page of the notebook is described once, in the page table
// (Pagina): its dataset, how it is loaded for the current patient, whether
// it has unsaved changes, how they are saved or dropped, and on which of the
// three occasions (leaving the page, entering the search area, closing the
// window) the window asks "Deseja salvar as alterações ?" about them. The
// code of a page fills in its entry through pagina(indice).

#include "Form.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vitaro::data {
class DataSet;
class DataSource;
class LocalProvider;
}  // namespace vitaro::data

namespace vitaro::ui {
class DBComboBox;
class DBEdit;
class DBGrid;
class DBText;
class MaskEdit;
class PageControl;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TCadAss : public ui::Form {
    Q_OBJECT
public:
    // The notebook's pages, in their order.
    enum Pagina_ {
        DadosPessoais = 0,
        Historico = 1,
        SaidaMedicamentos = 2,
        Exames = 3,
        Consultas = 4,
        Encaminhamentos = 5,
        ProcEnfermagem = 6,
        Convenio = 7,
        NumeroDePaginas = 8
    };

    // When the window asks about a page's unsaved changes.
    enum class Pergunta {
        Nunca,          // never
        QuandoVisivel,  // only when it is the page being left / shown
        Sempre          // whatever page is shown
    };

    struct Pagina {
        int indice = 0;
        QString titulo;
        data::DataSet* dados = nullptr;  // the page's dataset
        // Loads the page for the current patient (nothing while the
        // patients list is closed).
        std::function<void()> carrega;
        // Unsaved changes (default: the dataset is being inserted or edited).
        std::function<bool()> editando;
        // The page's "&Grava" and "&Cancela" (default: post / cancel of the
        // dataset, until the page has buttons of its own).
        std::function<void()> grava;
        std::function<void()> cancela;
        // Whether the page's "&Grava"/"&Cancela" are enabled now; used when
        // one question covers several pages sharing a dataset.
        std::function<bool()> ativa;
        Pergunta aoSair = Pergunta::Nunca;       // leaving a page
        Pergunta aoPesquisar = Pergunta::Nunca;  // entering the search area
        Pergunta aoFechar = Pergunta::Nunca;     // closing the window
        bool fechaAoTrocarPaciente = false;      // closed when another patient becomes current
        bool fechaAoFechar = false;              // closed when the window closes
    };

    explicit TCadAss(QWidget* parent = nullptr);
    ~TCadAss() override;

    Pagina& pagina(int indice) { return m_paginas[size_t(indice)]; }
    const std::vector<Pagina>& paginas() const { return m_paginas; }

    // Shows the window as the register ("Agendar" hidden) and as the
    // patient picker ("Agendar" visible); the picker returns whether a
    // patient was chosen (modal result Yes).
    void mostraCadastro();
    bool selecionaPaciente();

    // The password re-entry's outcome (core::SenhaConfirmada).
    bool& SenhaConfirmada;

    // ----- controls (objectNames as here)
    QRadioButton* RadioCota = nullptr;  // "Código"
    QRadioButton* RadioNome = nullptr;  // "Nome"
    QRadioButton* RadioNasc = nullptr;  // "Nasc."
    QLineEdit* Edit1 = nullptr;         // search text
    ui::MaskEdit* MaskEdit4 = nullptr;  // birth date searched
    ui::DBGrid* DBGrid1 = nullptr;      // the patients list
    QLabel* StaticText2 = nullptr;      // birthday banner
    ui::DBEdit* DBEdit6 = nullptr;      // hidden: notices the current patient changing
    ui::PageControl* TabbedNotebook1 = nullptr;

    // "Dados Pessoais"
    ui::DBEdit* DBEdit1 = nullptr;  // CODIGO
    QPushButton* Novo = nullptr;
    QPushButton* Grava = nullptr;
    QPushButton* Cancela = nullptr;
    QPushButton* Exclui = nullptr;
    QPushButton* BitBtn14 = nullptr;  // "Agendar"
    QLabel* Image1 = nullptr;         // the photo
    QPushButton* BitBtn8 = nullptr;   // "Busca a Foto"
    QPushButton* BitBtn9 = nullptr;   // "Edita a Foto"
    QPushButton* BitBtn7 = nullptr;   // "Exclui a Foto"

    // "Histórico"
    ui::MaskEdit* MaskEdit2 = nullptr;  // period from
    ui::MaskEdit* MaskEdit3 = nullptr;  // period to
    ui::DBGrid* DBGrid3 = nullptr;
    QLabel* Label6 = nullptr;  // "Unidade:"
    ui::DBText* DBText6 = nullptr;
    // "Saída de Medicamentos"
    ui::MaskEdit* MaskEdit1 = nullptr;  // date of the dispensing
    ui::DBGrid* DBGrid2 = nullptr;
    // "Exames"
    ui::DBGrid* DBGrid4 = nullptr;
    QPushButton* BitBtn6 = nullptr;   // "&Cadastrar / Pesquisar" (modal result OK)
    QPushButton* BitBtn10 = nullptr;  // "&Alterar"
    // "Consultas"
    ui::DBGrid* DBGrid5 = nullptr;
    QPushButton* BitBtn16 = nullptr;  // "&Cadastrar / Pesquisar"
    QPushButton* BitBtn17 = nullptr;  // "&Alterar"
    // "Encaminhamentos"
    ui::DBGrid* DBGrid6 = nullptr;
    QPushButton* BitBtn13 = nullptr;  // "Imprimir &Protocolo" (modal result OK)
    // "Proc. Enfermagem"
    ui::DBGrid* DBGrid7 = nullptr;
    // "Convênio"
    ui::DBGrid* DBGrid9 = nullptr;

    // ----- the window's own datasets (provider DPSelect)
    data::DataSet* PesqCodigo = nullptr;
    data::DataSet* TBAuxMedicamentos = nullptr;
    data::DataSet* QExec = nullptr;
    data::DataSet* QHistorico = nullptr;
    data::DataSet* ZCorpoClinico = nullptr;
    data::DataSet* TBTipoConsulta = nullptr;
    data::DataSet* ZLocalEncaminhamento = nullptr;
    data::DataSet* TBConvenios = nullptr;
    data::DataSource* DSQHistorico = nullptr;
    data::DataSource* DSAuxMedicamentos = nullptr;
    data::DataSource* DSConvenios = nullptr;

    // ----- handlers
    void FormShow();
    bool FormClose();  // false: a save failed and the window stays
    void Edit1KeyPress();
    void Edit1Enter();
    void RadioCotaClick();
    void NovoClick();
    void GravaClick();
    void CancelaClick();
    void ExcluiClick();
    void DBEdit1Change();
    void DBEdit6Change();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn14Click();
    // Runs the questions about the page being left, then loads novaPagina.
    void TabbedNotebook1Change(int novaPagina);

    // Loads a page for the current patient (the page table's loader).
    void carregaPagina(int indice);
    // Photo of the current patient into Image1, with the photo buttons.
    void carregaFoto();
    // Uncovers the birthday banner when the current patient was born on
    // this day of the year, covers it otherwise.
    void mostraAniversario();
    // Whether the birthday banner is uncovered.
    bool aniversarioVisivel() const;
    // The next automatic code: the highest numeric code plus one.
    qint64 proximoCodigo();

protected:
    void formShow() override;
    bool canClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Ocasiao { TrocaDePagina, Pesquisa, Fechamento };
    void montaTela();
    void montaPaginas();
    void perguntaPendentes(Ocasiao ocasiao, int paginaVisivel);
    bool numeracaoAutomatica() const;
    void desligaNumeracao();
    // Empties the logged-in user's staged medicines in one transaction;
    // false (the error shown, nothing deleted) when that fails.
    bool apagaMedicamentosSeparados();
    void mostraFoto(const QString& arquivo);
    void botoesFoto(bool temFoto);
    QString codigoAtual() const;
    QVariant usuarioCodigo() const;
    void abreSeFechado(data::DataSet* ds);
    void carregaDoPaciente(data::DataSet* ds, const QString& sql);

    std::unique_ptr<data::LocalProvider> DPSelect;
    ui::RecordButtons* m_botoes = nullptr;
    std::vector<Pagina> m_paginas;
    QVector<data::DataSet*> m_listasFechadasAoFechar;
};

// The one instance, created hidden at start-up.
extern TCadAss* CadAss;

}  // namespace vitaro::patients
