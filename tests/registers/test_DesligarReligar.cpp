// Disconnections and reconnections written without the screen: the animals each source takes,
// the counts recorded (rows really changed), the status each animal had, and nothing half done.
#include "RebanhoTeste.h"
#include "registers/disconnections/DesligarReligar.h"
#include <QSet>

using namespace DesligarReligar;
using rebanho::numero;

namespace {

// Statuses of the herd, animals 1 to 12 of farm 10 and producer 1 unless noted.
//   1-4 alive, 5 slaughtered, 6 dead, 7 left the farm, 8 disconnected,
//   9 alive of producer 2 on the same farm, 10 alive of producer 3 on farm 11,
//   11 dead of producer 2, 12 alive.
struct Cabeca {
    // Status codes as the herd table uses them: 1 alive, 2 slaughtered, 3 dead, 4 left the farm, 5
    // disconnected. A disconnection turns a living animal's 1 into 5.
    int n, status, propriedade, proprietario;
};
const Cabeca kRebanho[] = {{1, 1, 10, 1}, {2, 1, 10, 1}, {3, 1, 10, 1},  {4, 1, 10, 1},  {5, 2, 10, 1},  {6, 3, 10, 1},
                           {7, 4, 10, 1}, {8, 5, 10, 1}, {9, 1, 10, 2}, {10, 1, 11, 3}, {11, 3, 10, 2}, {12, 1, 10, 1}};

// Joins the lines with CRLF ends and no final line end, and encodes them as Latin-1, so a case
// reads like a file saved on Windows.
QByteArray linhas(const QStringList& l) { return l.join("\r\n").toLatin1(); }

} // namespace

class DesligarReligarTest : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();

    void SetUp() override
    {
        rebanho::cadastrar(c);
        for (const Cabeca& a : kRebanho)
            rebanho::animal(c, a.n, a.status, a.propriedade, a.proprietario);
        // Collection 50 of producer 1 lists animals 1, 2, 5, 6, 8 and 9 (another producer's).
        c.execute("insert into coleta (id_coleta, data, cod_propriedade, cod_proprietario) values (50, '2024-05-01', 10, 1)");
        // The listing includes animal 9, which belongs to producer 2. The collection source still
        // takes it, unlike the range and file sources.
        for (int n : {1, 2, 5, 6, 8, 9})
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (50, :n)", {{"n", numero(n)}});
    }

    static Fonte coleta()
    {
        Fonte f;
        f.origem = Origem::Coleta;
        f.codPropriedade = 10;
        f.codProprietario = 1;
        f.idColeta = 50;
        return f;
    }
    // Numbers 3 to 9 given backwards: the range is taken in order.
    static Fonte faixa()
    {
        Fonte f;
        f.origem = Origem::Faixa;
        f.codPropriedade = 10;
        f.codProprietario = 1;
        // The bounds are given reversed on purpose. The disconnection test expects the header to
        // store numero(3) as the initial number and numero(9) as the final one.
        f.inicial = numero(9);
        f.final_ = numero(3);
        return f;
    }
    // Animals 4, 6, 7, 10 (another farm's) and 12, with 4 listed twice.
    static Fonte arquivo()
    {
        Fonte f;
        f.origem = Origem::Arquivo;
        f.codPropriedade = 10;
        f.codProprietario = 1;
        f.numeros = {numero(4), numero(6), numero(7), numero(10), numero(12), numero(4)};
        // Only a file source stores these bytes in the operation's arquivo column. The other
        // origins leave it empty.
        f.arquivo = "conteudo do arquivo";
        return f;
    }
    // Returns one row per changed animal, ordered by number, as (number, management number,
    // previous status). Tests index into it by those positions.
    QList<QVariantList> detalhes(int id)
    {
        return c.rows("select nro_sisbov, manejo, status_anterior from religar_desligar_animais where id_operacao = :i "
                      "order by nro_sisbov",
                      {{"i", id}});
    }
    // Maps stored numbers back to herd indices by scanning kRebanho. A stored number outside the
    // herd would be dropped here, so set comparisons see only herd animals.
    QSet<int> numerosDe(int id)
    {
        QSet<int> r;
        for (const QVariantList& l : detalhes(id))
            for (const Cabeca& a : kRebanho)
                if (numero(a.n) == l.value(0).toLongLong())
                    r.insert(a.n);
        return r;
    }
};

