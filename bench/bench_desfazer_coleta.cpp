// Cancelling a collection of N animals of the benchmark farm (bench_coleta_dados.h) that registered a tenth of N
// stock numbers (each with a chip read at the chute, taken from another animal of the farm), changed the data of
// a tenth of its animals, re-identified another tenth (half of the new numbers then moved to another lot), moved
// a further tenth to another lot and read onto a further tenth chips taken from other animals: every batch
// undone, the chips given back and the lots put back in one transaction. And deleting, from the collection search, a collection of N animals whose tenth was moved to
// another lot. The farm's animals were all weighed in earlier collections and many have chips, treatments and
// communications, so the checks for later records meet real rows.
//
// Each routine runs in the same run as its floor: the same rows written by the fewest bare statements, keyed
// straight on the batches, with no check, no work table and no row worked out one at a time.
#include "ProgramFixture.h"
#include "bench_coleta_dados.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/module/ColetaGravacao.h"
#include "collection/operations/ContextoColeta.h"
#include "collection/search/PesquisaColeta.h"
#include "data/FbStatement.h"
#include "registers/VinculoChip.h"
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::unique_ptr<ProgramFixture> p;
ProgramFixture& programa() { return BancoModelo::programa(p, BancoColeta::copiaDoBanco); }

constexpr int kSolicitacao = 7700;
constexpr int kOutroLote = 101;

void lotesEstoque(FbConnection& c)
{
    if (c.scalar("select count(*) from solicitacao where solicitacao = :s", {{"s", kSolicitacao}}).toInt() == 0)
        c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora) "
                  "values (77, :s, '2024-01-05', 10, 1, 0, 0, 0, 0, 0, 0)",
                  {{"s", kSolicitacao}});
    if (c.scalar("select count(*) from lote where id_lote = :l", {{"l", kOutroLote}}).toInt() == 0)
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:l, 10, 1, 'L2', 'CURRAL', 'Curral')",
                  {{"l", kOutroLote}});
}

// The chip of a chipped animal of the farm that no benchmark collection holds (animals 30,001, 30,006, ...):
// each registration takes one from its animal. An undo gives it back, so the chips go round.
QString chipDeOutro()
{
    static int proximo = 0;
    const int i = 30001 + 5 * (proximo++ % 3900);
    return QStringLiteral("982%1").arg(i, 12, 10, QChar('0'));
}

