#pragma once
// A herd of 500,000 animals on ten farms (50,000 on farm 10 of producer 1, the farm the benchmarks
// search), with weighings, chips, lots and treatments, built once in the system's temporary folder and
// copied for each run: the data take a while to make and never change.
#include "bench_banco_modelo.h"
#include "data/FbConnection.h"

namespace BancoPesquisa {

constexpr int kAnimais = 500000;
constexpr int kPorFazenda = 50000;
constexpr qlonglong kBase14 = 10510000000000LL;   // animal i has the 14 digits kBase14 + i

// Every table is filled inside the engine (one block per table): the numbers carry their check digit,
// one animal in ten is dead, one in five has a chip, each farm animal of farm 10 was weighed three times
// and every other animal once, one animal in four of farm 10 was treated.
inline void preencher(FbConnection& c)
{
    for (int k = 0; k < 10; ++k) {
        c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (:c, :d, :n)",
                  {{"c", k + 1}, {"d", QString("000.000.000-%1").arg(k, 2, 10, QChar('0'))},
                   {"n", QString("PRODUTOR %1").arg(k)}});
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, nirf) "
                  "values (:c, :n, 'PROPRIEDADE', :s, '12345678')",
                  {{"c", 10 + k}, {"n", QString("FAZENDA %1").arg(k)}, {"s", 5000 + k}});
        c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (:p, :t, '123')",
                  {{"p", 10 + k}, {"t", k + 1}});
        c.execute("insert into lote (id_lote, cod_propriedade, cod_proprietario, numero_lote, obs, tipo) "
                  "values (:l, :p, :t, 'L1', 'PASTO', 'Pasto')",
                  {{"l", 100 + k}, {"p", 10 + k}, {"t", k + 1}});
        for (int j = 0; j < 10; ++j)
            c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario, status, qtd) "
                      "values (:i, dateadd(:d day to date '2023-01-01'), :p, :t, 'A', 1)",
                      {{":i", k * 10 + j + 1}, {"d", j * 30}, {"p", 10 + k}, {"t", k + 1}});
    }
    c.execute("insert into trat_produto (id, nome, dias_carencia) values (1, 'VERMIFUGO', 30)");
    c.execute("insert into trat_produto (id, nome, dias_carencia) values (2, 'VACINA', 400)");
    c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (1, 10, 1, '2023-06-01')");
    c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (2, 10, 1, '2024-01-10')");

    const QString numero = BancoModelo::psqlNumero(kBase14);
    const QString declara = "declare i integer = 0; declare b bigint; declare t bigint; declare k integer;\n"
                            "declare s integer; declare d integer; declare nro bigint; declare f integer;\n";
    // Constants of this herd (the data layer passes no parameters into a block).
    c.execute(QString("execute block as\n") + declara +
                  "begin\n"
                  "  while (i < 500000) do begin\n" + numero +
                  "    f = i / 50000;\n"
                  "    insert into animais (nro_sisbov, manejo, cod_proprietario, cod_propriedade, data_nasc,\n"
                  "        data_inclusao, data_identificacao, data_liberacao, raca, sexo, status, registro,\n"
                  "        utilizado, id_tipo_entrada, id_lote, solicitacao)\n"
                  "    values (:nro, substring(:nro from 9 for 6), :f + 1, :f + 10,\n"
                  "        dateadd(mod(:i, 900) day to date '2021-06-01'),\n"
                  "        dateadd(mod(:i, 900) + 200 day to date '2021-06-01'),\n"
                  "        dateadd(mod(:i, 900) + 190 day to date '2021-06-01'),\n"
                  "        iif(mod(:i, 7) = 0, null, dateadd(mod(:i, 900) + 290 day to date '2021-06-01')),\n"
                  "        iif(mod(:i, 2) = 0, 'NE', 'GI'), iif(mod(:i, 2) = 0, 'Macho', 'Fêmea'),\n"
                  "        iif(mod(:i, 10) = 9, 3, 1), iif(mod(:i, 3) = 0, 'AB ' || :i, null), 'USO',\n"
                  "        1 + mod(:i, 4), iif(mod(:i, 5) = 0, 100 + :f, null), 7000 + :f);\n"
                  "    if (mod(i, 5) = 1) then\n"
                  "      insert into rfid_sisbov (rfid, nro_sisbov, ativo, manejo)\n"
                  "      values ('982' || lpad(:i, 12, '0'), :nro, 'S', substring(:nro from 9 for 6));\n"
                  "    if (f = 0) then begin\n"
                  "      insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora)\n"
                  "      values (1 + mod(:i, 10), :nro, 180 + mod(:i, 50), dateadd(mod(:i, 10) * 30 day to timestamp '2023-01-01 08:00'));\n"
                  "      insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora)\n"
                  "      values (1 + mod(:i + 3, 10), :nro, 220 + mod(:i, 50), dateadd(mod(:i + 3, 10) * 30 day to timestamp '2023-01-01 08:00'));\n"
                  "      insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora)\n"
                  "      values (1 + mod(:i + 6, 10), :nro, 260 + mod(:i, 50), dateadd(mod(:i + 6, 10) * 30 day to timestamp '2023-01-01 08:00'));\n"
                  "      if (mod(i, 4) = 0) then\n"
                  "        insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto)\n"
                  "        values (1 + mod(:i / 4, 2), :nro, 1 + mod(:i / 4, 2));\n"
                  "    end else\n"
                  "      insert into coleta_animais (id_coleta, nro_sisbov, peso, data_hora)\n"
                  "      values (:f * 10 + 1 + mod(:i, 10), :nro, 300, dateadd(mod(:i, 10) * 30 day to timestamp '2023-01-01 08:00'));\n"
                  "    i = i + 1;\n"
                  "  end\n"
                  "end");
}

// A copy of the herd's database for one run (made the first time it is asked for).
inline QString copiaDoBanco(const QString& destino) { return BancoModelo::copia("pesquisa", preencher, destino); }

} // namespace BancoPesquisa
