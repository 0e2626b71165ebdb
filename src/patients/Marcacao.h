#pragma once
// The warnings before a new agreement booking is saved. The user may go on
// or drop the booking after each:
//   - the monthly limit: the service's LIMITEMENSAL (0 or empty: no limit)
//     is reached by the bookings of that agreement and service with an
//     appointment in the booking's month, of every patient and site;
//   - the repeat: the same patient was booked for the same agreement and
//     service (by the date the booking was made, MARCADOEM) on the server's
//     date or within the site's DIASADVERTENCIA days before it. An empty
//     setting means 30 days; 0 or less never warns.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace vitaro::patients {

struct SituacaoMarcacao {
    int limiteMensal = 0;                // LIMITEMENSAL of the service (empty: 0)
    int marcadasNoMes = 0;               // bookings already stored in the appointment's month
    std::optional<int> diasAdvertencia;  // the site's DIASADVERTENCIA as stored (nullopt: empty)
    QDate hoje;                          // the database server's date
    QDate ultimaMarcacao;                // the patient's latest MARCADOEM for them (null: none)
};

// The days the repeat warning looks back over.
int diasDeAdvertencia(const std::optional<int>& armazenado);

// The questions to ask, in order (none: save at once).
QStringList advertenciasMarcacao(const SituacaoMarcacao& s);

}  // namespace vitaro::patients
