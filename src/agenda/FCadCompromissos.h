#pragma once
// The register of the commitments of a date, opened modally by a day view
// (TCompromissos) and working with it: the date box (taken from the day
// view, today when that holds no whole date) with its weekday, the date's
// commitments by hour, the fields Hora, Local and Compromisso and the
// buttons "&Novo", "&Grava", "&Cancela", "E&xclui" and "&Fechar". A
// commitment is saved for the date in the box (a box holding no date saves
// nothing and says why), after which the day view reads its list again.
// Entering the date box or the list, or closing, with a change pending asks
// "Salvar as alterações ?"; a change that could not be saved keeps the
// window open.

#include "platform/ui/Form.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <QPointer>

class QLabel;
class QPushButton;

namespace vitaro::agenda {

class TCompromissos;

class TCadCompromissos : public ui::Form {
    Q_OBJECT
public:
    explicit TCadCompromissos(TCompromissos* diario);

    ui::MaskEdit* dataCompromissos = nullptr;
    QLabel* diaSemana = nullptr;
    ui::RecordButtonRow linhaRegistro;  // Novo, Grava, Cancela, Exclui
    QPushButton* fechar = nullptr;
    ui::DBEdit* hora = nullptr;
    ui::DBEdit* local = nullptr;
    ui::DBEdit* compromisso = nullptr;
    ui::DBGrid* lista = nullptr;  // HORA, LOCAL, COMPROMISSO

    ui::RecordButtons* botoes() const { return m_botoes; }

    // Once the date box holds a whole date: the date's commitments, or
    // "Data Inválida !!!" when it is no date.
    void dataCompromissosChange();
    // The date or the list entered with a change pending: the save question.
    void listaEnter();

protected:
    bool canClose() override;

private:
    // Grava: the row takes the box's date (which must be one) before it is saved.
    bool antesDeGravar();
    void abreDia(const QDate& data);
    QPointer<TCompromissos> m_diario;
    ui::RecordButtons* m_botoes = nullptr;
};

}  // namespace vitaro::agenda
