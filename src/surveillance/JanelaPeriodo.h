#pragma once
// A window over the rows of a period of one of the data module's lists (the
// surveillance appointments and complaints): the group "Período a
// pesquisar" with "Data Inicial" and "Data Final" (by default a month ago
// and today) and "Executar a Pesquisa"; the list; the record buttons Novo,
// Grava, Cancela, Exclui and "&Fechar"; the record's fields below.
//
// The period is read as the report windows read theirs (ui::PeriodBoxes):
// a box without a date, or an end before the start ("A data final do período
// é anterior à data inicial!!!"), is told before anything else is done, the
// list keeping the rows of the last period searched. A new row dated outside
// the period is saved and then announced as not listed; the list is searched
// again after every new row. Closing with a change pending asks whether to
// save it.

#include "platform/ui/Form.h"
#include "platform/ui/PeriodBoxes.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/Forward.h"

#include <QDate>

class QGridLayout;
class QPushButton;
class QVBoxLayout;

namespace vitaro::surveillance {

struct JanelaPeriodoDef {
    QString objectName;
    QString caption;
    dataset::DataSource* source = nullptr;
    QVector<ui::GridColumn> columns;
    QList<std::pair<QString, QString>> extraButtons;  // objectName, caption; after "&Fechar"
};

class JanelaPeriodo : public ui::Form {
    Q_OBJECT
public:
    explicit JanelaPeriodo(const JanelaPeriodoDef& def, QWidget* parent = nullptr);

    ui::PeriodBoxes periodo;             // "Período a pesquisar"
    ui::MaskEdit* dataInicial = nullptr;  // periodo.from, "Data Inicial"
    ui::MaskEdit* dataFinal = nullptr;    // periodo.to, "Data Final"
    QPushButton* executarPesquisa = nullptr;
    ui::DBGrid* gradePeriodo = nullptr;
    ui::RecordButtonRow linhaRegistro;  // BtnNovo, BtnGrava, BtnCancela, BtnExclui
    QPushButton* fechar = nullptr;

    dataset::DataSet* dataSet() const;
    QPushButton* button(const QString& name) const;

    // ----- handlers
    void executarPesquisaClick();  // the rows of the period
    virtual void BtnNovoClick();
    void BtnGravaClick();
    void BtnCancelaClick();
    void BtnExcluiClick();

protected:
    // Where the window puts its fields (below the buttons).
    QVBoxLayout* area() const { return m_area; }
    // Builds a field into a grid of the window, bound to the list; a change
    // shown switches the buttons.
    QWidget* campo(QGridLayout* grade, QWidget* dono, const ui::RecordField& f);
    // The field Novo focuses.
    void setPrimeiroCampo(QWidget* w);
    // The last step: period of the opening day, first search, size, centre.
    void FormCreate();

    bool canClose() override;
    void formClose() override;

private:
    JanelaPeriodoDef m_def;
    QVBoxLayout* m_area = nullptr;
    ui::RecordButtons* m_botoes = nullptr;
    QMap<QString, QPushButton*> m_extras;
};

}  // namespace vitaro::surveillance
