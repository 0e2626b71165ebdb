#pragma once
// The patients subsystem's windows that the main window's menu opens
// through its form registry (ui::FormManager): the patient list, the
// requests of a period, the exam counts, the agreement reports and the
// consultations of a day. Called
// once by the program's start-up, and by tests, before the menu is used.
// (The patients window itself is created by the start-up.)

namespace vitaro::patients {

void registraJanelas();

}  // namespace vitaro::patients
