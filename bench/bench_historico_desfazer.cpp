// The history of one animal and the registration search on a database of 500,000 animals with their
// operations, and the undo of a registration of 5,000 and of 20,000 animals with their chip links (the growth
// with the batch), each size in the same run as its floor.
#include "ProgramFixture.h"
#include "bench_principal.h"
#include "TestDatabase.h"
#include "core/HistoricoAnimal.h"
#include "data/FbStatement.h"
#include "registers/animals/DesfazerCadastro.h"
#include "registers/animals/Tfrm_AnimaisPesquisaCadastros.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRebanho = 500000;
constexpr qint64 kBase = 105000000000000LL;   // numbers kBase + 10 * i (the check digit does not matter here)

qint64 numero(int i) { return kBase + 10LL * i; }

// Inserts one row per i of 0 .. quantidade-1 (at most 1,000,000) in a single statement: the rows are made
// inside the server, with no round trip each. `linha` is the select list over i, `onde` an optional
// condition on i.
void serie(FbConnection& c, const QString& destino, const QString& linha, int quantidade, const QString& onde = {})
{
    c.execute(QString("insert into %1\n"
                      "with recursive r (i) as (select 0 from rdb$database union all select i + 1 from r where i < 999),\n"
                      "     s (i) as (select a.i * 1000 + b.i from r a cross join r b where a.i * 1000 + b.i < %2)\n"
                      "select %3 from s%4")
                  .arg(destino)
                  .arg(quantidade)
                  .arg(linha, onde.isEmpty() ? QString() : " where " + onde));
}

// A herd of 500,000 animals: 500 registration batches of 1,000, every animal in two collections, and
// changes, treatments, movements, deaths, re-identifications, ownership changes and disconnections on a
// share of them. Every 50th animal has one event of every kind.
void povoar(FbConnection& c)
{
    QElapsedTimer t;
    t.start();
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (10, 'BOA VISTA', 'PROPRIEDADE', 1)");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) values (11, 'OUTRA', 'PROPRIEDADE', 2)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    const QString n = QString("%1 + 10 * i").arg(kBase);
    serie(c, "ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, UTILIZADO, STATUS, ORIGEM, DATA_NASC, RACA, SEXO, MANEJO)",
          n + ", 1, 10, 'USO', 1, 'SE', date '2022-01-01', 'NE', 'Macho', lpad(mod(i, 1000000), 6, '0')", kRebanho);
    serie(c, "COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS)",
          "i + 1, dateadd(i day to date '2021-01-01'), 10, 1, 'A'", 1000);
    serie(c, "CADASTROS (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, ID_COLETA)",
          "i + 1, 10, 1, dateadd(i day to date '2021-01-01'), i + 1", 500);
    serie(c, "CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID, DATA_NASC, RACA, SEXO)",
          "i / 1000 + 1, " + n + ", 1, date '2022-01-01', 'NE', 'Macho'", kRebanho);
    serie(c, "COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, CADASTRADO, PESO)", "i / 1000 + 1, " + n + ", 'S', 200", kRebanho);
    serie(c, "COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO)", "501 + mod(i, 500), " + n + ", 300", kRebanho);
    c.execute("insert into ALTERACOES (ID_ALTERACAO, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2023-04-01')");
    c.execute("insert into TRAT_PRODUTO (ID, NOME) values (1, 'IVOMEC')");
    c.execute("insert into TRAT_LOTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2023-05-02')");
    c.execute("insert into COMUNICADOS (ID_COMUNICADO, TIPO, DATA_COMUNICADO, ORIGEM_COD_PROPRIEDADE, "
              "ORIGEM_COD_PROPRIETARIO, DESTINO_COD_PROPRIEDADE, DESTINO_COD_PROPRIETARIO) "
              "values (1, 'Saída para Produtor/Propriedade', '2023-06-10', 10, 1, 11, 2)");
    c.execute("insert into MORTES (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 11, 2, '2023-08-01')");
    c.execute("insert into REIDENTIFICACAO (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (1, 10, 1, '2023-02-01')");
    c.execute("insert into ALTERACAOPOSSE (ID_ALTERACAOPOSSE, COD_PROPRIEDADE, COD_PROPRIETARIO, "
              "COD_PROPRIETARIO_DESTINO, DATA) values (1, 11, 2, 1, '2023-06-20')");
    c.execute("insert into RELIGAR_DESLIGAR (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, TIPO) values (1, 11, 2, 'Desligar')");
    // Every 2nd animal treated, every 10th changed, every 5th moved, every 25th dead, every 50th with an
    // ownership change, a disconnection and the number before it as its former number.
    serie(c, "TRAT_LOTES_ANIMAIS (ID_LOTE_TRATAMENTO, NRO_SISBOV, ID_PRODUTO)", "1, " + n + ", 1", kRebanho, "mod(i, 2) = 0");
    serie(c, "ALTERACOES_ANIMAIS (ID_ALTERACAO, NRO_SISBOV, DATA_NASC, N_DATA_NASC, DATA_IDENTIFICACAO, "
             "N_DATA_IDENTIFICACAO, RACA, N_RACA, SEXO, N_SEXO)",
          "1, " + n + ", date '2022-01-01', date '2022-02-01', date '2022-06-01', date '2022-06-01', 'NE', 'NE', "
                      "'Macho', 'Macho'",
          kRebanho, "mod(i, 10) = 0");
    serie(c, "COMUNICADOS_ANIMAIS (ID_COMUNICADO, NRO_SISBOV)", "1, " + n, kRebanho, "mod(i, 5) = 0");
    serie(c, "MORTES_ANIMAIS (ID_MORTE, NRO_SISBOV, TIPO, CAUSA)", "1, " + n + ", 'NATURAL', 'Raiva'", kRebanho,
          "mod(i, 25) = 0");
    serie(c, "ALTERACAOPOSSE_ANIMAIS (ID_ALTERACAOPOSSE, NRO_SISBOV)", "1, " + n, kRebanho, "mod(i, 50) = 0");
    serie(c, "RELIGAR_DESLIGAR_ANIMAIS (ID_OPERACAO, NRO_SISBOV)", "1, " + n, kRebanho, "mod(i, 50) = 0");
    serie(c, "REIDENTIFICACAO_ANIMAIS (REIDENTIFICACAO_ID, DATA_REIDENTIFICACAO, SISBOV_ANTIGO, SISBOV_NOVO)",
          "1, date '2023-02-01', " + n + " - 10, " + n, kRebanho, "mod(i, 50) = 0 and i > 0");
    std::fprintf(stderr, "herd of %d animals written in %.1f s\n", kRebanho, t.elapsed() / 1000.0);
}

