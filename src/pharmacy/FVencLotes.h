#pragma once
// Lots expiring in a period: every lot whose expiry date falls in it,
// whatever its quantity, at one site or at every site, ordered by medicine
// code, by medicine name or by expiry; the number of lots and the sum of
// their quantities at the end.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"

namespace vitaro::pharmacy {

class TVencLotes : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TVencLotes(QWidget* parent = nullptr);
    ~TVencLotes() override;

    dataset::DataSet* Q = nullptr;

    // Reads the lots as chosen into Q (no preview).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados{this};
};

extern TVencLotes* VencLotes;

}  // namespace vitaro::pharmacy
