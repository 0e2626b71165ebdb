#pragma once
// Message boxes of the system, in Portuguese, behind one seam: the program
// shows real boxes; tests install a script that answers them and records
// what was shown.

#include <QString>
#include <QVector>

#include <deque>

namespace vitaro::ui {

enum class MsgKind { Information, Warning, Error, Confirmation, Plain };

enum MsgButton { MbOk = 1, MbYes = 2, MbNo = 4, MbCancel = 8 };

struct ShownMessage {
    MsgKind kind;
    QString caption;
    QString text;
    int buttons;
    int answer;
    int escapeButton;  // what Esc or the close box would answer
};

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    // Returns the button pressed (one MsgButton). escapeButton: the answer of
    // Esc and the close box (0: Cancel if offered, else No, else OK).
    virtual int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
                     int escapeButton) = 0;
};

// Installs a seam (nullptr: real message boxes again). Not owned.
void setMessageSeam(MessageSeam* seam);
MessageSeam* messageSeam();

// A box with the kind's caption ("Informação", "Aviso", "Erro", "Confirmação").
// escapeButton overrides what Esc answers where No would destroy something.
int messageDlg(const QString& text, MsgKind kind, int buttons = MbOk, int defaultButton = 0, int escapeButton = 0);
// A plain box with the application's title and an OK button.
void showMessage(const QString& text);
// A box with the given caption; the kind decides the icon.
int messageBox(const QString& text, const QString& caption, MsgKind kind, int buttons = MbOk, int defaultButton = 0);
// Yes/No confirmation; Esc and the close box answer No.
bool confirm(const QString& text, const QString& caption = {});
// The application's default error box, for failures no handler caught.
void showError(const QString& text);

QString captionFor(MsgKind kind);

// For tests: answers boxes from a queue (OK, or No when the queue is empty
// and the box has no OK) and records every box shown.
class ScriptedMessages : public MessageSeam {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override;  // restores the previous seam
    void answer(int button) { m_answers.push_back(button); }
    int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
             int escapeButton) override;
    const QVector<ShownMessage>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

private:
    std::deque<int> m_answers;
    QVector<ShownMessage> m_shown;
    MessageSeam* m_previous;
};

}  // namespace vitaro::ui
