/*
 * Tests salvarAlteracao and informarMotivo against the herd the RebanhoAlteracao fixture inserts.
 * Each test inserts the animals it needs with animal, builds a batch with lote, saves it, and
 * checks the Resultado together with the rows left in ALTERACOES, ALTERACOES_ANIMAIS, COLETA,
 * COLETA_ANIMAIS and ANIMAIS. Some tests open a second FbConnection on the same parameters to act
 * as another user, changing or holding animals while a save runs. A failed or refused save must
 * leave no batch rows behind, which linhasDeAlteracao checks.
 */
#include "AlteracaoTeste.h"
#include "registers/animals/AlteracaoAnimais.h"
#include <gtest/gtest.h>
#include <memory>

using namespace AlteracaoAnimais;

namespace {

// The header every test uses: producer 1 at farm 10, dated 20/05/2024. In the tests, an
// identification on 20/05/2024 is accepted and one on 21/05/2024 is refused as after today.
Alteracao lote(const QList<Mudanca>& animais, const QString& motivo = motivos().first())
{
    Alteracao a;
    a.codPropriedade = 10;
    a.codProprietario = 1;
    a.motivo = motivo;
    a.data = QDate(2024, 5, 20);
    a.animais = animais;
    return a;
}

} // namespace

using AlteracaoAnimaisRotina = RebanhoAlteracao;

TEST_F(AlteracaoAnimaisRotina, EachValueAloneAndAllTogether)
{
    // gravado lists five stored values and alteracao five old/new pairs, in the same order: birth,
    // identification, breed, sex, entry.
    struct Case {
        const char* caso;
        int animal;
        const char* sexo;   // as stored before
        int entrada;        // as stored before
        Mudanca mudanca;
        const char* gravado;     // ANIMAIS afterwards: birth, identification, breed, sex, entry
        const char* alteracao;   // the change row: old/new birth, identification, breed, sex, entry
    };
    // A change carrying only the number; any value left unset is not changed, as each case shows.
    auto m = [](int i) {
        Mudanca x;
        x.nroSisbov = RebanhoAlteracao::nro(i);
        return x;
    };
    Mudanca nascimento = m(1), identificacao = m(2), raca = m(3), sexo = m(4), entrada = m(5), tudo = m(6),
            reidentificado = m(7);
    nascimento.nascimento = QDate(2022, 12, 1);
    identificacao.identificacao = QDate(2023, 7, 15);
    raca.raca = "AN";
    sexo.sexo = "F";
    entrada.tipoEntrada = 2;
    tudo.nascimento = QDate(2022, 11, 30);
    tudo.identificacao = QDate(2024, 5, 20);
    tudo.raca = "GI";
    tudo.sexo = "M";
    tudo.tipoEntrada = 1;
    reidentificado.tipoEntrada = 2;
    // For example, in "breed" the stored NE becomes AN, so the change row holds "NE AN". The sex
    // pair is written as letters, so a stored "Macho" shows as "M M". In "all together" the stored
    // "Fêmea" and entry 2 appear as "F" and "2".
    const Case cases[] = {
        {"birth date", 1, "Macho", 1, nascimento, "01/12/2022 01/06/2023 NE Macho 1",
         "10/01/2023 01/12/2022 01/06/2023 01/06/2023 NE NE M M 1 1"},
        {"identification date", 2, "Macho", 1, identificacao, "10/01/2023 15/07/2023 NE Macho 1",
         "10/01/2023 10/01/2023 01/06/2023 15/07/2023 NE NE M M 1 1"},
        {"breed", 3, "Macho", 1, raca, "10/01/2023 01/06/2023 AN Macho 1",
         "10/01/2023 10/01/2023 01/06/2023 01/06/2023 NE AN M M 1 1"},
        // The changed sex is kept as its one letter, as the readers compare the first letter only.
        {"sex", 4, "Macho", 1, sexo, "10/01/2023 01/06/2023 NE F 1",
         "10/01/2023 10/01/2023 01/06/2023 01/06/2023 NE NE M F 1 1"},
        {"entry type", 5, "Macho", 1, entrada, "10/01/2023 01/06/2023 NE Macho 2",
         "10/01/2023 10/01/2023 01/06/2023 01/06/2023 NE NE M M 1 2"},
        {"all together", 6, "Fêmea", 2, tudo,
         "30/11/2022 20/05/2024 GI M 1", "10/01/2023 30/11/2022 01/06/2023 20/05/2024 NE GI F M 2 1"},
        // An entry type the change does not offer is stored as none in the change row.
        {"re-identified animal bought", 7, "Macho", 3, reidentificado, "10/01/2023 01/06/2023 NE Macho 2",
         "10/01/2023 10/01/2023 01/06/2023 01/06/2023 NE NE M M  2"},
    };
    // Every animal is inserted before the first save, so each one-animal save must touch only its
    // own animal.
    for (const Case& k : cases)
        animal(k.animal, QString::fromUtf8(k.sexo), k.entrada);
    for (const Case& k : cases) {
        const Resultado r = salvarAlteracao(c, lote({k.mudanca}));
        ASSERT_TRUE(r.gravado) << k.caso;
        EXPECT_EQ(r.animais, 1) << k.caso;
        EXPECT_EQ(animalGravado(k.animal), k.gravado) << k.caso;
        EXPECT_EQ(linhaAlteracao(k.animal), k.alteracao) << k.caso;
    }
    // Seven saves of one animal each leave seven headers.
    EXPECT_EQ(contar("select count(*) from alteracoes"), 7);
}

