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
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    auto* raiz = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Processando dados..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPointSize(16);
    f.setBold(true);
    f.setItalic(true);
    Label1->setFont(f);
    QPalette pal = Label1->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(pal);
    Label1->setAlignment(Qt::AlignCenter);
    raiz->addWidget(Label1);

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setOrientation(Qt::Horizontal);
    Gauge1->setTextVisible(true);
    Gauge1->setFormat(QStringLiteral("%p%"));
    Gauge1->setAlignment(Qt::AlignCenter);
    QPalette gp = Gauge1->palette();
    gp.setColor(QPalette::Highlight, QColor(0, 0, 128));
    Gauge1->setPalette(gp);
    Gauge1->setMinimumWidth(320);
    raiz->addWidget(Gauge1);

    setMaxValue(100);
    adjustSize();
    setFixedSize(size());
    ui::centerOnScreen(this);
}

void TProgresso::setMaxValue(int passos)
{
    m_max = std::max(0, passos);
    m_progresso = 0;
    // A gauge of no steps shows 0% (a bar whose maximum is 0 would spin).
    Gauge1->setRange(0, std::max(1, m_max));
    Gauge1->setValue(0);
}

void TProgresso::setProgress(int valor)
{
    m_progresso = std::clamp(valor, 0, m_max);
    Gauge1->setValue(m_progresso);
}

void TProgresso::addProgress(int valor)
{
    setProgress(m_progresso + valor);
    Label1->repaint();
    Gauge1->repaint();
}

}  // namespace vitaro::core
