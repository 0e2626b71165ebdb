#pragma once
// What the result entry windows share. Each is shown modally by the page
// "Exames" on the result row of the request current in
// Datacliente->TBExameConsulta (a new row being inserted, or the stored row
// being edited), bound to the data module's dataset of its kind:
//
//   - "&Gravar o exame" (Grava): the request's TIPO becomes the kind's
//     number and the result row is saved, both in one transaction: either
//     both are saved or neither (the refusal is told, the request keeps
//     what the database holds); then the window closes;
//   - "&Sair sem gravar" (Cancela): the result row's insert or edit is
//     dropped; the window closes;
//   - closing it otherwise while the row is pending asks "Gravar os dados
//     do exame ???": Yes saves, No drops.
//
// The window frees itself when closed. Subclasses build their groups below
// "Dados do Exame" (the patient's name, age, collection date, clinician).

#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

#include <QString>

class QGridLayout;
class QGroupBox;
class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace vitaro::laboratory {

struct TipoExame;

class JanelaExame : public ui::Form {
    Q_OBJECT
public:
    // tipo: the kind's number; caption: the window's title.
    JanelaExame(int tipo, const QString& caption, QWidget* parent = nullptr);

    int tipo() const { return m_tipo; }
    dataset::DataSet* resultado() const;
    dataset::DataSource* fonte() const { return m_fonte; }

    ui::DBText* DBTextPaciente = nullptr;  // "Paciente:" PACIENTE
    ui::DBEdit* EditIdade = nullptr;       // "Idade"
    ui::DBEdit* EditDataColeta = nullptr;  // "Data da Coleta" / "Data Coleta"
    ui::DBEdit* EditMedico = nullptr;      // "Médico"
    QPushButton* Grava = nullptr;          // "&Gravar o exame" (modal result OK)
    QPushButton* Cancela = nullptr;        // "&Sair sem gravar" (modal result Cancel)

    void GravaClick();
    void CancelaClick();

protected:
    // Builds "Dados do Exame" into the window's column; dataColeta: the
    // collection date's caption.
    QGroupBox* montaDadosDoExame(const QString& dataColeta);
    // The window's column, where subclasses add their groups.
    QVBoxLayout* coluna() const { return m_coluna; }
    // A group box with a grid, added to `destino` (the window's column
    // when null).
    QGridLayout* grupo(const QString& objectName, const QString& titulo, QBoxLayout* destino = nullptr);
    // Controls bound to the window's data source.
    ui::DBEdit* edit(const QString& objectName, const QString& campo, int largura = 80);
    ui::DBMemo* memo(const QString& objectName, const QString& campo);
    // A combo offering `itens`: list-only or free.
    ui::DBComboBox* combo(const QString& objectName, const QString& campo, const QStringList& itens, bool soLista);
    // A control in a grid row: its caption at (linha, col), the control
    // beside it and its unit after that ("" for none).
    void poe(QGridLayout* grade, int linha, int col, const QString& legenda, QWidget* controle,
             const QString& unidade = {});
    // A findings-codes box: the hint on the numbering, and beside it the
    // link that opens the findings list `janelaLaudos` (a window class).
    QPushButton* linkLaudos(const QString& objectName, const QString& texto, const QString& janelaLaudos);
    static QString dicaLaudos();
    // The two buttons, at the foot; then the size is fixed and the window
    // centred.
    void terminaJanela();

    bool canClose() override;

private:
    bool pendente() const;
    void desfaz();
    int m_tipo;
    dataset::DataSource* m_fonte = nullptr;
    QVBoxLayout* m_coluna = nullptr;
};

}  // namespace vitaro::laboratory