TEST_F(DesligarReligarTest, EachSourceCountsItsAnimalsOnce)
{
    struct Caso {
        const char* nome;
        Fonte fonte;
        int vivos, inativos, mortos;
        QList<int> listados;
    };
    const Caso casos[] = {
        // A collection takes its animals whoever owns them now.
        {"coleta", coleta(), 3, 3, 2, {1, 2, 5, 6, 8, 9}},
        // A range takes only the producer's animals on the farm (9 is producer 2's).
        {"faixa", faixa(), 2, 4, 2, {3, 4, 5, 6, 7, 8}},
        // A file likewise (10 is another farm's); 4, listed twice, counts once.
        {"arquivo", arquivo(), 2, 2, 1, {4, 6, 7, 12}},
    };
    for (const Caso& k : casos) {
        // Inactive counts slaughtered, dead, left-farm and disconnected animals;
        // dead-or-slaughtered is a subset of it. For the collection: living 1, 2, 9 = 3; inactive
        // 5, 6, 8 = 3; dead 5, 6 = 2.
        const Contagem n = contar(c, k.fonte);
        EXPECT_EQ(n.vivos, k.vivos) << k.nome;
        EXPECT_EQ(n.inativos, k.inativos) << k.nome;
        EXPECT_EQ(n.mortosOuAbatidos, k.mortos) << k.nome;
        QList<int> listados;
        QStringList situacoes;
        for (const DesligarReligar::Animal& a : listar(c, k.fonte)) {
            // Drops the last digit and subtracts the base to turn a number back into its herd
            // index. The expected lists depend on numbers being built that way.
            listados << int(a.nroSisbov / 10 - 10500000000000LL);
            situacoes << a.situacao;
        }
        EXPECT_EQ(listados, k.listados) << k.nome;
        // Dead-or-slaughtered animals are not added again here, because they are already among the
        // inactive.
        EXPECT_EQ(listados.size(), n.vivos + n.inativos) << k.nome << ": every animal counted is listed";
        EXPECT_FALSE(situacoes.contains(QString())) << k.nome;
    }
}

TEST_F(DesligarReligarTest, DisconnectionChangesTheLivingAnimalsAndRecordsWhatItChanged)
{
    struct Caso {
        const char* nome;
        Fonte fonte;
        QSet<int> desligados;
        QVariant coleta;
        qint64 inicial, final_;
        QString origem;
    };
    const Caso casos[] = {
        {"coleta", coleta(), {1, 2, 9}, 50, 0, 0, QStringLiteral("Coleta")},
        {"faixa", faixa(), {3, 4}, QVariant(), numero(3), numero(9), QStringLiteral("Faixa de Números")},
        {"arquivo", arquivo(), {4, 12}, QVariant(), 0, 0, QStringLiteral("Arquivo TXT")},
    };
    for (const Caso& k : casos) {
        // Every case shares one database, so the previous case's operations are deleted and each
        // animal's status is reset before the next one runs.
        c.execute("delete from religar_desligar_animais");
        c.execute("delete from religar_desligar");
        for (const Cabeca& a : kRebanho)
            c.execute("update animais set status = :s where nro_sisbov = :n", {{"s", a.status}, {"n", numero(a.n)}});

        const Resultado r = gravar(c, Operacao::Desligar, k.fonte);
        EXPECT_FALSE(r.cancelado);
        // Only living animals are disconnected. For the file source, 4 is listed twice but changes
        // once, and 10 (another farm) is skipped, giving {4, 12}.
        EXPECT_EQ(r.alterados, k.desligados.size()) << k.nome;
        for (const Cabeca& a : kRebanho)
            EXPECT_EQ(rebanho::statusDe(c, a.n), k.desligados.contains(a.n) ? 5 : a.status) << k.nome << " animal " << a.n;

        const QList<QVariantList> op =
            c.rows("select tipo, origem, id_coleta, sisbov_inicial, sisbov_final, qtd_vivos, qtd_inativos, ativados, "
                   "inativados, cod_propriedade, cod_proprietario, arquivo from religar_desligar where id = :i",
                   {{"i", r.id}});
        ASSERT_EQ(op.size(), 1) << k.nome;
        EXPECT_EQ(op[0][0].toString(), "Desligar");
        EXPECT_EQ(op[0][1].toString(), k.origem);
        EXPECT_EQ(op[0][2], k.coleta) << k.nome;
        EXPECT_EQ(op[0][3].toLongLong(), k.inicial) << k.nome;
        EXPECT_EQ(op[0][4].toLongLong(), k.final_) << k.nome;
        EXPECT_EQ(op[0][5].toInt(), r.contagem.vivos);
        EXPECT_EQ(op[0][6].toInt(), r.contagem.inativos);
        EXPECT_EQ(op[0][7].toInt(), 0);
        // Inactivated must equal the rows actually updated, not the count of candidates. Activated
        // stays 0 on a disconnection.
        EXPECT_EQ(op[0][8].toInt(), k.desligados.size()) << k.nome << ": the rows really changed";
        EXPECT_EQ(op[0][9].toInt(), 10);
        EXPECT_EQ(op[0][10].toInt(), 1);
        EXPECT_EQ(op[0][11].toByteArray(), k.fonte.origem == Origem::Arquivo ? k.fonte.arquivo : QByteArray()) << k.nome;

        EXPECT_EQ(numerosDe(r.id), k.desligados) << k.nome;
        for (const QVariantList& d : detalhes(r.id)) {
            // The management number is the six digits starting at offset 8 of the number's decimal
            // form.
            EXPECT_EQ(d[1].toString(), QString::number(d[0].toLongLong()).mid(8, 6)) << "management number kept";
            // Every disconnected animal was alive before, so status 1 is recorded as its previous
            // status.
            EXPECT_EQ(d[2].toInt(), 1) << "the status it had";
        }
    }
}

