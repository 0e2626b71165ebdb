// The commitments of a day against a real database: the day view opened
// from the menu anew on every click, where it stands, its date box with the
// weekday in Portuguese, the calendar and the list following it, impossible
// dates told; the register opened from it on its date (today when that is
// incomplete), saving a commitment that the day view shows at once,
// changing and deleting it right after, the save question, dates and
// hours that are none and over-long texts; and the printed day with its
// total, also for an empty day.

#include "agenda/Agenda.h"
#include "tests/fixtures/CoreFixture.h"
#include "tests/fixtures/Menu.h"
#include "tests/fixtures/Preview.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "agenda/FCadCompromissos.h"
#include "agenda/FCompromissos.h"
#include "core/F_Menu.h"
#include "tests/core/Impressos.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/report/Preview.h"
#include "platform/ui/RecordButtons.h"
#include "platform/report/Report.h"
#include "platform/ui/TestSupport.h"
#include "platform/ui/WindowFit.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace vitaro;
using test::textsOf;
using agenda::TCadCompromissos;
using agenda::TCompromissos;
using report::BandType;
using report::Document;
using report::Page;
using report::PageItem;

namespace {

const QString kInvalida = QStringLiteral("Data Inválida !!!");
const QString kSalvar = QStringLiteral("Salvar as alterações ?");
const QString kExclusao = QStringLiteral("Confirma a exclusão ?");
const QDate kHoje(2024, 3, 5);  // the fixture's clock, a Tuesday


// The list as shown: one "hour local commitment" per row.
QStringList linhas(ui::DBGrid* grid, int primeira = 0)
{
    QStringList out;
    auto* m = grid->dataModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = primeira; c < m->columnCount(); ++c) cells << m->cellText(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

class TstCompromissos : public QObject, test::CoreSuite {
    Q_OBJECT

    void compromisso(const QDate& data, const QTime& hora, const QString& local, const QString& oque)
    {
        m_fx->exec(QStringLiteral("INSERT INTO COMPROMISSOS (DATA, HORA, LOCAL, COMPROMISSO) VALUES (?, ?, ?, ?)"),
                   {data, hora, local, oque});
    }
    int quantos(const QString& where = QStringLiteral("1 = 1"))
    {
        return m_fx->scalar(QStringLiteral("SELECT COUNT(*) FROM COMPROMISSOS WHERE ") + where).toInt();
    }

    // Today three commitments stored out of hour order; one tomorrow.
    void agenda()
    {
        compromisso(kHoje, QTime(14, 0), QStringLiteral("Secretaria"), QStringLiteral("Reunião"));
        compromisso(kHoje, QTime(8, 30), QStringLiteral("Posto Central"), QStringLiteral("Vacinação"));
        compromisso(kHoje.addDays(1), QTime(9, 0), QStringLiteral("Hospital"), QStringLiteral("Visita"));
        compromisso(kHoje, QTime(10, 15), QStringLiteral("Escola"), QStringLiteral("Palestra"));
    }

    TCompromissos* abre()
    {
        return test::abreDoMenu<TCompromissos>(QStringLiteral("compromissos"), QStringLiteral("TCompromissos"));
    }

    // "CADASTRAR COMPROMISSO" with the script run on the register.
    static void cadastra(TCompromissos* w, std::function<void(TCadCompromissos&)> script)
    {
        test::ScriptedModals modals;
        modals.on(QStringLiteral("TCadCompromissos"), [&](QDialog& d) { script(static_cast<TCadCompromissos&>(d)); });
        test::click(w, QStringLiteral("cadastrarCompromisso"));
        QCOMPARE(modals.shown(), QStringList{QStringLiteral("TCadCompromissos")});
    }

    static Document imprime(TCompromissos* w)
    {
        return test::previewDe(w, QStringLiteral("imprimirCompromissos")).value_or(Document{});
    }

private slots:
    void initTestCase() { agenda::registraJanelas(); }

    void init()
    {
        QVERIFY2(novaEstacao(), qPrintable(m_fx->errorString()));
        QVERIFY(m_fx->postoCentral());
    }

    void cleanup() { encerra(); }

    // ------------------------------------------------------------ day view

    // A new window on every click, at the left under the main window, not
    // to be moved; today, its weekday, the calendar on it without today's
    // mark and today's commitments by hour.
    void dayViewOpensOnToday()
    {
        agenda();
        ui::ScriptedMessages msgs;
        // The smallest screen the program runs on (the test screen is smaller).
        ui::setAvailableAreaOverride(QRect(0, 0, 1366, 768));
        TCompromissos* w = abre();
        TCompromissos* outra = abre();
        ui::setAvailableAreaOverride(QRect());
        QVERIFY(w && outra && w != outra);
        QVERIFY(!ui::isShownModally(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Agendamento de Compromissos"));
        QCOMPARE(w->size(), QSize(795, 461));
        // Under the main window's toolbar, not over its lower half.
        const QWidget* barra = core::F_Menu->findChild<QWidget*>(QStringLiteral("barraBotoes"));
        const QPoint sob(core::F_Menu->frameGeometry().left(), barra->mapToGlobal(QPoint(0, barra->height())).y());
        QVERIFY2(sob.y() > 87, "the toolbar's bottom is below the old fixed place");
        QCOMPARE(w->pos(), sob);
        w->move(200, 300);
        QCOMPARE(w->pos(), sob);
        QCOMPARE(w->dia->displayText(), QStringLiteral("05/03/2024"));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QVERIFY(w->diaSemana->font().bold());
        QCOMPARE(w->diaSemana->palette().color(QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(w->calendario->date(), kHoje);
        QVERIFY(!w->calendario->showToday());
        QCOMPARE(linhas(w->compromissos), (QStringList{"05/03/2024|08:30|Posto Central|Vacinação",
                                                  "05/03/2024|10:15|Escola|Palestra",
                                                  "05/03/2024|14:00|Secretaria|Reunião"}));
        QCOMPARE(test::cutCells(w->compromissos), QStringList());  // dates whole, not "05/03/20..."
        auto* m = w->compromissos->model();
        QStringList titulos;
        for (int c = 0; c < m->columnCount(); ++c) titulos << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titulos, (QStringList{"DATA", "HORA", "LOCAL", "COMPROMISSO"}));
        for (QPushButton* b : {w->cadastrarCompromisso, w->imprimirCompromissos}) {
            QVERIFY(b->isFlat());
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        QCOMPARE(w->cadastrarCompromisso->text(), QStringLiteral("CADASTRAR COMPROMISSO"));
        QCOMPARE(w->imprimirCompromissos->text(), QStringLiteral("IMPRIMIR COMPROMISSOS"));
        QCOMPARE(msgs.texts(), QStringList());
        // Closing closes its list.
        dataset::DataSet* q = w->QCompromissos;
        QVERIFY(w->close());
        QVERIFY(!q->isActive());
    }

    // The weekday of every date typed, in Portuguese, Sunday to Saturday.
    void weekdays_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("weekday");
        QTest::newRow("sunday") << "03032024" << "Domingo";
        QTest::newRow("monday") << "04032024" << "Segunda-Feira";
        QTest::newRow("tuesday") << "05032024" << "Terça-Feira";
        QTest::newRow("wednesday") << "06032024" << "Quarta-Feira";
        QTest::newRow("thursday") << "07032024" << "Quinta-Feira";
        QTest::newRow("friday") << "08032024" << "Sexta-Feira";
        QTest::newRow("saturday") << "09032024" << "Sábado";
        QTest::newRow("29 february") << "29022024" << "Quinta-Feira";
    }

    void weekdays()
    {
        QFETCH(QString, typed);
        QFETCH(QString, weekday);
        ui::ScriptedMessages msgs;
        TCompromissos* w = abre();
        test::typeText(w->dia, typed);
        QCOMPARE(w->diaSemana->text(), weekday);
        const QDate d = QDate::fromString(typed, QStringLiteral("ddMMyyyy"));
        QCOMPARE(w->calendario->date(), d);
        QCOMPARE(w->QCompromissos->paramByName(QStringLiteral("DATA")).value().toDate(), d);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // A day clicked in the calendar: the box, the weekday and the list follow.
    void calendarClick()
    {
        agenda();
        TCompromissos* w = abre();
        w->calendario->clickDay(kHoje.addDays(1));
        QCOMPARE(w->dia->displayText(), QStringLiteral("06/03/2024"));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Quarta-Feira"));
        QCOMPARE(linhas(w->compromissos), QStringList{"06/03/2024|09:00|Hospital|Visita"});
    }

    // A whole date that is none is told and changes nothing; an incomplete
    // one is not looked at.
    void impossibleDates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("told");
        QTest::newRow("31 february") << "31022024" << true;
        QTest::newRow("29 february, not leap") << "29022023" << true;
        QTest::newRow("day 0") << "00032024" << true;
        QTest::newRow("month 13") << "15132024" << true;
        QTest::newRow("incomplete") << "120320" << false;
    }

    void impossibleDates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, told);
        agenda();
        ui::ScriptedMessages msgs;
        TCompromissos* w = abre();
        test::typeText(w->dia, typed);
        QCOMPARE(msgs.texts(), told ? QStringList{kInvalida} : QStringList());
        if (told) QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Error);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->dia));
        QCOMPARE(w->diaSemana->text(), QStringLiteral("Terça-Feira"));
        QCOMPARE(w->calendario->date(), kHoje);
        QCOMPARE(w->QCompromissos->recordCount(), 3);
    }

