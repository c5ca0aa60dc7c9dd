// Ownership changes saved and deleted without the screen: the animals pass to the destination producer,
// each keeping the producer it had, a deletion gives exactly that back, and a refusal writes nothing.
#include "RebanhoTeste.h"
#include "registers/ownership/AlteracaoPosse.h"

using namespace AlteracaoPosse;
using rebanho::numero;

class AlteracaoPosseTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    const QDateTime agora{QDate(2024, 6, 15), QTime(9, 30, 15)};

    // Animals 1-5 alive of producer 1 on farm 10, 6 dead of producer 1, 7 alive of producer 2 on farm 10 (a
    // female), 8 alive of producer 3 on farm 11.
    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (int n = 1; n <= 5; ++n)
            rebanho::animal(c, n);
        rebanho::animal(c, 6, 3);
        rebanho::animal(c, 7, 1, 10, 2, QStringLiteral("Fêmea"));
        rebanho::animal(c, 8, 1, 11, 3);
    }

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
    static QList<qint64> numeros(std::initializer_list<int> ns)
    {
        QList<qint64> r;
        for (int n : ns)
            r << numero(n);
        return r;
    }
    QList<QStringList> linhas(const QString& sql)
    {
        QList<QStringList> r;
        for (const QVariantList& l : c.rows(sql))
            r << emTexto(l);
        return r;
    }
    static QStringList emTexto(const QVariantList& l)
    {
        QStringList t;
        for (const QVariant& v : l)
            t << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        return t;
    }
    void semNadaGravado()
    {
        EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 0);
        EXPECT_EQ(rebanho::contar(c, "alteracaoposse_animais"), 0);
    }
};

TEST_F(AlteracaoPosseTest, SavingRecordsTheAnimalsAsTheyAreAndPassesThemToTheDestination)
{
    const QList<QStringList> antes = rebanho::animais(c);
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({3, 1, 2, 1}), agora);
    EXPECT_EQ(r.animais, 3) << "a number listed twice counts once";

    const QList<QStringList> cabecalho = linhas(
        "select cod_propriedade, cod_proprietario, cod_proprietario_destino, motivo, justificativa, id_prot, data, "
        "data_hora from alteracaoposse");
    ASSERT_EQ(cabecalho.size(), 1);
    EXPECT_EQ(cabecalho[0], (QStringList{"10", "1", "2", "Venda", "VENDA DO LOTE DE GARROTES", "0", "2024-06-15",
                                         "2024-06-15T09:30:15.000"}));
    EXPECT_EQ(c.scalar("select id_alteracaoposse from alteracaoposse").toInt(), r.idAlteracaoPosse);

    QList<QStringList> esperadas;
    for (int n : {1, 2, 3})
        esperadas << QStringList{QString::number(r.idAlteracaoPosse), QString::number(numero(n)), "NE", "Macho",
                                 QDate(2023, 1, 10).addDays(n).toString(Qt::ISODate), "2023-03-01", "1"};
    EXPECT_EQ(linhas("select id_alteracaoposse, nro_sisbov, raca, sexo, dt_nascimento, dt_identificacao, "
                     "cod_proprietario_anterior from alteracaoposse_animais order by nro_sisbov"),
              esperadas);

    // Only the producer of the three animals changed.
    QList<QStringList> depois = rebanho::animais(c);
    const int colunaProdutor = 1;
    for (int i = 0; i < depois.size(); ++i) {
        const int n = int(depois[i][0].toLongLong() / 10 - 10500000000000LL);
        if (n >= 1 && n <= 3) {
            EXPECT_EQ(depois[i][colunaProdutor], "2") << n;
            depois[i][colunaProdutor] = "1";
        }
    }
    EXPECT_EQ(depois, antes);
}

TEST_F(AlteracaoPosseTest, DeletingGivesEveryAnimalBackTheProducerItHad)
{
    const QList<QStringList> antes = rebanho::animais(c);
    const ResultadoGravacao r = gravar(c, deUmParaDois(), numeros({1, 2, 3, 4, 5}), agora);
    const ResultadoExclusao e = excluir(c, r.idAlteracaoPosse);
    EXPECT_EQ(e.animais, 5);
    EXPECT_EQ(e.restaurados, 5);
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
    c.execute("update alteracaoposse set id_prot = 77");
    const QList<QStringList> animais = rebanho::animais(c);
    const QList<QStringList> linhasAntes = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    try {
        excluir(c, r.idAlteracaoPosse);
        ADD_FAILURE() << "a change sent to the protocol was deleted";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("Protocolo Digital (protocolo 77)")) << e.message().toStdString();
    }
    EXPECT_THROW(gravar(c, deUmParaDois(r.idAlteracaoPosse), numeros({1, 2, 3}), agora), DbError);
    EXPECT_EQ(rebanho::animais(c), animais);
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), linhasAntes);
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
}

TEST_F(AlteracaoPosseTest, ADeletionWaitsUntilTheLaterChangesOfItsAnimalsAreUndone)
{
    const QList<QStringList> antes = rebanho::animais(c);
    const int primeira = gravar(c, deUmParaDois(), numeros({1, 2}), agora).idAlteracaoPosse;
    Cabecalho volta = deUmParaDois();
    volta.codProprietario = 2;
    volta.codProprietarioDestino = 1;
    const int segunda = gravar(c, volta, numeros({2}), agora).idAlteracaoPosse;
    EXPECT_EQ(rebanho::proprietarioDe(c, 2), 1);

    const QList<QStringList> entre = rebanho::animais(c);
    try {
        excluir(c, primeira);
        ADD_FAILURE() << "deleted while animal 2 belongs to another producer";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QString::number(numero(2)))) << e.message().toStdString();
    }
    EXPECT_EQ(rebanho::animais(c), entre) << "animal 1 was not given back either";

    excluir(c, segunda);
    excluir(c, primeira);
    EXPECT_EQ(rebanho::animais(c), antes);
    semNadaGravado();
}

