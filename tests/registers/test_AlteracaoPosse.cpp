// Ownership changes saved and deleted without the screen: the change is a record only (the animals stay
// with the origin producer and remain available for another change), and a refusal writes nothing.
#include "RebanhoTeste.h"
#include "registers/ownership/AlteracaoPosse.h"

using namespace AlteracaoPosse;
using rebanho::numero;

class AlteracaoPosseTest : public ::testing::Test {
protected:
    ProgramFixture p;
    // The reference is bound to p's connection, so p must stay declared above it: members are
    // initialised in declaration order.
    FbConnection& c = p.conn();
    // A fixed moment lets the saved date and time columns be compared as exact text: the header
    // test expects "2024-06-15" and "2024-06-15T09:30:15.000" from it.
    const QDateTime agora{QDate(2024, 6, 15), QTime(9, 30, 15)};

    // Animals 1-5 alive of producer 1 on farm 10, 6 dead of producer 1, 7 alive of producer 2 on farm 10 (a
    // female), 8 alive of producer 3 on farm 11.
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 5; ++n)
            rebanho::animal(c, n);
        // Status 3 is the value the edit test writes later to mark an animal as dead, so animal 6
        // starts out dead.
        rebanho::animal(c, 6, 3);
        rebanho::animal(c, 7, 1, 10, 2, QStringLiteral("Fêmea"));
        rebanho::animal(c, 8, 1, 11, 3);
    }

    // With id 0 gravar creates a new change. A stored id makes it save that change again, as the
    // edit tests do with the id gravar returned.
    static Cabecalho deUmParaDois(int id = 0)
    {
        Cabecalho h;
        h.idAlteracaoPosse = id;
        h.codPropriedade = 10;
        h.codProprietario = 1;
        h.codProprietarioDestino = 2;
        h.motivo = QStringLiteral("Venda");
        h.justificativa = QStringLiteral("VENDA DO LOTE DE GARROTES");
        return h;
    }
    // Duplicates and order are kept as given, so it is gravar itself that drops a repeated number.
    static QList<qint64> numeros(std::initializer_list<int> ns)
    {
        QList<qint64> r;
        for (int n : ns)
            r << numero(n);
        return r;
    }
    // Rows become lists of text so that whole tables can be compared in one EXPECT_EQ, with
    // readable output on failure.
    QList<QStringList> linhas(const QString& sql)
    {
        QList<QStringList> r;
        for (const QVariantList& l : c.rows(sql))
            r << emTexto(l);
        return r;
    }
    // A null shows as "<null>", so a missing value cannot pass for an empty string.
    static QStringList emTexto(const QVariantList& l)
    {
        QStringList t;
        for (const QVariant& v : l)
            t << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return t;
    }
    // Both tables are checked because a refusal must leave neither a header nor any animal row
    // behind.
    void semNadaGravado()
    {
        EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 0);
        EXPECT_EQ(rebanho::contar(c, "alteracaoposse_animais"), 0);
    }
};

TEST_F(AlteracaoPosseTest, SavingRecordsTheAnimalsAsTheyAreAndChangesNoAnimal)
{
    const QList<QStringList> antes = rebanho::animais(c);
    // Animal 1 is listed twice and the numbers are out of order; the rows are later read ordered
    // by number.
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({3, 1, 2, 1}), agora);
    EXPECT_EQ(r.animais, 3) << "a number listed twice counts once";

    const QList<QStringList> cabecalho = linhas(
        "select cod_propriedade, cod_proprietario, cod_proprietario_destino, motivo, justificativa, id_prot, data, "
        "data_hora from alteracaoposse");
    ASSERT_EQ(cabecalho.size(), 1);
    // An unsent change has id_prot 0. data holds only the date part of agora, and data_hora holds
    // the full timestamp with milliseconds.
    EXPECT_EQ(cabecalho[0], (QStringList{"10", "1", "2", "Venda", "VENDA DO LOTE DE GARROTES", "0", "2024-06-15",
                                         "2024-06-15T09:30:15.000"}));
    EXPECT_EQ(c.scalar("select id_alteracaoposse from alteracaoposse").toInt(), r.idAlteracaoPosse);

    QList<QStringList> esperadas;
    // Each row copies the animal as registered: breed "NE", sex "Macho", birth 2023-01-10 plus n
    // days (animal 2 gives 2023-01-12) and identification 2023-03-01.
    for (int n : {1, 2, 3})
        esperadas << QStringList{QString::number(r.idAlteracaoPosse), QString::number(numero(n)), "NE", "Macho",
                                 QDate(2023, 1, 10).addDays(n).toString(Qt::ISODate), "2023-03-01"};
    EXPECT_EQ(linhas("select id_alteracaoposse, nro_sisbov, raca, sexo, dt_nascimento, dt_identificacao "
                     "from alteracaoposse_animais order by nro_sisbov"),
              esperadas);
    // Owner, status and every other column of every animal are the same as before the save.
    EXPECT_EQ(rebanho::animais(c), antes);

    // The animals stay with the origin producer, so a further change can take them again.
    const ResultadoGravacao outra = gravar(c, deUmParaDois(), numeros({1}), agora);
    // A second save with id 0 gets its own header even though animal 1 is already in the first
    // change.
    EXPECT_NE(outra.idAlteracaoPosse, r.idAlteracaoPosse);
    EXPECT_EQ(outra.animais, 1);
}

