/*
 * Beeps go to the newest live BeepCounter, which counts them; with none alive, Qt sounds them.
 */
#include "platform/ui/Beep.h"

#include <QApplication>

namespace vitaro::ui {

namespace {
BeepCounter* g_counter = nullptr;
}

void beep()
{
    if (g_counter) ++g_counter->m_count;
    else QApplication::beep();
}

BeepCounter::BeepCounter() : m_previous(g_counter) { g_counter = this; }

// Restores the counter that was current before, so nested counters must end in reverse order of
// creation.
BeepCounter::~BeepCounter() { g_counter = m_previous; }

}  // namespace vitaro::ui
