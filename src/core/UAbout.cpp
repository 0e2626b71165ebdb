/*
 * Builds the about box in code: a borderless, always-on-top window whose sunken panel holds a
 * painted emblem and three labels, over a gradient the window paints itself. The version label is
 * filled by GetBuildInfo, from the version record of the running program or of a given file. The
 * window filters mouse releases on itself, on its panel and on every panel child present at
 * construction, so a left click anywhere closes it. FrmAbout points to the box built most recently
 * and is cleared only by that box's destructor.
 */
#include "core/UAbout.h"

#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/system/Version.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vitaro::core {

TFrmAbout* FrmAbout = nullptr;

namespace {

// The emblem on the right of the box, drawn (the installation ships no
// pictures).
class Emblema : public QWidget {
public:
    explicit Emblema(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Leaves a 4-pixel margin on each side; the 72-pixel widget gives a 64-pixel disc.
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setBrush(QColor(0x80, 0x00, 0x80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(r);
        p.setBrush(Qt::white);
        // The white plus is two bars, each one fifth of the disc wide: for 64 pixels each bar is
        // 12.8 wide and 38.4 long, leaving 12.8 at each end.
        const double w = r.width() / 5;
        p.drawRect(QRectF(r.center().x() - w / 2, r.top() + w, w, r.height() - 2 * w));
        p.drawRect(QRectF(r.left() + w, r.center().y() - w / 2, r.width() - 2 * w, w));
    }
};

}  // namespace

QString GetBuildInfo(const QString& arquivo)
{
    const auto v = system::readFileVersion(arquivo);
    // When no version record is returned, the text is empty and the label reads just "Versão: ".
    if (!v) return {};
    // The record's fourth part is left out; e.g. major 3, minor 1 and build 27 give "3.1.27".
    return QStringLiteral("%1.%2.%3").arg(v->major).arg(v->minor).arg(v->build);
}

TFrmAbout::TFrmAbout(QWidget* parent, const QString& programa) : ui::Form(parent)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("Sobre o Sistema"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(396, 237);
    FrmAbout = this;

    // A lowered panel filling the window; the background is painted by the
    // window itself, under the panel's frame.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(0, 0, 396, 237);

    auto* emblema = new Emblema(panel);
    emblema->setObjectName(QStringLiteral("ProgramIcon"));
    emblema->setGeometry(300, 70, 72, 72);

    const QColor roxo(0x80, 0x00, 0x80);
    // A size of 0 keeps the label's default point size; each label has a transparent background,
    // so the window's gradient shows through.
    auto rotulo = [&](const char* name, const QString& text, QRect geo, bool negrito, bool italico,
                      Qt::Alignment alinhamento, int tamanho, const QColor& cor) {
        auto* l = new QLabel(text, panel);
        l->setObjectName(QString::fromLatin1(name));
        l->setAttribute(Qt::WA_TranslucentBackground, true);
        QFont f = l->font();
        f.setBold(negrito);
        f.setItalic(italico);
        if (tamanho > 0) f.setPointSize(tamanho);
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, cor);
        l->setPalette(pal);
        l->setAlignment(alinhamento);
        l->setGeometry(geo);
        return l;
    };
    ProductName = rotulo("ProductName", QStringLiteral("Vitaro® "), QRect(10, 16, 376, 40), true, true,
                         Qt::AlignHCenter | Qt::AlignVCenter, 20, roxo);
    Label1 = rotulo("Label1", QStringLiteral("Banco de Dados: Firebird 3.0"), QRect(24, 150, 260, 22), false, false,
                    Qt::AlignLeft | Qt::AlignVCenter, 0, Qt::black);
    Version = rotulo("Version", QStringLiteral("Versão: X.X.X"), QRect(24, 180, 260, 22), true, false,
                     Qt::AlignLeft | Qt::AlignVCenter, 0, roxo);

    // A click on the panel, the pictures or any label closes the box.
    panel->installEventFilter(this);
    // Only children that already exist are watched, which is why this runs after the emblem and
    // labels are made.
    for (QWidget* w : panel->findChildren<QWidget*>()) w->installEventFilter(this);
    installEventFilter(this);

    // The window sees the keys before its controls: Esc closes it.
    escCloses = true;
    setFocusPolicy(Qt::StrongFocus);
    auto* teclas = new ui::WindowKeys(this);
    teclas->onEsc = [this] {
        close();
        return true;
    };

    // Runs before show(), so the version is in place when the box first appears.
    FormCreate(programa);
    ui::centerOnScreen(this);
    show();
}

TFrmAbout::~TFrmAbout()
{
    if (FrmAbout == this) FrmAbout = nullptr;
}

void TFrmAbout::FormCreate(const QString& programa)
{
    const QString arquivo = programa.isEmpty() ? QCoreApplication::applicationFilePath() : programa;
    Version->setText(QStringLiteral("Versão: ") + GetBuildInfo(arquivo));
}

void TFrmAbout::Image1Click() { close(); }

bool TFrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release of the left button closes the box; other buttons and all presses go on to the
    // base filter.
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            Image1Click();
            // Returning true keeps the release from reaching the clicked widget.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void TFrmAbout::paintEvent(QPaintEvent*)
{
    // The background picture, stretched over the whole box.
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0xFB, 0xF7, 0xFF));
    g.setColorAt(0.6, QColor(0xE6, 0xDA, 0xF2));
    g.setColorAt(1, QColor(0xC9, 0xB3, 0xE0));
    p.fillRect(rect(), g);
}

}  // namespace vitaro::core
