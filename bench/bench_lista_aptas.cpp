// The eligible farms' chooser opened on a list of N = 5,000 and 4N = 20,000 rows, a tenth as many of them registered
// here among three tenths as many inscriptions, with some of the registered inscriptions stored after a blank (an
// upgraded older database): at 20,000 rows none, 400 and 4,000 of them. At one size the variants must cost about
// the same, near the floor: the list with the plain equality look-up of each row's inscription through its index,
// which misses the odd spellings; from N to 4N the cost grows with the list.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/FbStatement.h"
#include "tools/Tfrm_ListaAptasConsulta.h"
#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

QString inscricao(int i) { return QString::number(100000000 + i * 7); }

std::unique_ptr<ProgramFixture> p;
int listaFeita = 0;

int inscricoesDa(int lista) { return lista * 3 / 10; }
int registradasNa(int lista) { return lista / 33; }

// The list and the registered inscriptions, `comBranco` of them, spread evenly, spelt with a blank before them; made
// once for each size, the spellings set again for each variant.
ProgramFixture& programa(int lista, int comBranco)
{
    if (!p || listaFeita != lista) {
        p.reset();
        p = std::make_unique<ProgramFixture>();
        listaFeita = lista;
        FbConnection& c = p->conn();
        Transaction tx(c);
        c.execute("insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, TIPO, ID_SISBOV) "
                  "values (10, 'BOA VISTA', 'PROPRIEDADE', 100)");
        FbStatement produtor(c, "insert into PROPRIETARIOS (COD_PROPRIETARIO, CPF_CGC, NOME_PRO) values (:C, :C, 'P')");
        FbStatement inscr(c, "insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) "
                             "values (10, :C, :I)");
        for (int i = 0; i < inscricoesDa(lista); ++i) {
            produtor.setParams({{"C", i + 1}});
            produtor.execute();
            // The first ones are on the list (every 33rd row), the rest elsewhere.
            inscr.setParams({{"C", i + 1}, {"I", i < registradasNa(lista) ? inscricao(i * 33) : inscricao(lista * 2 + i)}});
            inscr.execute();
        }
        FbStatement apta(c, "insert into LISTA_APTAS (ID, UF, CIDADE, ESTADO, ID_SISBOV, RAZAO_SOCIAL, CPF_CGC, "
                            "NOME_PRO, INSCRICAO) values (:ID, 'GO', :CID, 'GOIAS', :ID, :FAZ, '111.444.777-35', "
                            ":NOME, :I)");
        for (int i = 0; i < lista; ++i) {
            apta.setParams({{"ID", i}, {"CID", QString("CIDADE %1").arg(i % 97)}, {"FAZ", QString("FAZENDA %1").arg(i)},
                            {"NOME", QString("PRODUTOR %1").arg(i)}, {"I", inscricao(i)}});
            apta.execute();
        }
        tx.commit();
        for (const QVariantList& r : c.rows("select rdb$index_name from rdb$indices where rdb$system_flag = 0"))
            c.execute("set statistics index " + r.at(0).toString().trimmed());
    }
    FbConnection& c = p->conn();
    c.execute("update INSCRICOES set INSCRICAO = trim(INSCRICAO)");
    // Exactly `comBranco` rows, over the list's inscriptions and the others alike.
    c.execute("update INSCRICOES set INSCRICAO = ' ' || INSCRICAO "
              "where COD_PROPRIETARIO * cast(:K as integer) / cast(:T as integer) <>\n"
              "      (COD_PROPRIETARIO - 1) * cast(:K as integer) / cast(:T as integer)",
              {{"K", comBranco}, {"T", inscricoesDa(lista)}});
    if (c.scalar("select count(*) from INSCRICOES where INSCRICAO starting with ' '").toInt() != comBranco)
        throw std::runtime_error("the inscriptions after a blank are not as many as asked");
    return *p;
}

int destacadas(const Dataset& q)
{
    const int qtd = q.fieldByName("qtd").index();
    int n = 0;
    for (int r = 0; r < q.recordCount(); ++r)
        n += q.valueAt(r, qtd).toInt() > 0;
    return n;
}

void BM_ListaAptasConsulta(benchmark::State& state)
{
    const int lista = int(state.range(0));
    programa(lista, int(state.range(1)));
    for (auto _ : state) {
        Tfrm_ListaAptasConsulta d;
        d.show();   // opens the list
        if (DM->QryConsulta->recordCount() != lista || destacadas(*DM->QryConsulta) != registradasNa(lista))
            state.SkipWithError("every list row, and the registered ones highlighted, should be shown");
        d.reject();
    }
    state.counters["comBranco"] = double(state.range(1));
}
BENCHMARK(BM_ListaAptasConsulta)
    ->Args({5000, 0})
    ->Args({5000, 1000})
    ->Args({20000, 0})
    ->Args({20000, 400})
    ->Args({20000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

// The floor: the same list with each row's inscription looked up by the plain equality, through the index.
void BM_ListaAptasPiso(benchmark::State& state)
{
    const int lista = int(state.range(0));
    ProgramFixture& p = programa(lista, 0);
    Dataset q(&p.conn());
    q.setSql("select la.ID, la.UF, la.CIDADE, la.ESTADO, la.ID_SISBOV, la.RAZAO_SOCIAL, la.CPF_CGC, la.NOME_PRO,\n"
             "  la.INSCRICAO, (select count(*) from INSCRICOES i where i.INSCRICAO = la.INSCRICAO) as qtd\n"
             "from LISTA_APTAS la\n"
             "where la.RAZAO_SOCIAL IS NOT NULL AND la.NOME_PRO is not null\n"
             "order by la.ESTADO, la.CIDADE, la.RAZAO_SOCIAL, la.NOME_PRO");
    for (auto _ : state) {
        q.close();
        q.open();
        if (q.recordCount() != lista || destacadas(q) != registradasNa(lista))
            state.SkipWithError("every list row, and the registered ones, should be read");
    }
}
BENCHMARK(BM_ListaAptasPiso)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rc = rodarBenchmarks(argc, argv);
    p.reset();   // the database goes before the application object
    return rc;
}