TEST_F(AlteracaoPosseTest, SavingAgainRewritesTheAnimalsAndKeepsTheHeader)
{
    const int id = gravar(c, deUmParaDois(), numeros({1, 2}), agora).idAlteracaoPosse;
    const QList<QVariantList> antigas = c.rows("select id_alteracaoposse_animal from alteracaoposse_animais");
    Cabecalho outra = deUmParaDois(id);
    outra.motivo = QStringLiteral("Herança");
    const ResultadoGravacao r = gravar(c, outra, numeros({1, 2, 3}), agora.addDays(1));
    EXPECT_EQ(r.idAlteracaoPosse, id);
    EXPECT_EQ(r.animais, 3);
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(c.scalar("select motivo from alteracaoposse").toString(), QStringLiteral("Herança"));
    const QList<QVariantList> novas = c.rows("select id_alteracaoposse_animal from alteracaoposse_animais");
    EXPECT_EQ(novas.size(), 3);
    for (const QVariantList& l : antigas)
        EXPECT_FALSE(novas.contains(l)) << "the rows are written anew";
    EXPECT_EQ(c.scalar("select count(*) from alteracaoposse_animais where cod_proprietario_anterior = 1").toInt(), 3);
    for (int n : {1, 2, 3})
        EXPECT_EQ(rebanho::proprietarioDe(c, n), 2) << n;
}

TEST_F(AlteracaoPosseTest, AFailureHalfWayLeavesEverythingAsItWas)
{
    const int id = gravar(c, deUmParaDois(), numeros({1, 2}), agora).idAlteracaoPosse;
    const QList<QStringList> animais = rebanho::animais(c);
    const QList<QStringList> linhasAntes = linhas("select * from alteracaoposse_animais order by nro_sisbov");
    rebanho::recusarNumero(c, "ALTERACAOPOSSE_ANIMAIS", numero(3));
    // Saving the change again with animal 3 fails after its animals were given back and deleted.
    EXPECT_THROW(gravar(c, deUmParaDois(id), numeros({1, 2, 3}), agora), DbError);
    EXPECT_EQ(rebanho::animais(c), animais);
    EXPECT_EQ(linhas("select * from alteracaoposse_animais order by nro_sisbov"), linhasAntes);
    // A new change fails the same way without leaving its header.
    EXPECT_THROW(gravar(c, deUmParaDois(), numeros({3, 4}), agora), DbError);
    EXPECT_EQ(rebanho::contar(c, "alteracaoposse"), 1);
    EXPECT_EQ(rebanho::animais(c), animais);
}

TEST_F(AlteracaoPosseTest, AChangeSavedBeforeProducersWereKeptIsDeletedWithoutTouchingTheAnimals)
{
    c.execute("insert into alteracaoposse (id_alteracaoposse, cod_propriedade, cod_proprietario, "
              "cod_proprietario_destino) values (40, 10, 1, 2)");
    c.execute("insert into alteracaoposse_animais (id_alteracaoposse, nro_sisbov) values (40, :n)", {{"n", numero(1)}});
    const QList<QStringList> antes = rebanho::animais(c);
    const ResultadoExclusao e = excluir(c, 40);
    EXPECT_EQ(e.animais, 1);
    EXPECT_EQ(e.restaurados, 0);
    EXPECT_EQ(rebanho::animais(c), antes);
    semNadaGravado();
    EXPECT_THROW(excluir(c, 40), DbError) << "a change that no longer exists";
}

TEST(AlteracaoPosseFaixa, TakesTheAnimalsOfARangeOfNumbersOrOfManagementNumbers)
{
    const qint64 a = rebanho::numero(10), b = rebanho::numero(20), dentro = rebanho::numero(15);
    const QString sa = QString::number(a), sb = QString::number(b);
    QString aErrado = sa;
    aErrado[14] = QChar('0' + (sa.at(14).digitValue() + 3) % 10);
    struct Caso {
        const char* nome;
        QString ini, fim;
        qint64 nro;
        QString manejo;
        bool toma;
    };
    const Caso casos[] = {
        {"inside a range of numbers", sa, sb, dentro, "000015", true},
        {"both ends are taken", sa, sb, a, "000010", true},
        {"just past the end", sa, sb, rebanho::numero(21), "000021", false},
        {"a typed check digit does not count", aErrado, sb, a, "000010", true},
        {"initial above final takes none", sb, sa, dentro, "000015", false},
        {"management numbers", "000010", "000020", rebanho::numero(999), "000015", true},
        {"management number outside", "000010", "000020", dentro, "000021", false},
        {"a management number stored short is not one", "000010", "000020", dentro, "15", false},
        {"ends of different lengths take none", sa, "000020", dentro, "000015", false},
        {"ends of another length take none", "10500", "10599", dentro, "000015", false},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(faixa(k.ini, k.fim).contem(k.nro, k.manejo), k.toma) << k.nome;
}
