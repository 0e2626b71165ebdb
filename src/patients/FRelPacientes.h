#pragma once
// The patient list: every registered patient with address, district and
// birth date, in the order of code or of name, and the number of patients
// at the end. The window only chooses the order and previews the report;
// printing is done from the preview. Closing it hides it, so the next
// opening finds the order last chosen.

#include "platform/ui/Form.h"

#include <memory>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vitaro::dataset {
class DataSet;
class LocalProvider;
}  // namespace vitaro::dataset

namespace vitaro::report {
class Report;
}

namespace vitaro::patients {

class TRelPacientes : public ui::Form {
    Q_OBJECT
public:
    explicit TRelPacientes(QWidget* parent = nullptr);
    ~TRelPacientes() override;

    QGroupBox* GroupBox1 = nullptr;        // "Ordem do Relatório"
    QRadioButton* RadioButton1 = nullptr;  // "Código do Paciente"
    QRadioButton* RadioButton2 = nullptr;  // "Nome do Paciente"
    QPushButton* BitBtn1 = nullptr;        // "&Imprimir"

    // The patients read for the report, on the window's own provider.
    dataset::DataSet* Q = nullptr;
    // The report on Q.
    report::Report* QuickRep1 = nullptr;

    // "&Imprimir": reads the patients in the chosen order and previews the
    // report modally.
    void BitBtn1Click();
    void QBeforeOpen(dataset::DataSet& ds);

    // The SELECT of "&Imprimir" for the order chosen now.
    QString selectText() const;

private:
    void criaRelatorio();
    std::unique_ptr<dataset::LocalProvider> DPSelect;
    std::unique_ptr<report::Report> m_report;
};

// The open window, if any.
extern TRelPacientes* RelPacientes;

// Adds TRelPacientes to the main window's form registry ("Lista de
// Pacientes"). The program calls it at start-up.
void registerRelPacientes();

}  // namespace vitaro::patients