TEST_F(AlteracaoAnimaisRotina, HeaderCollectionAndRowsTieTheBatchTogether)
{
    for (int i = 1; i <= 3; ++i)
        animal(i);
    QList<Mudanca> ms;
    for (int i = 1; i <= 3; ++i) {
        Mudanca x;
        x.nroSisbov = nro(i);
        x.nascimento = QDate(2022, 12, i);
        ms << x;
    }
    int chamadas = 0, ultimo = -1, maximo = 0;
    // The progress callback gets (max, pos); the test counts the calls and keeps the last pos and
    // max.
    const Resultado r = salvarAlteracao(c, lote(ms, motivos().last()), [&](int max, int pos) {
        ++chamadas;
        ultimo = pos;
        maximo = max;
    });
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.animais, 3);
    EXPECT_GT(chamadas, 0);
    EXPECT_EQ(ultimo, maximo) << "progress ends full";

    // Header columns in order: id, collection, farm, producer, date, reason, protocol.
    const auto h = c.rows("select id_alteracao, id_coleta, cod_propriedade, cod_proprietario, data, motivo, id_prot "
                          "from alteracoes");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0].toLongLong(), r.idAlteracao);
    EXPECT_EQ(h[0][1].toLongLong(), r.idColeta);
    EXPECT_EQ(h[0][2].toInt(), 10);
    EXPECT_EQ(h[0][3].toInt(), 1);
    EXPECT_EQ(h[0][4].toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(h[0][5].toString(), "Animais inseridos no SISBOV erroneamente");
    EXPECT_EQ(h[0][6].toInt(), 0) << "not sent";
    // Index 7 is qtd and index 8 is pesototal.
    const auto col = c.rows("select id_coleta, alteracao_id, status, data, cod_propriedade, cod_proprietario, "
                            "cadastro_id, qtd, pesototal from coleta");
    ASSERT_EQ(col.size(), 1);
    EXPECT_EQ(col[0][7].toInt(), 3) << "the collection counts its rows";
    EXPECT_EQ(col[0][8].toInt(), 0);
    EXPECT_EQ(col[0][1].toLongLong(), r.idAlteracao);
    EXPECT_EQ(col[0][2].toString().trimmed(), "A");
    EXPECT_EQ(col[0][3].toDate(), QDate(2024, 5, 20));
    EXPECT_EQ(col[0][4].toInt(), 10);
    EXPECT_EQ(col[0][5].toInt(), 1);
    // SQL substring is 1-based, so "from 9 for 6" picks the same six digits that index 8 picks in
    // the fixture.
    EXPECT_EQ(contar("select count(*) from alteracoes_animais where id_alteracao = :a and manejo = "
                     "substring(cast(nro_sisbov as varchar(15)) from 9 for 6) and registro is null",
                     {{"a", r.idAlteracao}}),
              3);
    // All three collection rows must carry the change marks: alterado 'S', age 0, no age class, no
    // lot, cadastrado 'N'.
    EXPECT_EQ(contar("select count(*) from coleta_animais where id_coleta = :c and alterado = 'S' and idade = 0 and "
                     "era_animal is null and id_lote is null and cadastrado = 'N' and manejo = "
                     "substring(cast(nro_sisbov as varchar(15)) from 9 for 6)",
                     {{"c", r.idColeta}}),
              3);
}

