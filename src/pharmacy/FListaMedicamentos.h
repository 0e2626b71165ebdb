#pragma once
// The medicine list: every medicine (code and name), or the medicines that
// have lots, at one site or at every site, with their unit and the sum of
// their lots; by code or by name.

#include "core/DadosJanela.h"
#include "platform/ui/ReportWindow.h"

namespace vitaro::pharmacy {

class TListaMedicamentos : public ui::ReportWindow {
    Q_OBJECT
public:
    explicit TListaMedicamentos(QWidget* parent = nullptr);
    ~TListaMedicamentos() override;

    dataset::DataSet* Q = nullptr;   // the stock list (report 0)
    dataset::DataSet* Q2 = nullptr;  // the simple list (report 1)

    // Reads the chosen list; returns its report (no preview).
    report::Report* consulta() override;

private:
    core::DadosJanela m_dados{this};
};

extern TListaMedicamentos* ListaMedicamentos;

}  // namespace vitaro::pharmacy
