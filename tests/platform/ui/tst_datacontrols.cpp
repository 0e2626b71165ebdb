// Data-aware controls over a dataset: editing starts at the first key,
// content is written on focus loss and before a post, a value that does not
// convert keeps the focus, closed datasets show blank, lookups move their
// list, grids follow the current row, answer a double click and keep their
// rows while a record is inserted; and the unbound spin box's clamping.
// The masked fields also go through a real database to see what is stored.

#include "platform/ui/DataControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "platform/dataset/Provider.h"
#include "platform/ui/RecordButtonRow.h"
#include "platform/ui/RecordButtons.h"
#include "platform/ui/States.h"
#include "tests/fixtures/TestDatabase.h"
#include "platform/ui/TestSupport.h"
#include "tests/platform/ui/LookupList.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::ui;
using dataset::DataSet;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Builds a field definition by value so each declareField call fits on one line; size defaults to
// 0 and the edit mask to empty, which the Integer, FixedChar and Memo fields below rely on, while
// the Date field passes 0 with a mask.
FieldDef def(const QString& name, FieldType type, int size = 0, const QString& mask = {})
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.editMask = mask;
    return d;
}

// Edit mask of the NASC date field; the tests show it rendered as __/__/____ when the field is
// null and as day/month/year digits otherwise.
const QString kDate = QStringLiteral("!99/99/0000;1;_");
// Edit mask of the CEP field, reused by the database test and as the non-phone row of the phone
// table; with it a null field shows as _____-___, and typing 12345678 stores 12345-678 with the
// literal hyphen kept.
const QString kCep = QStringLiteral("00000\\-999;1;_");

// A wheel turn as the system delivers one: to the widget under the pointer
// (a spin box's or a free combo's own line edit, not the box).
void turnWheel(QWidget* over, int delta)
{
    // Aims at the widget's centre in global coordinates, so the hit test below finds whatever
    // child actually sits there, as a real pointer would.
    const QPoint global = over->mapToGlobal(over->rect().center());
    QWidget* window = over->window();
    // childAt returns the deepest visible child under that point, which for a spin box or an
    // editable combo is its inner line edit rather than the box itself.
    QWidget* target = window->childAt(window->mapFromGlobal(global));
    // Guards the test itself: if the box were scrolled out of view or covered, the event would
    // reach some other widget and any result would mean nothing.
    QVERIFY2(target == over || over->isAncestorOf(target), "the box is not under the pointer");
    // Qt's angle delta counts eighths of a degree, so 120 is one standard wheel notch and the
    // callers' -120 is one notch downward; the pixel delta stays empty, as it does for a classic
    // mouse wheel.
    QWheelEvent e(QPointF(target->mapFromGlobal(global)), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers synchronously to the hit widget, so the caller can check a scroll or a
    // value change as soon as this returns.
    QApplication::sendEvent(target, &e);
}

}  // namespace

// Qt Test fixture: init builds a fresh dataset with two rows and a shown window of bound controls
// before each test slot, and cleanup destroys them, so no test sees another's edits.
class TstDataControls : public QObject {
    Q_OBJECT

private:
    // Parent of every control made in init; the raw control pointers below are its children and
    // are destroyed with it.
    std::unique_ptr<QWidget> m_window;
    // The dataset the controls show and the data source that links them; cleanup resets both only
    // after the window, so no control outlives its source.
    std::unique_ptr<DataSet> m_ds;
    std::unique_ptr<dataset::DataSource> m_src;
    // Non-owning pointers to the window's bound controls; valid only between init and cleanup.
    DBEdit* m_nome = nullptr;
    DBEdit* m_nasc = nullptr;
    DBEdit* m_cep = nullptr;
    DBCheckBox* m_ativo = nullptr;
    DBComboBox* m_estado = nullptr;
    DBText* m_label = nullptr;
    DBMemo* m_obs = nullptr;
    // Unbound line edit with no data field, used to hold the focus away from the bound controls.
    QLineEdit* m_other = nullptr;

    // Appends and posts one complete row; a null QVariant leaves that field null. CEP and OBS are
    // never set here, so they stay null on every row this makes.
    void addRow(int codigo, const QString& nome, const QVariant& nasc, const QVariant& ativo, const QVariant& estado)
    {
        m_ds->append();
        m_ds->fieldByName(QStringLiteral("CODIGO"))->setValue(codigo);
        m_ds->fieldByName(QStringLiteral("NOME"))->setValue(nome);
        m_ds->fieldByName(QStringLiteral("NASC"))->setValue(nasc);
        m_ds->fieldByName(QStringLiteral("ATIVO"))->setValue(ativo);
        m_ds->fieldByName(QStringLiteral("ESTADO"))->setValue(estado);
        m_ds->post();
    }

