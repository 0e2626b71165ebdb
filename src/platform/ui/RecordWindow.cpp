/*
 * Builds a record window from its RecordWindowDef. The constructor lays out the search frame, the
 * list, the field controls and the button row, then opens the dataset and fixes the window's size.
 * build() fills three maps: controls and buttons by objectName, caption labels by field name, and
 * group grids by group name; the lookup accessors read these maps. Every field control reports its
 * changes through fieldChanged(), so the record buttons follow the dataset's state. Clicks go
 * through the virtual novoClick to excluiClick handlers into RecordButtons. askSave() and
 * canClose() ask the save question, and formClose() closes the dataset.
 */
#include "platform/ui/RecordWindow.h"

#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSet.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Modal.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/SearchFrame.h"
#include "platform/ui/States.h"
#include "platform/ui/UserEntry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vitaro::ui {

RecordWindow::RecordWindow(const RecordWindowDef& def, QWidget* parent) : Form(parent), m_def(def)
{
    setObjectName(def.objectName);
    setWindowTitle(def.caption);
    setFixedFrame(def.dialogBorder);
    build();
    // The dataset is opened only after build(), so every bound control already exists when rows
    // arrive. A dataset that is already active is left as it is.
    if (dataset::DataSet* ds = dataSet(); ds && !ds->isActive()) ds->open();
    // The buttons get their look here whether or not open() ran, instead of waiting for the next
    // state change.
    m_botoes->update();
    finish();
}

dataset::DataSet* RecordWindow::dataSet() const { return m_def.source ? m_def.source->dataSet() : nullptr; }
QLineEdit* RecordWindow::searchBox() const { return m_search->searchBox(); }
QWidget* RecordWindow::control(const QString& name) const { return m_controls.value(name); }
// qobject_cast gives nullptr both for an unknown name and for a control of another kind, such as a
// check box's name asked for as an edit.
DBEdit* RecordWindow::edit(const QString& name) const { return qobject_cast<DBEdit*>(control(name)); }
DBLookupComboBox* RecordWindow::lookup(const QString& name) const
{
    return qobject_cast<DBLookupComboBox*>(control(name));
}
QPushButton* RecordWindow::button(const QString& name) const { return qobject_cast<QPushButton*>(control(name)); }
QLabel* RecordWindow::captionOf(const QString& name) const { return m_captions.value(name); }
QGridLayout* RecordWindow::groupGrid(const QString& group) const { return m_groups.value(group); }