TEST_F(DesligarReligarTest, ReconnectionRevivesTheDeadOnlyAsManyAsTheUserConfirmed)
{
    const QList<QStringList> antes = rebanho::animais(c);
    // The collection holds one slaughtered and one dead animal; a confirmation of another number writes nothing.
    for (int confirmados : {0, 1, 3}) {
        try {
            gravar(c, Operacao::Religar, coleta(), confirmados);
            ADD_FAILURE() << "a reconnection confirmed for " << confirmados << " dead animals was saved";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains("mortos ou abatidos")) << e.message().toStdString();
        }
        // A refused reconnection changes no status and writes neither the header nor any detail.
        EXPECT_EQ(rebanho::animais(c), antes);
        EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);
        EXPECT_EQ(rebanho::contar(c, "religar_desligar_animais"), 0);
    }

    const Resultado r = gravar(c, Operacao::Religar, coleta(), 2);
    EXPECT_EQ(r.alterados, 3);
    // Animal 8 was only disconnected and needs no confirmation, so three rows change: two revived
    // and one reconnected.
    for (int n : {5, 6, 8})
        EXPECT_EQ(rebanho::statusDe(c, n), 1) << n;
    EXPECT_EQ(c.scalar("select ativados from religar_desligar where id = :i", {{"i", r.id}}).toInt(), 3);
    QList<int> anteriores;
    for (const QVariantList& d : detalhes(r.id))
        anteriores << d[2].toInt();
    // Previous statuses in number order: 5 was slaughtered (2), 6 dead (3), 8 disconnected (5).
    EXPECT_EQ(anteriores, (QList<int>{2, 3, 5}));
}

TEST_F(DesligarReligarTest, NothingToChangeIsRefusedWithTheScreensSentence)
{
    Fonte soVivos = arquivo();
    soVivos.numeros = {numero(1), numero(2)};
    Fonte soInativos = arquivo();
    // Animal 7 left the farm and 8 is disconnected. Both are inactive, so a disconnection finds no
    // living animal.
    soInativos.numeros = {numero(7), numero(8)};
    struct Caso {
        Operacao op;
        Fonte fonte;
        const char* mensagem;
    };
    const Caso casos[] = {{Operacao::Religar, soVivos, "Não há animais inativos para religar!"},
                          {Operacao::Desligar, soInativos, "Não há animais vivos para desligar!"}};
    for (const Caso& k : casos) {
        try {
            gravar(c, k.op, k.fonte);
            ADD_FAILURE() << k.mensagem;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(k.mensagem));
        }
    }
    // Neither refusal may leave an operation header behind.
    EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);
}