    // Creates a bound control of type T as a child of the window and adds it to the layout; the
    // object name lets the test helpers find it by name.
    template <class T>
    T* add(QVBoxLayout* l, const QString& name, const QString& field)
    {
        auto* c = new T(m_window.get());
        c->setObjectName(name);
        c->setDataSource(m_src.get());
        c->setDataField(field);
        l->addWidget(c);
        return c;
    }

private slots:
    // Runs before every test slot: two rows are posted, the dataset goes back to the first row
    // before the data source is made, and the window is shown and exposed so focus, key and mouse
    // events reach mapped widgets.
    void init()
    {
        m_ds = std::make_unique<DataSet>(nullptr, QStringLiteral("TBTeste"));
        m_ds->setObjectName(QStringLiteral("TBTeste"));
        m_ds->declareField(def(QStringLiteral("CODIGO"), FieldType::Integer));
        m_ds->declareField(def(QStringLiteral("NOME"), FieldType::String, 40));
        m_ds->declareField(def(QStringLiteral("NASC"), FieldType::Date, 0, kDate));
        m_ds->declareField(def(QStringLiteral("CEP"), FieldType::String, 9, kCep));
        m_ds->declareField(def(QStringLiteral("ATIVO"), FieldType::FixedChar, 1));
        m_ds->declareField(def(QStringLiteral("ESTADO"), FieldType::FixedChar, 2));
        m_ds->declareField(def(QStringLiteral("OBS"), FieldType::Memo));
        // Every field is declared before createDataSet, and rows are appended only after it.
        m_ds->createDataSet();
        addRow(1, QStringLiteral("Ana"), QDate(1980, 5, 3), QStringLiteral("Y"), QStringLiteral("SP"));
        // The second row has null NASC and ATIVO and the code AP, which showsCurrentRecord expects
        // the state combo to show as blank.
        addRow(2, QStringLiteral("Bruno"), QVariant(), QVariant(), QStringLiteral("AP"));
        // Back to the first row, so the controls bound below open on it.
        m_ds->first();
        m_src = std::make_unique<dataset::DataSource>(m_ds.get());

        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("Janela"));
        auto* l = new QVBoxLayout(m_window.get());
        m_nome = add<DBEdit>(l, QStringLiteral("DBEdit1"), QStringLiteral("NOME"));
        m_nasc = add<DBEdit>(l, QStringLiteral("DBEdit2"), QStringLiteral("NASC"));
        m_cep = add<DBEdit>(l, QStringLiteral("DBEdit3"), QStringLiteral("CEP"));
        m_ativo = add<DBCheckBox>(l, QStringLiteral("DBCheckBox1"), QStringLiteral("ATIVO"));
        // The state combo is made by hand rather than through add, so its items are filled by
        // fillStateCombo before its data source and field are set.
        m_estado = new DBComboBox(m_window.get());
        m_estado->setObjectName(QStringLiteral("DBComboBox1"));
        fillStateCombo(m_estado);
        m_estado->setDataSource(m_src.get());
        m_estado->setDataField(QStringLiteral("ESTADO"));
        l->addWidget(m_estado);
        m_label = add<DBText>(l, QStringLiteral("DBText1"), QStringLiteral("NOME"));
        m_obs = add<DBMemo>(l, QStringLiteral("DBMemo1"), QStringLiteral("OBS"));
        m_other = new QLineEdit(m_window.get());
        m_other->setObjectName(QStringLiteral("Edit1"));
        l->addWidget(m_other);
        // Waiting for exposure means later setFocus and key simulation act on real, mapped
        // widgets.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Destroys in reverse dependency order: the window and its bound controls first, then the data
    // source, then the dataset it points at.
    void cleanup()
    {
        m_window.reset();
        m_src.reset();
        m_ds.reset();
    }

    // fullText includes the mask's blank places, so the first row's null CEP reads as the bare
    // mask; the checkbox is ticked for the stored Y.
    void showsCurrentRecord()
    {
        QCOMPARE(m_nome->text(), QStringLiteral("Ana"));
        QCOMPARE(m_nasc->fullText(), QStringLiteral("03/05/1980"));
        QCOMPARE(m_cep->fullText(), QStringLiteral("_____-___"));
        QVERIFY(m_ativo->isChecked());
        QCOMPARE(m_estado->text(), QStringLiteral("SP"));
        QCOMPARE(m_label->text(), QStringLiteral("Ana"));
        // Moving to the second row has to refresh every bound control, with no event coming from
        // the controls themselves.
        m_ds->next();
        QCOMPARE(m_nome->text(), QStringLiteral("Bruno"));
        QCOMPARE(m_nasc->fullText(), QStringLiteral("__/__/____"));
        QVERIFY(!m_ativo->isChecked());  // NULL shows unticked
        // A stored value missing from a list-only box shows blank and is kept.
        QCOMPARE(m_estado->text(), QString());
        // Reading the field straight from the dataset shows the blank combo did not write its
        // empty text back.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("ESTADO"))->asString(), QStringLiteral("AP"));
    }

    // Handlers of the change signals see the record in edit already.
    void editingStartsAtFirstAction()
    {
        // Each change signal appends the dataset's state at that moment, so the first entry tells
        // whether the control had put the record into Edit before notifying.
        QList<dataset::DataSetState> seen;
        auto record = [&] { seen << m_ds->state(); };
        connect(m_nome, &QLineEdit::textChanged, this, record);
        connect(m_ativo, &QCheckBox::toggled, this, record);
        connect(m_estado, &QComboBox::currentIndexChanged, this, record);
        connect(m_obs, &QPlainTextEdit::textChanged, this, record);

        test::typeText(m_nome, QStringLiteral("X"), false);
        // Only the first signal is checked for typing, while the checkbox below must fire exactly
        // once.
        QCOMPARE(seen.value(0), dataset::DataSetState::Edit);
        // cancel discards the change, so each following control starts from the stored record.
        m_ds->cancel();

        seen.clear();
        test::click(m_ativo);
        QCOMPARE(seen, QList<dataset::DataSetState>{dataset::DataSetState::Edit});
        // One click on the first row's ticked box writes N into the one-character field at once,
        // with no focus change needed.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("ATIVO"))->asString(), QStringLiteral("N"));
        m_ds->cancel();
        // After cancel the box shows the stored Y again: the control follows the dataset's
        // reverted value.
        QVERIFY(m_ativo->isChecked());

        seen.clear();
        // Picks by displayed text through the helper, which finds the combo in the window by its
        // object name.
        test::pick(m_window.get(), QStringLiteral("DBComboBox1"), QStringLiteral("FN"));
        QCOMPARE(seen.value(0), dataset::DataSetState::Edit);
        // A pick writes the code to the field immediately, unlike typed text, which waits for
        // focus loss as the next test shows.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("ESTADO"))->asString(), QStringLiteral("FN"));
        m_ds->cancel();

        seen.clear();
        test::typeText(m_obs, QStringLiteral("a"), false);
        QCOMPARE(seen.value(0), dataset::DataSetState::Edit);
        m_ds->cancel();
        // Moving around a control is no edit.
        test::pressKey(m_nome, Qt::Key_End);
        QCOMPARE(m_ds->state(), dataset::DataSetState::Browse);
    }

