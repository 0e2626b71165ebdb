#pragma once
// The pharmacy windows that the main window's menu and toolbar open, handed
// to its form registry (ui::FormManager). Called once by the program's
// start-up, and by tests, before the menu is used.

namespace vitaro::pharmacy {

void registraJanelas();

}  // namespace vitaro::pharmacy