    // The printed day: title, page number, the date line, the columns, a
    // line per commitment by hour and the total; an empty day prints its
    // headers and 0.
    void dayReport()
    {
        agenda();
        TCompromissos* w = abre();
        Document doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.setup.paper, QPageSize::A4);
        QCOMPARE(doc.setup.orientation, QPageLayout::Portrait);
        const Page& p = doc.pages.front();
        const PageItem* titulo = p.findText(QStringLiteral("Agendamento de Compromissos"));
        const PageItem* data = p.findText(QStringLiteral("Data: 05/03/2024"));
        const PageItem* pagina = p.findText(QStringLiteral("Página:"));
        QVERIFY(titulo && data && pagina);
        for (const PageItem* it : {titulo, data}) {
            QCOMPARE(it->band, BandType::PageHeader);
            QVERIFY(it->font.bold());
            QCOMPARE(it->font.pointSize(), 16);
            QVERIFY(qAbs(it->rect.center().x() - 105) < 1);
        }
        QVERIFY(data->rect.top() >= titulo->rect.bottom());
        QVERIFY(pagina->font.bold());
        QCOMPARE(pagina->font.pointSize(), 10);
        QVERIFY(pagina->rect.left() > titulo->rect.right());
        QCOMPARE(p.itemsOf(QStringLiteral("Pagina")).front()->text, QStringLiteral("1"));
        QVERIFY(!p.findText(QStringLiteral("Data:")) && !p.findText(QStringLiteral("Hora:")));
        for (const char* t : {"Hora", "Local", "Compromisso"}) {
            const PageItem* it = p.findText(QString::fromUtf8(t));
            QVERIFY2(it && it->band == BandType::ColumnHeader && it->font.bold() && it->font.pointSize() == 10, t);
        }
        QCOMPARE(textsOf(doc, "HORA"), (QStringList{"08:30", "10:15", "14:00"}));
        QCOMPARE(textsOf(doc, "LOCAL"), (QStringList{"Posto Central", "Escola", "Secretaria"}));
        QCOMPARE(textsOf(doc, "COMPROMISSO"), (QStringList{"Vacinação", "Palestra", "Reunião"}));
        const PageItem* total = p.findText(QStringLiteral("Total de Compromissos:"));
        QVERIFY(total && total->font.bold() && total->band == BandType::Summary);
        QCOMPARE(textsOf(doc, "QRExprTotal"), QStringList{"3"});

