#pragma once
// The pages of the patients window that keep records of care for the
// current patient ("Encaminhamentos", "Proc. Enfermagem", "Convênio"). Each
// shows the patient's ten newest records, or all of them after "Visualizar
// todos" (newest first), with the record buttons "&Novo", "&Grava",
// "&Cancela" and "E&xclui" on its chain of the data module. A record saved
// takes the current patient's code and its page's stamps, is applied at
// once, and a new one is read again so that it shows with its key. The page
// host calls the same save and cancel when the user answers its question.
//
// A page gives its texts and fields and, when saving needs more than the
// stamps, overrides antesDeGravar.

#include "platform/ui/Pages.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <QVariant>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace vitaro::dataset {
class DataSource;
}

namespace vitaro::patients {

class TCadAss;

class PaginaRegistros : public ui::Page {
    Q_OBJECT
public:
    ui::DBGrid* lista() const { return m_lista; }
    QPushButton* botaoNovo() const { return m_linha.novo; }
    QPushButton* botaoGrava() const { return m_linha.grava; }
    QPushButton* botaoCancela() const { return m_linha.cancela; }
    QPushButton* botaoExclui() const { return m_linha.exclui; }
    QPushButton* botaoTodos() const { return m_todos; }

    void load() override;  // the ten newest, once per patient
    void save() override { grava(); }
    void cancel() override { cancela(); }
    bool canSaveNow() const override;

    // The buttons' handlers.
    void novo();
    void grava();
    void cancela();
    void exclui();
    void visualizaTodos();

    struct Definicao {
        const char* objectName;  // the tab page
        const char* dez;         // the ten newest of :PACIENTE
        const char* todos;       // all of :PACIENTE, newest first
        const char* grade;       // the list
        // The buttons: Novo, Grava, Cancela, Exclui, "Visualizar todos".
        const char* botoes[5];
        bool todosSoNavegando;   // "Visualizar todos" disabled while editing
    };

protected:
    PaginaRegistros(TCadAss& janela, const QString& titulo, dataset::DataSource* fonte, const Definicao& def,
                    const QVector<ui::GridColumn>& colunas);

    // The fields' grid, under the list; a field with its caption above it.
    QGridLayout* grade() const { return m_grade; }
    ui::DBEdit* campo(int row, int col, int span, const char* name, const char* field, const QString& caption);
    // A lookup box on the field, its list on `lista` (key and shown
    // columns), with its caption above it and `aoLado` (if any) beside it.
    ui::DBLookupComboBox* caixaDeLista(int row, int col, int span, const char* name, const char* field,
                                       const QString& caption, dataset::DataSource* lista, const char* chave,
                                       const char* mostrado, QWidget* aoLado = nullptr);
    // The button row under the fields, with the page's own buttons after
    // the record buttons; the focus goes to `primeiro` after "&Novo".
    void fechaTela(QWidget* primeiro, std::initializer_list<QPushButton*> proprios = {});

    // Before the record is stamped and posted: false stops the save (the
    // page said why, or dropped the record).
    virtual bool antesDeGravar() { return true; }
    // The stamps of a record saved (the current patient's code is set by
    // grava itself).
    virtual void carimba() {}
    // The buttons' states beyond the record buttons.
    virtual void atualizaBotoes();

    // Sets a field of the record being saved.
    void carimbo(const char* campo, const QVariant& valor);
    // The stamps of the records of care: the logged-in user's NOME in
    // RESPONSAVEL, the workstation's site code and name.
    void carimbosDeAtendimento();

    TCadAss& m_janela;
    dataset::DataSource* m_fonte;
    ui::RecordButtons* m_botoes = nullptr;

private:
    Definicao m_def;
    ui::DBGrid* m_lista = nullptr;
    QGridLayout* m_grade = nullptr;
    QVBoxLayout* m_raiz = nullptr;
    ui::RecordButtonRow m_linha;  // Novo, Grava, Cancela, Exclui
    QPushButton* m_todos = nullptr;
};

}  // namespace vitaro::patients