TEST_F(AlteracaoAnimaisRotina, ValuesEqualToTheStoredOnesAreNoChange)
{
    animal(1);
    animal(2, QString("Fêmea"));
    // "M" equals the stored "Macho", because the sex is compared by its first letter.
    Mudanca igual;   // every value as stored, the sex by its letter
    igual.nroSisbov = nro(1);
    igual.nascimento = QDate(2023, 1, 10);
    igual.identificacao = QDate(2023, 6, 1);
    igual.raca = "NE";
    igual.sexo = "M";
    igual.tipoEntrada = 1;
    // A batch where nothing differs saves nothing. It reports no refusal either.
    const Resultado nada = salvarAlteracao(c, lote({igual}));
    EXPECT_FALSE(nada.gravado);
    EXPECT_TRUE(nada.recusados.isEmpty());
    EXPECT_EQ(linhasDeAlteracao(), 0) << "no empty batch is left behind";

    Mudanca sexo;
    sexo.nroSisbov = nro(2);
    sexo.sexo = "M";
    // The unchanged animal rides along in a real batch but gets no change row. It keeps its stored
    // word "Macho".
    const Resultado r = salvarAlteracao(c, lote({igual, sexo}));
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(r.animais, 1) << "only the animal that changes";
    EXPECT_EQ(linhaAlteracao(1), "");
    EXPECT_EQ(animalGravado(1), "10/01/2023 01/06/2023 NE Macho 1") << "an unchanged sex keeps its word";
}

// A sex or a breed stored with blanks around it (an older database loaded before its blanks were set aside) is
// the value it is without them: a change of the animal's birth date is saved, not refused as another user's.
TEST_F(AlteracaoAnimaisRotina, ASexOrBreedStoredWithBlanksAroundItIsTheValueItIs)
{
    const struct {
        const char* sexo;
        const char* raca;
        // gravada is the stored breed without its blanks, as the change row must show it; letra is
        // the sex letter. For example, " N" is shown as "N", and "  Fêmea " as "F".
        const char* gravada;   // the breed and the sex in the change row, before and after
        const char* letra;
    } casos[] = {
        {"Macho", "NE", "NE", "M"},
        {" Macho", "NE", "NE", "M"},
        {"  Fêmea ", "NE", "NE", "F"},
        {"Macho", " N", "N", "M"},
        {"Macho\t", "NE", "NE", "M"},   // a tab is no blank: it is part of the word on both sides of the check
    };
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(QString("'%1' '%2'").arg(QString::fromUtf8(k.sexo), k.raca).toStdString());
        ++i;
        // Animal i is stored with the padded sex and breed and the birth date 10/01/2023; only
        // that birth date is then changed.
        animal(i, QString::fromUtf8(k.sexo), 1, 1, 10, 1, QDate(2023, 1, 10), k.raca);
        Mudanca m;
        m.nroSisbov = nro(i);
        m.nascimento = QDate(2022, 12, 25);
        const Resultado r = salvarAlteracao(c, lote({m}));
        EXPECT_TRUE(r.gravado);
        EXPECT_FALSE(r.conflito.has_value());
        EXPECT_EQ(c.scalar("select data_nasc from animais where nro_sisbov = :n", {{"n", nro(i)}}).toDate(),
                  QDate(2022, 12, 25));
        // %1 takes the breed and %2 the letter, each twice, so old and new agree on everything but
        // the birth date.
        EXPECT_EQ(linhaAlteracao(i),
                  QStringLiteral("10/01/2023 25/12/2022 01/06/2023 01/06/2023 %1 %1 %2 %2 1 1").arg(k.gravada, k.letra));
    }
}

