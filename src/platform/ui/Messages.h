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
    QString details;   // the box's details part (the engine's text of an error)
};

class MessageSeam {
public:
    virtual ~MessageSeam() = default;
    // Returns the button pressed (one MsgButton). escapeButton: the answer of
    // Esc and the close box (0: Cancel if offered, else No, else OK); it
    // need not be one of the buttons shown (the save question's Esc is
    // MbCancel on a Yes/No box). details: shown on request under the text.
    virtual int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
                     int escapeButton, const QString& details) = 0;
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
// The application's default error box, for failures no handler caught;
// details (the engine's text of a database error) in its details part.
void showError(const QString& text, const QString& details = {});

// The question on unsaved changes ("Deseja salvar as alterações ?" and the
// windows' own wordings), Yes and No: MbYes saves, MbNo discards, and Esc or
// the close box answer MbCancel: the user stays where he was, the changes
// still pending.
int askSaveChanges(const QString& text);
// How many save questions were dismissed with Esc or the close box so far:
// what the user was doing when one was asked (entering an area, a click)
// compares it before and after, and does not go on when it grew.
int dismissedSaveQuestions();

QString captionFor(MsgKind kind);

// For tests: answers boxes from a queue (OK, or No when the queue is empty
// and the box has no OK) and records every box shown.
class ScriptedMessages : public MessageSeam {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override;  // restores the previous seam
    void answer(int button) { m_answers.push_back(button); }
    // The next box is dismissed with Esc (or its close box): it answers what
    // Esc answers on it.
    void answerEscape() { m_answers.push_back(kEscape); }
    // Each box takes the focus while it is open, as a real one does: a
    // window of its own over the active window is activated (the control
    // holding the focus loses it, for ActiveWindowFocusReason) and, when
    // the box is answered, that window is active again, its control
    // focused.
    void setTakesFocus(bool on) { m_takesFocus = on; }
    int show(MsgKind kind, const QString& caption, const QString& text, int buttons, int defaultButton,
             int escapeButton, const QString& details) override;
    const QVector<ShownMessage>& shown() const { return m_shown; }
    QStringList texts() const;
    QString last() const { return m_shown.isEmpty() ? QString() : m_shown.last().text; }
    void clear() { m_shown.clear(); }

private:
    static constexpr int kEscape = -1;
    std::deque<int> m_answers;
    QVector<ShownMessage> m_shown;
    bool m_takesFocus = false;
    MessageSeam* m_previous;
};

}  // namespace vitaro::ui
