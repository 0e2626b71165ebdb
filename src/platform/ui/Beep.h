#pragma once
// The system beep, behind a seam: while a BeepCounter lives, beeps are
// counted instead of sounded (tests).

namespace vitaro::ui {

void beep();

class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    BeepCounter(const BeepCounter&) = delete;
    BeepCounter& operator=(const BeepCounter&) = delete;
    int count() const { return m_count; }

private:
    friend void beep();
    int m_count = 0;
    BeepCounter* m_previous;
};

}  // namespace vitaro::ui
