#pragma once
// Registration batches written straight into a database, as the registration screen and the field
// collection leave them, for the tests of the registration search and its undo.
#include "SisbovTeste.h"
#include "data/FbConnection.h"
#include <QDate>
#include <QList>
#include <QVariantList>
#include <optional>

namespace CadastroTeste {

// Producer 1 (ANA) on farm 10 (BOA VISTA), producer 2 (BRUNO) on farm 11 (OUTRA).
inline void produtoresEFazendas(FbConnection& c)
{
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (1, '111.444.777-35', 'ANA')");
    c.execute("insert into proprietarios (cod_proprietario, cpf_cgc, nome_pro) values (2, '222.333.444-05', 'BRUNO')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov, cidade_faz, estado_faz) "
              "values (10, 'BOA VISTA', 'PROPRIEDADE', 1234, 'CAMPO GRANDE', 'MS')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo, id_sisbov) "
              "values (11, 'OUTRA', 'PROPRIEDADE', 555)");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (10, 1, '28.123.456-7')");
    c.execute("insert into inscricoes (cod_propriedade, cod_proprietario, inscricao) values (11, 2, '')");
}

// `qtd` consecutive stock numbers of request `solicitacao` for a producer on a farm, with their page and
// line on the maker's sheets.
inline QList<qint64> estoque(FbConnection& c, qint64 primeiro14, int qtd, int solicitacao = 7001, int produtor = 1,
                             int propriedade = 10)
{
    QList<qint64> out;
    for (int i = 0; i < qtd; ++i) {
        const qint64 n = sisbovCompleto(primeiro14 + i);
        out << n;
        c.execute("insert into animais (nro_sisbov, cod_proprietario, cod_propriedade, solicitacao, utilizado, "
                  "manejo, pagina, pagina_linha) values (:n, :pt, :pr, :s, 'CERT', :m, :p, :l)",
                  {{"n", n}, {"pt", produtor}, {"pr", propriedade}, {"s", solicitacao},
                   {"m", QString::number(n).mid(8, 6)}, {"p", 1 + i / 20}, {"l", 1 + i % 20}});
    }
    return out;
}

struct Lote {
    int id = 0;
    int coleta = 0;
};

// A registration of the numbers as the registration screen writes it: header, a new collection linked
// both ways, and per animal its ANIMAIS row in use, one registration row and one collection row.
inline Lote cadastrar(FbConnection& c, const QList<qint64>& numeros, const QDate& data = QDate(2024, 3, 1),
                     int produtor = 1, int propriedade = 10)
{
    Lote l;
    const QVariantMap par{{"d", data}, {"pt", produtor}, {"pr", propriedade}};
    l.id = c.scalar("insert into CADASTROS (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA) values (:pr, :pt, :d) returning ID",
                    par)
               .toInt();
    QVariantMap col = par;
    col.insert("id", l.id);
    col.insert("q", int(numeros.size()));
    l.coleta = c.scalar("insert into COLETA (DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, CADASTRO_ID, STATUS, QTD) "
                        "values (:d, :pr, :pt, :id, 'A', :q) returning ID_COLETA",
                        col)
                   .toInt();
    c.execute("update CADASTROS set ID_COLETA = :c where ID = :id", {{"c", l.coleta}, {"id", l.id}});
    for (qint64 n : numeros) {
        c.execute("update ANIMAIS set UTILIZADO = 'USO', STATUS = 1, ORIGEM = 'S', ID_TIPO_ENTRADA = 1, "
                  "DATA_NASC = '2023-11-01', DATA_IDENTIFICACAO = :d, DATA_INCLUSAO = :d, RACA = 'NE', SEXO = 'Macho', "
                  "ID_COLETA_ENTRADA = :c, NRO_ANCA = 'A1' where NRO_SISBOV = :n",
                  {{"n", n}, {"d", data}, {"c", l.coleta}});
        c.execute("insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, MANEJO, TIPO_ENTRADA_ID, DATA_NASC, "
                  "DATA_IDENTIFICACAO, RACA, SEXO, DATA_INCLUSAO) values (:id, :n, :m, 1, '2023-11-01', :d, 'NE', "
                  "'Macho', :d)",
                  {{"id", l.id}, {"n", n}, {"m", QString::number(n).mid(8, 6)}, {"d", data}});
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, CADASTRADO, ERA_ANIMAL, IDADE) "
                  "values (:c, :n, 'S', '0 a 12 Meses', 4)",
                  {{"c", l.coleta}, {"n", n}});
    }
    return l;
}