TEST_F(DesligarReligarTest, AFailureHalfWayLeavesNothing)
{
    const QList<QStringList> antes = rebanho::animais(c);
    // Animal 2's detail row is made to fail after the disconnection has started. The checks below
    // require the status updates and the header to be undone along with it.
    rebanho::recusarNumero(c, "RELIGAR_DESLIGAR_ANIMAIS", numero(2));
    EXPECT_THROW(gravar(c, Operacao::Desligar, coleta()), DbError);
    EXPECT_EQ(rebanho::animais(c), antes);
    EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);
    EXPECT_EQ(rebanho::contar(c, "religar_desligar_animais"), 0);
}

TEST_F(DesligarReligarTest, AFileLongerThanOneInListTakesEveryNumber)
{
    // 1,600 living animals of farm 11: more than the engine takes in one IN list.
    QList<qint64> numeros;
    {
        // The 1,600 animals are inserted inside one transaction and committed once.
        Transaction t(c);
        for (int n = 100; n < 1700; ++n) {
            rebanho::animal(c, n, 1, 11, 3);
            numeros << numero(n);
        }
        t.commit();
    }
    Fonte f;
    f.origem = Origem::Arquivo;
    f.codPropriedade = 11;
    f.codProprietario = 3;
    f.numeros = numeros;
    EXPECT_EQ(contar(c, f).vivos, 1600);
    EXPECT_EQ(listar(c, f).size(), 1600);
    QList<int> progresso;
    // The progress callback's second argument is the position reached. Its last value must equal
    // the total, so every chunk of the split number list is reported.
    const Resultado r = gravar(c, Operacao::Desligar, f, 0, [&](int, int pos) { progresso << pos; });
    EXPECT_EQ(r.alterados, 1600);
    EXPECT_EQ(c.scalar("select count(*) from animais where cod_propriedade = 11 and status = 5").toInt(), 1600);
    EXPECT_EQ(progresso.last(), 1600);
}

TEST_F(DesligarReligarTest, StoppingWritesNothing)
{
    const QList<QStringList> antes = rebanho::animais(c);
    // A stop callback that answers true at once yields a cancelled result, and no table changes.
    const Resultado r = gravar(c, Operacao::Desligar, arquivo(), 0, {}, [] { return true; });
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(rebanho::animais(c), antes);
    EXPECT_EQ(rebanho::contar(c, "religar_desligar"), 0);
}

TEST(DesligarReligarArquivo, ReadsTheFirstFifteenCharactersOfEachLine)
{
    const qint64 a = rebanho::numero(1), b = rebanho::numero(2);
    const QString sa = QString::number(a), sb = QString::number(b);
    QString errado = sb;
    // Replaces the last digit with the next one modulo 10 (9 becomes 0), so the line keeps its
    // length but fails the check.
    errado[14] = QChar('0' + (sb.at(14).digitValue() + 1) % 10);
    struct Caso {
        const char* nome;
        QByteArray conteudo;
        QList<qint64> numeros;
        int ignoradas;
    };
    // Counted as ignored: a line with content that does not yield a valid number, such as a
    // heading, a number split by a blank, a bad check digit or binary bytes. Blank lines and
    // repeated numbers are skipped without being counted.
    const Caso casos[] = {
        {"heading then numbers", linhas({"NUMEROS SISBOV", sa, sb}), {a, b}, 1},
        {"blank lines and spaces skipped", linhas({"", sa, "   ", "", sb, ""}), {a, b}, 0},
        {"text after the number", linhas({sa + ";MACHO;NELORE", sb + "   fim"}), {a, b}, 0},
        {"a number typed with blanks is not read whole", linhas({sa.left(3) + " " + sa.mid(3)}), {}, 1},
        {"wrong check digit", linhas({errado, sa}), {a}, 1},
        {"listed twice", linhas({sa, sb, sa}), {a, b}, 0},
        {"Unix line ends and no last line end", (sa + "\n" + sb).toLatin1(), {a, b}, 0},
        {"binary rubbish", QByteArray("\x00\xff\x10\n\x01", 5), {}, 2},
    };
    for (const Caso& k : casos) {
        const ListaArquivo l = lerArquivo(k.conteudo);
        EXPECT_EQ(l.numeros, k.numeros) << k.nome;
        EXPECT_EQ(l.ignoradas, k.ignoradas) << k.nome;
    }
    // Content one byte over kTamanhoMaximoArquivo is refused with an error instead of being read.
    EXPECT_THROW(lerArquivo(QByteArray(kTamanhoMaximoArquivo + 1, '1')), DbError);
}