    void writtenOnFocusLossAndBeforePost()
    {
        test::typeText(m_nome, QStringLiteral("Carla"));
        // While the edit keeps the focus, the typed text stays in the control and the field still
        // holds the old name.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Ana"));
        test::leave(m_nome);
        // Leaving writes the text, and the DBText bound to the same field shows the new value at
        // once.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Carla"));
        QCOMPARE(m_label->text(), QStringLiteral("Carla"));

        // Still focused when the post comes: written by the post itself.
        test::typeText(m_cep, QStringLiteral("12345678"));
        QVERIFY(m_cep->hasFocus());
        m_ds->post();
        // The eight typed digits are stored with the mask's hyphen, and the name written earlier
        // survives the same post.
        QCOMPARE(m_ds->fieldByName(QStringLiteral("CEP"))->asString(), QStringLiteral("12345-678"));
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Carla"));

        // A move writes too (the dataset then saves the change).
        test::typeText(m_nome, QStringLiteral("Dora"));
        // next and then first return to the same row; the name typed without leaving the edit must
        // have been written and saved by the move.
        m_ds->next();
        m_ds->first();
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Dora"));
    }

    // 31022024 fills the date mask digit for digit but names a day February lacks, so conversion
    // fails only when the text is committed.
    void impossibleDateFailsOnCommit()
    {
        // Records each message box shown while it lives; the test reads that list afterwards.
        ScriptedMessages boxes;
        test::typeText(m_nasc, QStringLiteral("31022024"));
        test::leave(m_nasc);
        // Exactly one error box, the focus kept and the old date still in the field: a failed
        // conversion writes nothing.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].kind, MsgKind::Error);
        QVERIFY(m_nasc->hasFocus());  // the focus stays
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NASC"))->asDate(), QDate(1980, 5, 3));
        // The post fails as well and nothing is saved.
        QVERIFY_THROWS_EXCEPTION(dataset::DataSetError, m_ds->post());
        // The record stays in Edit after the throw, so the user can correct the value and post
        // again, as the next lines do.
        QVERIFY(m_ds->isEditing());

        // 29022024 is a valid leap day in a leap year, so the same control and record now post
        // normally.
        test::typeText(m_nasc, QStringLiteral("29022024"));
        m_ds->post();
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NASC"))->asDate(), QDate(2024, 2, 29));
    }

    void blankMaskStoresNull()
    {
        // Clearing every digit leaves only the mask's literals, which still counts as an edit and
        // puts the record into Edit.
        test::typeText(m_nasc, QString());  // selects all and deletes
        QVERIFY(m_ds->isEditing());
        m_ds->post();
        // A blank mask posts as a null date, not as an empty string or a zero date.
        QVERIFY(m_ds->fieldByName(QStringLiteral("NASC"))->isNull());
        // Afterwards the control shows the mask's blank places again.
        QCOMPARE(m_nasc->fullText(), QStringLiteral("__/__/____"));
    }

    void closedDataSetShowsBlank()
    {
        // Closing the dataset blanks every control and makes the name edit read only.
        m_ds->close();
        QCOMPARE(m_nome->text(), QString());
        QVERIFY(m_nome->isReadOnly());
        QCOMPARE(m_nasc->text(), QString());
        QVERIFY(!m_ativo->isChecked());
        QCOMPARE(m_estado->text(), QString());
        QCOMPARE(m_label->text(), QString());
        // Typing and clicking change nothing.
        test::typeText(m_nome, QStringLiteral("abc"), false);
        // The typed text does not appear in the read-only edit.
        QCOMPARE(m_nome->text(), QString());
        test::click(m_ativo);
        // The click does not tick the box either.
        QVERIFY(!m_ativo->isChecked());
    }

    // Same text again fires no change; a move to another value fires one.
    void changeSignalOnMoves()
    {
        QSignalSpy spy(m_nome, &QLineEdit::textChanged);
        QSignalSpy ticks(m_ativo, &QCheckBox::toggled);
        // The dataset is already on the first row, so first() reloads the same text and must not
        // emit textChanged.
        m_ds->first();
        QCOMPARE(spy.count(), 0);
        // The move changes the name text once and unticks the box once, and these updates made by
        // the program leave the dataset in Browse.
        m_ds->next();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(ticks.count(), 1);  // the box follows the record
        QCOMPARE(m_ds->state(), dataset::DataSetState::Browse);
    }