// The collection with its batches and moves; each call takes stock numbers not used before.
int preparar(FbConnection& c, int linhas)
{
    static int proximoEstoque = 300000;
    const int k = linhas / 10;
    Transaction tx(c);
    lotesEstoque(c);
    const int id = BancoColeta::novaColeta(c, linhas);
    auto estoque = c.cachedStatement("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, solicitacao, "
                                     "utilizado, manejo) values (:n, 10, 1, :s, 'CERT', '000000')");
    QList<qint64> novos;
    for (int j = 0; j < 2 * k; ++j) {
        const qint64 n = BancoColeta::numero(proximoEstoque++);
        estoque->setParams({{"n", qlonglong(n)}, {"s", kSolicitacao}});
        estoque->execute();
        novos << n;
    }
    // Registrations of the first k stock numbers.
    const QVariant cadastro = c.scalar("insert into cadastros (cod_propriedade, cod_proprietario, data, id_coleta) "
                                       "values (10, 1, '2024-03-10', :c) returning id",
                                       {{"c", id}});
    const QVariant alteracao = c.scalar("insert into alteracoes (id_coleta, cod_propriedade, cod_proprietario, data) "
                                        "values (:c, 10, 1, '2024-03-10') returning id_alteracao",
                                        {{"c", id}});
    c.execute("update coleta set cadastro_id = :k, alteracao_id = :a where id_coleta = :c",
              {{"k", cadastro}, {"a", alteracao}, {"c", id}});
    auto registrar = c.cachedStatement(
        "update animais set raca = 'NE', sexo = 'Macho', data_nasc = '2023-12-01', status = 1, utilizado = 'USO', "
        "data_inclusao = '2024-03-10', data_identificacao = '2024-03-10', data_liberacao = '2024-06-08', "
        "id_tipo_entrada = 1, origem = 'S', id_lote = 100, id_coleta_entrada = :c where nro_sisbov = :n");
    auto cadastroAnimal = c.cachedStatement("insert into cadastros_animais (cadastro_id, nro_sisbov, raca, sexo) "
                                            "values (:k, :n, 'NE', 'Macho')");
    auto linha = c.cachedStatement("insert into coleta_animais (id_coleta, nro_sisbov, peso, cadastrado) "
                                   "values (:c, :n, 280, 'S')");
    auto lote = c.cachedStatement("insert into lote_animais (id_lote_destino, nro_sisbov, data, id_coleta) "
                                  "values (100, :n, '2024-03-10', :c)");
    for (int j = 0; j < k; ++j) {
        const QVariantMap v{{"c", id}, {"n", qlonglong(novos[j])}, {"k", cadastro}};
        for (const auto& s : {registrar, cadastroAnimal, linha, lote}) {
            s->setParams(v);
            s->execute();
        }
        VinculoChip::vincular(c, chipDeOutro(), novos[j], id);
    }
    // Data changes of the collection's animals 0 .. k-1, re-identifications of animals k .. 2k-1 (every other new
    // number then moved), lot moves of animals 2k .. 3k-1, chips of other animals read onto animals 3k .. 4k-1.
    auto alterar = c.cachedStatement(
        "insert into alteracoes_animais (id_alteracao, nro_sisbov, data_nasc, n_data_nasc, data_identificacao, "
        "n_data_identificacao, raca, n_raca, sexo, n_sexo) select :a, a.nro_sisbov, a.data_nasc, '2021-05-05', "
        "a.data_identificacao, '2021-08-01', a.raca, 'AN', a.sexo, a.sexo from animais a where a.nro_sisbov = :n");
    auto alterarAnimal = c.cachedStatement("update animais set data_nasc = '2021-05-05', data_identificacao = "
                                           "'2021-08-01', raca = 'AN' where nro_sisbov = :n");
    auto marcar = c.cachedStatement("update coleta_animais set alterado = 'S' where id_coleta = :c and nro_sisbov = :n");
    auto idLinha = c.cachedStatement("select id from coleta_animais where id_coleta = :c and nro_sisbov = :n");
    for (int j = 0; j < 4 * k; ++j) {
        const qint64 n = BancoColeta::numero(j);
        const QVariantMap v{{"c", id}, {"n", qlonglong(n)}, {"a", alteracao}};
        if (j < k) {
            for (const auto& s : {alterar, alterarAnimal, marcar}) {
                s->setParams(v);
                s->execute();
            }
        } else if (j < 2 * k) {
            qint64 l = 0;
            idLinha->setParams(v);
            idLinha->query([&](QVariantList& r) {
                l = r[0].toLongLong();
                return false;
            });
            const qint64 novo = novos[k + (j - k)];
            ContextoColeta::reidentificar(c, id, l, novo);
            if (j % 2 == 0)
                CadastroColeta::trocarLote(c, id, novo, kOutroLote);
        } else if (j < 3 * k) {
            CadastroColeta::trocarLote(c, id, n, kOutroLote);
        } else {
            VinculoChip::vincular(c, chipDeOutro(), n, id);
        }
    }
    tx.commit();
    return id;
}