// One program on one populated database for every history benchmark.
ProgramFixture& rebanho()
{
    static std::unique_ptr<ProgramFixture> p;
    if (!p) {
        p = std::make_unique<ProgramFixture>();
        povoar(p->conn());
    }
    return *p;
}

// Animal 123,450: changed, treated, moved, dead, with an ownership change, a disconnection and a former
// number.
constexpr int kAnimal = 123450;

void BM_HistoricoEventos(benchmark::State& state)
{
    FbConnection& c = rebanho().conn();
    int eventos = 0;
    for (auto _ : state)
        eventos = int(HistoricoAnimal::eventos(c, numero(kAnimal)).size());
    state.counters["eventos"] = eventos;
}
BENCHMARK(BM_HistoricoEventos)->Unit(benchmark::kMillisecond)->UseRealTime();

// The routine the animal search's double-click runs: the events into the history table.
void BM_HistoricoAnimalTabela(benchmark::State& state)
{
    ProgramFixture& p = rebanho();
    int i = 0;
    for (auto _ : state) {
        // A different animal each time, so no page the previous call read is favoured.
        p.dm().HistoricoAnimal(QString::number(numero(kAnimal + 50 * (i++ % 100))), true, QColor(192, 192, 192));
    }
    state.counters["linhas"] = p.dm().MemTableHistorico->recordCount();
}
BENCHMARK(BM_HistoricoAnimalTabela)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Buscar..." of the registration search listing all 500 batches with their counts.
void BM_PesquisaLotes(benchmark::State& state)
{
    rebanho();
    Tfrm_AnimaisPesquisaCadastros f;
    for (auto _ : state)
        f.btnBuscarClick();
    state.counters["lotes"] = DM->QryPesquisa->recordCount();
}
BENCHMARK(BM_PesquisaLotes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// A registration of `range(0)` animals made in a field collection, all typed here and unconfirmed, each
// linked there to a chip: the first half took their chips from as many animals registered before, the
// others got new chips. Undone at once: the numbers back in stock, the links deleted, the taken chips back
// on their animals, the batch and its collection gone.
void prepararLote(FbConnection& c, int animais)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (10, 'BOA VISTA', 'PROPRIEDADE')");
    c.execute("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, CADASTRO_ID, STATUS) "
              "values (1, '2024-03-01', 10, 1, 1, 'A')");
    c.execute("insert into CADASTROS (ID, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, ID_COLETA) values (1, 10, 1, '2024-03-01', 1)");
    const QString n = QString("%1 + 10 * i").arg(kBase);
    const QString antigo = QString("%1 + 10 * (%2 + i)").arg(kBase).arg(animais);
    const int metade = animais / 2;
    serie(c, "ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, UTILIZADO, STATUS, ORIGEM, DATA_NASC, RACA, SEXO)",
          n + ", 1, 10, 'USO', 1, 'S', date '2023-11-01', 'NE', 'Macho'", animais);
    serie(c, "CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID)", "1, " + n + ", 1", animais);
    serie(c, "COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, CADASTRADO)", "1, " + n + ", 'S'", animais);
    // The animals registered before, whose chips the first half took (their links inactive since).
    serie(c, "ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, UTILIZADO, STATUS, ORIGEM, DATA_NASC, RACA, SEXO)",
          antigo + ", 1, 10, 'USO', 1, 'S', date '2022-11-01', 'NE', 'Macho'", metade);
    serie(c, "RFID_SISBOV (ID, RFID, NRO_SISBOV, ATIVO)", "i + 1, lpad(i, 15, '0'), " + antigo + ", 'N'", metade);
    serie(c, "RFID_SISBOV (ID, RFID, NRO_SISBOV, ATIVO, ID_COLETA, ID_ANTERIOR_CHIP)",
          QString("%1 + i + 1, lpad(iif(i < %1, i, 1000000 + i), 15, '0'), %2, 'S', 1, iif(i < %1, i + 1, null)")
              .arg(metade)
              .arg(n),
          animais);
}