void RecordWindow::build()
{
    dataset::DataSource* ds = m_def.source;

    // Search, list and buttons in one column; the fields below the list or
    // in a column beside it.
    QBoxLayout* raiz = m_def.fieldsBeside ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                          : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    // When fields stand beside, the list gets its own column inside the horizontal root. Otherwise
    // the root itself is that column, and the cast holds because raiz was made a QVBoxLayout in
    // that case.
    auto* lista = m_def.fieldsBeside ? new QVBoxLayout : static_cast<QVBoxLayout*>(raiz);
    if (m_def.fieldsBeside) raiz->addLayout(lista);

    m_search = new SearchFrame(this);
    m_search->setObjectName(QStringLiteral("pesquisarPor"));
    m_search->setCaptions(QStringLiteral("Código"), m_def.nameCaption);
    m_search->setInitialRadio(m_def.nameChecked ? SearchFrame::Radio::Name : SearchFrame::Radio::Code);
    m_search->setNameField(m_def.nameField);
    if (!m_def.searchHint.isEmpty()) m_search->setHint(m_def.searchHint);
    // With no dataset the typed text does not move the list, and the window does its own
    // searching.
    m_search->setDataSet(m_def.searchLocates ? dataSet() : nullptr);
    lista->addWidget(m_search);

    m_grid = new DBGrid(this);
    m_grid->setObjectName(QStringLiteral("lista"));
    m_grid->setDataSource(ds);
    m_grid->setColumns(m_def.columns);
    m_grid->setMinimumSize(m_def.listWidth, m_def.listHeight);
    // Stretch 1 lets the list take any extra height.
    lista->addWidget(m_grid, 1);

    // The fields.
    if (m_def.fieldsBeside) {
        m_fieldsColumn = new QVBoxLayout;
        raiz->addLayout(m_fieldsColumn);
    } else {
        m_fieldsColumn = lista;
    }
    // This grid holds the fields without a group. It is added before the group boxes, so those
    // fields stand above them.
    auto* proprios = new QGridLayout;
    m_fieldsColumn->addLayout(proprios);
    for (const RecordGroup& g : m_def.groups) {
        auto* caixa = new QGroupBox(g.title, this);
        caixa->setObjectName(g.name);
        // The key is the box's objectName, which equals g.name, and fields name their group by it.
        // The grid is owned by the box.
        m_groups.insert(caixa->objectName(), new QGridLayout(caixa));
        m_fieldsColumn->addWidget(caixa);
    }
    for (const RecordField& f : m_def.fields) {
        QGridLayout* grade = f.group.isEmpty() ? proprios : m_groups.value(f.group);
        // A group grid's parent widget is its box, so a grouped field's controls become children
        // of that box.
        QWidget* dono = grade->parentWidget() ? grade->parentWidget() : this;
        const QString& name = f.name;
        QWidget* controle = addRecordField(grade, dono, ds, f, [this] { fieldChanged(); });
        m_controls.insert(name, controle);
        // addRecordField puts the caption at (row, col). For a check box that cell holds the check
        // box itself, so the cast gives nullptr and captionOf() returns nullptr for check fields.
        m_captions.insert(name, qobject_cast<QLabel*>(grade->itemAtPosition(f.row, f.col)->widget()));
    }

    // The buttons: the record buttons, the window's own, the close button.
    m_linha.make(this, RecordButtonRow::names(m_def.buttonPrefix), nullptr, m_def.buttonCaptions);
    QList<QPushButton*> botoes = m_linha.all();
    for (const auto& [nome, legenda] : m_def.extraButtons) botoes.append(makeButton(this, nome, legenda));
    if (!m_def.closeName.isEmpty()) botoes.append(makeButton(this, m_def.closeName, m_def.closeCaption));
    for (QPushButton* b : botoes) m_controls.insert(b->objectName(), b);
    // The buttons fill the grid row by row. With 2 columns and 6 buttons, button 5 lands at row 2,
    // column 1.
    if (m_def.buttonColumns > 0) {
        auto* grade = new QGridLayout;
        for (int i = 0; i < botoes.size(); ++i)
            grade->addWidget(botoes[i], i / m_def.buttonColumns, i % m_def.buttonColumns);
        lista->addLayout(grade);
    } else {
        auto* linha = new QHBoxLayout;
        for (int i = 0; i < botoes.size(); ++i) {
            // The stretch goes in only before the last button and only when it is the close
            // button, which pushes that button to the right end.
            if (i == botoes.size() - 1 && !m_def.closeName.isEmpty()) linha->addStretch();
            linha->addWidget(botoes[i]);
        }
        m_fieldsColumn->addLayout(linha);
    }

    // The buttons follow the dataset's state.
    m_botoes = m_linha.bind(ds, this, false);
    if (m_def.listDisabledWhileEditing) m_botoes->setGrid(m_grid, true);
    // Focus goes to the first field after Novo.
    if (!m_def.fields.isEmpty()) m_botoes->setFirstControl(control(m_def.fields.first().name));
    m_botoes->reopenAfterInsert = m_def.reopenAfterInsert;
    m_botoes->savePrompt = m_def.savePrompt;
    m_botoes->deletePrompt = m_def.deletePrompt;
    m_botoes->deleteOnlyOnYes = m_def.deleteOnlyOnYes;
    m_botoes->beepBeforeDelete = m_def.beepBeforeDelete;

    // Clicks reach the virtual handlers rather than RecordButtons, so a window's overrides run.
    m_linha.onClicks(this, &RecordWindow::novoClick, &RecordWindow::gravaClick, &RecordWindow::cancelaClick,
                     &RecordWindow::excluiClick);
    if (!m_def.closeName.isEmpty()) {
        // Closing goes through canClose(), which asks about a pending change.
        closesOnClick(button(m_def.closeName));  // closing deals with the change itself
    }
    if (m_def.asksToSave) onUserEnters(m_search, [this] { askSave(); });

    if (!m_def.mailButton.isEmpty()) {
        QPushButton* mail = button(m_def.mailButton);
        DBEdit* endereco = edit(m_def.mailEdit);
        // Blank text counts as empty: an address of only spaces leaves the button disabled.
        auto habilita = [mail, endereco] { mail->setEnabled(!endereco->text().trimmed().isEmpty()); };
        connect(endereco, &QLineEdit::textChanged, this, habilita);
        // The address as shown, URL-encoded into the link; without a mail
        // program a box says so.
        connect(mail, &QPushButton::clicked, this,
                [this, endereco] { sendMailOrTell(endereco->text(), m_def.mailSubject); });
        // Run once now, because textChanged has not fired for the text already shown.
        habilita();
    }
}

