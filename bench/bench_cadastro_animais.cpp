// Registering 5,000 animals from the tag stock in one save of the registration screen, and loading their
// range into its grid, on a fresh program database.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "core/RotinasSisbov.h"
#include "data/FbStatement.h"
#include "registers/animals/Tfrm_AnimaisCadastro.h"
#include "widgets/Prompt.h"
#include "widgets/TwoColumnComboBox.h"
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <memory>

// The size of the tag stock, the request and the range loaded into the screen.
static constexpr int kAnimais = 5000;
static constexpr qlonglong kPrimeiro14 = 10500000010000LL;

// The 14 digits are multiplied by 10, passed through RotinasSisbov::NumSisbovNum and read back as
// an integer. The stock, the request's bounds and the screen's range all come from this, so they
// agree.
static qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }

// A producer, a certified farm, its inscription and one tag request whose numbers are all in stock.
static void prepararEstoque(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    // Request 7001 runs from the first to the last number of the stock, with qtd_autorizada equal
    // to kAnimais.
    c.execute("insert into solicitacao (solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, sisbov_inicial, "
              "sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) values (7001, '2024-01-10', "
              "10, 1, :i, :f, :q, 0, 0, 0)",
              {{"i", sisbov(kPrimeiro14)}, {"f", sisbov(kPrimeiro14 + kAnimais - 1)}, {"q", kAnimais}});
    // One transaction around all 5,000 inserts, with a single prepared statement whose only
    // rebound parameter is n.
    Transaction tx(c);
    FbStatement st(c, "insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, solicitacao, utilizado) "
                      "values (:n, 1, 10, 7001, 'CERT')");
    for (int i = 0; i < kAnimais; ++i) {
        st.setParam("n", sisbov(kPrimeiro14 + i));
        st.execute();
    }
    tx.commit();
}

// The screen with producer, farm, range and default values filled as the user would.
static std::unique_ptr<Tfrm_AnimaisCadastro> telaPronta()
{
    auto f = std::make_unique<Tfrm_AnimaisCadastro>();
    f->show();
    f->edtNProprietario->setText("1");
    f->edtNPropriedade->setText("10");
    f->grpFaixaDadosPrincipais->setEnabled(true);
    f->edtSisbovInicial->setText(QString::number(sisbov(kPrimeiro14)));
    f->edtSisbovFinal->setText(QString::number(sisbov(kPrimeiro14 + kAnimais - 1)));
    // Called directly, as leaving the final-number field would trigger it. The same applies to
    // edtIdadeMesesChange below.
    f->edtSisbovFinalExit();
    f->BoxSexo->setCurrentIndex(0);
    f->BoxRaca->setCode("NE");
    f->edtIdadeMeses->setText("10");
    f->edtIdadeMesesChange();
    return f;
}

static void BM_CarregarFaixa(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh database, stock and screen are made each pass with the timer paused, so only
        // btnAdicionarClick is measured.
        state.PauseTiming();
        ProgramFixture p;
        prepararEstoque(p.conn());
        auto f = telaPronta();
        state.ResumeTiming();
        f->btnAdicionarClick();
        state.PauseTiming();
        // The check and the screen's teardown run untimed.
        if (f->MemTableAnimais->recordCount() != kAnimais)
            state.SkipWithError("the range did not load");
        f.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CarregarFaixa)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_SalvarCadastro(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararEstoque(p.conn());
        auto f = telaPronta();
        // Here the range is loaded untimed, so only the save is measured.
        f->btnAdicionarClick();
        state.ResumeTiming();
        f->btnSalvarClick();
        state.PauseTiming();
        // Every animal of the range must have a row in coleta_animais after the save.
        const int gravados = p.conn().scalar("select count(*) from coleta_animais").toInt();
        if (gravados != kAnimais)
            state.SkipWithError("the save did not register every animal");
        f.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = kAnimais;
}
BENCHMARK(BM_SalvarCadastro)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Runs the benchmarks through rodarComTelas with Respostas::SimATudo as the answers to the
// screens' questions.
int main(int argc, char** argv) { return rodarComTelas(argc, argv, Respostas::SimATudo); }