// A sex stored with blanks around it (an older database) is recorded as its word, not cut with a blank in front.
TEST_F(AlteracaoPosseTest, ASexStoredWithBlanksAroundItIsRecordedAsItsWord)
{
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", numero(1)}});
    // Blanks on both sides: the recorded value must be "Fêmea" with neither the leading nor the
    // trailing blanks.
    c.execute("update animais set sexo = '  Fêmea ' where nro_sisbov = :n", {{"n", numero(2)}});
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({1, 2, 3}), agora);
    EXPECT_EQ(r.animais, 3);
    EXPECT_EQ(linhas("select sexo from alteracaoposse_animais order by nro_sisbov"),
              (QList<QStringList>{{"Macho"}, {QStringLiteral("Fêmea")}, {"Macho"}}));
}

TEST_F(AlteracaoPosseTest, DeletingRemovesTheRecordAndLeavesEveryAnimalAsItWas)
{
    const QList<QStringList> antes = rebanho::animais(c);
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({1, 2, 3, 4, 5}), agora);
    // excluir reports how many animal rows it removed together with the header.
    const ResultadoExclusao e = excluir(c, r.idAlteracaoPosse);
    EXPECT_EQ(e.animais, 5);
    EXPECT_EQ(rebanho::animais(c), antes);
    semNadaGravado();
}

TEST_F(AlteracaoPosseTest, AnimalsThatAreNotTheOriginsLivingOnesAreRefusedAndNothingIsWritten)
{
    const QList<QStringList> antes = rebanho::animais(c);
    struct Caso {
        const char* nome;
        int n;
    };
    // Each bad number is placed between the valid 1 and 2. "1 dos 3" then means one refused out of
    // three asked, and the two valid animals must not be saved either.
    for (const Caso& k : {Caso{"dead", 6}, Caso{"the destination's own", 7}, Caso{"another farm's", 8},
                          Caso{"not registered", 99}}) {
        try {
            gravar(c, deUmParaDois(), numeros({1, k.n, 2}), agora);
            ADD_FAILURE() << k.nome << " animal accepted";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::number(numero(k.n)))) << k.nome << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("1 dos 3")) << e.message().toStdString();
        }
        EXPECT_EQ(rebanho::animais(c), antes) << k.nome;
        semNadaGravado();
    }
}

TEST_F(AlteracaoPosseTest, AChangeNeedsAnimalsAndAnotherProducerOfTheSameFarm)
{
    Cabecalho mesmo = deUmParaDois();
    mesmo.codProprietarioDestino = 1;
    Cabecalho semVinculo = deUmParaDois();
    semVinculo.codProprietarioDestino = 3;   // inscribed at farm 11 only
    Cabecalho semDestino = deUmParaDois();
    semDestino.codProprietarioDestino = 0;
    struct Caso {
        const char* nome;
        Cabecalho cab;
        QList<qint64> numeros;
    };
    // Each case breaks exactly one rule, and all the other header fields stay those of a valid
    // change.
    const Caso casos[] = {{"no animal", deUmParaDois(), {}},
                          {"the origin producer again", mesmo, numeros({1})},
                          {"a producer without inscription at the farm", semVinculo, numeros({1})},
                          {"no destination", semDestino, numeros({1})}};
    const QList<QStringList> antes = rebanho::animais(c);
    for (const Caso& k : casos) {
        EXPECT_THROW(gravar(c, k.cab, k.numeros, agora), DbError) << k.nome;
        EXPECT_EQ(rebanho::animais(c), antes) << k.nome;
        semNadaGravado();
    }
}

TEST_F(AlteracaoPosseTest, AChangeWithAProtocolCodeIsNeitherDeletedNorChanged)
{
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({1, 2}), agora);
    // Setting id_prot directly marks the change as already sent, without going through the
    // protocol screen.
    c.execute("update alteracaoposse set id_prot = 77");
    const QList<QStringList> animais = rebanho::animais(c);
    const QList<QStringList> linhasAntes = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    try {
        excluir(c, r.idAlteracaoPosse);
        ADD_FAILURE() << "a change sent to the protocol was deleted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("Protocolo Digital (protocolo 77)")) << e.message().toStdString();
    }
    // Saving the sent change again with an added animal is refused as well, and its two rows stay
    // row for row as they were.
    EXPECT_THROW(gravar(c, deUmParaDois(r.idAlteracaoPosse), numeros({1, 2, 3}), agora), DbError);
    EXPECT_EQ(rebanho::animais(c), animais);
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), linhasAntes);
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
}

