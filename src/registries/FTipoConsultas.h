#pragma once
// Types of consultations and exams (table TIPOSDECONSULTAS), listed by
// name. The menu opens a new window on every click; all of them show the
// data module's one dataset of types. The dataset is closed when the last
// of them closes, so closing one window neither empties the others' lists
// nor drops a change typed in another one.

#include "platform/ui/RecordWindow.h"

namespace vitaro::registries {

class TTipoConsultas : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TTipoConsultas(QWidget* parent = nullptr);
    ~TTipoConsultas() override;

protected:
    void fechaDataSet() override;
};

// The window the menu opened last.
extern TTipoConsultas* TipoConsultas;

}  // namespace vitaro::registries
