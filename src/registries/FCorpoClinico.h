#pragma once
// The clinical staff (table CORPOCLINICO): the clinicians who request exams
// and give consultations, with address, phones, e-mail and council
// registration. One window at a time. While a clinician is being entered
// or changed the list is disabled; entering the search area or closing the
// window with a change pending asks whether to save it. "Envia E-&mail"
// writes to the clinician's address and is enabled while there is one.

#include "platform/ui/RecordWindow.h"

namespace vitaro::registries {

class TCorpoClinico : public ui::RecordWindow {
    Q_OBJECT
public:
    explicit TCorpoClinico(QWidget* parent = nullptr);
};

// The open window, if any.
extern TCorpoClinico* CorpoClinico;

}  // namespace vitaro::registries
