#pragma once
// A record window built from a definition: the search frame "Pesquisar
// por" (code and name, see SearchFrame.h), the list of the rows, the
// record's captioned fields (in the window or in group boxes), the record
// buttons Novo, Grava, Cancela, Exclui (RecordButtons), further buttons and
// the close button. The window edits one dataset, opens it when created
// and closes it when closed. Where the definition says so, entering the
// search area (as the user does: UserEntry.h) or closing the window with a
// change pending asks "Deseja salvar as alterações ?": Yes saves, No drops
// the change; a change that could not be saved keeps the window open.
//
// A registry window is a definition and its own rules:
//
//   RecordWindowDef d;
//   d.objectName = "CorpoClinico";
//   d.source = Datacliente->DSCorpoClinico;
//   d.columns = {{"CODIGO", "CÓDIGO", 70}, {"NOME", "NOME", 330}};
//   d.fields = {{"nome", "NOME", "Nome", 0, 0, 2}, {"estado", "ESTADO", "Estado", 4, 2, 1, RecordField::StateList}};
//   ...
//   TCorpoClinico::TCorpoClinico(QWidget* parent) : ui::RecordWindow(definicao(), parent) { ... }

#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/Questions.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/Forward.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace vitaro::ui {

// A field: its caption above its control, at (row, col) of its grid
// (caption row; the control is on the row below), spanning `span` columns.
// A check box carries its caption beside it, on the caption's row.
struct RecordField {
    enum Kind {
        Edit,       // DBEdit (the field's edit mask)
        StateList,  // DBComboBox of the state codes, drop-down only
        Memo,       // DBMemo
        List,       // DBComboBox of `items`, drop-down only
        Check,      // DBCheckBox, "Y" ticked, "N" unticked
        Lookup      // DBLookupComboBox over `list` (RecordField::lookup)
    };
    RecordField(QString name, QString field, QString caption, int row = 0, int col = 0, int span = 1,
                Kind kind = Edit, QString group = {}, QStringList items = {})
        : name(std::move(name)), field(std::move(field)), caption(std::move(caption)), row(row), col(col),
          span(span), kind(kind), group(std::move(group)), items(std::move(items))
    {
    }
    QString name;     // the control's objectName (nome)
    QString field;    // the column
    QString caption;
    int row;
    int col;
    int span;
    Kind kind;
    QString group;    // objectName of its group box; none: the window's own grid
    // Lookup: a lookup box showing `listField` of the list's row whose
    // `keyField` equals the field (a window whose list is made with the
    // window gives it later: lookup(name)->setListSource).
    dataset::DataSource* list = nullptr;
    QString keyField = QStringLiteral("CODIGO");
    QString listField;

    static RecordField lookup(QString name, QString field, QString caption, int row, int col, int span,
                              dataset::DataSource* list, QString listField, QString group = {})
    {
        RecordField f(std::move(name), std::move(field), std::move(caption), row, col, span, Lookup, std::move(group));
        f.list = list;
        f.listField = std::move(listField);
        return f;
    }
    QStringList items;  // List: the values offered
};

// Builds a field's control (and caption) into a grid, bound to the source;
// `changed` runs whenever what the control shows changes (typed, picked,
// clicked or loaded). Windows that lay out their own pages build their
// fields with it.
QWidget* addRecordField(QGridLayout* grid, QWidget* parent, dataset::DataSource* source, const RecordField& f,
                        const std::function<void()>& changed);

struct RecordGroup {
    QString name;   // objectName (endereco)
    QString title;
};

struct RecordWindowDef {
    QString objectName;
    QString caption;
    bool dialogBorder = false;
    bool centred = false;
    dataset::DataSource* source = nullptr;

    // "Pesquisar por": the name column and the radio checked at opening.
    QString nameField = QStringLiteral("NOME");
    QString nameCaption = QStringLiteral("Nome");
    bool nameChecked = false;
    // A line under the radios telling how to search.
    QString searchHint;
    // The list moves as the text changes (a locate); false: the text only
    // checks the radio, and the window searches itself.
    bool searchLocates = true;

    QVector<GridColumn> columns;
    int listHeight = 180;
    int listWidth = 0;  // minimum width; 0: from the columns