TEST_F(AlteracaoAnimaisRotina, AnimalsThatCannotBeChangedAreReportedBeforeAnythingIsWritten)
{
    animal(1);                                                        // fine
    animal(2, "Macho", 1, 3);                                         // dead
    animal(3, "Macho", 1, 1, 11, 2);                                  // another producer's farm
    // A null QDate value, so this animal is stored with no birth date.
    animal(4, "Macho", 1, 1, 10, 1, QVariant(QMetaType(QMetaType::QDate)));   // stored without birth date
    animal(5);
    animal(6);
    animal(7);
    animal(8);
    animal(9);
    struct Case {
        // Number 0 stands for nro(99), which is never inserted.
        int animal;   // 0: a number the herd does not have
        std::function<void(Mudanca&)> mudar;
        const char* motivo;
    };
    const Case cases[] = {
        {0, [](Mudanca& m) { m.sexo = "F"; }, "não está cadastrado"},
        {2, [](Mudanca& m) { m.sexo = "F"; }, "não é um animal vivo deste produtor nesta propriedade"},
        {3, [](Mudanca& m) { m.sexo = "F"; }, "não é um animal vivo deste produtor nesta propriedade"},
        {4, [](Mudanca& m) { m.nascimento = QDate(2023, 1, 1); }, "não tem data de nascimento"},
        {5, [](Mudanca& m) { m.raca = "ZZ"; }, "raça \"ZZ\" não cadastrada"},
        {6, [](Mudanca& m) { m.sexo = "X"; }, "sexo \"X\" inválido"},
        {7, [](Mudanca& m) { m.nascimento = QDate(2023, 6, 1); }, "não é anterior à identificação"},
        {8, [](Mudanca& m) { m.identificacao = QDate(2024, 5, 21); }, "posterior a hoje"},
        {9, [](Mudanca& m) { m.tipoEntrada = 3; }, "tipo de entrada inválido"},
    };
    // The batch opens with one sound change, breed AN for animal 1, followed by the nine bad ones.
    // All nine must be reported, and the sound one must be refused with them.
    QList<Mudanca> ms;
    Mudanca boa;
    boa.nroSisbov = nro(1);
    boa.raca = "AN";
    ms << boa;
    for (const Case& k : cases) {
        Mudanca m;
        m.nroSisbov = k.animal ? nro(k.animal) : nro(99);
        k.mudar(m);
        ms << m;
    }
    const QString antes = animalGravado(1);
    const Resultado r = salvarAlteracao(c, lote(ms));
    EXPECT_FALSE(r.gravado);
    // One refusal per bad case, and none for the sound animal.
    ASSERT_EQ(r.recusados.size(), int(std::size(cases)));
    for (const Case& k : cases) {
        const qint64 n = k.animal ? nro(k.animal) : nro(99);
        // Refusals are matched by number, since their order is not checked.
        const auto it = std::find_if(r.recusados.begin(), r.recusados.end(), [n](const Recusa& x) { return x.nroSisbov == n; });
        ASSERT_NE(it, r.recusados.end()) << n;
        // contains: the message may carry more text around the reason.
        EXPECT_TRUE(it->motivo.contains(QString::fromUtf8(k.motivo))) << it->motivo.toStdString();
    }
    EXPECT_EQ(linhasDeAlteracao(), 0);
    EXPECT_EQ(animalGravado(1), antes) << "the sound animal of the batch is not changed either";
}

