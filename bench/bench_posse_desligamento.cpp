// An ownership change of 5,000 animals (the screen's range taking them all, its save, an edit that adds
// animals, also at 20,000, and the deletion that gives them back) and a disconnection of 20,000 animals read from a text file (reading and listing the file
// as "Adicionar!" does, the save, and the screen doing both), each on a fresh program database.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "core/RotinasSisbov.h"
#include "data/FbStatement.h"
#include "registers/choosers/Tfrm_ConsultaERASxProdutor.h"
#include "registers/disconnections/DesligarReligar.h"
#include "registers/disconnections/Tfrm_AnimaisDesligarReligar.h"
#include "registers/ownership/AlteracaoPosse.h"
#include "registers/ownership/Tfrm_AlteracaoPosse.h"
#include "widgets/Clock.h"
#include "widgets/EditButton.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <memory>

static constexpr int kPosse = 5000;
static constexpr int kArquivo = 20000;
static constexpr qlonglong kPrimeiro14 = 10500000010000LL;

static qlonglong sisbov(qlonglong primeiros14) { return RotinasSisbov::NumSisbovNum(primeiros14 * 10).toLongLong(); }

// Two producers inscribed at one farm and `animais` living animals of the first.
static void prepararRebanho(FbConnection& c, int animais)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '529.982.247-25', 'JOSE')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 2, '')");
    Transaction tx(c);
    FbStatement st(c, "insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, status, sexo, raca, data_nasc, "
                      "data_identificacao, manejo) values (:n, 1, 10, 1, 'Macho', 'NE', '2023-01-10', '2023-03-01', :m)");
    for (int i = 0; i < animais; ++i) {
        const qlonglong n = sisbov(kPrimeiro14 + i);
        st.setParam("n", n);
        st.setParam("m", QString::number(n).mid(8, 6));
        st.execute();
    }
    tx.commit();
}

static QList<qint64> numeros(int quantos)
{
    QList<qint64> l;
    for (int i = 0; i < quantos; ++i)
        l << sisbov(kPrimeiro14 + i);
    return l;
}

static AlteracaoPosse::Cabecalho cabecalho()
{
    AlteracaoPosse::Cabecalho h;
    h.codPropriedade = 10;
    h.codProprietario = 1;
    h.codProprietarioDestino = 2;
    h.motivo = QStringLiteral("Venda");
    return h;
}

// The screen as the user goes through it: "Novo!" with origin and destination picked in the chooser (which
// lists the 5,000 available animals), the range of management numbers taking them all, and "Salvar".
static void BM_AlteracaoPosseTela(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), kPosse);
        DM->PesquisaModo = QStringLiteral("Adicionar");
        auto f = std::make_unique<Tfrm_AlteracaoPosse>();
        f->show();
        int escolhas = 0;
        ModalForms::setHandler([&](QDialog* d) {
            auto* ch = qobject_cast<Tfrm_ConsultaERASxProdutor*>(d);
            if (!ch || !DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", QVariantList{10, ++escolhas}))
                d->reject();
            else
                ch->btnSelecionarClick();
        });
        state.ResumeTiming();
        f->btn_NovoClick();
        f->edt_SisbovInicial->setText("000000");
        f->edt_SisbovFinal->setText("999999");
        f->btn_AdicionarClick();
        if (f->mtAnimais_->recordCount() != kPosse)
            state.SkipWithError("the range did not take every animal");
        f->btn_SalvarClick();
        state.PauseTiming();
        ModalForms::setHandler({});
        // The save records the change with its animals; the animals themselves keep their producer.
        if (p.conn().scalar("select count(*) from alteracaoposse_animais").toInt() != kPosse)
            state.SkipWithError("the save did not record every animal");
        f.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = kPosse;
}
BENCHMARK(BM_AlteracaoPosseTela)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_AlteracaoPosseGravar(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), kPosse);
        const QList<qint64> l = numeros(kPosse);
        state.ResumeTiming();
        const AlteracaoPosse::ResultadoGravacao r = AlteracaoPosse::gravar(p.conn(), cabecalho(), l, Clock::now());
        state.PauseTiming();
        if (r.animais != kPosse)
            state.SkipWithError("not every animal was saved");
        state.ResumeTiming();
    }
    state.counters["animais"] = kPosse;
}
BENCHMARK(BM_AlteracaoPosseGravar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Saving a stored change again with as many animals added as it held: the stored rows stay, the added
// ones are checked and written. Two sizes (animals after the edit) so the growth shows.
static void BM_AlteracaoPosseEditar(benchmark::State& state)
{
    const int total = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), total);
        AlteracaoPosse::Cabecalho h = cabecalho();
        h.idAlteracaoPosse = AlteracaoPosse::gravar(p.conn(), h, numeros(total / 2), Clock::now()).idAlteracaoPosse;
        const QList<qint64> l = numeros(total);
        state.ResumeTiming();
        const AlteracaoPosse::ResultadoGravacao r = AlteracaoPosse::gravar(p.conn(), h, l, Clock::now());
        state.PauseTiming();
        if (r.animais != total)
            state.SkipWithError("not every animal is in the change");
        state.ResumeTiming();
    }
    state.counters["animais"] = total;
}
BENCHMARK(BM_AlteracaoPosseEditar)->Arg(kPosse)->Arg(4 * kPosse)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_AlteracaoPosseExcluir(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), kPosse);
        const int id = AlteracaoPosse::gravar(p.conn(), cabecalho(), numeros(kPosse), Clock::now()).idAlteracaoPosse;
        state.ResumeTiming();
        const AlteracaoPosse::ResultadoExclusao r = AlteracaoPosse::excluir(p.conn(), id);
        state.PauseTiming();
        if (r.animais != kPosse)
            state.SkipWithError("not every animal row was deleted");
        state.ResumeTiming();
    }
    state.counters["animais"] = kPosse;
}
BENCHMARK(BM_AlteracaoPosseExcluir)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The text file the user picks: a heading, then one number per line.
static QByteArray arquivoDeNumeros()
{
    QByteArray a = "NUMEROS SISBOV\r\n";
    for (qint64 n : numeros(kArquivo))
        a += QByteArray::number(n) + "\r\n";
    return a;
}

