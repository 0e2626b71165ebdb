#pragma once
// The progress window of long computations: always on top, no title-bar
// buttons, a gauge showing the share of the steps done. The caller creates
// it, shows it without waiting, sets the number of steps, calls passo()
// after each step and frees it when done. Closed by other means it frees
// itself (hold it in a QPointer).

#include "platform/ui/Form.h"

class QLabel;
class QProgressBar;

namespace vitaro::core {

class TProgresso : public ui::Form {
    Q_OBJECT
public:
    explicit TProgresso(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;        // "Processando dados..."
    QProgressBar* Gauge1 = nullptr;  // percentage, from 0

    // The number of steps (the gauge's maximum); the progress goes back to 0.
    void setMaxValue(int passos);
    int maxValue() const { return m_max; }
    int progress() const { return m_progresso; }
    void setProgress(int valor);
    // Adds to the progress and repaints the label and the gauge at once.
    void addProgress(int valor);
    void passo() { addProgress(1); }

private:
    int m_max = 100;
    int m_progresso = 0;
};

}  // namespace vitaro::core