// The same rows as the cancel writes, by bare statements on the batches.
void pisoCancelar(FbConnection& c, int id, const ColetaGravacao::LotesDaColeta& lotes)
{
    const QVariantMap p{{"C", id}, {"K", lotes.cadastro}, {"A", lotes.alteracao}, {"R", lotes.reidentificacao}};
    const char* const passos[] = {
        // The old numbers alive again, in the lot before the new number's moves.
        "merge into ANIMAIS o using (select x.SISBOV_ANTIGO as N, n.REGISTRO, n.NRO_ANCA,\n"
        "  coalesce((select first 1 m.ID_LOTE_ORIGEM from LOTE_ANIMAIS m where m.NRO_SISBOV = n.NRO_SISBOV\n"
        "            and m.ID_COLETA + 0 = :C order by m.ID + 0), n.ID_LOTE) as L\n"
        "  from REIDENTIFICACAO_ANIMAIS x join ANIMAIS n on n.NRO_SISBOV = x.SISBOV_NOVO where x.REIDENTIFICACAO_ID = :R) s\n"
        "on o.NRO_SISBOV = s.N when matched then update set STATUS = 1, ID_LOTE = s.L, REGISTRO = s.REGISTRO,\n"
        "  NRO_ANCA = s.NRO_ANCA",
        // The chips back where they were taken from, the collection's links gone.
        "merge into RFID_SISBOV o using (select d.ID_ANTERIOR_CHIP as ID from RFID_SISBOV d\n"
        "  where d.ID_COLETA = :C and d.ATIVO = 'S' and d.ID_ANTERIOR_CHIP is not null) s\n"
        "on o.ID = s.ID when matched then update set ATIVO = 'S'",
        "delete from RFID_SISBOV where ID_COLETA = :C",
        // The collection rows: the new numbers' back to the old, the changed and re-identified worked out again.
        "merge into COLETA_ANIMAIS r using (select SISBOV_ANTIGO, SISBOV_NOVO from REIDENTIFICACAO_ANIMAIS\n"
        "  where REIDENTIFICACAO_ID = :R) s on r.ID_COLETA = :C and r.NRO_SISBOV = s.SISBOV_NOVO\n"
        "when matched then update set NRO_SISBOV = s.SISBOV_ANTIGO",
        "merge into ANIMAIS a using (select * from ALTERACOES_ANIMAIS where ID_ALTERACAO = :A) s\n"
        "on a.NRO_SISBOV = s.NRO_SISBOV when matched then update set RACA = s.RACA, SEXO = s.SEXO,\n"
        "  DATA_NASC = s.DATA_NASC, DATA_IDENTIFICACAO = s.DATA_IDENTIFICACAO",
        "update COLETA_ANIMAIS r set ALTERADO = 'N', REIDENTIFICADO = 'N',\n"
        "  IDADE = (select datediff(month from a.DATA_NASC to date '2024-03-10') from ANIMAIS a\n"
        "           where a.NRO_SISBOV = r.NRO_SISBOV),\n"
        "  ERA_ANIMAL = '13 a 24 Meses', HILTON = 'HILTON', NOVENTENA = 'LIBERADA'\n"
        "where r.ID_COLETA = :C and (r.ALTERADO = 'S' or r.REIDENTIFICADO = 'S')",
        // The lots from before the collection's moves.
        "merge into ANIMAIS a using (select m.NRO_SISBOV, m.ID_LOTE_ORIGEM from LOTE_ANIMAIS m where m.ID_COLETA = :C\n"
        "  and not exists (select 1 from LOTE_ANIMAIS y where y.NRO_SISBOV = m.NRO_SISBOV and y.ID_COLETA + 0 = :C\n"
        "  and y.ID < m.ID)) s on a.NRO_SISBOV = s.NRO_SISBOV when matched then update set ID_LOTE = s.ID_LOTE_ORIGEM",
        "delete from LOTE_ANIMAIS where ID_COLETA = :C",
        // The registered and the new numbers back to stock.
        "merge into ANIMAIS a using (select SISBOV_NOVO as N from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :R\n"
        "  union all select NRO_SISBOV from CADASTROS_ANIMAIS where CADASTRO_ID = :K) s\n"
        "on a.NRO_SISBOV = s.N when matched then update set DATA_NASC = null, DATA_INCLUSAO = null,\n"
        "  DATA_IDENTIFICACAO = null, DATA_LIBERACAO = null, ID_LOTE = null, ID_COLETA_ENTRADA = null, RACA = null,\n"
        "  SEXO = null, STATUS = null, REGISTRO = null, ATUALIZOU = null, ID_TIPO_ENTRADA = null, ORIGEM = null,\n"
        "  NRO_ANCA = null, UTILIZADO = 'CERT'",
        "delete from COLETA_ANIMAIS where ID_COLETA = :C and CADASTRADO = 'S'",
        "delete from CADASTROS_ANIMAIS where CADASTRO_ID = :K",
        "delete from ALTERACOES_ANIMAIS where ID_ALTERACAO = :A",
        "delete from REIDENTIFICACAO_ANIMAIS where REIDENTIFICACAO_ID = :R",
        "update COLETA set STATUS = 'C', CADASTRO_ID = null, ALTERACAO_ID = null, REIDENTIFICACAO_ID = null,\n"
        "  QTD = (select count(*) from COLETA_ANIMAIS where ID_COLETA = :C) where ID_COLETA = :C",
        "delete from REIDENTIFICACAO where ID = :R",
        "delete from ALTERACOES where ID_ALTERACAO = :A",
        "delete from CADASTROS where ID = :K",
    };
    Transaction tx(c);
    for (const char* s : passos) {
        FbStatement st(c, QString::fromUtf8(s));
        st.setParams(p);
        st.execute();
    }
    tx.commit();
}

