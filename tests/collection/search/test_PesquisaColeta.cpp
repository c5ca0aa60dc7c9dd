/*
 * Checks the collection search's query builder and the database actions beside it against a
 * fixture database. Each test seeds animals, collections and their animal lines through the coleta
 * helpers, then does one of two things. It may run the SQL and parameters that PC::montar builds
 * from a Filtros, or wrap PC::sqlAnimais() as a derived table bound to one ID_COLETA. Or it calls
 * excluir, alterarData or alterarFinalidade and reads the tables back through valor. Refused input
 * and refused actions are expected as DbError, often with the exact or leading message text.
 */
#include "collection/ColetaTeste.h"
#include "collection/search/PesquisaColeta.h"
#include "data/DbError.h"
#include <gtest/gtest.h>

namespace PC = PesquisaColeta;

namespace {

// Runs the search that montar builds from a copy of the filters, since the parameter is taken by
// value, so a reversed range that montar swaps never reaches the caller's object. The ids in the
// first column are sorted ascending, so each case compares as a set whatever order the query
// returns.
QList<int> encontradas(FbConnection& c, PC::Filtros f)
{
    const PC::Consulta q = PC::montar(f);
    QList<int> ids;
    for (const QVariantList& r : c.rows(q.sql, q.parametros))
        ids << r.at(0).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Reads the first value of a statement; the parameter map defaults to empty for statements with no
// placeholders.
QVariant valor(FbConnection& c, const QString& sql, const QVariantMap& p = {}) { return c.scalar(sql, p); }

} // namespace

TEST(PesquisaColeta, EachFilterNarrowsTheCollectionsFound)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 6);
    // Animal 20 is put on farm 11 with producer 3 so that the collection outra can hold an animal
    // of another owner.
    coleta::animal(c, 20, [](coleta::Animal& a) { a.propriedade = 11; a.proprietario = 3; });
    // Five collections, one per outcome. a and b come from the defaults, and the farm code 10 case
    // finds both. cancelada has status C, outra is on farm 11 with producer 3, and vazia gets no
    // lines.
    const int a = coleta::novaColeta(c, QDate(2024, 3, 1));
    const int b = coleta::novaColeta(c, QDate(2024, 2, 1));
    const int cancelada = coleta::novaColeta(c, QDate(2024, 3, 2), 10, 1, "C");
    const int outra = coleta::novaColeta(c, QDate(2024, 3, 3), 11, 3);
    const int vazia = coleta::novaColeta(c, QDate(2024, 3, 4));
    coleta::linha(c, a, 1);
    coleta::linha(c, a, 2);
    coleta::linha(c, b, 5);
    coleta::linha(c, cancelada, 3);
    coleta::linha(c, outra, 20);
    // qtd is recounted from the lines so vazia ends with 0, which the default ocultarVazias hides;
    // each line's manejo is copied from its animal before any case runs.
    c.execute("update coleta c set qtd = (select count(*) from coleta_animais ca where ca.id_coleta = c.id_coleta)");
    c.execute("update coleta_animais ca set manejo = (select a.manejo from animais a where a.nro_sisbov = ca.nro_sisbov)");
    // The producer name is read back rather than written in; the case below searches four of its
    // letters from the second, lowered, to show a partial match that ignores case.
    const QString nome3 = valor(c, "select nome_pro from proprietarios where cod_proprietario = 3").toString();

    const QString n1 = QString::number(coleta::numero(1)), n2 = QString::number(coleta::numero(2)),
                  n5 = QString::number(coleta::numero(5));
    // Each case starts from default Filtros, applies its ajuste and expects the sorted ids; an
    // empty ajuste means the defaults alone.
    struct Caso {
        const char* nome;
        std::function<void(PC::Filtros&)> ajuste;
        QList<int> esperadas;
    };
    const QList<Caso> casos = {
        {"defaults: active and not empty", {}, {a, b, outra}},
        {"producer code", [](PC::Filtros& x) { x.codProprietario = "3"; }, {outra}},
        {"producer name, any case", [&](PC::Filtros& x) { x.nomeProprietario = nome3.mid(1, 4).toLower(); }, {outra}},
        {"farm code", [](PC::Filtros& x) { x.codPropriedade = "10"; }, {a, b}},
        {"period", [](PC::Filtros& x) { x.inicio = QDate(2024, 2, 15); x.fim = QDate(2024, 3, 2); }, {a}},
        {"period in reverse", [](PC::Filtros& x) { x.inicio = QDate(2024, 3, 2); x.fim = QDate(2024, 2, 15); }, {a}},
        {"15-digit range", [&](PC::Filtros& x) { x.numeroInicial = n2; x.numeroFinal = n5; }, {a, b}},
        {"15-digit range in reverse", [&](PC::Filtros& x) { x.numeroInicial = n5; x.numeroFinal = n5; }, {b}},
        {"management numbers", [&](PC::Filtros& x) { x.numeroInicial = n1.mid(8, 6); x.numeroFinal = n2.mid(8, 6); }, {a}},
        {"partial numbers with blanks", [&](PC::Filtros& x) { x.numeroInicial = "0 0005"; x.numeroFinal = "00005"; }, {b}},
        {"cancelled", [](PC::Filtros& x) { x.status = "Canceladas"; }, {cancelada}},
        {"any status, empty shown", [](PC::Filtros& x) { x.status = "Indiferente"; x.ocultarVazias = false; },
         {a, b, cancelada, outra, vazia}},
        {"without animals", [](PC::Filtros& x) { x.status = "Sem Animais"; x.ocultarVazias = false; }, {vazia}},
        {"a quote in a name finds nothing and breaks nothing", [](PC::Filtros& x) { x.nomePropriedade = "O'HARA"; }, {}},
    };
    for (const Caso& k : casos) {
        PC::Filtros x;
        // Skips the defaults case, whose std::function is empty and would throw bad_function_call
        // if called.
        if (k.ajuste)
            k.ajuste(x);
        EXPECT_EQ(encontradas(c, x), k.esperadas) << k.nome;
    }

    // Here montar gets the caller's object itself, so its swap of both reversed ranges, numbers n5
    // to n2 and dates 9 Mar to 1 Jan, is visible afterwards.
    PC::Filtros trocado;
    trocado.numeroInicial = n5;
    trocado.numeroFinal = n2;
    trocado.inicio = QDate(2024, 3, 9);
    trocado.fim = QDate(2024, 1, 1);
    PC::montar(trocado);
    EXPECT_EQ(trocado.numeroInicial, n2);   // the boxes show the range as searched
    EXPECT_EQ(trocado.inicio, QDate(2024, 1, 1));

    PC::Filtros tamanhos;
    // Five digits against six: montar throws before any query is run, and the message is the one
    // the search window shows.
    tamanhos.numeroInicial = "12345";
    tamanhos.numeroFinal = "123456";
    try {
        PC::montar(tamanhos);
        ADD_FAILURE() << "different lengths accepted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Tamanhos dos Números Sisbov são Diferentes, revise!");
    }
    PC::Filtros brancos;   // boxes of blanks only search nothing
    brancos.numeroInicial = brancos.numeroFinal = "  ";
    EXPECT_THROW(PC::montar(brancos), DbError);
    PC::Filtros letra;
    // A farm code holding anything but digits is refused by montar with DbError.
    letra.codPropriedade = "1 or 1=1";
    EXPECT_THROW(PC::montar(letra), DbError);
}

