#pragma once
// The registry search box "Pesquisar por": two radio buttons (code, name)
// and a search box. On every change of the box's text: when the whole text
// is an integer the code radio is checked and the list moves to the first
// row (in the list's order) whose code equals it; otherwise the name radio
// is checked (when the code radio was) and the list moves to the first row
// whose name begins with the text in any letter case. No match leaves the
// current row. Clicking a radio does nothing but show it checked.
//
// A frame may carry more radios after the two (addRadio): a text that is no
// number then leaves whichever of them is checked as it is. Without a list
// the frame only keeps the radios (windows that search on Enter).
//
// Names are compared as every search compares them: accents and letter
// case make no difference ("joao" moves to "JOÃO", data/TextSearch.h).

#include "platform/dataset/DataSet.h"

#include <QGroupBox>
#include <QPointer>

class QLabel;
class QHBoxLayout;
class QLineEdit;
class QRadioButton;

namespace vitaro::ui {

// Whether a search box's text can be looked for in the database. When it
// holds a character the database cannot hold (an emoji, a Greek letter),
// the user is told so, naming the character, the box gets the focus and the
// answer is false: the window then leaves its list as it was.
bool acceptSearchText(QLineEdit* box);

// What a window that searches on Enter says when its search box is empty (UTF-8).
inline constexpr const char* kNadaDigitado = "Nada foi digitado para que seja feita a pesquisa !!!";

// Binds existing controls (windows that lay them out themselves).
class RegistrySearch : public QObject {
    Q_OBJECT
public:
    RegistrySearch(QRadioButton* codeRadio, QRadioButton* nameRadio, QLineEdit* box, dataset::DataSet* list,
                   const QString& nameField, const QString& codeField = QStringLiteral("CODIGO"),
                   QObject* parent = nullptr);
    void setDataSet(dataset::DataSet* list) { m_list = list; }
    void setNameField(const QString& f) { m_nameField = f; }
    void setCodeField(const QString& f) { m_codeField = f; }
    // Runs the search for that text (what a change of the box does).
    // Returns whether a row was found.
    bool search(const QString& text);

private:
    QPointer<QRadioButton> m_code, m_name;
    QPointer<dataset::DataSet> m_list;
    QString m_nameField, m_codeField;
};

// Object names of the frame's children.
struct SearchFrameNames {
    QString codeRadio = QStringLiteral("pesquisaCodigo");
    QString nameRadio = QStringLiteral("pesquisaNome");
    QString box = QStringLiteral("textoPesquisa");
};

// The frame with its own controls. Object names of the children are given
// so tests and windows find them as the window names them.
class SearchFrame : public QGroupBox {
    Q_OBJECT
public:
    enum class Radio { Code, Name };
    explicit SearchFrame(QWidget* parent = nullptr, const SearchFrameNames& names = SearchFrameNames());
    void setCaptions(const QString& code, const QString& name);
    void setInitialRadio(Radio r);  // checked when the window opens
    // A line between the radios and the box telling how to search.
    void setHint(const QString& text);
    // A further radio after the others, on the same row.
    QRadioButton* addRadio(const QString& objectName, const QString& caption);
    void setDataSet(dataset::DataSet* list) { m_search->setDataSet(list); }
    void setNameField(const QString& f) { m_search->setNameField(f); }
    void setCodeField(const QString& f) { m_search->setCodeField(f); }
    QRadioButton* codeRadio() const { return m_codeRadio; }
    QRadioButton* nameRadio() const { return m_nameRadio; }
    QLineEdit* searchBox() const { return m_box; }
    RegistrySearch* search() const { return m_search; }

private:
    QRadioButton* m_codeRadio;
    QRadioButton* m_nameRadio;
    QLineEdit* m_box;
    QLabel* m_hint = nullptr;
    RegistrySearch* m_search;
    QHBoxLayout* m_radios = nullptr;
};

}  // namespace vitaro::ui