    void lookupMovesItsList()
    {
        // The list dataset holds code and description pairs; its current row is what the lookup
        // box moves.
        DataSet list(nullptr, QStringLiteral("TBLista"));
        test::createCodeList(list);
        test::appendCodes(list, {{10, QStringLiteral("Dez")}, {20, QStringLiteral("Vinte")}, {30, QStringLiteral("Trinta")}});
        list.first();
        dataset::DataSource listSrc(&list);

        DataSet rec;
        rec.declareField(def(QStringLiteral("ID"), FieldType::Integer));
        rec.declareField(def(QStringLiteral("ITEM"), FieldType::Integer));
        rec.createDataSet();
        // Three rows cover the cases checked below: a code in the list, a null, and a code the
        // list lacks.
        for (const QVariant& item : {QVariant(20), QVariant(), QVariant(99)}) {
            rec.append();
            rec.fieldByName(QStringLiteral("ITEM"))->setValue(item);
            rec.post();
        }
        rec.first();
        dataset::DataSource recSrc(&rec);

        auto* box = new DBLookupComboBox(m_window.get());
        box->setObjectName(QStringLiteral("DBLookupComboBox1"));
        m_window->layout()->addWidget(box);
        box->show();
        // The list is attached before the box is bound to the record's ITEM field.
        test::showCodeList(*box, &listSrc);
        box->setDataSource(&recSrc);
        box->setDataField(QStringLiteral("ITEM"));

        // Found: shown, and the list stands on it.
        QCOMPARE(box->text(), QStringLiteral("Vinte"));
        // Finding the key also moves the list dataset's current row to the match.
        QCOMPARE(list.fieldByName(QStringLiteral("CODIGO"))->asInteger(), 20);
        // NULL and a key not in the list: blank, the list stays.
        rec.next();
        QCOMPARE(box->text(), QString());
        QCOMPARE(list.fieldByName(QStringLiteral("CODIGO"))->asInteger(), 20);
        rec.next();
        QCOMPARE(box->text(), QString());
        QCOMPARE(list.fieldByName(QStringLiteral("CODIGO"))->asInteger(), 20);

        // A pick: edit, field, list row, then picked().
        int seenKey = 0;
        // The handler reads the list's current code and the record's state at the moment picked is
        // emitted, proving both were updated before the signal.
        dataset::DataSetState seenState = dataset::DataSetState::Browse;
        connect(box, &DBLookupComboBox::picked, this, [&] {
            seenKey = list.fieldByName(QStringLiteral("CODIGO"))->asInteger();
            seenState = rec.state();
        });
        test::pick(m_window.get(), QStringLiteral("DBLookupComboBox1"), QStringLiteral("Trinta"));
        QCOMPARE(seenKey, 30);
        QCOMPARE(seenState, dataset::DataSetState::Edit);
        // The key of the picked list row, not the displayed text, is what lands in ITEM.
        QCOMPARE(rec.fieldByName(QStringLiteral("ITEM"))->asInteger(), 30);

        // Unbound: blank before any pick, a pick moves the list.
        DBLookupComboBox free(m_window.get());
        test::showCodeList(free, &listSrc);
        QCOMPARE(free.text(), QString());
        // pick(0) chooses the first list entry by index; with no data field the box still keeps
        // the key and returns it from keyValue.
        free.pick(0);
        QCOMPARE(free.text(), QStringLiteral("Dez"));
        QCOMPARE(list.fieldByName(QStringLiteral("CODIGO"))->asInteger(), 10);
        QCOMPARE(free.keyValue().toInt(), 10);
    }

    void gridFollowsAndMoves()
    {
        DBGrid grid(m_window.get());
        grid.setDataSource(m_src.get());
        // Each spec gives a field, a caption, a width and a flag; the third ends with 0 and false,
        // and the model reports only two columns, so that column is not shown.
        grid.setColumns({{QStringLiteral("CODIGO"), QStringLiteral("CÓDIGO"), 60, true},
                         {QStringLiteral("NOME"), QString(), 200, true},
                         {QStringLiteral("CEP"), QString(), 0, false}});
        auto* model = grid.dataModel();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->columnCount(), 2);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CÓDIGO"));
        // cellText(row, column) reads any row by index; the recNo check after it shows that
        // reading does not move the dataset's cursor.
        QCOMPARE(model->cellText(1, 1), QStringLiteral("Bruno"));
        QCOMPARE(m_ds->recNo(), 0);  // reading the rows moved nothing

        // Selecting a grid row moves the dataset to it, and moving the dataset moves the grid's
        // current index back.
        grid.selectRow(1);
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Bruno"));
        m_ds->first();
        QCOMPARE(grid.currentIndex().row(), 0);

