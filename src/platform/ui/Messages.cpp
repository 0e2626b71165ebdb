#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>
#include <QStringList>

#include <algorithm>

namespace vitaro::ui {

namespace {

// What Esc and the close box answer when no button shown gives that answer.
int escapeAnswer(int buttons, int escapeButton)
{
    if (escapeButton) return escapeButton;
    return (buttons & MbCancel) ? MbCancel : (buttons & MbNo) ? MbNo : MbOk;
}

// A message box whose Esc and close box may answer what none of its buttons
// says (the save question: neither save nor discard).
class MessageBox : public QMessageBox {
public:
    bool escapeOutside = false;  // Esc and the close box end the box without a button
    bool escaped = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (escapeOutside && e->matches(QKeySequence::Cancel)) {
            escaped = true;
            done(0);
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (escapeOutside) {
            escaped = true;
            QDialog::closeEvent(e);
            return;
        }
        QMessageBox::closeEvent(e);
    }
};

// Room a title bar takes besides its text: the window's icon, its buttons
// and the margins, as window managers draw them.
constexpr int kTitleBarExtras = 150;

// A box is as wide as its text needs, and a window manager cuts a longer
// title ("Vitaro - Siste... tão de Saúde", or only "..."): the box is made
// wide enough for its whole title, in the bold face title bars use, up to
// what the screen allows; a title wider than that is shortened at its end.
void fitTitle(QMessageBox& box)
{
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics fm(font);
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    // The widest a message box makes itself on this screen.
    const int limit = screenWidth <= 1024 ? screenWidth - 40 : std::min(screenWidth - 480, 1000);
    const QString title = box.windowTitle();
    if (fm.horizontalAdvance(title) + kTitleBarExtras > limit)
        box.setWindowTitle(fm.elidedText(title, Qt::ElideRight, limit - kTitleBarExtras));
    const int wanted = std::min(fm.horizontalAdvance(box.windowTitle()) + kTitleBarExtras, limit);
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  std::max(1, grid->columnCount()));
}

class RealMessages : public MessageSeam {
public:
    int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
             int escapeButton, const QString& details) override
    {
        MessageBox box;
        box.setWindowTitle(caption);
        box.setText(text);
        if (!details.isEmpty()) box.setDetailedText(details);
        switch (kind) {
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        case MsgKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
        }
        QMessageBox::StandardButtons std;
        if (buttons & MbOk) std |= QMessageBox::Ok;
        if (buttons & MbYes) std |= QMessageBox::Yes;
        if (buttons & MbNo) std |= QMessageBox::No;
        if (buttons & MbCancel) std |= QMessageBox::Cancel;
        box.setStandardButtons(std);
        auto toStd = [](int b) {
            switch (b) {
            case MbYes: return QMessageBox::Yes;
            case MbNo: return QMessageBox::No;
            case MbCancel: return QMessageBox::Cancel;
            default: return QMessageBox::Ok;
            }
        };
        if (defaultButton) box.setDefaultButton(toStd(defaultButton));
        // Esc and the close box: Cancel when there is one, else No, else OK;
        // an answer none of the buttons gives ends the box without one.
        const int esc = escapeAnswer(buttons, escapeButton);
        if (buttons & esc) box.setEscapeButton(toStd(esc));
        else box.escapeOutside = true;
        fitTitle(box);  // last: setting the icon or the details lays the box out anew
        const int r = box.exec();
        if (box.escaped) return esc;
        switch (r) {
        case QMessageBox::Yes: return MbYes;
        case QMessageBox::No: return MbNo;
        case QMessageBox::Cancel: return MbCancel;
        case QMessageBox::Ok: return MbOk;
        default: return esc;
        }
    }
};

RealMessages g_realMessages;
MessageSeam* g_messageSeam = &g_realMessages;
int g_dismissedSaveQuestions = 0;

}  // namespace

void setMessageSeam(MessageSeam* seam) { g_messageSeam = seam ? seam : &g_realMessages; }
MessageSeam* messageSeam() { return g_messageSeam; }

QString captionFor(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Information: return QStringLiteral("Informação");
    case MsgKind::Warning: return QStringLiteral("Aviso");
    case MsgKind::Error: return QStringLiteral("Erro");
    case MsgKind::Confirmation: return QStringLiteral("Confirmação");
    case MsgKind::Plain: break;
    }
    return QApplication::applicationName().isEmpty() ? QStringLiteral("Vitaro") : QApplication::applicationName();
}

int messageDlg(const QString& text, MsgKind kind, int buttons, int defaultButton, int escapeButton)
{
    return g_messageSeam->show(kind, captionFor(kind), text, buttons, defaultButton, escapeButton, {});
}

void showMessage(const QString& text)
{
    g_messageSeam->show(MsgKind::Plain, captionFor(MsgKind::Plain), text, MbOk, MbOk, 0, {});
}

int messageBox(const QString& text, const QString& caption, MsgKind kind, int buttons, int defaultButton)
{
    return g_messageSeam->show(kind, caption, text, buttons, defaultButton, 0, {});
}

bool confirm(const QString& text, const QString& caption)
{
    const QString c = caption.isEmpty() ? captionFor(MsgKind::Confirmation) : caption;
    return g_messageSeam->show(MsgKind::Confirmation, c, text, MbYes | MbNo, MbYes, 0, {}) == MbYes;
}

void showError(const QString& text, const QString& details)
{
    g_messageSeam->show(MsgKind::Error, captionFor(MsgKind::Error), text, MbOk, MbOk, 0, details);
}

int askSaveChanges(const QString& text)
{
    const int answer = g_messageSeam->show(MsgKind::Confirmation, captionFor(MsgKind::Confirmation), text,
                                           MbYes | MbNo, MbYes, MbCancel, {});
    if (answer == MbYes || answer == MbNo) return answer;
    ++g_dismissedSaveQuestions;
    return MbCancel;
}

int dismissedSaveQuestions() { return g_dismissedSaveQuestions; }

ScriptedMessages::ScriptedMessages() : m_previous(messageSeam()) { setMessageSeam(this); }
ScriptedMessages::~ScriptedMessages() { setMessageSeam(m_previous); }

int ScriptedMessages::show(MsgKind kind, const QString& caption, const QString& text, int buttons, int,
                           int escapeButton, const QString& details)
{
    int a;
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
        if (a == kEscape) a = escapeAnswer(buttons, escapeButton);
    } else {
        a = (buttons & MbOk) ? MbOk : (buttons & MbCancel) ? MbCancel : MbNo;
    }
    m_shown.push_back({kind, caption, text, buttons, a, escapeButton, details});
    if (m_takesFocus) {
        QWidget* ativa = QApplication::activeWindow();
        QDialog caixa(ativa);
        caixa.setObjectName(QStringLiteral("CaixaDeMensagem"));
        caixa.show();
        QApplication::setActiveWindow(&caixa);
        caixa.hide();
        if (ativa) QApplication::setActiveWindow(ativa);
    }
    return a;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& m : m_shown) out << m.text;
    return out;
}

}  // namespace vitaro::ui