TEST_F(AlteracaoAnimaisRotina, AFailureInTheMiddleLeavesEverythingAsItWas)
{
    for (int i = 1; i <= 5; ++i)
        animal(i);
    // The collection row of the fourth animal is refused by the database.
    c.execute("create exception E_TESTE_ALTERACAO 'recusado pelo teste'");
    // The trigger lets the first three animals' collection rows through and fails on the fourth,
    // mid-save.
    c.execute(QString("create trigger T_TESTE_ALTERACAO for COLETA_ANIMAIS before insert as begin "
                      "if (new.NRO_SISBOV = %1) then exception E_TESTE_ALTERACAO; end")
                  .arg(nro(4)));
    QList<Mudanca> ms;
    for (int i = 1; i <= 5; ++i) {
        Mudanca m;
        m.nroSisbov = nro(i);
        m.sexo = "F";
        m.raca = "AN";
        ms << m;
    }
    // The database error reaches the caller as DbError. No header is left, and all five animals
    // stay "Macho" and NE.
    EXPECT_THROW(salvarAlteracao(c, lote(ms)), DbError);
    EXPECT_EQ(linhasDeAlteracao(), 0);
    EXPECT_EQ(contar("select count(*) from animais where sexo = 'Macho' and raca = 'NE'"), 5);
}

TEST_F(AlteracaoAnimaisRotina, AnotherUserChangingTheSameAnimalsMeanwhileSavesNothing)
{
    // 70 animals, so progress is reported while the batch is still being read: the other user changes the
    // first animal after it was read and before it is written.
    for (int i = 1; i <= 70; ++i)
        animal(i);
    QList<Mudanca> ms;
    for (int i = 1; i <= 70; ++i) {
        Mudanca m;
        m.nroSisbov = nro(i);
        m.raca = "AN";
        ms << m;
    }
    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    // mudou makes the other user's update run only once, at the first report of position 64.
    bool mudou = false;
    const Resultado r = salvarAlteracao(c, lote(ms), [&](int, int pos) {
        if (pos == 64 && !mudou) {
            outro.execute("update animais set raca = 'GI' where nro_sisbov = :n", {{"n", nro(1)}});
            mudou = true;
        }
    });
    ASSERT_TRUE(mudou);
    EXPECT_FALSE(r.gravado);
    ASSERT_TRUE(r.conflito.has_value());
    // Only animal 1 is named, although all 70 were in the batch.
    EXPECT_EQ(r.alteradosPorOutros, QList<qint64>{nro(1)}) << "the animal found changed is named";
    EXPECT_EQ(linhasDeAlteracao(), 0);
    EXPECT_EQ(animalGravado(1), "10/01/2023 01/06/2023 GI Macho 1") << "the other user's change stays";

    // Someone still holding an animal: the save waits a moment, then says so and keeps nothing.
    auto tx = std::make_unique<Transaction>(outro);
    outro.execute("update animais set sexo = 'Macho' where nro_sisbov = :n", {{"n", nro(70)}});
    // Lowered so the blocked save gives up after about a second instead of waiting on the held
    // row.
    c.params().lockTimeoutSeconds = 1;
    const Resultado preso = salvarAlteracao(c, lote(ms));
    EXPECT_FALSE(preso.gravado);
    ASSERT_TRUE(preso.conflito.has_value());
    EXPECT_TRUE(preso.conflito->isConcurrencyConflict());
    EXPECT_EQ(linhasDeAlteracao(), 0);
    // Rolling back releases animal 70, and the same batch then saves all 70.
    tx->rollback();
    tx.reset();
    const Resultado r2 = salvarAlteracao(c, lote(ms));
    ASSERT_TRUE(r2.gravado);
    EXPECT_EQ(r2.animais, 70);
    // The old breed recorded is GI, the other user's value, not the NE first inserted.
    EXPECT_EQ(linhaAlteracao(1), "10/01/2023 10/01/2023 01/06/2023 01/06/2023 GI AN M M 1 1")
        << "the old value is the other user's";
}

