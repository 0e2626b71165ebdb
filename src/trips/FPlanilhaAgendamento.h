#pragma once
// The month's one-off trip appointments, with the passengers' registration
// data, written into a spreadsheet workbook chosen by the user: a title row
// naming the municipality, the month and the year, the column titles and
// one row per appointment. Closing hides the window, which keeps the month
// and year for the next showing; every export writes a fresh workbook.

#include "core/DadosJanela.h"
#include "platform/ui/Form.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vitaro::trips {

class TPlanilhaAgendamento : public ui::Form {
    Q_OBJECT
public:
    explicit TPlanilhaAgendamento(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;  // "Mês"
    QLineEdit* Edit1 = nullptr;      // "Ano"
    QPushButton* BitBtn1 = nullptr;  // "Gerar Planilha"
    dataset::DataSet* Q = nullptr;

    // "Gerar Planilha": the month's appointments into the file chosen.
    void BitBtn1Click();
    // The title row for the month and year in the boxes.
    QString titulo() const;

private:
    core::DadosJanela m_dados;
};

// The column titles of the workbook, in the columns' order.
QStringList cabecalhosPlanilha();

}  // namespace vitaro::trips
