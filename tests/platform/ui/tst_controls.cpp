// Controls several windows share: the month calendar tied to a date box,
// number edits typed the Brazilian way, the whole-number spin edit, the
// lookup box over a list that is reopened, and the grid's pick-list column,
// column widths and the tool tip of a cut cell.

#include "platform/system/Clock.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/NumberEdit.h"
#include "platform/ui/TestSupport.h"
#include "tests/platform/ui/LookupList.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <QVBoxLayout>
#include <QtTest>

using namespace vitaro;
using namespace vitaro::ui;
using dataset::DataSet;
using dataset::FieldDef;
using dataset::FieldType;

namespace {

// Drives shared data-aware controls through real widget events, in one shown window rebuilt for
// each test. init pins the clock at 2024-03-10 09:30 so "today" is known. It also builds the
// window with a spare line edit named Outro beside the tested controls. add puts each control into
// that window's layout and shows it. Data comes from in-memory DataSets bound through DataSources,
// and the helpers fill a CODIGO/NOME list and reopen it with disabled controls, as a database
// reopen does. ScriptedMessages captures message boxes so tests can count them instead of
// blocking.
FieldDef def(const QString& name, FieldType type, int size = 0)
{
    FieldDef d(name, type, size);
    return d;
}

// The date mask shared by the calendar tests.
const QString kDateMask = QStringLiteral("!99/99/0000;1;_");

// An in-memory list CODIGO/NOME filled with these rows, first row current.
void fillList(DataSet& list, const QList<int>& codes, const QString& prefix)
{
    QList<std::pair<int, QString>> rows;
    // Names are the prefix plus the code: codes {10, 20} with "Novo " give "Novo 10" and "Novo
    // 20".
    for (int c : codes) rows.append({c, prefix + QString::number(c)});
    test::appendCodes(list, rows);
    // appendCodes leaves the last row current, so the list is moved back to the first.
    list.first();
}

// Closes and opens the list with other rows, notifying once as a reopen
// from the database does.
void reopenList(DataSet& list, const QList<int>& codes)
{
    // Controls are disabled around the close, open and refill, so the bound box is not driven by a
    // half-filled list.
    list.disableControls();
    list.close();
    list.open();
    // After close and open the list holds only these rows. The "Novo " names show whether the box
    // re-read the list.
    fillList(list, codes, QStringLiteral("Novo "));
    list.enableControls();
}

}  // namespace

class TstControls : public QObject {
    Q_OBJECT

private:
    // Owns the window and, through Qt parenting, every control added; cleanup's reset destroys
    // them all between tests.
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout* m_layout = nullptr;
    QLineEdit* m_other = nullptr;

    // Adds to the current test's layout and shows at once, so the control takes focus and events
    // like a visible one.
    template <class T>
    T* add(T* w)
    {
        m_layout->addWidget(w);
        w->show();
        return w;
    }

private slots:
    // Runs before each test, so each starts with a fresh window and the pinned clock.
    void init()
    {
        // The calendar's notion of today comes from this pinned time.
        system::setFixedNow(QDateTime(QDate(2024, 3, 10), QTime(9, 30)));
        m_window = std::make_unique<QWidget>();
        m_layout = new QVBoxLayout(m_window.get());
        m_other = new QLineEdit(m_window.get());
        m_other->setObjectName(QStringLiteral("Outro"));
        m_layout->addWidget(m_other);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        m_window.reset();
        // The window goes first, then the clock is released with an empty date time.
        system::setFixedNow(QDateTime());
    }

    // ---------------------------------------------------------------- calendar

    // A date typed into the box moves the calendar once it is complete and
    // valid; never as a click.
    void calendarFollowsTypedDate_data()
    {
        // Only digits are typed; the mask supplies the slashes. Text that is incomplete or is not
        // a real date, such as 31/04 or 29/02/2023, leaves the calendar on 10/03/2024.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("shown");
        const QDate start(2024, 3, 10);
        QTest::newRow("complete") << "15042024" << QDate(2024, 4, 15);
        QTest::newRow("leap day") << "29022024" << QDate(2024, 2, 29);
        QTest::newRow("another year") << "01011999" << QDate(1999, 1, 1);
        QTest::newRow("last digit missing") << "1504202" << start;
        QTest::newRow("impossible day") << "31042024" << start;
        QTest::newRow("no leap day") << "29022023" << start;
        QTest::newRow("zero month") << "15002024" << start;
        QTest::newRow("emptied") << "" << start;
    }

