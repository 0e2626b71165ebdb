#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace vitaro::ui {

namespace {

class RealMessages : public MessageSeam {
public:
    int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
             int escapeButton) override
    {
        QMessageBox box;
        box.setWindowTitle(caption);
        box.setText(text);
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
        // Esc and the close box: Cancel when there is one, else No, else OK.
        if (escapeButton) box.setEscapeButton(toStd(escapeButton));
        else if (buttons & MbCancel) box.setEscapeButton(QMessageBox::Cancel);
        else if (buttons & MbNo) box.setEscapeButton(QMessageBox::No);
        else box.setEscapeButton(QMessageBox::Ok);
        const int r = box.exec();
        switch (r) {
        case QMessageBox::Yes: return MbYes;
        case QMessageBox::No: return MbNo;
        case QMessageBox::Cancel: return MbCancel;
        case QMessageBox::Ok: return MbOk;
        default:
            if (escapeButton) return escapeButton;
            return (buttons & MbCancel) ? MbCancel : (buttons & MbNo) ? MbNo : MbOk;
        }
    }
};

RealMessages g_realMessages;
MessageSeam* g_messageSeam = &g_realMessages;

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
    return g_messageSeam->show(kind, captionFor(kind), text, buttons, defaultButton, escapeButton);
}

void showMessage(const QString& text)
{
    g_messageSeam->show(MsgKind::Plain, captionFor(MsgKind::Plain), text, MbOk, MbOk, 0);
}

int messageBox(const QString& text, const QString& caption, MsgKind kind, int buttons, int defaultButton)
{
    return g_messageSeam->show(kind, caption, text, buttons, defaultButton, 0);
}

bool confirm(const QString& text, const QString& caption)
{
    const QString c = caption.isEmpty() ? captionFor(MsgKind::Confirmation) : caption;
    return g_messageSeam->show(MsgKind::Confirmation, c, text, MbYes | MbNo, MbYes, 0) == MbYes;
}

void showError(const QString& text)
{
    g_messageSeam->show(MsgKind::Error, captionFor(MsgKind::Error), text, MbOk, MbOk, 0);
}

ScriptedMessages::ScriptedMessages() : m_previous(messageSeam()) { setMessageSeam(this); }
ScriptedMessages::~ScriptedMessages() { setMessageSeam(m_previous); }

int ScriptedMessages::show(MsgKind kind, const QString& caption, const QString& text, int buttons, int,
                           int escapeButton)
{
    int a;
    if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    } else {
        a = (buttons & MbOk) ? MbOk : (buttons & MbCancel) ? MbCancel : MbNo;
    }
    m_shown.push_back({kind, caption, text, buttons, a, escapeButton});
    return a;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const auto& m : m_shown) out << m.text;
    return out;
}

}  // namespace vitaro::ui