TEST(PesquisaColeta, AnimalsGridShowsThePreviousWeighingAndTheGains)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int antiga = coleta::novaColeta(c, QDate(2024, 1, 10));
    const int cancelada = coleta::novaColeta(c, QDate(2024, 2, 10), 10, 1, "C");
    const int atual = coleta::novaColeta(c, QDate(2024, 3, 10));
    // Animal 1 is weighed in all three collections, animal 2 only in the current one.
    coleta::linha(c, antiga, 1, 400);
    coleta::linha(c, cancelada, 1, 420);   // a cancelled weighing is not the previous one
    coleta::linha(c, atual, 1, 460);
    coleta::linha(c, atual, 2, 300);       // never weighed before
    // sqlAnimais() is wrapped as a derived table so only the named columns are read, with the
    // collection bound through ID_COLETA.
    const QList<QVariantList> l =
        c.rows("select NRO_SISBOV, PESO, PESO_ULTIMO, DATA_ULTIMOPESO, GANHOKG, GANHOARROBA, DIAS, GANHODIARIO, "
               "ARROBABRUTA, ARROBA from (" + PC::sqlAnimais() + ") order by 1",
               {{"ID_COLETA", atual}});
    ASSERT_EQ(l.size(), 2);
    // Worked numbers for animal 1: the previous weighing is the 400 kg of 10 Jan, so the gain is
    // 460 - 400 = 60 kg. That gain spans 60 days (21 left in January, 29 in February 2024, 10 in
    // March), a daily gain of 1.0.
    EXPECT_EQ(l.at(0).at(2).toInt(), 400);
    EXPECT_EQ(l.at(0).at(3).toDate(), QDate(2024, 1, 10));
    EXPECT_EQ(l.at(0).at(4).toInt(), 60);
    EXPECT_EQ(l.at(0).at(5).toInt(), 2);
    EXPECT_EQ(l.at(0).at(6).toInt(), 60);
    EXPECT_DOUBLE_EQ(l.at(0).at(7).toDouble(), 1.0);
    EXPECT_EQ(l.at(0).at(8).toInt(), 15);
    EXPECT_EQ(l.at(0).at(9).toInt(), 30);
    // Animal 2 has no earlier weighing, so its previous weight, gain in arrobas and daily gain all
    // read as 0.
    EXPECT_EQ(l.at(1).at(2).toInt(), 0);
    EXPECT_EQ(l.at(1).at(5).toInt(), 0);
    EXPECT_DOUBLE_EQ(l.at(1).at(7).toDouble(), 0.0);
}