static DesligarReligar::Fonte fonteArquivo(const QByteArray& conteudo)
{
    DesligarReligar::Fonte f;
    f.origem = DesligarReligar::Origem::Arquivo;
    f.codPropriedade = 10;
    f.codProprietario = 1;
    f.numeros = DesligarReligar::lerArquivo(conteudo).numeros;
    f.arquivo = conteudo;
    return f;
}

// "Adicionar!" of the file source: the file read, its animals counted and listed.
static void BM_DesligarArquivoCarregar(benchmark::State& state)
{
    ProgramFixture p;
    prepararRebanho(p.conn(), kArquivo);
    const QByteArray conteudo = arquivoDeNumeros();
    for (auto _ : state) {
        const DesligarReligar::Fonte f = fonteArquivo(conteudo);
        const DesligarReligar::Contagem n = DesligarReligar::contar(p.conn(), f);
        const QList<DesligarReligar::Animal> l = DesligarReligar::listar(p.conn(), f);
        if (n.vivos != kArquivo || l.size() != kArquivo)
            state.SkipWithError("the file's animals were not all found");
    }
    state.counters["animais"] = kArquivo;
}
BENCHMARK(BM_DesligarArquivoCarregar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

static void BM_DesligarArquivoGravar(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), kArquivo);
        const DesligarReligar::Fonte f = fonteArquivo(arquivoDeNumeros());
        state.ResumeTiming();
        const DesligarReligar::Resultado r = DesligarReligar::gravar(p.conn(), DesligarReligar::Operacao::Desligar, f);
        state.PauseTiming();
        if (r.alterados != kArquivo)
            state.SkipWithError("not every animal was disconnected");
        state.ResumeTiming();
    }
    state.counters["animais"] = kArquivo;
}
BENCHMARK(BM_DesligarArquivoGravar)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The screen as the user goes through it: the file's "Adicionar!" (read, counted and listed in the grid) and
// "Salvar".
static void BM_DesligarArquivoTela(benchmark::State& state)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("numeros.txt");
    {
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(arquivoDeNumeros());
    }
    for (auto _ : state) {
        state.PauseTiming();
        ProgramFixture p;
        prepararRebanho(p.conn(), kArquivo);
        auto f = std::make_unique<Tfrm_AnimaisDesligarReligar>();
        f->show();
        f->rbDesligar->setChecked(true);
        f->edtNProprietario->setText("1");
        f->edtNPropriedade->setText("10");
        f->grpListaArquivo->setEnabled(true);
        f->btnSalvar->setEnabled(true);
        f->edtArquivo->setText(caminho);
        state.ResumeTiming();
        f->btnArquivoTXTClick();
        if (f->QryAnimaisArquivo->recordCount() != kArquivo)
            state.SkipWithError("the file was not listed whole");
        f->btnSalvarClick();
        state.PauseTiming();
        if (p.conn().scalar("select count(*) from animais where status = 5").toInt() != kArquivo)
            state.SkipWithError("not every animal was disconnected");
        f.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = kArquivo;
}
BENCHMARK(BM_DesligarArquivoTela)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return rodarComTelas(argc, argv, Respostas::SimATudo); }