// The same rows as the undo writes, by bare statements keyed on the batch and its collection (the links of the
// collection by one pass over the links, which here are only the batch's and those they replaced).
void pisoDesfazer(FbConnection& c)
{
    const char* const passos[] = {
        "merge into RFID_SISBOV o using (select d.ID_ANTERIOR_CHIP as ID from RFID_SISBOV d where d.ID_COLETA = 1\n"
        "  and d.ID_ANTERIOR_CHIP is not null) s on o.ID = s.ID when matched then update set ATIVO = 'S'",
        "delete from RFID_SISBOV where ID_COLETA = 1",
        "merge into ANIMAIS a using (select NRO_SISBOV as N from CADASTROS_ANIMAIS where CADASTRO_ID = 1) s\n"
        "on a.NRO_SISBOV = s.N when matched then update set DATA_NASC = null, DATA_INCLUSAO = null,\n"
        "  DATA_IDENTIFICACAO = null, DATA_LIBERACAO = null, ID_LOTE = null, ID_COLETA_ENTRADA = null, RACA = null,\n"
        "  SEXO = null, STATUS = null, REGISTRO = null, ATUALIZOU = null, ID_TIPO_ENTRADA = null, ORIGEM = null,\n"
        "  NRO_ANCA = null, UTILIZADO = 'CERT'",
        "delete from COLETA_ANIMAIS where ID_COLETA = 1",
        "delete from CADASTROS_ANIMAIS where CADASTRO_ID = 1",
        "delete from CADASTROS where ID = 1",
        "delete from COLETA where ID_COLETA = 1",
    };
    Transaction tx(c);
    for (const char* s : passos)
        c.execute(QString::fromLatin1(s));
    tx.commit();
}

void desfazerLote(benchmark::State& state, bool piso)
{
    const int animais = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<TestDatabase>();   // made and closed outside the timing
        FbConnection& c = db->conn();
        prepararLote(c, animais);
        state.ResumeTiming();
        if (piso) {
            pisoDesfazer(c);
        } else {
            const DesfazerCadastro::Resultado r = DesfazerCadastro::desfazer(c, 1);
            if (r.devolvidos != animais || !r.coletaApagada)
                state.SkipWithError("the batch was not undone");
        }
        state.PauseTiming();
        if (c.scalar("select count(*) from RFID_SISBOV where ID_COLETA = 1").toInt() != 0 ||
            c.scalar("select count(*) from RFID_SISBOV where ATIVO = 'S'").toInt() != animais / 2)
            state.SkipWithError("the chip links were not undone");
        db.reset();
        state.ResumeTiming();
    }
    state.counters["animais"] = double(animais);
}

void BM_DesfazerCadastro(benchmark::State& state) { desfazerLote(state, false); }
void BM_DesfazerCadastroPiso(benchmark::State& state) { desfazerLote(state, true); }
BENCHMARK(BM_DesfazerCadastro)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DesfazerCadastroPiso)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) { return rodarComTelas(argc, argv, Respostas::Ok); }
