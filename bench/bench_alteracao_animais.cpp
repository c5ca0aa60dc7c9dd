// A change batch of 5,000 living animals saved: through the routine alone (also at 20,000), and from the
// change screen with the animals gathered by their range (the gathering timed apart).
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "core/RotinasSisbov.h"
#include "data/FbStatement.h"
#include "registers/animals/AlteracaoAnimais.h"
#include "registers/animals/Tfrm_AnimaisEditar.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

// The herd size used by the screen benchmarks, and the smaller size used by the routine benchmark.
static constexpr int kAnimais = 5000;
// The animals take consecutive values from here, kPrimeiro14 up to kPrimeiro14 + animais - 1.
static constexpr qlonglong kPrimeiro14 = 10500000010000LL;

// The same mapping is used for the inserts, for the changes and for the range edges, so all three
// name the same animals.
static qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }

// A producer, a farm and `animais` living animals on it (5,000 unless told).
static void prepararRebanho(FbConnection& c, int animais = kAnimais)
{
    // Producer 1 and farm 10 are the codes that the routine and the screen refer to later.
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    // All the animal inserts go into one transaction, which is committed at the end.
    Transaction tx(c);
    FbStatement st(c, "insert into animais (nro_sisbov, manejo, cod_proprietario, cod_propriedade, data_nasc, "
                      "data_identificacao, raca, sexo, status, utilizado, id_tipo_entrada) values (:n, :m, 1, 10, "
                      "'2023-01-10', '2023-06-01', 'NE', 'Macho', 1, 'USO', 1)");
    for (int i = 0; i < animais; ++i) {
        const qlonglong n = sisbov(kPrimeiro14 + i);
        // The management value is the six characters from position 8 of the number's decimal text.
        st.setParams({{"n", n}, {"m", QString::number(n).mid(8, 6)}});
        st.execute();
    }
    tx.commit();
}

// The routine as the screen calls it, each animal with the values it was listed with, at two sizes so the
// growth shows.
static void BM_SalvarAlteracaoRotina(benchmark::State& state)
{
    const int animais = int(state.range(0));
    for (auto _ : state) {
        // Timing is paused while a fresh fixture and herd are built, so only the save is measured.
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), animais);
        AlteracaoAnimais::Alteracao a;
        a.codPropriedade = 10;
        a.codProprietario = 1;
        a.data = QDate(2024, 5, 20);
        a.motivo = AlteracaoAnimais::motivos().first();
        // These are the values prepararRebanho inserted, given as what the screen listed for each
        // animal.
        AlteracaoAnimais::Listado listado;
        listado.nascimento = QDate(2023, 1, 10);
        listado.identificacao = QDate(2023, 6, 1);
        listado.raca = "NE";
        listado.sexo = "M";
        listado.tipoEntrada = 1;
        for (int i = 0; i < animais; ++i) {
            // Each animal gets a new birth date, 2022-12-01, and a new sex.
            AlteracaoAnimais::Mudanca m;
            m.nroSisbov = sisbov(kPrimeiro14 + i);
            m.nascimento = QDate(2022, 12, 1);
            m.sexo = "F";
            m.listado = listado;
            a.animais << m;
        }
        state.ResumeTiming();
        const AlteracaoAnimais::Resultado r = AlteracaoAnimais::salvarAlteracao(p.conn(), a);
        state.PauseTiming();
        // The check runs with the timer paused. A partial save marks the run as an error instead
        // of reporting its time.
        if (!r.gravado || r.animais != animais)
            state.SkipWithError("the batch was not saved whole");
        state.ResumeTiming();
    }
    state.counters["animais"] = animais;
}
// The routine is run at 5,000 and at 20,000 animals, three iterations each, and wall-clock time is
// reported.
BENCHMARK(BM_SalvarAlteracaoRotina)->Arg(kAnimais)->Arg(4 * kAnimais)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The screen with the producer and farm chosen and the farm's list open.
static std::unique_ptr<Tfrm_AnimaisEditar> telaPronta()
{
    auto f = std::make_unique<Tfrm_AnimaisEditar>();
    // The screen is shown before its fields are filled.
    f->show();
    f->edtNProprietario->setText("1");
    f->edtNPropriedade->setText("10");
    f->QryNumeros->setParam("cod_proprietario", 1);
    f->QryNumeros->setParam("cod_propriedade", 10);
    f->QryNumeros->open();
    f->grpFaixaDadosPrincipais->setEnabled(true);
    // The range runs from the first animal inserted to the last, kAnimais numbers in all.
    f->edtSisbovInicial->setText(QString::number(sisbov(kPrimeiro14)));
    f->edtSisbovFinal->setText(QString::number(sisbov(kPrimeiro14 + kAnimais - 1)));
    return f;
}

static void BM_ReunirFaixa(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn());
        auto f = telaPronta();
        state.ResumeTiming();
        // Only the gathering is timed.
        f->btnAdicionarClick();
        state.PauseTiming();
        if (f->MemTableAnimais->recordCount() != kAnimais)
            state.SkipWithError("the range was not gathered");
        // The screen is destroyed while the timer is paused, so closing it adds nothing to the
        // timing.
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReunirFaixa)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_SalvarAlteracaoTela(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn());
        auto f = telaPronta();
        f->btnAdicionarClick();
        // The new birth date for the whole management range.
        f->chkNascimento->setChecked(true);
        f->edtNNascimento->setDate(QDate(2022, 12, 1));
        // The management range 000000–999999 takes in every six-character management value.
        f->edtManejoInicial->setText("000000");
        f->edtManejoFinal->setText("999999");
        f->btnAplicarClick();
        f->Box_Motivo->setCurrentIndex(0);
        state.ResumeTiming();
        f->btnSalvarClick();
        state.PauseTiming();
        // One row in alteracoes_animais is expected for each animal.
        if (p.conn().scalar("select count(*) from alteracoes_animais").toInt() != kAnimais)
            state.SkipWithError("the save did not change every animal");
        f.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_SalvarAlteracaoTela)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv, Respostas::SimATudo); }