    QList<RecordGroup> groups;  // in the order they stand
    QList<RecordField> fields;  // the first is the one Novo focuses
    // The fields stand beside the search, list and buttons (else below the list).
    bool fieldsBeside = false;

    // The record buttons: objectNames prefix + Novo, Grava, Cancela, Exclui;
    // captions without accelerators unless given (RecordButtonRow::captions():
    // "&Novo", "&Grava", "&Cancela", "E&xclui").
    QString buttonPrefix;
    QStringList buttonCaptions = {QStringLiteral("Novo"), QStringLiteral("Grava"), QStringLiteral("Cancela"),
                                  QStringLiteral("Exclui")};
    QList<std::pair<QString, QString>> extraButtons;  // objectName, caption; after the record buttons
    QString closeName = QStringLiteral("sair");  // "": no close button
    QString closeCaption = QStringLiteral("&Sair");
    int buttonColumns = 0;  // 0: one row, the close button at its right end; else a grid so wide

    // Rules.
    bool listDisabledWhileEditing = false;  // disabled and greyed
    bool asksToSave = false;                // on entering the search area and on closing
    bool asksToSaveOnClose = false;         // on closing only
    QString savePrompt = QString::fromUtf8(kSalvarAlteracoes);
    QString deletePrompt = QString::fromUtf8(kConfirmaExclusao);
    bool deleteOnlyOnYes = false;  // else: deletes unless the answer is No
    bool beepBeforeDelete = false;
    bool reopenAfterInsert = true;  // after saving a new row: reopen, last row

    // An e-mail button (one of extraButtons): enabled while the e-mail
    // field's edit holds text, it writes to the address shown with this
    // subject through the desktop's mail program.
    QString mailButton;
    QString mailEdit;
    QString mailSubject;
};

class RecordWindow : public Form {
    Q_OBJECT
public:
    explicit RecordWindow(const RecordWindowDef& def, QWidget* parent = nullptr);

    const RecordWindowDef& definition() const { return m_def; }
    dataset::DataSet* dataSet() const;
    RecordButtons* botoes() const { return m_botoes; }
    // The record buttons (objectNames buttonPrefix + Novo, Grava, Cancela, Exclui).
    const RecordButtonRow& linhaRegistro() const { return m_linha; }
    SearchFrame* searchFrame() const { return m_search; }
    QLineEdit* searchBox() const;
    DBGrid* grid() const { return m_grid; }
    // A field's control or button by objectName (nullptr when there is none).
    QWidget* control(const QString& name) const;
    DBEdit* edit(const QString& name) const;
    DBLookupComboBox* lookup(const QString& name) const;
    QPushButton* button(const QString& name) const;
    QLabel* captionOf(const QString& name) const;
    QGridLayout* groupGrid(const QString& group) const;
    // The column beside the list where windows add their own groups
    // (fieldsBeside), else the window's main column.
    QVBoxLayout* fieldsColumn() const { return m_fieldsColumn; }

    // The record buttons' actions (the windows' Novo, Grava, Cancela and
    // Exclui handlers).
    virtual void novoClick();
    virtual void gravaClick();
    virtual void cancelaClick();
    virtual void excluiClick();
    // A field changed: the buttons (and the list) follow the dataset's state.
    virtual void fieldChanged();
    // While editing: the save question; Yes runs gravaClick, No cancelaClick,
    // Esc or the close box nothing (the change stays pending).
    void askSave();

protected:
    // The last step of building: fixes the size to the contents, centres
    // when asked and gives the search box the focus. The base runs it;
    // windows that add controls of their own run it again at the end of
    // their constructor.
    void finish();
    bool canClose() override;
    void formClose() override;
    // Closes the window's dataset (a change still pending is dropped).
    virtual void fechaDataSet();

private:
    void build();
    RecordWindowDef m_def;
    SearchFrame* m_search = nullptr;
    DBGrid* m_grid = nullptr;
    RecordButtons* m_botoes = nullptr;
    RecordButtonRow m_linha;
    QVBoxLayout* m_fieldsColumn = nullptr;
    QMap<QString, QWidget*> m_controls;
    QMap<QString, QLabel*> m_captions;
    QMap<QString, QGridLayout*> m_groups;
};

}  // namespace vitaro::ui
