/*
 * Shows a frameless splash window whose image is drawn in code rather than loaded from a file.
 * picture() paints the whole image onto a pixmap of the window's fixed size. paintEvent builds
 * that pixmap on the first paint, keeps it in m_picture, and copies it onto the window on every
 * paint. The destructor clears the global Splash pointer only when it names the window being
 * freed.
 */
#include "app/FSplash.h"

#include "platform/system/VersionInfo.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>

namespace vitaro::app {

TSplash* Splash = nullptr;

namespace {
// Shared by the window's fixed size and the pixmap picture() draws, so the image fills the window
// exactly.
constexpr int kWidth = 502;
constexpr int kHeight = 325;
}

TSplash::TSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    // Centres the window on the primary screen's available area. With 1920 x 1040 at the origin,
    // the centre (959, 519) minus (251, 162) puts the top-left corner at (708, 357). Without a
    // primary screen, Qt places the window.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kWidth / 2, kHeight / 2));
    }
}

TSplash::~TSplash()
{
    // The global may already name another window; it is cleared only when it points at this one.
    if (Splash == this) Splash = nullptr;
}

QPixmap TSplash::picture()
{
    QPixmap pm(kWidth, kHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, kHeight);
    sky.setColorAt(0, QColor(0x0b, 0x5d, 0x8c));
    sky.setColorAt(1, QColor(0x06, 0x33, 0x52));
    p.fillRect(pm.rect(), sky);

    // A white cross in a circle on the left.
    const QPointF centre(120, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(centre, 82, 82);
    p.setBrush(QColor(0x2e, 0xb8, 0x72));
    p.drawEllipse(centre, 66, 66);
    p.setBrush(Qt::white);
    // Both bars are centred on the same point, so the vertical bar spans x 106 to 134 and the
    // horizontal bar spans y 136 to 164, crossing at (120, 150).
    p.drawRoundedRect(QRectF(centre.x() - 14, centre.y() - 44, 28, 88), 5, 5);
    p.drawRoundedRect(QRectF(centre.x() - 44, centre.y() - 14, 88, 28), 5, 5);

    // The name and what the system is for.
    p.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(54);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(220, 80, 270, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vitaro"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(16);
    p.setFont(sub);
    p.drawText(QRect(222, 150, 270, 50), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("Sistema para Gestão de Saúde"));

    // A pulse line along the bottom.
    QPainterPath pulse;
    pulse.moveTo(20, 270);
    pulse.lineTo(230, 270);
    pulse.lineTo(250, 240);
    pulse.lineTo(270, 295);
    pulse.lineTo(290, 255);
    pulse.lineTo(305, 270);
    pulse.lineTo(482, 270);
    p.setPen(QPen(QColor(0x7f, 0xe0, 0xb0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(pulse);

    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(11);
    p.setFont(small);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRect(0, kHeight - 26, kWidth - 14, 20), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Versão %1 - carregando...").arg(QStringLiteral(VITARO_VERSION_STRING)));
    p.end();
    return pm;
}

void TSplash::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull()) m_picture = picture();
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

}  // namespace vitaro::app
