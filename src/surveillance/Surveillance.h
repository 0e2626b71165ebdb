#pragma once
// The sanitary surveillance windows, registered with the main window's form
// registry (the menu "Vigilância Sanitária" opens them by class name).

namespace vitaro::surveillance {

void registraJanelas();

}  // namespace vitaro::surveillance