TEST_F(AlteracaoPosseTest, SavingAgainKeepsTheStoredAnimalsAddsTheNewOnesAndKeepsTheHeader)
{
    const int id = gravar(c, deUmParaDois(), numeros({1, 2}), agora).idAlteracaoPosse;
    const QList<QStringList> guardadas =
        linhas("select id_alteracaoposse_animal, nro_sisbov from alteracaoposse_animais order by nro_sisbov");
    Cabecalho outra = deUmParaDois(id);
    outra.motivo = QStringLiteral("Herança");
    // The motivo differs and the date moves one day forward. Only the motivo is checked
    // afterwards, and the header count stays 1.
    const ResultadoGravacao r = gravar(c, outra, numeros({1, 2, 3}), agora.addDays(1));
    EXPECT_EQ(r.idAlteracaoPosse, id);
    EXPECT_EQ(r.animais, 3);
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(c.scalar("select motivo from alteracaoposse").toString(), QStringLiteral("Herança"));
    const QList<QStringList> agora3 =
        linhas("select id_alteracaoposse_animal, nro_sisbov from alteracaoposse_animais order by nro_sisbov");
    ASSERT_EQ(agora3.size(), 3);
    // The first two rows keep their own id_alteracaoposse_animal, so stored rows are not deleted
    // and inserted again.
    EXPECT_EQ(agora3.mid(0, 2), guardadas) << "the stored rows stay as they were";
    EXPECT_EQ(agora3[2][1], QString::number(numero(3)));
    for (int n : {1, 2, 3})
        EXPECT_EQ(rebanho::proprietarioDe(c, n), 1) << n;
}

// What became of the stored animals since does not stop the change from being saved again: only the
// animals added are checked. Animals left out of the list leave the change.
TEST_F(AlteracaoPosseTest, AnEditChecksOnlyTheAnimalsItAdds)
{
    const int id = gravar(c, deUmParaDois(), numeros({1, 2, 3}), agora).idAlteracaoPosse;
    const QList<QStringList> guardadas = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    // Since then animal 1 died, animal 2 went to producer 2 and animal 3 changed breed.
    c.execute("update animais set status = 3 where nro_sisbov = :n", {{"n", numero(1)}});
    c.execute("update animais set cod_proprietario = 2 where nro_sisbov = :n", {{"n", numero(2)}});
    c.execute("update animais set raca = 'AN' where nro_sisbov = :n", {{"n", numero(3)}});

    // Animal 4 is new and is the only one checked; dead 1, moved 2 and re-bred 3 pass because they
    // are already stored.
    const ResultadoGravacao r = gravar(c, deUmParaDois(id), numeros({1, 2, 3, 4}), agora.addDays(1));
    EXPECT_EQ(r.animais, 4);
    const QList<QStringList> depois = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    ASSERT_EQ(depois.size(), 4);
    EXPECT_EQ(depois.mid(0, 3), guardadas) << "kept as stored, the old breed included";

    // An animal added must still be a living one of the origin producer: the dead animal 6 refuses the edit.
    const QList<QStringList> antes = depois;
    try {
        // Animal 6 is the only refused number. The refusal must also leave the rows of 1 to 4
        // untouched.
        gravar(c, deUmParaDois(id), numeros({1, 2, 3, 4, 6}), agora);
        ADD_FAILURE() << "a dead animal was added";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QString::number(numero(6)))) << e.message().toStdString();
    }
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), antes);

    // Animals left out of the list leave the change; the others stay as stored.
    EXPECT_EQ(gravar(c, deUmParaDois(id), numeros({3, 4}), agora).animais, 2);
    // Rows are ordered by number, so mid(2) keeps the rows of animals 3 and 4 exactly as stored.
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), antes.mid(2));
}

TEST_F(AlteracaoPosseTest, AFailureHalfWayLeavesEverythingAsItWas)
{
    const int id = gravar(c, deUmParaDois(), numeros({1, 2}), agora).idAlteracaoPosse;
    const QList<QStringList> animais = rebanho::animais(c);
    const QList<QStringList> linhasAntes = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    // Inserting animal 3's row into ALTERACAOPOSSE_ANIMAIS is made to fail, while animals 1 and 2
    // can still be written.
    rebanho::recusarNumero(c, "ALTERACAOPOSSE_ANIMAIS", numero(3));
    // Saving the change again fails while animal 3 is being added.
    EXPECT_THROW(gravar(c, deUmParaDois(id), numeros({1, 2, 3}), agora), DbError);
    EXPECT_EQ(rebanho::animais(c), animais);
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), linhasAntes);
    // A new change fails the same way without leaving its header.
    EXPECT_THROW(gravar(c, deUmParaDois(), numeros({3, 4}), agora), DbError);
    // Only the first header remains, so the header of the failed new change was rolled back with
    // its rows.
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(rebanho::animais(c), animais);
}