// Stock numbers registered during a field collection of producer 1 on farm 10, as the collection window
// does: the header points at the collection and back, the registration rows carry no management
// number, and the collection also holds animals read there that were registered before. The collection
// is numbered `idColeta` when given (an older database's), else by its generator.
inline Lote cadastrarNaColeta(FbConnection& c, const QList<qint64>& numeros, const QList<qint64>& outrosLidos,
                              const QDate& data = QDate(2024, 4, 2), std::optional<int> idColeta = {})
{
    Lote l;
    l.coleta = c.scalar("insert into COLETA (ID_COLETA, DATA, COD_PROPRIEDADE, COD_PROPRIETARIO, STATUS) "
                        "values (:id, :d, 10, 1, 'A') returning ID_COLETA",
                        {{"id", idColeta ? QVariant(*idColeta) : QVariant()}, {"d", data}})
                   .toInt();
    l.id = c.scalar("insert into CADASTROS (COD_PROPRIEDADE, COD_PROPRIETARIO, DATA, ID_COLETA) "
                    "values (10, 1, :d, :c) returning ID",
                    {{"d", data}, {"c", l.coleta}})
               .toInt();
    c.execute("update COLETA set CADASTRO_ID = :id where ID_COLETA = :c", {{"id", l.id}, {"c", l.coleta}});
    for (qint64 n : numeros) {
        c.execute("update ANIMAIS set UTILIZADO = 'USO', STATUS = 1, ORIGEM = 'S', ID_TIPO_ENTRADA = 2 "
                  "where NRO_SISBOV = :n",
                  {{"n", n}});
        c.execute("insert into CADASTROS_ANIMAIS (CADASTRO_ID, NRO_SISBOV, TIPO_ENTRADA_ID, DATA_IDENTIFICACAO, "
                  "DATA_INCLUSAO, DATA_NASC, RACA, SEXO) values (:id, :n, 2, :d, :d, '2023-10-01', 'NE', :s)",
                  {{"id", l.id}, {"n", n}, {"d", data}, {"s", QString("Fêmea")}});
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, CADASTRADO, PESO) values (:c, :n, 'S', 180)",
                  {{"c", l.coleta}, {"n", n}});
    }
    for (qint64 n : outrosLidos)
        c.execute("insert into COLETA_ANIMAIS (ID_COLETA, NRO_SISBOV, PESO) values (:c, :n, 300)",
                  {{"c", l.coleta}, {"n", n}});
    c.execute("update COLETA set QTD = :q where ID_COLETA = :c",
              {{"q", int(numeros.size() + outrosLidos.size())}, {"c", l.coleta}});
    return l;
}

// Marks numbers as listed in an imported registry extract.
inline void confirmarNoExtrato(FbConnection& c, const QList<qint64>& numeros)
{
    for (qint64 n : numeros)
        c.execute("update ANIMAIS set ORIGEM = 'SE' where NRO_SISBOV = :n", {{"n", n}});
}

// Every row of a table, in a fixed order: the whole-row picture a comparison needs.
inline QList<QVariantList> linhas(FbConnection& c, const QString& tabela, const QString& ordem)
{
    return c.rows("select * from " + tabela + " order by " + ordem);
}

// The tables an undo touches.
inline QList<QList<QVariantList>> retrato(FbConnection& c)
{
    return {linhas(c, "ANIMAIS", "NRO_SISBOV"),       linhas(c, "CADASTROS", "ID"),
            linhas(c, "CADASTROS_ANIMAIS", "ID"),     linhas(c, "COLETA", "ID_COLETA"),
            linhas(c, "COLETA_ANIMAIS", "ID"),        linhas(c, "LOTE_ANIMAIS", "ID"),
            linhas(c, "RFID_SISBOV", "ID")};
}

} // namespace CadastroTeste
