/*
 * Shows a fixed-size, always-on-top progress window whose gauge counts steps from 0 to a maximum.
 * setMaxValue sets the maximum and resets the count, while setProgress and addProgress move the
 * count, kept between 0 and the maximum.
 */
#include "core/FProgresso.h"

#include "platform/ui/Form.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace vitaro::core {

TProgresso::TProgresso(QWidget* parent) : ui::Form(parent)
{
    setObjectName(QStringLiteral("Progresso"));
    setWindowTitle(QStringLiteral("Aguarde o Processamento..."));
    // No minimise, maximise or close buttons, only the title.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* raiz = new QVBoxLayout(this);
    mensagem = new QLabel(QStringLiteral("Processando dados..."), this);
    mensagem->setObjectName(QStringLiteral("mensagem"));
    QFont f = mensagem->font();
    f.setPointSize(16);
    f.setBold(true);
    f.setItalic(true);
    mensagem->setFont(f);
    QPalette pal = mensagem->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    mensagem->setPalette(pal);
    mensagem->setAlignment(Qt::AlignCenter);
    raiz->addWidget(mensagem);

    andamento = new QProgressBar(this);
    andamento->setObjectName(QStringLiteral("andamento"));
    andamento->setOrientation(Qt::Horizontal);
    andamento->setTextVisible(true);
    andamento->setFormat(QStringLiteral("%p%"));
    andamento->setAlignment(Qt::AlignCenter);
    QPalette gp = andamento->palette();
    gp.setColor(QPalette::Highlight, QColor(0, 0, 128));
    andamento->setPalette(gp);
    andamento->setMinimumWidth(320);
    raiz->addWidget(andamento);

    setMaxValue(100);
    fixSizeAndCenter();
}

void TProgresso::setMaxValue(int passos)
{
    // Negative step counts become 0.
    m_max = std::max(0, passos);
    m_progresso = 0;
    // A gauge of no steps shows 0% (a bar whose maximum is 0 would spin).
    andamento->setRange(0, std::max(1, m_max));
    andamento->setValue(0);
}

void TProgresso::setProgress(int valor)
{
    // Out-of-range values are pinned: with 10 steps at 9, addProgress(5) gives 10; with 0 steps
    // every value is 0.
    m_progresso = std::clamp(valor, 0, m_max);
    andamento->setValue(m_progresso);
}

void TProgresso::addProgress(int valor)
{
    setProgress(m_progresso + valor);
    // repaint draws at once instead of queuing an update, so the window changes while the caller's
    // work is still running.
    mensagem->repaint();
    andamento->repaint();
}

}  // namespace vitaro::core
