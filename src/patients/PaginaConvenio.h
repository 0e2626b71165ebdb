#pragma once
// "Convênio": books the current patient for an exam or consultation at an
// agreement. A booking names the agreement and one of its services (their
// names are copied into the booking when chosen), the appointment's date and
// time, and the date the booking was made (MARCADOEM, the database server's
// date, stamped when a new booking is saved; an edited booking keeps it).
//
// Saving needs a date, an agreement and a service of that agreement still
// registered (an edited booking that keeps its agreement and service is
// saved as it is, also when the service was removed since). Before a new booking is saved the page warns about the
// service's monthly limit and about a repeat within the site's warning days
// (Marcacao.h), each read for the booking's own agreement and service; "Não"
// to a warning drops the new booking.

#include "patients/PaginaRegistros.h"

namespace vitaro::dataset {
class DataSet;
}

namespace vitaro::ui {
class DBText;
}

namespace vitaro::patients {

class PaginaConvenio : public PaginaRegistros {
    Q_OBJECT
public:
    explicit PaginaConvenio(TCadAss& janela);

    ui::DBEdit* DBEdit27 = nullptr;                     // "Data"
    ui::DBEdit* DBEdit44 = nullptr;                     // "Hora"
    ui::DBLookupComboBox* DBLookupComboBox6 = nullptr;  // "Convênio"
    ui::DBLookupComboBox* DBLookupComboBox7 = nullptr;  // "Exame / Consulta"
    ui::DBText* DBText4 = nullptr;                      // "Data da Marcação:"
    ui::DBText* DBText5 = nullptr;                      // "Unidade:"

    // The services of the agreement on which the agreements list stands.
    dataset::DataSet* TipoExameConv = nullptr;
    // What the database says about the booking being saved: the service
    // (none when it is no longer the agreement's), its monthly limit, the
    // month's bookings, the patient's latest booking of it, the server's date.
    dataset::DataSet* AuxConta = nullptr;

    void load() override;
    void DSConveniosDataChange();
    void DBLookupComboBox6Click();
    void DBLookupComboBox7Click();

protected:
    bool antesDeGravar() override;
    void carimba() override;

private:
    QVariant m_marcadoEm;
};

}  // namespace vitaro::patients
