#pragma once
// General parameters: the per-site settings of the site row selected in the
// list (photo folder, patient numbering, repeat-booking warning, report logo
// placement) and the two printing settings of this workstation, kept in
// Vitaro.ini (ImprimeMedicamento, TamanhoFonte). One window at a time;
// closing it makes the workstation's row the current row of
// Datacliente->TBPadrao again.

#include "platform/ui/Form.h"
#include "platform/ui/Forward.h"

class QCheckBox;
class QPushButton;

namespace vitaro::core {

class TParametros : public ui::Form {
    Q_OBJECT
public:
    explicit TParametros(QWidget* parent = nullptr);
    ~TParametros() override;

    ui::DBGrid* lista = nullptr;
    QPushButton* GravaConsulta = nullptr;
    QPushButton* CancelaConsulta = nullptr;
    QPushButton* fechar = nullptr;
    QCheckBox* imprimeMedicamento = nullptr;     // ImprimeMedicamento
    ui::SpinEdit* tamanhoFonte = nullptr;  // TamanhoFonte, 5 to 50

    void campoChange();
    void configuracaoIndividualChange();
    void GravaConsultaClick();
    void CancelaConsultaClick();
    void fecharClick();

protected:
    bool canClose() override;
    void formClose() override;

private:
    void FormCreate();
    void leConfiguracao();
    void modoEdicao(bool editando);
};

// The open window, if any.
extern TParametros* Parametros;

}  // namespace vitaro::core