QWidget* addRecordField(QGridLayout* grade, QWidget* dono, dataset::DataSource* ds, const RecordField& f,
                        const std::function<void()>& changed)
{
    // Messages about the field (a required one left empty) name it so.
    if (ds && ds->dataSet()) ds->dataSet()->setFieldCaption(f.field, f.caption);
    // The controls are placed with the caption at (row, col) and the control at (row + 1, col),
    // both spanning f.span columns. Capturing by reference is valid only during this call.
    auto rotulado = [&](QWidget* controle) {
        auto* rotulo = new QLabel(f.caption, dono);
        rotulo->setBuddy(controle);
        grade->addWidget(rotulo, f.row, f.col, 1, f.span);
        grade->addWidget(controle, f.row + 1, f.col, 1, f.span);
    };
    switch (f.kind) {
    case RecordField::StateList:
    case RecordField::List: {
        auto* combo = new DBComboBox(dono);
        combo->setObjectName(f.name);
        if (f.kind == RecordField::StateList) {
            fillStateCombo(combo);
            combo->setMaxVisibleItems(3);
        } else {
            combo->setItems(f.items);
        }
        combo->setDataSource(ds);
        combo->setDataField(f.field);
        rotulado(combo);
        // The combo is the connection's context, so the connection ends with the combo. The lambda
        // holds its own copy of changed.
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [changed] { changed(); });
        return combo;
    }
    case RecordField::Lookup: {
        auto* combo = new DBLookupComboBox(dono);
        combo->setObjectName(f.name);
        combo->setListSource(f.list);
        combo->setKeyField(f.keyField);
        combo->setListField(f.listField);
        combo->setDataSource(ds);
        combo->setDataField(f.field);
        rotulado(combo);
        // A lookup reports a change only when a row is picked.
        QObject::connect(combo, &DBLookupComboBox::picked, combo, [changed] { changed(); });
        return combo;
    }
    case RecordField::Memo: {
        auto* memo = new DBMemo(dono);
        memo->setObjectName(f.name);
        memo->setDataSource(ds);
        memo->setDataField(f.field);
        rotulado(memo);
        QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [changed] { changed(); });
        return memo;
    }
    case RecordField::Check: {
        auto* caixa = new DBCheckBox(dono);
        caixa->setObjectName(f.name);
        caixa->setText(f.caption);
        caixa->setDataSource(ds);
        caixa->setDataField(f.field);
        // A check box takes the caption row itself and has no separate label.
        grade->addWidget(caixa, f.row, f.col, 1, f.span);
        QObject::connect(caixa, &QCheckBox::toggled, caixa, [changed] { changed(); });
        return caixa;
    }
    // Edit fields are built after the switch.
    case RecordField::Edit: break;
    }
    DBEdit* e = addCaptionedEdit(grade, dono, f.row, f.col, f.span, f.name, ds, f.field, f.caption);
    QObject::connect(e, &QLineEdit::textChanged, e, [changed] { changed(); });
    return e;
}

// Clears the fixed size from an earlier call, so adjustSize() measures the current contents. This
// matters when a window calls finish() again after adding controls.
void RecordWindow::finish()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size());
    if (m_def.centred) centerOnScreen(this);
    searchBox()->setFocus(Qt::OtherFocusReason);
}

void RecordWindow::novoClick() { m_botoes->novo(); }
void RecordWindow::gravaClick() { m_botoes->grava(); }
void RecordWindow::cancelaClick() { m_botoes->cancela(); }
void RecordWindow::excluiClick() { m_botoes->exclui(); }
// A change typed into a control can start editing. update() then switches the buttons and the list
// to the editing look.
void RecordWindow::fieldChanged() { m_botoes->update(); }

// Yes and No are routed through the virtual handlers rather than RecordButtons::askSave, so a
// window's overrides of gravaClick and cancelaClick run.
void RecordWindow::askSave()
{
    dataset::DataSet* ds = dataSet();
    if (!ds || !ds->isEditing()) return;
    const int answer = askSaveChanges(m_def.savePrompt);
    if (answer == MbYes) gravaClick();
    else if (answer == MbNo) cancelaClick();
}

bool RecordWindow::canClose()
{
    if (!m_def.asksToSave && !m_def.asksToSaveOnClose) return Form::canClose();
    // When guarded() reports failure, the window stays open.
    if (!guarded([this] { askSave(); })) return false;
    // A change that could not be saved keeps the window open.
    dataset::DataSet* ds = dataSet();
    // The dataset is still editing after Esc, and after a Yes whose post failed, so in both cases
    // the window stays open.
    return !(ds && ds->isEditing()) && Form::canClose();
}

void RecordWindow::fechaDataSet()
{
    if (dataset::DataSet* ds = dataSet()) ds->close();
}

void RecordWindow::formClose()
{
    // The dataset is closed inside guarded(), so a failing close does not stop Form::formClose()
    // from running.
    guarded([this] { fechaDataSet(); });
    Form::formClose();
}

}  // namespace vitaro::ui
