#pragma once
// The agenda's windows that the main window's menu opens (contacts,
// birthdays, commitments), handed to its form registry
// (ui::FormManager). Called once by the program's start-up, and by tests,
// before the menu is used.

namespace vitaro::agenda {

void registraJanelas();

}  // namespace vitaro::agenda
