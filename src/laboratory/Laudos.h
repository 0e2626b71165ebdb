#pragma once
// The findings lists: two rich-text files whose paragraphs are the standard
// findings of microbiology ("microbiologia.rtf") and parasitology
// ("Parasitológico.rtf"), numbered from 1 in file order. Result fields hold
// those numbers; the windows TLaudoMicrobiologia and TLaudoParasitologico
// show a list so the user can read them off, and printing replaces them by
// the lines themselves.
//
// Where a list is read, for showing and for printing alike: the site's report
// folder (PADRAO.DIRETORIORELATORIOS of the workstation's site row) when the
// file is there, else the folder of the program's executable. The name is
// matched without regard to letter case.

#include "platform/ui/Form.h"

#include <QString>

class QTextDocument;
class QTextEdit;

namespace vitaro::laboratory {

inline const QString kLaudosMicrobiologia = QStringLiteral("microbiologia.rtf");
inline const QString kLaudosParasitologico = QStringLiteral("Parasitológico.rtf");

// The site's report folder as stored (empty when there is none).
QString pastaRelatorios();

// The file of a findings list by the rule above; empty when neither folder
// holds it.
QString arquivoLaudos(const QString& nome);

// Reads the list into the document. Throws rtf::Error with a message for the
// user (the list missing from both folders, unreadable or damaged); the
// document is then empty.
void leLaudos(const QString& nome, QTextDocument& documento);

// A window showing one findings list: a rich-text box filling it, whose
// changes are never saved, and "&Fechar". Fixed border, centred; it frees
// itself when closed. A list that cannot be read is told and the box stays
// empty.
class JanelaLaudos : public ui::Form {
    Q_OBJECT
public:
    QTextEdit* RichEdit1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "&Fechar"

protected:
    JanelaLaudos(const QString& objectName, const QString& caption, const QString& lista, bool barraVertical,
                 QWidget* parent);
};

// "Laudos de Microbiologia": the list "microbiologia.rtf".
class TLaudoMicrobiologia : public JanelaLaudos {
    Q_OBJECT
public:
    explicit TLaudoMicrobiologia(QWidget* parent = nullptr);
};

// "Laudos Parasitológicos": the list "Parasitológico.rtf", with a vertical
// scroll bar.
class TLaudoParasitologico : public JanelaLaudos {
    Q_OBJECT
public:
    explicit TLaudoParasitologico(QWidget* parent = nullptr);
};

// Registers both windows with the form registry (new and modal on every
// opening).
void registraLaudos();

}  // namespace vitaro::laboratory