        // An edit shows in its row; a post is seen; a closed dataset empties the grid.
        m_ds->edit();
        m_ds->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Alice"));
        QCOMPARE(model->cellText(0, 1), QStringLiteral("Alice"));
        m_ds->post();
        QCOMPARE(model->cellText(0, 1), QStringLiteral("Alice"));
        // An appended and posted row adds one row at the end of the model.
        m_ds->append();
        m_ds->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("Caio"));
        m_ds->post();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->cellText(2, 1), QStringLiteral("Caio"));
        // Closing the dataset empties the model.
        m_ds->close();
        QCOMPARE(model->rowCount(), 0);

        // The editing look follows the dataset's state when asked.
        m_ds->open();
        // With the look following editing, the grid is disabled while the dataset edits and takes
        // inactiveTextColor for disabled text; cancel restores it, with the application palette's
        // active text colour.
        grid.setLookFollowsEditing(true);
        QVERIFY(grid.isEnabled());
        // Typing into the bound name edit is what puts the dataset into Edit here.
        test::typeText(m_nome, QStringLiteral("Z"));
        QVERIFY(!grid.isEnabled());
        QCOMPARE(grid.palette().color(QPalette::Disabled, QPalette::Text), DBGrid::inactiveTextColor());
        m_ds->cancel();
        QVERIFY(grid.isEnabled());
        QCOMPARE(grid.palette().color(QPalette::Active, QPalette::Text), QApplication::palette().color(QPalette::Active, QPalette::Text));
    }

    // A double click on a row makes it current and emits rowDoubleClicked
    // once, whether the system sends the whole pair of clicks or the double
    // click alone; beside the rows, or on a grid disabled while a record is
    // edited, it does nothing.
    void gridDoubleClick()
    {
        // A third row gives the grid three rows to click, with empty space below them.
        addRow(3, QStringLiteral("Caio"), QVariant(), QVariant(), QVariant());
        m_ds->first();
        auto* grid = new DBGrid(m_window.get());
        m_window->layout()->addWidget(grid);
        // Tall enough to leave space below the last row, which the click beside the rows needs.
        grid->setMinimumHeight(200);
        grid->setDataSource(m_src.get());
        grid->setColumns({{QStringLiteral("CODIGO"), QString()}, {QStringLiteral("NOME"), QString()}});
        grid->show();
        // Lets the show and layout settle, so visualRect returns real cell positions.
        QCoreApplication::processEvents();
        QSignalSpy duplos(grid, &DBGrid::rowDoubleClicked);
        // Centre of the NOME cell of the given row, in viewport coordinates.
        auto celula = [&](int row) { return grid->visualRect(grid->dataModel()->index(row, 1)).center(); };

        // A double click on row 2 while on row 0 both moves the dataset there and emits once with
        // the row index.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celula(2));
        QCOMPARE(duplos.size(), 1);
        QCOMPARE(duplos.takeFirst().value(0).toInt(), 2);
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Caio"));

        // A single click moves the dataset without emitting; the double click that follows on the
        // same row emits once more.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celula(1));
        QVERIFY(duplos.isEmpty());
        QCOMPARE(m_ds->recNo(), 1);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celula(1));
        QCOMPARE(duplos.size(), 1);
        QCOMPARE(duplos.takeFirst().value(0).toInt(), 1);

        // A point near the viewport's bottom edge is below every row and hits no cell: no signal,
        // and the dataset stays on row 1.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 3));
        QVERIFY(duplos.isEmpty());
        QCOMPARE(m_ds->recNo(), 1);

        // Puts the grid into the look used while a record is edited; a double click on row 0 then
        // neither moves nor emits.
        grid->setEditingLook(true);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, celula(0));
        QVERIFY(duplos.isEmpty());
        QCOMPARE(m_ds->recNo(), 1);
    }

    // While a record is inserted the grid shows every row and the new one
    // after them, selected; "&Cancela" takes it away and the row that was
    // current is again, "&Grava" keeps it among the others. Also on an
    // empty list. Clicked and typed as a user does.
    void gridKeepsRowsWhileInserting()
    {
        // Starts on the second row, so cancel can be seen returning to a row other than the first.
        m_ds->setRecNo(1);
        auto* grid = new DBGrid(m_window.get());
        grid->setDataSource(m_src.get());
        grid->setColumns({{QStringLiteral("CODIGO"), QString()}, {QStringLiteral("NOME"), QString()}});
        auto* novo = new QPushButton(QStringLiteral("&Novo"), m_window.get());
        auto* grava = new QPushButton(QStringLiteral("&Grava"), m_window.get());
        auto* cancela = new QPushButton(QStringLiteral("&Cancela"), m_window.get());
        for (QWidget* w : std::initializer_list<QWidget*>{grid, novo, grava, cancela}) {
            m_window->layout()->addWidget(w);
            w->show();
        }
        // Binds the three buttons to the data source, then ties the grid and the name edit to them
        // before the first click.
        RecordButtons botoes(m_src.get(), novo, grava, cancela, nullptr);
        botoes.setGrid(grid);
        botoes.setFirstControl(m_nome);
        QCoreApplication::processEvents();
        // gridRows gives each row as code|name, so a new record with no values reads as a bare |.
        const QStringList antes{QStringLiteral("1|Ana"), QStringLiteral("2|Bruno")};
        QCOMPARE(test::gridRows(grid), antes);

        test::click(novo);
        // The new row follows every existing row and is both current and selected.
        QCOMPARE(test::gridRows(grid), antes + QStringList{QStringLiteral("|")});
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(grid->selectionModel()->isRowSelected(2, {}));
        test::typeText(m_nome, QStringLiteral("Caio"));
        test::leave(m_nome);
        // After the name edit loses focus, the typed name shows in the new row while its code is
        // still empty.
        QCOMPARE(test::gridRows(grid), antes + QStringList{QStringLiteral("|Caio")});
        test::click(cancela);
        // Cancel removes the new row and returns both the dataset and the grid to row 1, where
        // they were before.
        QCOMPARE(test::gridRows(grid), antes);
        QCOMPARE(m_ds->recNo(), 1);
        QCOMPARE(grid->currentIndex().row(), 1);

        test::click(novo);
        test::typeText(m_nome, QStringLiteral("Caio"));
        // After the post the dataset is in Browse and the saved row stays third, still current.
        test::click(grava);
        QCOMPARE(m_ds->state(), dataset::DataSetState::Browse);
        QCOMPARE(test::gridRows(grid), antes + QStringList{QStringLiteral("|Caio")});
        QCOMPARE(grid->currentIndex().row(), 2);

        // With no rows at all, a new record is the only row and cancel leaves the grid empty
        // again.
        m_ds->emptyDataSet();
        QCOMPARE(test::gridRows(grid), QStringList());
        test::click(novo);
        QCOMPARE(test::gridRows(grid), QStringList{QStringLiteral("|")});
        test::click(cancela);
        QCOMPARE(test::gridRows(grid), QStringList());
    }

    // A window's record buttons: the standard captions under the names the
    // window gives them, in that order in its row and in the tab order, and
    // once bound they follow the data source as the user clicks them.
    void recordButtonRowMakesAndBindsTheButtons()
    {
        // Going by the results, an empty first argument and Exame give the four words followed by
        // Exame, while below the single argument Btn gives Btn followed by each word.
        QCOMPARE(RecordButtonRow::names({}, QStringLiteral("Exame")),
                 (QStringList{"NovoExame", "GravaExame", "CancelaExame", "ExcluiExame"}));
        auto* linha = new QHBoxLayout;
        // The button row nests in the window's layout; the cast holds because init made that
        // layout a QVBoxLayout.
        static_cast<QVBoxLayout*>(m_window->layout())->addLayout(linha);
        RecordButtonRow registro;
        registro.make(m_window.get(), RecordButtonRow::names(QStringLiteral("Btn")), linha);
        QStringList nomes, legendas;
        // Reads the made buttons back in layout order, showing each so clicks reach it later.
        for (int i = 0; i < linha->count(); ++i) {
            QWidget* b = linha->itemAt(i)->widget();
            nomes << b->objectName();
            legendas << qobject_cast<QPushButton*>(b)->text();
            b->show();
        }
        QCOMPARE(nomes, (QStringList{"BtnNovo", "BtnGrava", "BtnCancela", "BtnExclui"}));
        QCOMPARE(legendas, (QStringList{"&Novo", "&Grava", "&Cancela", "E&xclui"}));
        QCOMPARE(registro.all(), (QList<QPushButton*>{registro.novo, registro.grava, registro.cancela, registro.exclui}));
        // The tab order runs in the same order as the row, button to button.
        QCOMPARE(registro.novo->nextInFocusChain(), registro.grava);
        QCOMPARE(registro.cancela->nextInFocusChain(), registro.exclui);

        // The test takes ownership of the object bind returns through unique_ptr.
        std::unique_ptr<RecordButtons> botoes(registro.bind(m_src.get(), nullptr));
        // In Browse with rows, the first and last buttons are enabled and the save button is not.
        QVERIFY(registro.novo->isEnabled() && !registro.grava->isEnabled() && registro.exclui->isEnabled());
        test::click(registro.novo);
        QCOMPARE(m_ds->state(), dataset::DataSetState::Insert);
        // During Insert only the save and cancel buttons are enabled.
        QVERIFY(!registro.novo->isEnabled() && registro.grava->isEnabled() && registro.cancela->isEnabled());
        QVERIFY(!registro.exclui->isEnabled());
        test::click(registro.cancela);
        QCOMPARE(m_ds->state(), dataset::DataSetState::Browse);
        // Cancel discards the inserted record, so the count is back to the two rows from init.
        QCOMPARE(m_ds->recordCount(), 2);
    }

    void spinClamps()
    {
        SpinEdit spin(m_window.get());
        m_window->layout()->addWidget(&spin);
        spin.setObjectName(QStringLiteral("SpinEdit1"));
        // setValue clamps at once: 60 becomes the maximum 50 and 1 becomes the minimum 5.
        spin.setRange(5, 50);
        spin.setValue(60);
        QCOMPARE(spin.value(), 50);
        spin.setValue(1);
        QCOMPARE(spin.value(), 5);
        spin.show();
        // While typing the typed value stands; leaving brings it in range.
        test::typeText(&spin, QStringLiteral("3"));
        // 3 is below the minimum, yet it is the value while the focus stays.
        QCOMPARE(spin.value(), 3);
        test::leave(&spin);
        // Leaving clamps 3 up to 5, and later 99 down to 50.
        QCOMPARE(spin.value(), 5);
        test::typeText(&spin, QStringLiteral("99"));
        test::leave(&spin);
        QCOMPARE(spin.value(), 50);
        test::typeText(&spin, QStringLiteral("abc"));
        // Letters typed after the old text is cleared leave the value at the minimum 5, and
        // leaving shows 5 as text.
        QCOMPARE(spin.value(), 5);
        test::leave(&spin);
        QCOMPARE(spin.text(), QStringLiteral("5"));
    }

    // A wheel turn over a box changes its value only while the box has the
    // keyboard focus (the user is working on it). Over any other box of a
    // window taller than the screen it scrolls the window, and the record
    // is not even put into editing.
    void wheelChangesOnlyTheFocusedBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("focused");
        QTest::addColumn<bool>("wheelChangesIt");  // with the focus
        // Each box's name and whether a wheel turn should change it while it has the focus.
        const std::pair<const char*, bool> boxes[] = {
            {"DBComboBox1", true},       // list of fixed values
            {"DBComboBox2", true},       // free combo: its line edit is under the pointer
            {"DBLookupComboBox1", true},
            {"SpinEdit1", true},         // its line edit is under the pointer
            {"DBEdit2", false},          // date box: the wheel never types
        };
        // Each box gets a row without focus and one with it, so the ten rows cover both branches
        // of the check at the end.
        for (const auto& [box, changes] : boxes) {
            QTest::addRow("%s sem foco", box) << QString::fromLatin1(box) << false << changes;
            QTest::addRow("%s com foco", box) << QString::fromLatin1(box) << true << changes;
        }
    }

    void wheelChangesOnlyTheFocusedBox()
    {
        QFETCH(QString, box);
        QFETCH(bool, focused);
        QFETCH(bool, wheelChangesIt);

        // Three codes for the lookup box to step through.
        DataSet list(nullptr, QStringLiteral("TBLista"));
        test::createCodeList(list);
        test::appendCodes(list, {{1, QStringLiteral("Um")}, {2, QStringLiteral("Dois")}, {3, QStringLiteral("Tres")}});
        dataset::DataSource listSrc(&list);

        QWidget window;
        window.setObjectName(QStringLiteral("Resultado"));
        auto* outer = new QVBoxLayout(&window);
        // Line edit outside the scroll area that takes the focus in the unfocused rows, so no box
        // inside has it.
        auto* elsewhere = new QLineEdit(&window);
        elsewhere->setObjectName(QStringLiteral("Edit9"));
        outer->addWidget(elsewhere);
        auto* scroll = new QScrollArea(&window);
        scroll->setWidgetResizable(true);
        outer->addWidget(scroll);
        auto* content = new QWidget;
        auto* l = new QVBoxLayout(content);
        // Generic so one lambda binds the combos, the lookup and the date edit alike, each by
        // object name and field.
        auto bind = [&](auto* c, const char* name, const char* field) {
            c->setObjectName(QString::fromLatin1(name));
            c->setDataSource(m_src.get());
            c->setDataField(QString::fromLatin1(field));
            l->addWidget(c);
            return c;
        };
        auto* lista = new DBComboBox(content);
        fillStateCombo(lista);
        bind(lista, "DBComboBox1", "ESTADO");
        auto* livre = new DBComboBox(content);
        // An editable combo: its line edit covers the box, which turnWheel's hit test has to get
        // through.
        livre->setListOnly(false);
        livre->setItems({QStringLiteral("Ana"), QStringLiteral("Bia"), QStringLiteral("Caio")});
        bind(livre, "DBComboBox2", "NOME");
        auto* lookup = new DBLookupComboBox(content);
        test::showCodeList(*lookup, &listSrc);
        bind(lookup, "DBLookupComboBox1", "CODIGO");
        bind(new DBEdit(content), "DBEdit2", "NASC");
        auto* spin = new SpinEdit(content);
        spin->setObjectName(QStringLiteral("SpinEdit1"));
        // The spin box stays unbound; it only needs a value the wheel could change.
        spin->setValue(5);
        l->addWidget(spin);
        // A 2000-pixel spacer makes the content far taller than the 300-pixel window, so a turn
        // the box lets through scrolls the area.
        auto* tall = new QWidget(content);
        tall->setMinimumHeight(2000);
        l->addWidget(tall);
        scroll->setWidget(content);
        window.resize(320, 300);
        window.show();
        window.activateWindow();
        // The window must be active for setFocus to give the keyboard focus the checks below rely
        // on.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QWidget* target = test::findControl(&window, box);
        // Reads what the box shows: a combo's current text, the spin box's text, or otherwise the
        // line edit's text.
        auto shown = [&] {
            if (auto* c = qobject_cast<QComboBox*>(target)) return c->currentText();
            return qobject_cast<QAbstractSpinBox*>(target) ? spin->text() : qobject_cast<QLineEdit*>(target)->text();
        };
        const QString before = shown();
        // ESTADO before the turn; with the Browse check below it shows the record was not written
        // in the unfocused rows.
        const QVariant stored = m_ds->fieldByName(QStringLiteral("ESTADO"))->value();
        if (focused) target->setFocus(Qt::MouseFocusReason);
        else elsewhere->setFocus(Qt::MouseFocusReason);
        // For the spin box and the free combo the focus lands on an inner line edit, hence the
        // ancestor test.
        QCOMPARE(QApplication::focusWidget() == target || target->isAncestorOf(QApplication::focusWidget()), focused);

        turnWheel(target, -120);

        if (!focused) {
            QCOMPARE(shown(), before);
            QCOMPARE(m_ds->state(), dataset::DataSetState::Browse);
            QCOMPARE(m_ds->fieldByName(QStringLiteral("ESTADO"))->value(), stored);
            // The turn passed through the unfocused box to the scroll area and moved it down.
            QVERIFY2(scroll->verticalScrollBar()->value() > 0, "the window did not scroll");
            // The wheel did not take the focus away from the outside edit.
            QCOMPARE(QApplication::focusWidget(), elsewhere);
        } else {
            // With the focus, the box changes exactly when the table says; the date edit never
            // does.
            QCOMPARE(shown() != before, wheelChangesIt);
            // A box that changed consumed the turn, so the area must not have scrolled.
            if (wheelChangesIt) QCOMPARE(scroll->verticalScrollBar()->value(), 0);  // the box took the turn
        }
    }

    // A name longer than its box shows its beginning out of editing
    // ("Dra. Ana Lúcia Ar", not "ra. Ana Lúcia Araújo"); focused by the
    // program the caret is at the end, so what is typed goes on the name.
    void longTextShowsItsBeginning()
    {
        // The focus goes elsewhere first, so the name edit is out of editing when the long name
        // arrives.
        m_other->setFocus(Qt::OtherFocusReason);
        // 60 pixels is far narrower than the long name, so which end is visible depends on the
        // cursor position.
        m_nome->setFixedWidth(60);
        // addRow posts the long name and leaves the dataset on that row, so the edit shows it.
        addRow(3, QStringLiteral("Dra. Ana Lúcia Araújo"), QVariant(), QVariant(), QVariant());
        QCOMPARE(m_nome->text(), QStringLiteral("Dra. Ana Lúcia Araújo"));
        // Cursor position 0 keeps the name's beginning in view.
        QCOMPARE(m_nome->cursorPosition(), 0);
        // Moving away and back leaves the cursor at 0 again.
        m_ds->first();
        m_ds->last();
        QCOMPARE(m_nome->cursorPosition(), 0);
        m_nome->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(m_nome->hasFocus());
        // Keys typed after the program gives the focus are added at the end of the name.
        QTest::keyClicks(m_nome, QStringLiteral(" Filho"));
        test::leave(m_nome);
        QCOMPARE(m_ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Dra. Ana Lúcia Araújo Filho"));
        // After leaving, the cursor goes back to 0 so the beginning shows again.
        QCOMPARE(m_nome->cursorPosition(), 0);
    }

    // A telephone box out of editing shows the number whole, an eight-digit
    // one without the blank place of the ninth digit; clicked into, every
    // place of the mask is there to type in. Moving the focus changes
    // nothing in the record.
    void phonesShowWholeOutOfEditing_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("shown");    // focus elsewhere
        QTest::addColumn<QString>("editing");  // focus in the box
        // The two phone masks differ only in the middle section; the rows show the first stores
        // the number with its punctuation and the second stores only the digits.
        const QString fone = QStringLiteral("!\\(99\\)90000-0000;1;_");
        const QString foneDigitos = QStringLiteral("!\\(99\\)90000-0000;0;_");
        QTest::newRow("eight digits") << fone << QVariant(QStringLiteral("(35)3471-1234")) << "(35)3471-1234"
                                      << "(35)_3471-1234";
        QTest::newRow("nine digits") << fone << QVariant(QStringLiteral("(35)99876-5432")) << "(35)99876-5432"
                                     << "(35)99876-5432";
        // A stored value with spaces in the area code shows those places as the mask's blanks.
        QTest::newRow("eight digits, no area code") << fone << QVariant(QStringLiteral("(  )3471-1234"))
                                                    << "(__)3471-1234" << "(__)_3471-1234";
        QTest::newRow("eight digits stored bare") << foneDigitos << QVariant(QStringLiteral("3534711234"))
                                                  << "(35)3471-1234" << "(35)_3471-1234";
        // A null field shows every place blank, in editing and out of it.
        QTest::newRow("empty") << fone << QVariant() << "(__)_____-____" << "(__)_____-____";
        // The CEP mask is the control case: both forms are the same, here with the optional places
        // blank.
        QTest::newRow("other masks as ever") << kCep << QVariant(QStringLiteral("12345-")) << "12345-___"
                                             << "12345-___";
    }
    void phonesShowWholeOutOfEditing()
    {
        QFETCH(QString, mask);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, editing);
        // A dataset of its own with one 14-wide field under the row's mask.
        DataSet ds(nullptr, QStringLiteral("TBFones"));
        ds.declareField(def(QStringLiteral("FONE"), FieldType::String, 14, mask));
        ds.createDataSet();
        ds.append();
        ds.fieldByName(QStringLiteral("FONE"))->setValue(stored);
        ds.post();
        dataset::DataSource src(&ds);
        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* fone = new DBEdit(&w);
        fone->setDataSource(&src);
        fone->setDataField(QStringLiteral("FONE"));
        auto* outro = new QLineEdit(&w);
        l->addWidget(fone);
        l->addWidget(outro);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        outro->setFocus(Qt::OtherFocusReason);
        // Out of editing displayText has the whole-number form, while fullText already gives the
        // form with every mask place.
        QCOMPARE(fone->displayText(), shown);
        QCOMPARE(fone->fullText(), editing);

        // Clicked near the left edge, as a user clicking into the box.
        QTest::mouseClick(fone, Qt::LeftButton, {}, QPoint(4, fone->height() / 2));
        QTRY_VERIFY(fone->hasFocus());
        QCOMPARE(fone->displayText(), editing);
        // Tab moves the focus on, out of the box.
        test::pressKey(fone, Qt::Key_Tab);
        QTRY_VERIFY(!fone->hasFocus());
        QCOMPARE(fone->displayText(), shown);
        // Focusing in and out only changes what is displayed: the record stays in Browse with the
        // same value.
        QCOMPARE(ds.state(), dataset::DataSetState::Browse);
        QCOMPARE(ds.fieldByName(QStringLiteral("FONE"))->value(), stored);

        // Keys that reach the box without the focus still type into the
        // mask's places: a new number over the whole old one.
        fone->selectAll();
        QTest::keyClicks(fone, QStringLiteral("1198765432"));
        ds.post();
        // 1198765432 is ten digits: with the first mask two fill the area code and eight the
        // number, so the optional ninth place stays empty and (11)9876-5432 is stored; the CEP
        // mask has eight digit places and stores 11987-654; the ;0; mask stores the ten digits
        // alone.
        const QString novo = mask.contains(QLatin1String(";0;")) ? QStringLiteral("1198765432")
                                                                 : mask == kCep ? QStringLiteral("11987-654")
                                                                                : QStringLiteral("(11)9876-5432");
        QCOMPARE(ds.fieldByName(QStringLiteral("FONE"))->asString(), novo);
    }

    // What the masks store in the database: literals (;1), full width.
    void maskedValuesInDatabase()
    {
        // Fails with the test database's own error text if it could not be made.
        test::TestDatabase db;
        QVERIFY2(db.isValid(), qPrintable(db.errorString()));
        dataset::Connection conn;
        conn.setParams(db.params());
        conn.open();
        // A provider over that connection, through which the dataset below reads and applies its
        // updates.
        dataset::LocalProvider dp(QStringLiteral("DPPadrao"), &conn, QStringLiteral("PADRAO"));
        DataSet padrao(nullptr, QStringLiteral("TBPadrao"));
        padrao.setProvider(&dp);
        padrao.setCommandText(QStringLiteral("SELECT * FROM PADRAO"));
        padrao.fieldSettings(QStringLiteral("CODIGO")).inWhere = true;
        // Masks are set on the fields before open; this phone mask has no optional ninth digit,
        // unlike the phone table above.
        padrao.fieldSettings(QStringLiteral("CEP")).editMask = kCep;
        padrao.fieldSettings(QStringLiteral("TELEFONE")).editMask = QStringLiteral("!\\(99\\)0000-0000;1;_");
        // Each post is applied to the database at once, which the changeCount check after the post
        // relies on.
        padrao.afterPost = [](DataSet& d) { d.applyUpdates(0); };
        padrao.open();
        dataset::DataSource src(&padrao);

        QWidget w;
        auto* l = new QVBoxLayout(&w);
        auto* codigo = new DBEdit(&w);
        auto* cep = new DBEdit(&w);
        auto* fone = new DBEdit(&w);
        // Binds the three edits to their columns in one pass and stacks them in the window.
        for (auto [e, f] : {std::pair{codigo, "CODIGO"}, std::pair{cep, "CEP"}, std::pair{fone, "TELEFONE"}}) {
            e->setDataSource(&src);
            e->setDataField(QString::fromLatin1(f));
            l->addWidget(e);
        }
        w.show();
        // Appends first so the typing below fills the new record.
        padrao.append();
        test::typeText(codigo, QStringLiteral("7"));
        test::typeText(cep, QStringLiteral("12345"));      // optional part left blank
        test::typeText(fone, QStringLiteral("1133334444"));
        padrao.post();
        // The afterPost hook applied the change, so nothing is left pending.
        QCOMPARE(padrao.changeCount(), 0);

        // Reads the row back through its own transaction and statement, by the typed code, to see
        // what the database really holds.
        firebird::Attachment& att = db.attachment();
        auto tra = att.startTransaction(true);
        auto st = att.prepare(*tra, QStringLiteral("SELECT CEP, TELEFONE FROM PADRAO WHERE CODIGO = ?"));
        st->setParam(0, 7);
        auto rs = st->open(*tra);
        QVERIFY(rs->next());
        // Five typed digits store as 12345-: the literal hyphen is kept and the unfilled optional
        // places are not stored.
        QCOMPARE(rs->valueAt(0).toString(), QStringLiteral("12345-"));
        // The phone keeps its parentheses and hyphen in the stored text.
        QCOMPARE(rs->valueAt(1).toString(), QStringLiteral("(11)3333-4444"));
        rs->close();
    }
};

VITARO_UI_TEST_MAIN(TstDataControls)
#include "tst_datacontrols.moc"
