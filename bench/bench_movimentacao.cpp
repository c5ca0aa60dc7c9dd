// An exit of 5,000 or 20,000 animals to a slaughterhouse with 10 GTAs: saved and deleted by the routines (each
// one transaction), the collection's animals read, and the screen's "Selecionar" filling its list with them.
// The two sizes run on the same herd, so the times show how the work grows with the batch:
//   ./bench/bench_movimentacao --benchmark_repetitions=3
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "data/FbStatement.h"
#include "registers/movements/Movimentacao.h"
#include "registers/movements/Tfrm_MovimentacaoAnimais.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <benchmark/benchmark.h>
#include <memory>

using namespace Movimentacao;

namespace {

// The two batch sizes, 5,000 and 20,000; each is also the id of the collection that read that many
// animals.
constexpr int kPequeno = 5000;
constexpr int kGrande = 4 * kPequeno;
constexpr int kRebanho = 2 * kGrande;   // more animals than any batch: a walk over the herd shows
constexpr int kGtas = 10;

// The collection that read the first `animais` of the herd.
int coletaDe(int animais) { return animais; }

// Farm 10 of producer 1 with 40,000 living animals: collection 5000 read the first 5,000 of them,
// collection 20000 the first 20,000. The slaughterhouse 20.
std::unique_ptr<ProgramFixture> banco()
{
    auto p = std::make_unique<ProgramFixture>();
    FbConnection& c = p->conn();
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '123.456.789-09', 'JOSE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234567, '12345678')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
              "values (20, 'FRIGORIFICO', 'FRIGORIFICO', 77, '98.765.432/0001-10')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.1')");
    // Collections 5000 and 20000, since coletaDe returns the size unchanged.
    for (int tamanho : {kPequeno, kGrande})
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (:id, '2024-06-01', 10, 1)",
                  {{"id", coletaDe(tamanho)}});
    // All 40,000 animals and their readings go in one transaction with two prepared statements.
    Transaction tx(c);
    FbStatement animal(c, "insert into animais (nro_sisbov, manejo, cod_propriedade, cod_proprietario, sexo, raca, "
                          "status, data_nasc, data_identificacao) values (:n, :m, 10, 1, 'Macho', 'NE', 1, "
                          "'2023-01-01', '2023-03-01')");
    FbStatement lido(c, "insert into coleta_animais (id_coleta, nro_sisbov, manejo, peso) values (:c, :n, :m, 300)");
    for (int i = 0; i < kRebanho; ++i) {
        // Animal i gets number 105000000000000 + 10·i + 3; for i = 2 that is 105000000000023,
        // whose handling code (characters 8–13) is "000002".
        const qlonglong n = 105000000000000LL + 10 * i + 3;
        const QString m = QString::number(n).mid(8, 6);
        animal.setParam("n", n);
        animal.setParam("m", m);
        animal.execute();
        lido.setParam("n", n);
        lido.setParam("m", m);
        // Animal i is read by every collection larger than i: i = 4,999 goes into both, i = 5,000
        // only into collection 20000, and i ≥ 20,000 into neither.
        for (int tamanho : {kPequeno, kGrande}) {
            if (i >= tamanho)
                continue;
            lido.setParam("c", coletaDe(tamanho));
            lido.execute();
        }
    }
    tx.commit();
    return p;
}

ProgramFixture& fixture()
{
    // The database is built on the first call and shared by every benchmark in the run, so each
    // benchmark must leave the herd as it found it.
    static std::unique_ptr<ProgramFixture> p = banco();
    return *p;
}

// The exit goes from farm 10 of producer 1 to the slaughterhouse, with the collection's animals
// and ten GTAs sharing the batch equally: 500 each for 5,000 animals, 2,000 each for 20,000.
Comunicado saida(FbConnection& c, int animais)
{
    Comunicado m;
    m.tipo = Tipo::SaidaFrigorifico;
    m.data = m.dataSaidaEntrada = QDate(2024, 6, 5);
    m.origem = {10, 1, "28.1"};
    m.destino = {20, 20, "28.9"};
    m.animais = animaisDaColeta(c, coletaDe(animais), {10, 1});
    for (int g = 0; g < kGtas; ++g)
        m.gtas << Gta{"MS", QString::number(5000 + g), "A", animais / kGtas, QDate(2024, 6, 1), QDate(2024, 6, 10)};
    return m;
}

