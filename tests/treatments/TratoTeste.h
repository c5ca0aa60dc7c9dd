#pragma once
// A small herd and a few sanitary products written straight into a database, for the treatment tests.
#include "SisbovTeste.h"
#include "data/FbConnection.h"
#include "treatments/TratamentoAnimais.h"
#include <QDate>
#include <QList>

namespace TratoTeste {

// The herd's numbers: n(i) is the animal whose first 14 digits are kBase + i (management number 000100 + i).
inline constexpr qint64 kBase = 10500000000100LL;
inline qint64 n(int i) { return sisbovCompleto(kBase + i); }

// An event of a producer on a farm: every animal given every product.
inline TratamentoAnimais::Evento evento(const QList<qint64>& animais, const QList<qint64>& produtos, const QDate& data,
                                        int propriedade = 10, int produtor = 1)
{
    TratamentoAnimais::Evento e;
    e.codPropriedade = propriedade;
    e.codProprietario = produtor;
    e.data = data;
    for (qint64 a : animais)
        for (qint64 pr : produtos)
            e.linhas.append({a, pr});
    return e;
}

// Producer 1 (ANA) on farm 10 (BOA VISTA), producer 2 (BRUNO) on farm 11 (OUTRA), each pair inscribed.
inline void produtoresEFazendas(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234)");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
              "values (11, 'OUTRA', 'PROPRIEDADE', 555)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '')");
}

// `qtd` animals with consecutive numbers from the 14-digit base, of a producer on a farm, with a status
// (1 alive) and, optionally, a lot.
inline QList<qint64> animais(FbConnection& c, qint64 base14, int qtd, int status = 1, int produtor = 1,
                             int propriedade = 10, QVariant lote = {})
{
    QList<qint64> out;
    for (int i = 0; i < qtd; ++i) {
        const qint64 n = sisbovCompleto(base14 + i);
        out << n;
        c.execute("insert into animais (nro_sisbov, manejo, cod_proprietario, cod_propriedade, status, utilizado, raca, "
                  "sexo, data_nasc, data_identificacao, id_tipo_entrada, id_lote) values (:n, :m, :pt, :pr, :st, "
                  "'USO', 'NE', 'Macho', '2023-01-10', '2023-03-01', 1, :l)",
                  {{"n", n}, {"m", QString::number(n).mid(8, 6)}, {"pt", produtor}, {"pr", propriedade},
                   {"st", status}, {"l", lote}});
    }
    return out;
}

// A sanitary product with its withdrawal period (null: none given), and a category to show.
inline qint64 produto(FbConnection& c, const QString& nome, QVariant dias)
{
    const QVariant categoria = c.scalar("select first 1 ID from TRAT_CATEGORIA where DESCRICAO = 'VERMIFUGO'");
    const qint64 cat = categoria.isNull()
                           ? c.scalar("insert into TRAT_CATEGORIA (DESCRICAO) values ('VERMIFUGO') returning ID").toLongLong()
                           : categoria.toLongLong();
    return c.scalar("insert into TRAT_PRODUTO (NOME, DIAS_CARENCIA, ID_CATEGORIA, QTD_DOSAGEM) values (:N, :D, :C, 2.5) "
                    "returning ID",
                    {{"N", nome}, {"D", dias}, {"C", cat}})
        .toLongLong();
}

// A collection of producer 1 on farm 10 holding the numbers.
inline qint64 coleta(FbConnection& c, const QList<qint64>& numeros, const QDate& data = QDate(2024, 5, 2))
{
    const qint64 id = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS, QTD) "
                               "values (:d, 10, 1, 'A', :q) returning ID_COLETA",
                               {{"d", data}, {"q", int(numeros.size())}})
                          .toLongLong();
    for (qint64 n : numeros)
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV) values (:c, :n)", {{"c", id}, {"n", n}});
    return id;
}

inline qint64 lote(FbConnection& c, int propriedade = 10, int produtor = 1)
{
    return c.scalar("insert into LOTE (COD_PROPRIEDADE, COD_PROPRIETARIO, NUMERO_LOTE, OBS, TIPO, ATIVO) "
                    "values (:pr, :pt, 'L1', 'PASTO', 'Pasto', 'S') returning ID_LOTE",
                    {{"pr", propriedade}, {"pt", produtor}})
        .toLongLong();
}

// The rows of an event, as (number, product, management number), in the order written.
inline QList<QVariantList> linhas(FbConnection& c, qint64 evento)
{
    return c.rows("select NRO_SISBOV, ID_PRODUTO, MANEJO from TRAT_LOTES_ANIMAIS where ID_LOTE_TRATAMENTO = :e order by ID",
                  {{"e", evento}});
}

} // namespace TratoTeste