        test::typeText(w->dia, "25122024");
        doc = imprime(w);
        QCOMPARE(doc.pageCount(), 1);
        for (const char* t : {"Agendamento de Compromissos", "Data: 25/12/2024", "Hora", "Local", "Compromisso",
                              "Total de Compromissos:"})
            QVERIFY2(doc.pages.front().findText(QString::fromUtf8(t)), t);
        QVERIFY(textsOf(doc, "HORA").isEmpty());
        QCOMPARE(textsOf(doc, "QRExprTotal"), QStringList{"0"});
    }

    // ------------------------------------------------------------ register

    // The register opens on the day view's date with its weekday and list.
    void registerOnTheDayViewsDate()
    {
        agenda();
        TCompromissos* w = abre();
        w->calendario->clickDay(kHoje.addDays(1));
        cadastra(w, [](TCadCompromissos& c) {
            QCOMPARE(c.windowTitle(), QStringLiteral("Cadastro de Compromissos"));
            QVERIFY(ui::isShownModally(&c));
            QCOMPARE(c.dataCompromissos->displayText(), QStringLiteral("06/03/2024"));
            QCOMPARE(c.diaSemana->text(), QStringLiteral("Quarta-Feira"));
            QCOMPARE(linhas(c.lista), QStringList{"09:00|Hospital|Visita"});
            QVERIFY(c.linhaRegistro.novo->isEnabled() && c.linhaRegistro.exclui->isEnabled());
            QVERIFY(!c.linhaRegistro.grava->isEnabled() && !c.linhaRegistro.cancela->isEnabled());
            QCOMPARE(c.linhaRegistro.novo->text(), QStringLiteral("&Novo"));
            QCOMPARE(c.linhaRegistro.exclui->text(), QStringLiteral("E&xclui"));
            QCOMPARE(c.fechar->text(), QStringLiteral("&Fechar"));
            test::click(&c, QStringLiteral("fechar"));
        });
    }

    // From a day view whose box holds an incomplete date the register opens
    // on today, with today's weekday and commitments.
    void registerFromAnIncompleteDate()
    {
        agenda();
        ui::ScriptedMessages msgs;
        TCompromissos* w = abre();
        test::typeText(w->dia, "1203");
        cadastra(w, [](TCadCompromissos& c) {
            QCOMPARE(c.dataCompromissos->displayText(), QStringLiteral("05/03/2024"));
            QCOMPARE(c.diaSemana->text(), QStringLiteral("Terça-Feira"));
            QCOMPARE(linhas(c.lista).size(), 3);
        });
        QCOMPARE(msgs.texts(), QStringList());
    }

    // A commitment saved for the day view's date shows there at once, by
    // hour; one saved for another date leaves the day view as it was. The
    // row just saved can be changed and deleted at once.
    void savedCommitmentShowsAtOnce()
    {
        agenda();
        ui::ScriptedMessages msgs;
        TCompromissos* w = abre();
        cadastra(w, [&](TCadCompromissos& c) {
            test::click(&c, QStringLiteral("Novo"));
            QCOMPARE(c.focusWidget(), static_cast<QWidget*>(c.hora));
            QVERIFY(!c.linhaRegistro.novo->isEnabled() && !c.linhaRegistro.exclui->isEnabled());
            QVERIFY(c.linhaRegistro.grava->isEnabled() && c.linhaRegistro.cancela->isEnabled());
            test::typeText(c.hora, QStringLiteral("0900"));
            test::typeText(c.local, QStringLiteral("Câmara"));
            test::typeText(c.compromisso, QStringLiteral("Audiência pública"));
            test::click(&c, QStringLiteral("Grava"));
            QVERIFY(c.linhaRegistro.novo->isEnabled() && !c.linhaRegistro.grava->isEnabled());
            QCOMPARE(linhas(w->compromissos), (QStringList{"05/03/2024|08:30|Posto Central|Vacinação",
                                                      "05/03/2024|09:00|Câmara|Audiência pública",
                                                      "05/03/2024|10:15|Escola|Palestra",
                                                      "05/03/2024|14:00|Secretaria|Reunião"}));
            QCOMPARE(quantos(QStringLiteral("DATA = '2024-03-05' AND HORA = '09:00' AND LOCAL = 'Câmara'")), 1);

            // Changed and deleted right away: found by its key.
            test::typeText(c.local, QStringLiteral("Câmara Municipal"));
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(quantos(QStringLiteral("LOCAL = 'Câmara Municipal'")), 1);
            QVERIFY(linhas(w->compromissos).contains(QStringLiteral("05/03/2024|09:00|Câmara Municipal|Audiência pública")));
            msgs.answer(ui::MbYes);
            test::click(&c, QStringLiteral("Exclui"));
            QCOMPARE(quantos(QStringLiteral("LOCAL LIKE 'Câmara%'")), 0);
            QCOMPARE(w->QCompromissos->recordCount(), 3);

            // Another date: saved there, the day view unchanged.
            test::typeText(c.dataCompromissos, QStringLiteral("10032024"));
            QCOMPARE(c.diaSemana->text(), QStringLiteral("Domingo"));
            QCOMPARE(linhas(c.lista), QStringList());
            test::click(&c, QStringLiteral("Novo"));
            test::typeText(c.hora, QStringLiteral("0730"));
            test::typeText(c.compromisso, QStringLiteral("Plantão"));
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(quantos(QStringLiteral("DATA = '2024-03-10' AND COMPROMISSO = 'Plantão'")), 1);
            QCOMPARE(w->QCompromissos->recordCount(), 3);
        });
        QCOMPARE(msgs.texts(), QStringList{kExclusao});
        QCOMPARE(msgs.shown().first().kind, ui::MsgKind::Confirmation);
    }

    // Exclui asks; No (or Esc) keeps the commitment.
    void deletingNo()
    {
        agenda();
        ui::ScriptedMessages msgs;
        msgs.answer(ui::MbNo);
        TCompromissos* w = abre();
        cadastra(w, [](TCadCompromissos& c) { test::click(&c, QStringLiteral("Exclui")); });
        QCOMPARE(msgs.texts(), QStringList{kExclusao});
        QCOMPARE(quantos(), 4);
        QCOMPARE(w->QCompromissos->recordCount(), 3);
    }

    // Entering the list or the date box, or closing, with a change pending
    // asks "Salvar as alterações ?": Yes saves, No drops the change.
    void saveQuestion_data()
    {
        QTest::addColumn<QString>("occasion");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("list, yes") << "lista" << int(ui::MbYes) << true;
        QTest::newRow("date box, no") << "dataCompromissos" << int(ui::MbNo) << false;
        QTest::newRow("close, yes") << "fechar" << int(ui::MbYes) << true;
        QTest::newRow("close, no") << "fechar" << int(ui::MbNo) << false;
    }

    void saveQuestion()
    {
        QFETCH(QString, occasion);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        agenda();
        ui::ScriptedMessages msgs;
        msgs.answer(answer);
        TCompromissos* w = abre();
        bool open = true;
        cadastra(w, [&](TCadCompromissos& c) {
            test::click(&c, QStringLiteral("Novo"));
            test::typeText(c.hora, QStringLiteral("1600"));
            test::typeText(c.compromisso, QStringLiteral("Entrevista"));
            // The window putting the focus there is no entering.
            c.lista->setFocus(Qt::OtherFocusReason);
            QCOMPARE(msgs.texts(), QStringList());
            c.compromisso->setFocus(Qt::OtherFocusReason);
            if (occasion == QLatin1String("fechar")) test::click(&c, occasion);
            else QTest::mouseClick(test::findControl(&c, occasion), Qt::LeftButton);
            open = c.isVisible();
            QVERIFY(!data::Datacliente->TBCompromissos->isEditing());
        });
        QCOMPARE(msgs.texts(), QStringList{kSalvar});
        QCOMPARE(quantos(QStringLiteral("COMPROMISSO = 'Entrevista'")), saved ? 1 : 0);
        QCOMPARE(w->QCompromissos->recordCount(), saved ? 4 : 3);
        Q_UNUSED(open);
    }

    // Grava while the date box holds no date says why and saves nothing;
    // the row stays being edited, so the window does not close on it.
    // Hours that are none and texts longer than their columns neither.
    void badInput()
    {
        ui::ScriptedMessages msgs;
        TCompromissos* w = abre();
        cadastra(w, [&](TCadCompromissos& c) {
            test::typeText(c.dataCompromissos, QStringLiteral("31022024"));
            QCOMPARE(msgs.texts(), QStringList{kInvalida});
            test::click(&c, QStringLiteral("Novo"));
            test::typeText(c.hora, QStringLiteral("1000"));
            test::typeText(c.compromisso, QStringLiteral("Sem data"));
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(msgs.last(), QStringLiteral("'31/02/2024' não é uma data válida"));
            QCOMPARE(quantos(), 0);
            QVERIFY(data::Datacliente->TBCompromissos->isEditing());
            QVERIFY(c.linhaRegistro.grava->isEnabled() && !c.linhaRegistro.novo->isEnabled());
            // Closing asks; Yes fails again and the window stays open.
            msgs.answer(ui::MbYes);
            QVERIFY(!c.close());
            QVERIFY(c.isVisible());
            QCOMPARE(quantos(), 0);
            // The date put right (No drops the pending row on entering the box).
            msgs.answer(ui::MbNo);
            QTest::mouseClick(c.dataCompromissos, Qt::LeftButton);
            QVERIFY(!data::Datacliente->TBCompromissos->isEditing());
            test::typeText(c.dataCompromissos, QStringLiteral("05032024"));

            // An hour that is none.
            msgs.clear();
            test::click(&c, QStringLiteral("Novo"));
            test::typeText(c.compromisso, QStringLiteral("Hora errada"));
            test::typeText(c.hora, QStringLiteral("2599"));
            test::click(&c, QStringLiteral("Grava"));
            QVERIFY2(msgs.texts().size() == 1, qPrintable(msgs.texts().join(QLatin1String(" / "))));
            QVERIFY2(msgs.last().contains(QStringLiteral("25:99")), qPrintable(msgs.last()));
            QCOMPARE(quantos(), 0);

            // Texts longer than their columns are cut as typed.
            test::typeText(c.hora, QStringLiteral("2359"));
            test::typeText(c.local, QString(45, QLatin1Char('L')));
            test::typeText(c.compromisso, QString(55, QLatin1Char('C')));
            msgs.clear();
            test::click(&c, QStringLiteral("Grava"));
            QCOMPARE(msgs.texts(), QStringList());
        });
        QCOMPARE(quantos(), 1);
        QCOMPARE(m_fx->scalar("SELECT LOCAL FROM COMPROMISSOS").toString(), QString(30, QLatin1Char('L')));
        QCOMPARE(m_fx->scalar("SELECT COMPROMISSO FROM COMPROMISSOS").toString(), QString(40, QLatin1Char('C')));
        QCOMPARE(m_fx->scalar("SELECT HORA FROM COMPROMISSOS").toTime(), QTime(23, 59));
        QCOMPARE(m_fx->scalar("SELECT DATA FROM COMPROMISSOS").toDate(), kHoje);
        QCOMPARE(w->QCompromissos->recordCount(), 1);
    }
};

VITARO_UI_TEST_MAIN(TstCompromissos)
#include "tst_compromissos.moc"