// The animals grid shows a sex an older database stored with blanks around it as its word.
TEST(PesquisaColeta, AnimalsGridShowsASexStoredWithBlanksAroundItAsItsWord)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    // Two spellings of each sex, bare and padded with blanks on either side; read as UTF-8 because
    // of the ê.
    const char* const sexos[] = {"Macho", " Macho", "Fêmea ", "  Fêmea "};
    const int id = coleta::novaColeta(c, QDate(2024, 3, 10));
    for (int n = 1; n <= 4; ++n) {
        // Each animal is created on its own with its sex and weighed 300 in the one collection.
        coleta::animal(c, n, [&](coleta::Animal& a) { a.sexo = QString::fromUtf8(sexos[n - 1]); });
        coleta::linha(c, id, n, 300);
    }
    const QList<QVariantList> l =
        c.rows("select NRO_SISBOV, SEXO from (" + PC::sqlAnimais() + ") order by 1", {{"ID_COLETA", id}});
    ASSERT_EQ(l.size(), 4);
    // The first two animals were stored as Macho and the last two as Fêmea, so each must come back
    // trimmed to the bare word.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(l[i].value(1).toString(), i < 2 ? QStringLiteral("Macho") : QStringLiteral("Fêmea")) << sexos[i];
}

TEST(PesquisaColeta, DeletingIsRefusedWhileABatchOrACommunicationHoldsTheCollection)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 2);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, id, 1);
    coleta::linha(c, id, 2);
    // One parameter map serves both the preparing statements and the counts.
    const QVariantMap p{{"ID", id}};
    // A communication is created first so the first case can link the collection to it through
    // comunicados_animais.
    c.execute("insert into comunicados (tipo, data_comunicado, origem_cod_propriedade, origem_cod_proprietario) "
              "values ('Entrada por Compras', '2024-03-02', 11, 3)");

    struct Caso {
        const char* preparo;
        const char* desfaz;
        const char* inicio;
    };
    // Each case ties the collection to one thing: a communication line, or a cadastro, alteracao
    // or reidentificacao batch id. It also names how excluir's refusal must begin. desfaz clears
    // the tie for the next case and touches every row, which holds only one collection here.
    const QList<Caso> casos = {
        {"insert into comunicados_animais (id_comunicado, nro_sisbov, id_coleta) values ((select max(id_comunicado) from "
         "comunicados), (select min(nro_sisbov) from animais), :ID)",
         "delete from comunicados_animais", "Coleta Já Utilizada em Comunicados!"},
        {"update coleta set cadastro_id = 5 where id_coleta = :ID", "update coleta set cadastro_id = 0",
         "Coleta Possui Animais Cadastros"},
        {"update coleta set alteracao_id = 6 where id_coleta = :ID", "update coleta set alteracao_id = 0",
         "Coleta Possui Animais Alterados"},
        {"update coleta set reidentificacao_id = 8 where id_coleta = :ID", "update coleta set reidentificacao_id = 0",
         "Coleta Possui Animais Reidentificacao"},
    };
    for (const Caso& k : casos) {
        c.execute(k.preparo, p);
        try {
            PC::excluir(c, id);
            ADD_FAILURE() << k.inicio;
        } catch (const DbError& e) {
            // startsWith, since only the opening of the message is fixed.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(k.inicio))) << e.message().toStdString();
        }
        // A refused delete must leave both lines in place.
        EXPECT_EQ(valor(c, "select count(*) from coleta_animais where id_coleta = :ID", p).toInt(), 2);
        c.execute(k.desfaz);
    }
    // With every tie undone the delete goes through, removing the collection and its lines but not
    // the animals.
    PC::excluir(c, id);
    EXPECT_EQ(valor(c, "select count(*) from coleta where id_coleta = :ID", p).toInt(), 0);
    EXPECT_EQ(valor(c, "select count(*) from coleta_animais where id_coleta = :ID", p).toInt(), 0);
    EXPECT_EQ(valor(c, "select count(*) from animais").toInt(), 2);
}

