// A death notice of 1,000 animals given as a range over a farm of 50,000 living animals: the range read
// from the database and the notice saved, on a fresh program database.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "SisbovTeste.h"
#include "data/FbStatement.h"
#include "registers/deaths/Mortes.h"
#include <QApplication>
#include <benchmark/benchmark.h>

// Size of the herd that prepararRebanho writes: 50,000 living animals, enough that the
// 1,000-animal range is a small part of it.
static constexpr int kRebanho = 50000;
static constexpr int kMortos = 1000;
// First 14 digits of the herd's numbers; animal i gets sisbovCompleto(kPrimeiro14 + i), so the
// herd's numbers follow each other in order.
static constexpr qint64 kPrimeiro14 = 10500000100000LL;

// Owner 1 and farm 10 are written first, outside the transaction, because every animal row refers
// to them.
static void prepararRebanho(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', "
              "'PROPRIEDADE', 1234)");
    // One transaction around all 50,000 inserts, so they commit once instead of once per row.
    Transaction tx(c);
    // One prepared statement reused for every animal; only :n and :m change per row.
    FbStatement st(c, "insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, utilizado, data_nasc, "
                      "data_inclusao, data_identificacao, raca, sexo, manejo) values (:n, 1, 10, 1, 'USO', '2023-01-10', "
                      "'2023-02-01', '2023-03-01', 'NE', 'Macho', :m)");
    for (int i = 0; i < kRebanho; ++i) {
        const qint64 n = sisbovCompleto(kPrimeiro14 + i);
        st.setParam("n", qlonglong(n));
        // The handling code is six digits of the full number, from character 8 through 13 of its
        // decimal text.
        st.setParam("m", QString::number(n).mid(8, 6));
        st.execute();
    }
    tx.commit();
}

// Each round builds a new program database and herd with timing paused, so only reading the range
// and saving the notice are timed.
static void BM_MorteDeUmaFaixa(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        FbConnection& c = p.conn();
        prepararRebanho(c);
        // The range lies in the middle of the herd.
        const qint64 inicio = sisbovCompleto(kPrimeiro14 + 20000);
        // The range runs from offset 20,000 to 20,999; the check below expects exactly 1,000
        // animals, so both ends count.
        const qint64 fim = sisbovCompleto(kPrimeiro14 + 20000 + kMortos - 1);
        state.ResumeTiming();

        Mortes::Notificacao n;
        n.codProprietario = 1;
        n.codPropriedade = 10;
        n.data = QDate(2024, 5, 3);
        n.destino = "ENTERRADO";
        // Every animal the range yields becomes a dead animal with the same date, type and cause;
        // the death date is the day before the notice date.
        for (const Mortes::AnimalDisponivel& a : Mortes::disponiveisDaFaixa(c, 1, 10, inicio, fim)) {
            Mortes::AnimalMorto m;
            m.numero = a.numero;
            m.dataMorte = QDate(2024, 5, 2);
            m.tipo = "NATURAL";
            m.causa = "Septicemia";
            n.animais << m;
        }
        const int id = Mortes::gravar(c, n);

        // The check is untimed; both the list sent and the rows saved under the notice's id must
        // number 1,000.
        state.PauseTiming();
        if (n.animais.size() != kMortos ||
            c.scalar("select count(*) from mortes_animais where id_morte = :id", {{"id", id}}).toInt() != kMortos)
            state.SkipWithError("the notice did not hold the range");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MorteDeUmaFaixa)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The herd and the notice are made untimed, so only deleting the notice is measured.
static void BM_ExcluirMorte(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        FbConnection& c = p.conn();
        prepararRebanho(c);
        Mortes::Notificacao n;
        n.codProprietario = 1;
        n.codPropriedade = 10;
        n.data = QDate(2024, 5, 3);
        // This range is the first 1,000 animals of the herd, offsets 0 through 999.
        for (const Mortes::AnimalDisponivel& a : Mortes::disponiveisDaFaixa(
                 c, 1, 10, sisbovCompleto(kPrimeiro14), sisbovCompleto(kPrimeiro14 + kMortos - 1))) {
            Mortes::AnimalMorto m;
            m.numero = a.numero;
            m.dataMorte = QDate(2024, 5, 2);
            m.tipo = "NATURAL";
            m.causa = "Septicemia";
            n.animais << m;
        }
        const int id = Mortes::gravar(c, n);
        state.ResumeTiming();
        const Mortes::ResultadoExclusao r = Mortes::excluir(c, id);
        state.PauseTiming();
        // Deleting the notice must report all 1,000 animals as made active again.
        if (r.reativados != kMortos)
            state.SkipWithError("the animals did not come back");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExcluirMorte)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
