// The establishments window over a large register: 20,000 establishments
// with every column filled. Each of the four searches (Enter in the search
// box: by code, by name, by legal and by technical responsible, the typed
// text bound as a parameter) is timed through the window with the list
// painted, beside the same statement run on a bare attachment and fetched
// whole (the raw fetch). Target: under 100 ms each. The empty name search,
// which lists the whole register, is shown for comparison.
//
//   bench_visa [ESTABLISHMENTS]   (default 20000; a temporary database is made)

#include "bench/BenchEstacao.h"
#include "bench/BenchSupport.h"
#include "platform/ui/DBGrid.h"
#include "platform/dataset/DataSet.h"
#include "surveillance/FVisaCadastramento.h"
#include "platform/firebird/Firebird.h"
#include "platform/ui/Messages.h"
#include "db/Schema.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace vitaro;
using bench::Clock;
using bench::exec;
using bench::msSince;

int main(int argc, char** argv)
{
    // As in the trips bench, Qt runs offscreen unless a platform was chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The codes run from 1 to this total, and the searches below depend on it.
    const int total = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 20000;
    QTemporaryDir dir;
    firebird::ConnectParams params;
    params.database = dir.filePath(QStringLiteral("bench.fdb"));

    auto t0 = Clock::now();
    {
        auto att = schema::createDatabase(params);
        // The station row, which the window reads when the dataset opens below.
        exec(*att, QStringLiteral("INSERT INTO PADRAO (CODIGO, NOME, CIDADE) VALUES (1, 'POSTO 1', 'ITU')"));
        // "ESTABELECIMENTO 00123 D'ÁGUA LTDA"; legal representatives
        // "REPRESENTANTE <i>", technical responsibles "RESP TECNICO <i mod 500>".
        exec(*att, QStringLiteral(
                       "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN "
                       "WHILE (I <= %1) DO BEGIN "
                       "  INSERT INTO VISACADASTRAMENTO (CODIGO, ESTABELECIMENTO, RAZAOSOCIAL, CNPJ, INSCRICAOESTADUAL, "
                       "    INSCRICAOMUNICIPAL, ALVARASANITARIO, ENDERECO, BAIRRO, CIDADE, ESTADO, CEP, ATIVIDADE, "
                       "    TELEFONE, FAX, EMAIL, OBJETIVOCONTSOCIAL, NATUREZAJURIDICA, COMPLEXIDADE, REPRESENTANTE, "
                       "    RGREP, ORGAOEXPEDIDORREP, DATAEXPEDICAOREP, ENDERECOREP, BAIRROREP, CIDADEREP, ESTADOREP, "
                       "    CEPREP, TELEFONEREP, FAXREP, EMAILREP, LOCAL, DATA, FISCALRESPONSAVEL, RESPTECNICO, RGRT, "
                       "    ORGAOEXPEDIDORRT, DATAEXPEDICAORT, CPFRT, CONSELHORT, NUMEROINSCRICAORT, ESPECIALIZACAORT, "
                       "    ESCOLARIDADE, ENDERECORT, BAIRRORT, CIDADERT, ESTADORT, TELEFONERT, FAXRT, EMAILRT, CPFREP, CEPRT) "
                       "  VALUES (:I, 'ESTABELECIMENTO ' || LPAD(:I, 5, '0') || IIF(MOD(:I, 1000) = 0, ' D''ÁGUA', '') || ' LTDA', "
                       "    'RAZÃO SOCIAL ' || :I, LPAD(:I, 14, '0'), 'IE' || :I, 'IM' || :I, 'ALV' || :I, "
                       "    'RUA DAS ACÁCIAS, ' || :I, 'CENTRO', 'ITU', 'SP', '13300000', 'COMÉRCIO VAREJISTA', "
                       "    '1140001000', '1140002000', 'contato' || :I || '@exemplo.com.br', 'Comércio de alimentos.', "
                       "    'Privado', 'Média', 'REPRESENTANTE ' || :I, 'RG' || :I, 'SSP', DATE '2000-01-01', "
                       "    'RUA B, ' || :I, 'VILA NOVA', 'ITU', 'SP', '13300001', '1140003000', '1140004000', "
                       "    'rep' || :I || '@exemplo.com.br', 'ITU', DATE '2024-01-01', 'FISCAL ' || MOD(:I, 20), "
                       "    'RESP TECNICO ' || MOD(:I, 500), 'RGRT' || :I, 'SSP', DATE '2001-01-01', LPAD(:I, 11, '0'), "
                       "    'CRF', 'N' || :I, 'FARMÁCIA', 'SUPERIOR', 'RUA C, ' || :I, 'JARDIM', 'ITU', 'SP', "
                       "    '1140005000', '1140006000', 'rt' || :I || '@exemplo.com.br', LPAD(:I + 1, 11, '0'), '13300002'); "
                       "  I = I + 1; "
                       "END END")
                       .arg(total));
    }
    std::printf("filled %d establishments in %.0f ms\n", total, msSince(t0));

    // Only the number of messages raised is reported here.
    ui::ScriptedMessages boxes;
    bench::Estacao estacao(params, dir.path());
    data::TDatacliente& dm = estacao.dm;
    dm.TBPadrao->open();

    auto* w = new surveillance::TVisaCadastramento;
    w->show();
    QApplication::processEvents();
    // After each search the record count of this dataset gives the number found.
    dataset::DataSet* lista = dm.TBVisaCad;

    // A search: its label, the radio button that selects its kind, the text typed in the box, and
    // the same query with that text written in as a literal.
    struct Busca {
        const char* nome;
        QRadioButton* radio;
        QString texto;
        QString raw;
    };
    const QString sel = QStringLiteral("SELECT * FROM VISACADASTRAMENTO WHERE ");
    // Half the total is a code that exists whenever total is at least 2: 20,000 gives 10000.
    const QString codigo = QString::number(total / 2);
    const std::vector<Busca> buscas = {
        {"code", w->RadioButton1, codigo, sel + QStringLiteral("CODIGO = %1 ORDER BY CODIGO").arg(codigo)},
        {"name", w->RadioButton2, QStringLiteral("ESTABELECIMENTO 001"),
         sel + QStringLiteral("ESTABELECIMENTO CONTAINING 'ESTABELECIMENTO 001' ORDER BY ESTABELECIMENTO COLLATE PT_BR")},
        {"name with apostrophe", w->RadioButton2, QStringLiteral("D'ÁGUA"),
         sel + QStringLiteral("ESTABELECIMENTO CONTAINING 'D''ÁGUA' ORDER BY ESTABELECIMENTO COLLATE PT_BR")},
        {"legal responsible", w->RadioButton3, QStringLiteral("REPRESENTANTE 1234"),
         sel + QStringLiteral("REPRESENTANTE CONTAINING 'REPRESENTANTE 1234' ORDER BY REPRESENTANTE COLLATE PT_BR")},
        {"technical responsible", w->RadioButton4, QStringLiteral("RESP TECNICO 42"),
         sel + QStringLiteral("RESPTECNICO CONTAINING 'RESP TECNICO 42' ORDER BY RESPTECNICO COLLATE PT_BR")},
        {"whole register (empty name)", w->RadioButton2, QString(),
         sel + QStringLiteral("ESTABELECIMENTO CONTAINING '' ORDER BY ESTABELECIMENTO COLLATE PT_BR")},
    };

    // One attachment serves every raw fetch.
    auto att = firebird::Attachment::attach(params);
    for (const Busca& b : buscas) {
        // Checked before timing, so setting it again inside each round changes nothing.
        b.radio->setChecked(true);
        int achados = 0;
        // The first and the best of five rounds come back as a pair.
        const auto [primeira, melhor] = bench::firstAndBestOfFive([&] {
            w->Edit1->setText(b.texto);
            b.radio->setChecked(true);
            // The search runs as Enter in the box runs it, and the grid is painted before the
            // count is read.
            w->Edit1KeyPress();
            w->DBGrid1->repaint();
            achados = lista->recordCount();
        });
        // The raw fetch runs after the window's rounds, on the same rows.
        const bench::RawFetch raw = bench::rawFetch(*att, b.raw);
        std::printf("%-28s %6d found: first %7.1f ms, best of 5 %7.1f ms; raw fetch (%d rows) %7.1f ms\n", b.nome,
                    achados, primeira, melhor, raw.rows, raw.ms);
    }
    // The whole-register search is shown only for comparison and is outside the target.
    std::printf("target: each search but the whole register under 100 ms; messages shown: %d\n",
                int(boxes.texts().size()));

    // The window is deleted while the application and the station still exist.
    delete w;
    return 0;
}
