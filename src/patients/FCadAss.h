#pragma once
// The patients window: finds patients (by code, name or birth date) and is
// the frame of every page of care given to the current patient. One
// instance, CadAss, is created hidden at start-up and lives until the end;
// closing it hides it. It is always shown modally: by the main window as the
// register ("Agendar" hidden) and by the trip bookings as a patient picker
// ("Agendar" visible; the result Yes leaves the chosen patient current in
// Datacliente->TBPacientes).
//
// The current row of Datacliente->TBPacientes is the current patient of
// every page and of every window opened from here.
//
// Pages. The notebook's pages are ui::Pages (Pages.h), one class each,
// registered in montaPaginas in the order of Pagina_: each owns its dataset,
// its loading for the current patient, and its save and cancel; the page
// host asks "Deseja salvar as alterações ?" on leaving a page, entering the
// search area and closing as each page declares.

#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace vitaro::patients {

// What the patients window's pages say when no patient is current (UTF-8).
inline constexpr const char* kSemPaciente = "Não foi selecionado nenhum paciente !!!";

class PaginaDadosPessoais;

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

    explicit TCadAss(QWidget* parent = nullptr);
    ~TCadAss() override;

    // Pages that another subsystem builds (the laboratory's "Exames"):
    // registered before the window is created, they take their place in
    // the notebook; without one the tab stays empty.
    using FabricaPagina = std::function<ui::Page*(TCadAss&)>;
    static void registraPagina(Pagina_ pagina, FabricaPagina fabrica);

    // Shows the window as the register ("Agendar" hidden) and as the
    // patient picker ("Agendar" visible); the picker returns whether a
    // patient was chosen (modal result Yes).
    void mostraCadastro();
    bool selecionaPaciente();

    // The password re-entry's outcome (core::SenhaConfirmada).
    bool& SenhaConfirmada;

    // ----- the frame's controls (objectNames as here)
    QRadioButton* RadioCota = nullptr;  // "Código"
    QRadioButton* RadioNome = nullptr;  // "Nome"
    QRadioButton* RadioNasc = nullptr;  // "Nasc."
    QLineEdit* pesquisa = nullptr;               // code or name searched
    ui::MaskEdit* pesquisaNascimento = nullptr;  // birth date searched ("Nasc.")
    ui::DBGrid* listaPacientes = nullptr;
    QLabel* faixaAniversario = nullptr;
    ui::DBEdit* pacienteAtual = nullptr;  // hidden: notices the current patient changing
    ui::PageControl* abas = nullptr;      // the notebook of the pages

    // The pages.
    ui::PageHost* paginas() const { return m_paginas; }
    PaginaDadosPessoais* dadosPessoais() const { return m_dadosPessoais; }

    // ----- the window's own datasets (provider DPSelect), shared by pages
    dataset::DataSet* PesqCodigo = nullptr;
    dataset::DataSet* TBAuxMedicamentos = nullptr;
    dataset::DataSet* QExec = nullptr;
    dataset::DataSet* QHistorico = nullptr;
    dataset::DataSet* ZCorpoClinico = nullptr;
    dataset::DataSet* TBTipoConsulta = nullptr;
    dataset::DataSet* ZLocalEncaminhamento = nullptr;
    dataset::DataSet* TBConvenios = nullptr;
    dataset::DataSource* DSQHistorico = nullptr;
    dataset::DataSource* DSAuxMedicamentos = nullptr;
    dataset::DataSource* DSConvenios = nullptr;

    // ----- handlers
    void FormShow();
    bool FormClose();  // false: a save failed and the window stays
    void pesquisaKeyPress();
    void pesquisaEnter();
    void RadioCotaClick();
    void pacienteAtualChange();

    // ----- for the pages
    // Empties the logged-in user's staged medicines of this run of the
    // program in one transaction; false (the error shown, nothing deleted)
    // when that fails.
    bool apagaMedicamentosSeparados();
    // A dataset of the window on its provider DPSelect; abrebanco before
    // it opens when asked (the lists; not the procedure calls and commands).
    dataset::DataSet* criaDataSet(const QString& name, const QString& sql, bool abrebanco);
    // The current patient's code ("" without one).
    QString codigoAtual() const;
    // The logged-in user's code.
    QVariant usuarioCodigo() const;
    // Closes ds, sets its text (with :PACIENTE) for the current patient and
    // opens it.
    void carregaDoPaciente(dataset::DataSet* ds, const QString& sql);
    // Uncovers the birthday banner when the current patient was born on
    // this day of the year, covers it otherwise.
    void mostraAniversario();
    // Whether the birthday banner is uncovered.
    bool aniversarioVisivel() const;

protected:
    void formShow() override;
    bool canClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void montaTela();
    void montaPaginas();
    ui::Page* paginaFornecida(Pagina_ pagina, const QString& titulo);

    std::unique_ptr<dataset::LocalProvider> DPSelect;
    ui::PageHost* m_paginas = nullptr;
    PaginaDadosPessoais* m_dadosPessoais = nullptr;
};

// The one instance, created hidden at start-up.
extern TCadAss* CadAss;

}  // namespace vitaro::patients