TEST(PesquisaColeta, ChangingTheDateCascadesOrChangesNothing)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    coleta::animais(c, 1, 3);
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    // A second collection on the same date shows that the change touches only the one named.
    const int outra = coleta::novaColeta(c, QDate(2024, 3, 1));
    coleta::linha(c, id, 1);
    coleta::linha(c, id, 2);
    coleta::linha(c, outra, 3);
    // A reidentification tied to the collection, whose animal row records animal 2 renumbered as
    // animal 3.
    const int reid = c.scalar("insert into reidentificacao (cod_propriedade, cod_proprietario, data, id_coleta) "
                              "values (10, 1, '2024-03-01', :ID) returning id",
                              {{"ID", id}})
                         .toInt();
    c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, sisbov_novo) "
              "values (:R, '2024-03-01', :A, :N)",
              {{"R", reid}, {"A", coleta::numero(2)}, {"N", coleta::numero(3)}});
    const QDate nova(2024, 2, 20);

    PC::alterarData(c, id, nova);
    const QVariantMap p{{"ID", id}};
    EXPECT_EQ(valor(c, "select data from coleta where id_coleta = :ID", p).toDate(), nova);
    EXPECT_EQ(valor(c, "select count(*) from coleta_animais where id_coleta = :ID and data_hora = '2024-02-20 00:00'", p)
                  .toInt(),
              2);
    // All three animals end with the new date, animal 3 included though its line is in outra,
    // while outra's own date stays.
    EXPECT_EQ(valor(c, "select count(*) from animais where data_identificacao = '2024-02-20'").toInt(), 3);
    EXPECT_EQ(valor(c, "select data from reidentificacao where id = :R", {{"R", reid}}).toDate(), nova);
    EXPECT_EQ(valor(c, "select data_reidentificacao from reidentificacao_animais").toDate(), nova);
    EXPECT_EQ(valor(c, "select data from coleta where id_coleta = :O", {{"O", outra}}).toDate(), QDate(2024, 3, 1));

    // A statement refused half-way leaves every date as it was, and says so.
    c.execute("create exception e_teste 'recusado'");
    // The trigger makes any update of reidentificacao_animais fail, so alterarData fails part way;
    // whatever order it updates the tables in, the collection and animals must keep the earlier
    // change.
    c.execute("create trigger t_teste for reidentificacao_animais before update as begin exception e_teste; end");
    EXPECT_THROW(PC::alterarData(c, id, QDate(2024, 1, 5)), DbError);
    EXPECT_EQ(valor(c, "select data from coleta where id_coleta = :ID", p).toDate(), nova);
    EXPECT_EQ(valor(c, "select count(*) from animais where data_identificacao = '2024-02-20'").toInt(), 3);
}

TEST(PesquisaColeta, PurposeLongerThanTheColumnIsRefusedNotCut)
{
    coleta::Fixture f;
    FbConnection& c = f.conn();
    const int id = coleta::novaColeta(c, QDate(2024, 3, 1));
    // "Conferência" has 11 characters, one outside ASCII, and is written whole.
    PC::alterarFinalidade(c, id, "Conferência");
    // 21 characters must be refused with DbError, and the stored purpose stays as it was.
    EXPECT_THROW(PC::alterarFinalidade(c, id, QString(21, 'X')), DbError);
    EXPECT_EQ(valor(c, "select finalidade from coleta where id_coleta = :ID", {{"ID", id}}).toString(), "Conferência");
    // An id with no collection also throws instead of quietly updating nothing.
    EXPECT_THROW(PC::alterarFinalidade(c, id + 100, "X"), DbError);
}
