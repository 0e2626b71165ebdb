#pragma once
// General parameters: the per-site settings of the site row selected in the
// list (photo folder, patient numbering, repeat-booking warning, report logo
// placement) and the two printing settings of this workstation, kept in
// Vitaro.ini (ImprimeMedicamento, TamanhoFonte). One window at a time;
// closing it makes the workstation's row the current row of
// Datacliente->TBPadrao again.

#include "platform/ui/Form.h"

class QCheckBox;
class QPushButton;

namespace vitaro::ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class SpinEdit;
}  // namespace vitaro::ui

namespace vitaro::core {

class TParametros : public ui::Form {
    Q_OBJECT
public:
    explicit TParametros(QWidget* parent = nullptr);
    ~TParametros() override;

    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* GravaConsulta = nullptr;
    QPushButton* CancelaConsulta = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;     // ImprimeMedicamento
    ui::SpinEdit* SpinEdit1 = nullptr;  // TamanhoFonte, 5 to 50

    void DBEdit1Change();
    void CheckBox1Click();
    void GravaConsultaClick();
    void CancelaConsultaClick();
    void BitBtn1Click();

protected:
    void formClose() override;

private:
    void FormCreate();
    void leConfiguracao();
    void modoEdicao(bool editando);
};

// The open window, if any.
extern TParametros* Parametros;

}  // namespace vitaro::core
