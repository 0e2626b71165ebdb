#pragma once
// "Dados Pessoais", the first page of the patients window: the record of
// the current patient (Datacliente->TBPacientes) with its buttons, the
// automatic numbering of new patients, the photo box and, in picker mode,
// "Agendar". Its changes are asked about on every occasion (leaving any
// page, entering the search area, closing), saved by "&Grava" (with the
// code check) and dropped by "&Cancela".

#include "platform/ui/Pages.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <functional>

class QLabel;
class QPushButton;

namespace vitaro::patients {

class TCadAss;

class PaginaDadosPessoais : public ui::Page {
    Q_OBJECT
public:
    // lista: the window's patients list, disabled while the record is edited.
    PaginaDadosPessoais(TCadAss& janela, ui::DBGrid* lista);

    ui::DBEdit* codigo = nullptr;
    ui::RecordButtonRow linhaRegistro;  // Novo, Grava, Cancela, Exclui
    QPushButton* agendar = nullptr;  // visible only in picker mode
    QLabel* quadroFoto = nullptr;
    QPushButton* buscaFoto = nullptr;
    QPushButton* editaFoto = nullptr;
    QPushButton* excluiFoto = nullptr;

    void NovoClick();
    void GravaClick();
    void CancelaClick();
    void ExcluiClick();
    void campoChange();  // any field of the record
    void buscaFotoClick();
    void editaFotoClick();
    void excluiFotoClick();
    void agendarClick();

    // Photo of the current patient into quadroFoto, with the photo buttons.
    void semFoto();
    void carregaFoto();
    // The next automatic code: the highest numeric code plus one.
    qint64 proximoCodigo();

    // ui::Page
    void save() override { GravaClick(); }
    void cancel() override { CancelaClick(); }
    void windowShown() override;
    void masterChanged() override;

private:
    void monta(ui::DBGrid* lista);
    bool numeracaoAutomatica() const;
    void desligaNumeracao();
    void mostraFoto(const QString& arquivo);
    void botoesFoto(bool temFoto);
    // Runs a post or delete of the patients dataset; false when the
    // database refused it (the data module told the user why).
    bool aceito(const std::function<void()>& gravacao);

    TCadAss& m_janela;
    ui::RecordButtons* m_botoes = nullptr;
    bool m_excluiu = false;  // the last "E&xclui" deleted (the user said Yes)
};

}  // namespace vitaro::patients
