#pragma once
// The trip windows' registration with the main window's form registry:
// the trip board, its appointments and passenger list, the weekly
// appointments, the vehicles and their trip history, the trip balance and
// the monthly schedule spreadsheet. The program calls it at start-up.

namespace vitaro::trips {

void registraJanelas();

}  // namespace vitaro::trips