    void calendarFollowsTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, shown);
        auto* box = add(new MaskEdit(kDateMask, m_window.get()));
        box->setObjectName(QStringLiteral("MaskEdit1"));
        auto* cal = add(new MonthCalendar(m_window.get()));
        cal->setDateBox(box);
        QCOMPARE(cal->date(), QDate(2024, 3, 10));  // today at creation
        QSignalSpy clicks(cal, &MonthCalendar::dayClicked);
        // The box is changed as a user types. The calendar must follow without raising dayClicked,
        // which windows treat as the user's pick.
        test::typeText(box, typed);
        QCOMPARE(cal->date(), shown);
        QCOMPARE(clicks.count(), 0);
    }

    void calendarClickWritesTheBox()
    {
        auto* box = add(new MaskEdit(kDateMask, m_window.get()));
        auto* cal = add(new MonthCalendar(m_window.get()));
        cal->setDateBox(box);
        QSignalSpy boxChanges(box, &QLineEdit::textChanged);
        QSignalSpy clicks(cal, &MonthCalendar::dayClicked);

        // Dates set from code (directly or through the box) are no clicks.
        cal->setDate(QDate(2024, 5, 20));
        // Setting the box moves the calendar to 7 June, so the page searched below is June's.
        box->setText(QStringLiteral("07/06/2024"));
        QCOMPARE(cal->date(), QDate(2024, 6, 7));
        QCOMPARE(clicks.count(), 0);
        // Drops the changes made during setup, so only the click's change is counted.
        boxChanges.clear();

        // The user's click on the 15th: the handler still sees the old box
        // text (a window saves pending edits there), then the box changes.
        QString boxAtClick;
        connect(cal, &MonthCalendar::dayClicked, this, [&] { boxAtClick = box->displayText(); });
        // Lets the calendar lay out its view before its cells are looked up.
        QCoreApplication::processEvents();
        // The day is found in Qt's own calendar view by its shown text. A month page shows at most
        // 14 days of the next month and only late days of the previous one, so the only "15" is
        // the current month's.
        auto* view = cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        QModelIndex day15;
        for (int r = 0; r < view->model()->rowCount() && !day15.isValid(); ++r) {
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QModelIndex i = view->model()->index(r, c);
                if (i.data().toString() == QLatin1String("15")) {
                    day15 = i;
                    break;
                }
            }
        }
        QVERIFY(day15.isValid());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(day15).center());
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks[0][0].toDate(), QDate(2024, 6, 15));
        // The handler ran before the box was written, so it saw the old text; then the box changed
        // exactly once.
        QCOMPARE(boxAtClick, QStringLiteral("07/06/2024"));
        QCOMPARE(box->displayText(), QStringLiteral("15/06/2024"));
        QCOMPARE(boxChanges.count(), 1);
        QCOMPARE(cal->date(), QDate(2024, 6, 15));

        // The same day again is a click, but the box has nothing new.
        cal->clickDay(QDate(2024, 6, 15));
        QCOMPARE(clicks.count(), 2);
        QCOMPARE(boxChanges.count(), 1);

        // Without a box the click is only the signal.
        MonthCalendar alone(m_window.get());
        QSignalSpy aloneClicks(&alone, &MonthCalendar::dayClicked);
        alone.clickDay(QDate(2024, 1, 2));
        QCOMPARE(aloneClicks.count(), 1);
        QCOMPARE(alone.date(), QDate(2024, 1, 2));
    }

    void calendarTodayMark()
    {
        MonthCalendar cal(m_window.get());
        const QDate today(2024, 3, 10);
        // A day counts as marked only when it is both bold and underlined.
        auto marked = [&](const QDate& d) {
            const QTextCharFormat f = cal.dateTextFormat(d);
            return f.fontWeight() == QFont::Bold && f.fontUnderline();
        };
        QVERIFY(marked(today));
        QVERIFY(!marked(today.addDays(1)));
        cal.setShowToday(false);
        QVERIFY(!marked(today));
        // The clock moved on: showing again marks the new day only.
        cal.setShowToday(true);
        system::setFixedNow(QDateTime(QDate(2024, 3, 11), QTime(0, 1)));
        // Hiding and showing again reads the clock anew, moving the mark from the 10th to the
        // 11th.
        cal.hide();
        cal.show();
        QVERIFY(marked(QDate(2024, 3, 11)));
        QVERIFY(!marked(today));
        cal.setShowToday(false);
        // With the mark switched off, showing again marks no day.
        cal.hide();
        cal.show();
        QVERIFY(!marked(QDate(2024, 3, 11)));
    }

    // ---------------------------------------------------------------- number edits

    // Typed text -> the four-decimal value -> the text shown once the focus
    // has left, per display format.
    void numberEditTypedAndShown_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("currency");
        QTest::addColumn<QString>("typed");
        // The value is held at four decimals: "20,5" gives 205000 units and "1234,565" gives
        // 12345650.
        QTest::addColumn<qint64>("units");  // value * 10000
        QTest::addColumn<QString>("shown");

        const QString two = QStringLiteral("0.00;(0.00)");
        const QString three = QStringLiteral("0.000;(0.000)");
        QTest::newRow("whole") << two << false << "20" << qint64(200000) << "20,00";
        QTest::newRow("comma") << two << false << "20,5" << qint64(205000) << "20,50";
        QTest::newRow("negative bracketed") << two << false << "-1,5" << qint64(-15000) << "(1,50)";
        QTest::newRow("brackets typed") << two << false << "(3,25)" << qint64(-32500) << "(3,25)";
        // Display rounding is half away from zero in both signs: 2,345 shows 2,35 and -2,345 shows
        // (2,35), while the value keeps all four places.
        QTest::newRow("display rounds half away") << two << false << "2,345" << qint64(23450) << "2,35";
        QTest::newRow("negative display rounds away") << two << false << "-2,345" << qint64(-23450) << "(2,35)";
        // The value also rounds to four places: 0,00005 becomes 1 unit and -1,23455 becomes
        // -12346. Then -0,001 is -10 units, yet shows 0,00 without brackets.
        QTest::newRow("value rounds to four places") << three << false << "0,00005" << qint64(1) << "0,000";
        QTest::newRow("negative to four places") << three << false << "-1,23455" << qint64(-12346) << "(1,235)";
        QTest::newRow("tiny negative shows zero") << two << false << "-0,001" << qint64(-10) << "0,00";
        // A dot in typing is a thousands separator. The "0.000" format shows no grouping, while
        // "#,##0.00" groups with dots.
        QTest::newRow("grouped typing") << three << false << "1.234,5" << qint64(12345000) << "1234,500";
        QTest::newRow("grouped display") << "#,##0.00" << false << "1234567,891" << qint64(12345678910) << "1.234.567,89";
        QTest::newRow("emptied is zero") << two << false << "" << qint64(0) << "0,00";
        QTest::newRow("quantity default") << three << false << "100" << qint64(1000000) << "100,000";
        // With no format the value shows only the decimals it needs. Currency adds R$, dot
        // grouping and two places, rounding 1234,565 up to 1234,57.
        QTest::newRow("no format") << "" << false << "4,50" << qint64(45000) << "4,5";
        QTest::newRow("money") << "" << true << "1234,565" << qint64(12345650) << "R$ 1.234,57";
        // The letter is not taken, so 1a2 reads as 12.
        QTest::newRow("letters are not taken") << two << false << "1a2" << qint64(120000) << "12,00";
    }

    void numberEditTypedAndShown()
    {
        QFETCH(QString, format);
        QFETCH(bool, currency);
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, shown);
        ScriptedMessages boxes;
        auto* edit = add(new NumberEdit(format, m_window.get()));
        edit->setCurrency(currency);
        // A nonzero start shows that emptied text really reads 0 and not the old value.
        edit->setValue(7.0);
        test::typeText(edit, typed);
        // Read before leaving: the typed text is parsed as it stands, not only when the focus
        // goes.
        QCOMPARE(edit->value().units, units);  // read while typing
        test::leave(edit);
        QCOMPARE(boxes.shown().size(), 0);
        QCOMPARE(edit->value().units, units);
        QCOMPARE(edit->value().scale, 4);
        QCOMPARE(edit->text(), shown);
        // Back in the box: the plain value to type over.
        edit->setFocus();
        QCOMPARE(edit->text(), dataset::plainNumber(system::Decimal{units, 4}));
    }

    // Text that is no number: the conversion error when the focus leaves,
    // the focus stays, the value is what it was; a handler reading it stops.
    void numberEditRefusesNonNumbers_data()
    {
        // Each row looks numeric but breaks the Brazilian rules. The dot in 1.5 is not a decimal
        // point. The group in 12.34,5 is broken. A sign or a comma alone holds no digits.
        QTest::addColumn<QString>("typed");
        QTest::newRow("dot as decimal point") << "1.5";
        QTest::newRow("broken group") << "12.34,5";
        QTest::newRow("sign alone") << "-";
        QTest::newRow("comma alone") << ",";
    }

    void numberEditRefusesNonNumbers()
    {
        QFETCH(QString, typed);
        ScriptedMessages boxes;
        auto* edit = add(new NumberEdit(QStringLiteral("0.00;(0.00)"), m_window.get()));
        edit->setValue(system::Decimal{200000, 4});
        QCOMPARE(edit->text(), QStringLiteral("20,00"));
        test::typeText(edit, typed);
        // Reading the value of such text throws DataSetError, which is what stops a handler that
        // reads it.
        QVERIFY_THROWS_EXCEPTION(dataset::DataSetError, edit->value());
        test::leave(edit);
        // Leaving shows exactly one error box, quoting the typed text. The focus stays in the
        // edit, and the text is kept for correction.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].kind, MsgKind::Error);
        QCOMPARE(boxes.last(), QStringLiteral("'%1' não é um valor numérico válido").arg(typed));
        QVERIFY(edit->hasFocus());
        QCOMPARE(edit->text(), typed);
        // Corrected, it is taken.
        test::typeText(edit, QStringLiteral("50"));
        test::leave(edit);
        QCOMPARE(edit->value().units, qint64(500000));
        QCOMPARE(edit->text(), QStringLiteral("50,00"));
    }

    void numberEditSetFromCode()
    {
        NumberEdit edit(QStringLiteral("0.000;(0.000)"), m_window.get());
        edit.setValue(50.0);
        QCOMPARE(edit.text(), QStringLiteral("50,000"));
        edit.setValue(2.00005);  // rounds half away from zero to four places
        QCOMPARE(edit.value().units, qint64(20001));
        // -123,456789 at scale 6 is brought to scale 4 by rounding half away from zero:
        // -1234567,89 units becomes -1234568.
        edit.setValue(system::Decimal{-123456789, 6});  // -123,456789
        QCOMPARE(edit.value().units, qint64(-1234568));
        QCOMPARE(edit.text(), QStringLiteral("(123,457)"));
        // setScale(2) rounds the stored value again, from -123,4568 to -12346 units at scale 2,
        // which is -123,46.
        edit.setScale(2);
        QCOMPARE(edit.value().units, qint64(-12346));
        QCOMPARE(edit.valueAsFloat(), -123.46);
    }

    // ---------------------------------------------------------------- spin edit

    // Whole numbers: the typed integer while typing (a typed 0 reads 0), the
    // minimum when there is none, brought into range when the focus leaves.
    void spinTypedThenLeft_data()
    {
        // While typing, the value is the whole number read from the text even when out of range,
        // with dots grouping thousands. Text with no number reads as the minimum 1. Leaving brings
        // the value into 1..999999 and rewrites the text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("whileTyping");
        QTest::addColumn<int>("afterLeaving");
        QTest::newRow("in range") << "30" << 30 << 30;
        QTest::newRow("zero under the minimum") << "0" << 0 << 1;
        QTest::newRow("negative") << "-5" << -5 << 1;
        QTest::newRow("above the maximum") << "1000000" << 1000000 << 999999;
        QTest::newRow("thousands grouped") << "1.000" << 1000 << 1000;
        QTest::newRow("decimal is no whole number") << "1,5" << 1 << 1;
        QTest::newRow("words") << "abc" << 1 << 1;
        QTest::newRow("emptied") << "" << 1 << 1;
        QTest::newRow("maximum") << "999999" << 999999 << 999999;
    }

    void spinTypedThenLeft()
    {
        QFETCH(QString, typed);
        QFETCH(int, whileTyping);
        QFETCH(int, afterLeaving);
        auto* spin = add(new SpinEdit(m_window.get()));
        spin->setRange(1, 999999);
        spin->setValue(30);
        test::typeText(spin, typed);
        QCOMPARE(spin->value(), whileTyping);
        test::leave(spin);
        QCOMPARE(spin->value(), afterLeaving);
        QCOMPARE(spin->text(), QString::number(afterLeaving));
    }

    void spinSetFromCode()
    {
        SpinEdit spin(m_window.get());
        spin.setRange(5, 50);
        // Out-of-range values, INT_MIN included, are brought to the nearest bound.
        const QList<std::pair<int, int>> cases = {{60, 50}, {1, 5}, {5, 5}, {50, 50}, {17, 17}, {INT_MIN, 5}};
        for (auto [set, got] : cases) {
            spin.setValue(set);
            QCOMPARE(spin.value(), got);
        }
        // A new range brings the value in at once.
        spin.setValue(40);
        // Lowering the maximum below the current 40 brings the value down to 20 at once.
        spin.setMaximum(20);
        QCOMPARE(spin.value(), 20);
    }

    // ---------------------------------------------------------------- lookup box

    // Bound and unbound boxes over a list that is reopened with other rows:
    // what they show before and after, where the list stands, and that the
    // bound value is never touched by showing.
    void lookupAcrossReopen_data()
    {
        QTest::addColumn<bool>("bound");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QList<int>>("rowsAfter");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // After the reopen, the list stands on the shown key's row when the new rows still hold
        // it. Otherwise it stands on the first row, and an empty list reads 0.
        QTest::addColumn<int>("listAfter");  // CODIGO of the list's current row

        const QVariant null;
        // "Novo 20" rather than "Vinte" after the reopen proves the box read its text again from
        // the new rows.
        QTest::newRow("bound found, renamed") << true << QVariant(20) << QList<int>{10, 20, 30} << "Vinte" << "Novo 20" << 20;
        QTest::newRow("bound NULL") << true << null << QList<int>{10, 20} << "" << "" << 10;
        QTest::newRow("bound missing, then listed") << true << QVariant(99) << QList<int>{10, 99} << "" << "Novo 99" << 99;
        QTest::newRow("bound found, then gone") << true << QVariant(20) << QList<int>{10, 30} << "Vinte" << "" << 10;
        QTest::newRow("bound into an empty list") << true << QVariant(20) << QList<int>{} << "Vinte" << "" << 0;
        QTest::newRow("unbound before any pick") << false << null << QList<int>{30, 20} << "" << "" << 30;
        QTest::newRow("unbound picked, still listed") << false << QVariant(20) << QList<int>{30, 20} << "Vinte" << "Novo 20" << 20;
        QTest::newRow("unbound picked, stale") << false << QVariant(20) << QList<int>{10, 30} << "Vinte" << "" << 10;
    }

    void lookupAcrossReopen()
    {
        QFETCH(bool, bound);
        QFETCH(QVariant, key);
        QFETCH(QList<int>, rowsAfter);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, listAfter);

        DataSet list(nullptr, QStringLiteral("TBLista"));
        test::createCodeList(list);
        test::appendCodes(list, {{10, QStringLiteral("Dez")}, {20, QStringLiteral("Vinte")}});
        list.first();
        dataset::DataSource listSrc(&list);

        DataSet rec;
        rec.declareField(def(QStringLiteral("ITEM"), FieldType::Integer));
        rec.createDataSet();
        rec.append();
        // For the NULL rows the null QVariant leaves ITEM NULL.
        rec.fieldByName(QStringLiteral("ITEM"))->setValue(key);
        rec.post();
        dataset::DataSource recSrc(&rec);

        auto* box = add(new DBLookupComboBox(m_window.get()));
        box->setObjectName(QStringLiteral("DBLookupComboBox1"));
        test::showCodeList(*box, &listSrc);
        if (bound) {
            box->setDataSource(&recSrc);
            box->setDataField(QStringLiteral("ITEM"));
        } else if (!key.isNull()) {
            // An unbound box has a key only once the user picks; the pick chooses the item by its
            // text.
            test::pick(m_window.get(), QStringLiteral("DBLookupComboBox1"), QStringLiteral("Vinte"));
        }
        QCOMPARE(box->text(), before);
        // The key is null exactly when the box shows nothing.
        QCOMPARE(box->keyValue().isNull(), before.isEmpty());

        reopenList(list, rowsAfter);
        QCOMPARE(box->text(), after);
        QCOMPARE(list.fieldByName(QStringLiteral("CODIGO"))->asInteger(), listAfter);
        // The list offers exactly the new rows.
        QCOMPARE(box->count(), rowsAfter.size());
        for (int i = 0; i < rowsAfter.size(); ++i) QCOMPARE(box->itemText(i), QStringLiteral("Novo %1").arg(rowsAfter[i]));
        if (bound) {
            // Showing never writes to the record. ITEM keeps its key, even one no longer listed,
            // and the record stays in Browse.
            QCOMPARE(rec.fieldByName(QStringLiteral("ITEM"))->value(), key);
            QCOMPARE(rec.state(), dataset::DataSetState::Browse);
        }
    }

    // A stored key missing from the list shows blank and survives saves of
    // the record until the user picks another.
    void lookupKeepsMissingKeyUntilPick()
    {
        DataSet list(nullptr, QStringLiteral("TBLista"));
        test::createCodeList(list);
        fillList(list, {10, 20}, QStringLiteral("Item "));
        dataset::DataSource listSrc(&list);

        DataSet rec;
        rec.declareField(def(QStringLiteral("ITEM"), FieldType::Integer));
        rec.declareField(def(QStringLiteral("OBS"), FieldType::String, 20));
        rec.createDataSet();
        rec.append();
        // 99 is not in the list, whose codes are 10 and 20.
        rec.fieldByName(QStringLiteral("ITEM"))->setValue(99);
        rec.post();
        dataset::DataSource recSrc(&rec);

        auto* box = add(new DBLookupComboBox(m_window.get()));
        box->setObjectName(QStringLiteral("DBLookupComboBox1"));
        test::showCodeList(*box, &listSrc);
        box->setDataSource(&recSrc);
        box->setDataField(QStringLiteral("ITEM"));
        auto* obs = add(new DBEdit(m_window.get()));
        obs->setDataSource(&recSrc);
        obs->setDataField(QStringLiteral("OBS"));

        QCOMPARE(box->text(), QString());
        // Another field is edited and the record posted.
        test::typeText(obs, QStringLiteral("x"));
        test::leave(obs);
        rec.post();
        // ITEM is still 99: the blank box neither cleared nor replaced the unlisted key.
        QCOMPARE(rec.fieldByName(QStringLiteral("ITEM"))->asInteger(), 99);
        QCOMPARE(box->text(), QString());

        // Only the user's pick writes the key, and it puts the record in Edit.
        test::pick(m_window.get(), QStringLiteral("DBLookupComboBox1"), QStringLiteral("Item 10"));
        QCOMPARE(rec.state(), dataset::DataSetState::Edit);
        QCOMPARE(rec.fieldByName(QStringLiteral("ITEM"))->asInteger(), 10);
        rec.post();
        QCOMPARE(box->text(), QStringLiteral("Item 10"));
    }

    // ---------------------------------------------------------------- pick-list column

    // A click on a pick-list cell opens a list-only combo on it; a pick puts
    // the dataset in edit and sets the field at once, "" clears it, the same
    // value changes nothing, a value missing from the list shows blank and
    // stays; a move saves the row.
    void pickListColumn_data()
    {
        QTest::addColumn<int>("row");
        // Rows 0, 1 and 2 hold Gol, NULL and Fusca, and the list is the empty entry, Gol and Uno.
        // So Gol opens at 1 and NULL at 0 (the empty entry). Fusca, which is not listed, opens at
        // -1.
        QTest::addColumn<int>("shownIndex");  // the editor's item at opening
        QTest::addColumn<QString>("picked");  // "-" = close without a pick
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QVariant>("stored");

        QTest::newRow("another car") << 0 << 1 << "Uno" << true << QVariant(QStringLiteral("Uno"));
        QTest::newRow("empty entry clears") << 0 << 1 << "" << true << QVariant();
        QTest::newRow("NULL to a car") << 1 << 0 << "Gol" << true << QVariant(QStringLiteral("Gol"));
        // Picking the value already stored, or the empty entry on a NULL, does not start editing.
        QTest::newRow("same car") << 0 << 1 << "Gol" << false << QVariant(QStringLiteral("Gol"));
        QTest::newRow("NULL, empty entry") << 1 << 0 << "" << false << QVariant();
        QTest::newRow("missing shows blank, kept") << 2 << -1 << "-" << false << QVariant(QStringLiteral("Fusca"));
        QTest::newRow("missing, then picked") << 2 << -1 << "Uno" << true << QVariant(QStringLiteral("Uno"));
    }

    void pickListColumn()
    {
        QFETCH(int, row);
        QFETCH(int, shownIndex);
        QFETCH(QString, picked);
        QFETCH(bool, editing);
        QFETCH(QVariant, stored);

        DataSet ds(nullptr, QStringLiteral("Query1"));
        ds.declareField(def(QStringLiteral("HORA"), FieldType::String, 5));
        ds.declareField(def(QStringLiteral("CARRO"), FieldType::String, 20));
        ds.createDataSet();
        const QList<std::pair<const char*, QVariant>> rows = {
            {"07:00", QStringLiteral("Gol")}, {"08:00", QVariant()}, {"09:00", QStringLiteral("Fusca")}};
        for (const auto& [hora, carro] : rows) {
            ds.append();
            ds.fieldByName(QStringLiteral("HORA"))->setValue(QString::fromLatin1(hora));
            ds.fieldByName(QStringLiteral("CARRO"))->setValue(carro);
            ds.post();
        }
        ds.first();
        dataset::DataSource src(&ds);

        auto* grid = add(new DBGrid(m_window.get()));
        grid->setDataSource(&src);
        GridColumn carro{QStringLiteral("CARRO"), QStringLiteral("Carro"), 120, true};
        carro.pickList = {QString(), QStringLiteral("Gol"), QStringLiteral("Uno")};
        grid->setColumns({{QStringLiteral("HORA"), QStringLiteral("Hora"), 60, true}, carro});
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCoreApplication::processEvents();

        const QModelIndex cell = grid->dataModel()->index(row, 1);
        // The click also moves the dataset to the clicked row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCOMPARE(ds.recNo(), row);
        auto* editor = grid->findChild<QComboBox*>(QStringLiteral("PickList"));
        QVERIFY(editor);
        QVERIFY(!editor->isEditable());
        QCOMPARE(editor->currentIndex(), shownIndex);
        if (picked != QLatin1String("-")) test::pick(grid, QStringLiteral("PickList"), picked);
        QCOMPARE(ds.isEditing(), editing);
        QCOMPARE(ds.fieldByName(QStringLiteral("CARRO"))->value(), stored);
        // The grid's text follows the field at once; a NULL shows as empty text.
        QCOMPARE(grid->dataModel()->cellText(row, 1), stored.toString());

        // Leaving the row saves it.
        grid->setFocus();
        // Selecting another row moves the dataset, which posts the pending edit and returns it to
        // Browse.
        grid->selectRow(row == 0 ? 1 : 0);
        QCOMPARE(ds.state(), dataset::DataSetState::Browse);
        // Going back to the row shows the value was saved, not cancelled.
        ds.setRecNo(row);
        QCOMPARE(ds.fieldByName(QStringLiteral("CARRO"))->value(), stored);
    }

    // ---------------------------------------------------------------- widths

    // Columns take what their values and titles need: dates, times and
    // money whole even where the window asked for less, so are names; the
    // name column takes the room left. A column the user drags narrower
    // shows a cut text whole as a tool tip (a whole one shows none), and a
    // column dragged wider stays so when the list reloads.
    void gridColumnWidths()
    {
        DataSet ds;
        ds.declareField(def(QStringLiteral("DATA"), FieldType::Date));
        ds.declareField(def(QStringLiteral("HORA"), FieldType::Time));
        ds.declareField(def(QStringLiteral("NOME"), FieldType::String, 40));
        FieldDef valor = def(QStringLiteral("VALOR"), FieldType::Numeric);
        valor.scale = 2;
        valor.currency = true;
        ds.declareField(valor);
        ds.declareField(def(QStringLiteral("OPERADOR"), FieldType::String, 30));
        ds.createDataSet();
        struct Linha {
            QDate data;
            const char* nome;
            const char* valor;
            const char* operador;
        };
        // The first row has the widest amount and operator; the second has the longer medicine
        // name. Every cell of both rows must fit.
        for (const Linha& l : {Linha{QDate(2026, 12, 18), "Dipirona Sódica 500mg", "1234567,89", "ADMINISTRADOR DO SISTEMA"},
                               Linha{QDate(2027, 1, 1), "Dipirona Sódica gotas 500mg/ml", "5,5", "ANA"}}) {
            ds.append();
            ds.fieldByName(QStringLiteral("DATA"))->setValue(l.data);
            ds.fieldByName(QStringLiteral("HORA"))->setValue(QTime(23, 58));
            ds.fieldByName(QStringLiteral("NOME"))->setAsString(QString::fromUtf8(l.nome));
            ds.fieldByName(QStringLiteral("VALOR"))->setAsString(QString::fromLatin1(l.valor));
            ds.fieldByName(QStringLiteral("OPERADOR"))->setAsString(QString::fromLatin1(l.operador));
            ds.post();
        }
        dataset::DataSource src(&ds);
        auto* grid = add(new DBGrid(m_window.get()));
        grid->setMinimumSize(760, 160);
        grid->setDataSource(&src);
        // The widths a window once gave, too narrow for what they show.
        grid->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 40},
                          {QStringLiteral("HORA"), QStringLiteral("Hora"), 20},
                          {QStringLiteral("NOME"), QStringLiteral("Medicamento")},
                          {QStringLiteral("VALOR"), QStringLiteral("Valor"), 40},
                          {QStringLiteral("OPERADOR"), QStringLiteral("Operador")}});
        QCoreApplication::processEvents();
        const DataSetModel* model = grid->dataModel();
        // A text fits when its pixel width, plus the focus frame margin and one pixel on each
        // side, is within the cell's width.
        auto cabe = [&](int row, int col) {
            const QString text = model->cellText(row, col);
            const int margem = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            return grid->fontMetrics().horizontalAdvance(text) + margem <= grid->visualRect(model->index(row, col)).width();
        };
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 5; ++col) {
                QVERIFY2(cabe(row, col), qPrintable(QStringLiteral("'%1' is cut at %2 px")
                                                        .arg(model->cellText(row, col))
                                                        .arg(grid->columnWidth(col))));
            }
        }
        QVERIFY(model->cellText(0, 3).contains(QStringLiteral("1.234.567,89")));
        // NOME, column 2, is the column that stretches.
        QCOMPARE(grid->stretchColumn(), 2);
        int total = 0;
        for (int col = 0; col < 5; ++col) total += grid->columnWidth(col);
        // Together the columns fill at least the viewport, so the stretching column took the room
        // left.
        QVERIFY2(total >= grid->viewport()->width(), qPrintable(QStringLiteral("%1 < %2").arg(total).arg(grid->viewport()->width())));

        // The tool tip of a cell: only a cut text shows one.
        auto dica = [&](int row, int col) {
            const QRect r = grid->visualRect(model->index(row, col));
            QHelpEvent e(QEvent::ToolTip, r.center(), grid->viewport()->mapToGlobal(r.center()));
            QApplication::sendEvent(grid->viewport(), &e);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // The operator name is whole at its computed width, so it gets no tip.
        QCOMPARE(dica(0, 4), QString());

        // The user drags the operator's right edge to the left, then the date's to the right.
        QHeaderView* header = grid->horizontalHeader();
        // Presses on the last pixel of the section's right edge and drags it by dx pixels; a
        // negative dx narrows the section.
        auto arrasta = [&](int col, int dx) {
            const int x = header->sectionViewportPosition(col) + header->sectionSize(col) - 1;
            const int y = header->height() / 2;
            QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(x, y));
            QTest::mouseMove(header->viewport(), QPoint(x + dx, y));
            QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(x + dx, y));
        };
        // The header will not size a section below its minimum, so the target is 60 px or that
        // minimum, whichever is larger.
        const int estreita = std::max(60, header->minimumSectionSize());
        arrasta(4, estreita - grid->columnWidth(4));
        QCOMPARE(grid->columnWidth(4), estreita);
        QVERIFY(!cabe(0, 4));
        // Once the name is cut, the tip shows it whole.
        QCOMPARE(dica(0, 4), QStringLiteral("ADMINISTRADOR DO SISTEMA"));
        // Hidden so the tip does not carry into the next checks.
        QToolTip::hideText();

        const int larguraData = grid->columnWidth(0);
        arrasta(0, 60);
        QCOMPARE(grid->columnWidth(0), larguraData + 60);
        ds.append();
        ds.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("AAS 100mg"));
        // The new row reloads the model; both dragged widths, one wider and one narrower than
        // computed, must survive it.
        ds.post();  // the list reloads
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(grid->columnWidth(0), larguraData + 60);
        QCOMPARE(grid->columnWidth(4), estreita);
    }

    // Only pick-list columns of an open dataset take an editor.
    void pickListOnlyWhereGiven()
    {
        DataSet ds;
        ds.declareField(def(QStringLiteral("HORA"), FieldType::String, 5));
        ds.declareField(def(QStringLiteral("CARRO"), FieldType::String, 20));
        ds.createDataSet();
        ds.append();
        ds.fieldByName(QStringLiteral("HORA"))->setValue(QStringLiteral("07:00"));
        ds.post();
        dataset::DataSource src(&ds);
        auto* grid = add(new DBGrid(m_window.get()));
        grid->setDataSource(&src);
        GridColumn carro{QStringLiteral("CARRO"), QString(), 0, true};
        carro.pickList = {QString(), QStringLiteral("Gol")};
        grid->setColumns({{QStringLiteral("HORA"), QString(), 0, true}, carro});

        // HORA has no pick list, so editCell refuses it. A double click on it opens no editor and
        // starts no editing.
        QVERIFY(!grid->editCell(0, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->dataModel()->index(0, 0)).center());
        QVERIFY(!grid->findChild<QComboBox*>(QStringLiteral("PickList")));
        QCOMPARE(ds.state(), dataset::DataSetState::Browse);
        // F2 opens the row's pick list.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(grid->findChild<QComboBox*>(QStringLiteral("PickList")));
        grid->setFocus();
        ds.close();
        // With the dataset closed, even the pick-list column refuses an editor.
        QVERIFY(!grid->editCell(0, 1));
    }
};

VITARO_UI_TEST_MAIN(TstControls)
#include "tst_controls.moc"