// The values the screen listed go with the change: an animal someone else changed since is not
// overwritten, and the batch names it and saves nothing. A change the record would not show (a sex stored
// as its letter, one entry type the change does not offer for another) does not stop it.
TEST_F(AlteracaoAnimaisRotina, AnimalsChangedByAnotherUserAfterTheyWereListedAreNamedAndNothingIsSaved)
{
    struct Case {
        const char* caso;
        // An SQL SET fragment applied to animal i through the other connection before the save.
        const char* outro;   // what the other user stored meanwhile
        bool salva;
    };
    const Case cases[] = {
        {"birth date", "data_nasc = '2023-01-11'", false},
        {"identification date", "data_identificacao = '2023-06-02'", false},
        {"breed", "raca = 'GI'", false},
        {"sex", "sexo = 'Fêmea'", false},
        {"entry type", "id_tipo_entrada = 2", false},
        {"sex stored as its letter", "sexo = 'M'", true},
        {"nothing", "manejo = manejo", true},
    };
    FbConnection outro;
    outro.setParams(c.params());
    outro.open();
    int i = 0;
    // Each case uses animals i and i+10, from 1 to 7 and 11 to 17, so no case touches an animal
    // saved by an earlier one.
    for (const Case& k : cases) {
        ++i;
        animal(i);
        animal(i + 10);
        AlteracaoAnimais::Listado listado;   // as the screen listed both animals
        listado.nascimento = QDate(2023, 1, 10);
        listado.identificacao = QDate(2023, 6, 1);
        listado.raca = "NE";
        listado.sexo = "M";
        listado.tipoEntrada = 1;
        QList<Mudanca> ms;
        for (int a : {i, i + 10}) {
            Mudanca m;
            m.nroSisbov = nro(a);
            m.raca = "AN";
            // Both changes carry what the screen listed, so the save can tell a change made since
            // then.
            m.listado = listado;
            ms << m;
        }
        outro.execute(QString("update animais set %1 where nro_sisbov = :n").arg(QString::fromUtf8(k.outro)),
                      {{"n", nro(i)}});
        const QString depoisDoOutro = animalGravado(i);
        // Earlier cases may have saved batches, so the count is compared with itself before this
        // save.
        const int antes = linhasDeAlteracao();
        const Resultado r = salvarAlteracao(c, lote(ms));
        EXPECT_EQ(r.gravado, k.salva) << k.caso;
        if (k.salva) {
            EXPECT_EQ(r.animais, 2) << k.caso;
            continue;
        }
        ASSERT_TRUE(r.conflito.has_value()) << k.caso;
        EXPECT_EQ(r.alteradosPorOutros, QList<qint64>{nro(i)}) << k.caso;
        EXPECT_EQ(linhasDeAlteracao(), antes) << k.caso;
        EXPECT_EQ(animalGravado(i), depoisDoOutro) << k.caso << ": the other user's change stays";
        // The partner animal is untouched, since the batch saved nothing.
        EXPECT_EQ(animalGravado(i + 10), "10/01/2023 01/06/2023 NE Macho 1") << k.caso;
    }
}

TEST_F(AlteracaoAnimaisRotina, AReasonIsRecordedOnlyWhileTheBatchIsUnsent)
{
    animal(1);
    Mudanca m;
    m.nroSisbov = nro(1);
    m.sexo = "F";
    // Saved with an empty reason, which informarMotivo then fills in.
    const Resultado r = salvarAlteracao(c, lote({m}, QString()));
    ASSERT_TRUE(r.gravado);
    const QString motivo = motivos().last();
    EXPECT_EQ(informarMotivo(c, int(r.idAlteracao), motivo).situacao, SituacaoMotivo::Gravado);
    EXPECT_EQ(c.scalar("select motivo from alteracoes").toString(), motivo);

    // A non-zero id_prot makes the batch count as sent.
    c.execute("update alteracoes set id_prot = 77");
    const ResultadoMotivo enviado = informarMotivo(c, int(r.idAlteracao), motivos().first());
    EXPECT_EQ(enviado.situacao, SituacaoMotivo::Protocolado);
    EXPECT_EQ(enviado.idProt, 77);
    EXPECT_EQ(c.scalar("select motivo from alteracoes").toString(), motivo) << "a sent batch keeps its reason";
    EXPECT_TRUE(textoProtocolado(77).contains("77"));

    // Only one batch exists, so id+1 finds none.
    EXPECT_EQ(informarMotivo(c, int(r.idAlteracao) + 1, motivo).situacao, SituacaoMotivo::NaoEncontrado);
}
