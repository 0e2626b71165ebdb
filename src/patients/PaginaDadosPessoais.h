#pragma once
// "Dados Pessoais", the first page of the patients window: the record of
// the current patient (Datacliente->TBPacientes) with its buttons, the
// automatic numbering of new patients, the photo box and, in picker mode,
// "Agendar". Its changes are asked about on every occasion (leaving any
// page, entering the search area, closing), saved by "&Grava" (with the
// code check) and dropped by "&Cancela".

#include "platform/ui/Pages.h"

class QLabel;
class QPushButton;

namespace vitaro::ui {
class DBEdit;
class DBGrid;
class RecordButtons;
}  // namespace vitaro::ui

namespace vitaro::patients {

class TCadAss;

class PaginaDadosPessoais : public ui::Page {
    Q_OBJECT
public:
    // lista: the window's patients list, disabled while the record is edited.
    PaginaDadosPessoais(TCadAss& janela, ui::DBGrid* lista);

    ui::DBEdit* DBEdit1 = nullptr;  // CODIGO
    QPushButton* Novo = nullptr;
    QPushButton* Grava = nullptr;
    QPushButton* Cancela = nullptr;
    QPushButton* Exclui = nullptr;
    QPushButton* BitBtn14 = nullptr;  // "Agendar": visible only in picker mode
    QLabel* Image1 = nullptr;         // the photo
    QPushButton* BitBtn8 = nullptr;   // "Busca a Foto"
    QPushButton* BitBtn9 = nullptr;   // "Edita a Foto"
    QPushButton* BitBtn7 = nullptr;   // "Exclui a Foto"

    void NovoClick();
    void GravaClick();
    void CancelaClick();
    void ExcluiClick();
    void DBEdit1Change();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn7Click();
    void BitBtn14Click();

    // Photo of the current patient into Image1, with the photo buttons.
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

    TCadAss& m_janela;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::patients
