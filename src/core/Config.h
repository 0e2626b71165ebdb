#pragma once
// Site settings: the list of sites (table PADRAO) with their identification
// and address. Created anew and shown modally; it does not close while no
// site row carries this workstation's code (UnidadeAtual), which is how a
// new workstation's site gets configured. Closing it makes the
// workstation's row the current row of Datacliente->TBPadrao again.

#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

class QBoxLayout;
class QLabel;
class QPushButton;

namespace vitaro::core {

class TConfig : public ui::Form {
    Q_OBJECT
public:
    explicit TConfig(QWidget* parent = nullptr);
    ~TConfig() override;

    ui::DBGrid* lista = nullptr;
    ui::RecordButtonRow linhaRegistro;  // EndNovo, EndGrava, EndCancela, EndExclui
    QPushButton* fechar = nullptr;
    ui::DBEdit* codigo = nullptr;  // CODIGO
    QLabel* codigoDestaUnidade = nullptr;

    void EndNovoClick();
    void EndGravaClick();
    void EndCancelaClick();
    void EndExcluiClick();
    void campoChange();
    void fecharClick();

protected:
    bool canClose() override;  // FormCloseQuery

private:
    void FormCreate();
    ui::RecordButtons* m_botoes = nullptr;
};

// The window while one is open (the last one created).
extern TConfig* Config;

// Tells the user that the site code of this workstation is not registered.
void avisaUnidadeNaoCadastrada();

// The list of sites (code and name of Datacliente->TBPadrao) that the site
// windows show at their top, added to `layout`.
ui::DBGrid* listaUnidades(QWidget* janela, QBoxLayout* layout, int alturaMinima);

}  // namespace vitaro::core