// Because the database is shared, a benchmark that leaves communications behind would change the
// data the next one sees.
void conferir(benchmark::State& state, FbConnection& c, int comunicados)
{
    if (c.scalar("select count(*) from comunicados").toInt() != comunicados)
        state.SkipWithError("unexpected communications left");
}

} // namespace

// The communication is built once, outside the loop; only salvar is timed.
static void BM_SalvarSaidaCom10Gtas(benchmark::State& state)
{
    FbConnection& c = fixture().conn();
    const int animais = int(state.range(0));
    const Comunicado m = saida(c, animais);
    for (auto _ : state) {
        const int id = salvar(c, m).idComunicado;
        state.PauseTiming();
        // After a save, exactly the batch's animals must have status 4.
        if (c.scalar("select count(*) from animais where status = 4").toInt() != animais)
            state.SkipWithError("the animals did not leave");
        // The untimed delete puts the animals back, so every save starts from the same herd.
        excluir(c, id);
        state.ResumeTiming();
    }
    conferir(state, c, 0);
}
BENCHMARK(BM_SalvarSaidaCom10Gtas)->Arg(kPequeno)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Here the save is untimed and the delete is measured; every animal of the batch must be restored.
static void BM_ExcluirSaidaCom10Gtas(benchmark::State& state)
{
    FbConnection& c = fixture().conn();
    const int animais = int(state.range(0));
    const Comunicado m = saida(c, animais);
    for (auto _ : state) {
        state.PauseTiming();
        const int id = salvar(c, m).idComunicado;
        state.ResumeTiming();
        const ResultadoExclusao r = excluir(c, id);
        if (r.restaurados != animais)
            state.SkipWithError("not every animal was put back");
    }
    conferir(state, c, 0);
}
BENCHMARK(BM_ExcluirSaidaCom10Gtas)->Arg(kPequeno)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Measures only reading the collection's animals; DoNotOptimize keeps the result from being
// discarded.
static void BM_LerColeta(benchmark::State& state)
{
    FbConnection& c = fixture().conn();
    const int id = coletaDe(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(animaisDaColeta(c, id, {10, 1}).size());
}
BENCHMARK(BM_LerColeta)->Arg(kPequeno)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// "Selecionar" on the screen: the collection read and its animals put into the grid's list.
static void BM_TelaSelecionarColeta(benchmark::State& state)
{
    const int animais = int(state.range(0));
    // The shared database is built before the screen opens, so building it is not timed.
    fixture();
    // Every prompt the screen raises is answered Ok at once, so no dialog stops the loop.
    Prompt::setHandler([](Prompt::Request&) { return Prompt::Ok; });
    Tfrm_MovimentacaoAnimais f;
    f.show();
    f.rbSaidaFrigorifico->setChecked(true);
    for (auto _ : state) {
        state.PauseTiming();
        // Cancel, untimed, clears the previous selection before the fields are filled again.
        f.btnCancelarClick();
        f.edtOrigemNPropriedade->setText("10");
        f.edtOrigemNProprietario->setText("1");
        f.edtNColeta->setText(QString::number(coletaDe(animais)));
        state.ResumeTiming();
        f.btnSelecionarClick();
        // Queued events are processed inside the timed part, so the list's filling is measured.
        QApplication::processEvents();
    }
    // The list is checked once, after the last round.
    if (f.animaisListados().size() != size_t(animais))
        state.SkipWithError("the list does not hold the collection");
    // Clears the handler so the rest of the run does not inherit the automatic Ok.
    Prompt::setHandler({});
}
BENCHMARK(BM_TelaSelecionarColeta)->Arg(kPequeno)->Arg(kGrande)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv); }
