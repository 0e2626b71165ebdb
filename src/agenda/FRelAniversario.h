#pragma once
// The birthdays of a month: the month chosen in a drop-down list, the
// contacts born in it (any year) by day, and the printed list with their
// number. Contacts without a birth date are never listed. Opens on the
// current month; Esc closes it. A new window on every opening, with its own
// list.

#include "platform/ui/Form.h"

#include "core/DadosJanela.h"
#include "platform/ui/Forward.h"

#include <QStringList>

#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace vitaro::report {
class Report;
}

namespace vitaro::ui {
class DBGrid;
}

namespace vitaro::agenda {

class TRelAniversario : public ui::Form {
    Q_OBJECT
public:
    explicit TRelAniversario(QWidget* parent = nullptr);
    ~TRelAniversario() override;

    // The month box's items: "01 - Janeiro" ... "12 - Dezembro".
    static const QStringList& meses();

    QLabel* rotuloMes = nullptr;  // "Selecione o mês desejado:"
    QComboBox* mes = nullptr;
    ui::DBGrid* lista = nullptr;  // Nome, Aniversário
    QPushButton* imprimir = nullptr;

    // The contacts born in the chosen month, by day.
    dataset::DataSet* Q = nullptr;
    dataset::DataSource* DSQ = nullptr;
    report::Report* relatorio = nullptr;

    // Reads the chosen month's contacts.
    void mesChange();
    // Previews the list of the chosen month modally (printed from there).
    void imprimirClick();

private:
    void criaRelatorio();
    core::DadosJanela m_dados;
    std::unique_ptr<report::Report> m_report;
};

}  // namespace vitaro::agenda