void cancelar(benchmark::State& state, bool piso)
{
    FbConnection& c = programa().conn();
    const int linhas = int(state.range(0));
    // One untimed round first: the statements prepared and the pages read, whichever size runs first.
    {
        const int id = preparar(c, linhas);
        const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(c, id);
        piso ? pisoCancelar(c, id, lotes) : void(ColetaGravacao::cancelar(c, id, lotes));
    }
    for (auto _ : state) {
        state.PauseTiming();
        const int id = preparar(c, linhas);
        const ColetaGravacao::LotesDaColeta lotes = ColetaGravacao::lerLotes(c, id);
        state.ResumeTiming();
        if (piso)
            pisoCancelar(c, id, lotes);
        else if (ColetaGravacao::cancelar(c, id, lotes) != ColetaGravacao::Cancelamento::Cancelada)
            state.SkipWithError("the collection should stay, cancelled");
        state.PauseTiming();
        if (c.scalar("select count(*) from lote_animais where id_coleta = :c", {{"c", id}}).toInt() != 0 ||
            c.scalar("select count(*) from rfid_sisbov where id_coleta = :c", {{"c", id}}).toInt() != 0)
            state.SkipWithError("moves or links of the collection were left");
        state.ResumeTiming();
    }
    state.counters["linhas"] = double(linhas);
    state.counters["desfeitos"] = double(5 * (linhas / 10));
}

void BM_CancelarColeta(benchmark::State& state) { cancelar(state, false); }
void BM_CancelarColetaPiso(benchmark::State& state) { cancelar(state, true); }
BENCHMARK(BM_CancelarColeta)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CancelarColetaPiso)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A collection of N animals with a tenth of them moved to the other lot.
int prepararMovida(FbConnection& c, int linhas)
{
    Transaction tx(c);
    lotesEstoque(c);
    const int id = BancoColeta::novaColeta(c, linhas);
    for (int j = 0; j < linhas / 10; ++j)
        CadastroColeta::trocarLote(c, id, BancoColeta::numero(j), kOutroLote);
    tx.commit();
    return id;
}

// The same rows as the delete writes, by bare statements on the collection.
void pisoExcluir(FbConnection& c, int id)
{
    Transaction tx(c);
    const QVariantMap p{{"C", id}};
    c.execute("merge into ANIMAIS a using (select m.NRO_SISBOV, m.ID_LOTE_ORIGEM from LOTE_ANIMAIS m\n"
              "  where m.ID_COLETA = :C) s on a.NRO_SISBOV = s.NRO_SISBOV\n"
              "when matched then update set ID_LOTE = s.ID_LOTE_ORIGEM",
              p);
    c.execute("delete from LOTE_ANIMAIS where ID_COLETA = :C", p);
    c.execute("delete from COLETA_ANIMAIS where ID_COLETA = :C", p);
    c.execute("delete from COLETA where ID_COLETA = :C", p);
    tx.commit();
}

void excluir(benchmark::State& state, bool piso)
{
    FbConnection& c = programa().conn();
    const int linhas = int(state.range(0));
    {
        const int id = prepararMovida(c, linhas);
        piso ? pisoExcluir(c, id) : PesquisaColeta::excluir(c, id);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const int id = prepararMovida(c, linhas);
        state.ResumeTiming();
        if (piso)
            pisoExcluir(c, id);
        else
            PesquisaColeta::excluir(c, id);
    }
    state.counters["linhas"] = double(linhas);
    state.counters["movidos"] = double(linhas / 10);
}

void BM_ExcluirColeta(benchmark::State& state) { excluir(state, false); }
void BM_ExcluirColetaPiso(benchmark::State& state) { excluir(state, true); }
BENCHMARK(BM_ExcluirColeta)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExcluirColetaPiso)->Arg(1250)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return BancoModelo::rodar(argc, argv, p); }
