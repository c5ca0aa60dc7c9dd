// The animal search without its window: each filter on a small herd, the values computed at a base date,
// the weighings and their gains, and a list of numbers far beyond Firebird's IN-list limit.
#include "RebanhoPesquisa.h"
#include "data/FbStatement.h"
#include "core/CoresTexto.h"
#include "registers/animals/PesquisaAnimais.h"
#include <functional>
#include <gtest/gtest.h>

using namespace PesquisaAnimais;
using R = RebanhoPesquisa;

namespace {

// Maps a herd number to its fixture name so failures read as A1, M2 and so on; a number outside
// the herd prints as its digits.
QString nome(qint64 n)
{
    const std::pair<qint64, const char*> nomes[] = {{R::A1, "A1"}, {R::A2, "A2"}, {R::A3, "A3"}, {R::A4, "A4"},
                                                    {R::M1, "M1"}, {R::M2, "M2"}, {R::M3, "M3"}, {R::E1, "E1"},
                                                    {R::X1, "X1"}};
    for (const auto& [v, s] : nomes)
        if (v == n)
            return s;
    return QString::number(n);
}

// The animals of the result, by their names in the herd, in the order of the result.
QStringList linhas(const Dataset& q)
{
    QStringList out;
    // The column index is looked up once, then every row is read in dataset order.
    const int col = q.fieldByName("NRO_SISBOV").index();
    for (int r = 0; r < q.recordCount(); ++r)
        out << nome(q.valueAt(r, col).toLongLong());
    return out;
}

// locate moves the dataset's current record, and the field value is read from that row, so every
// call moves the cursor. A missing animal gives a marker string that no expected value equals, so
// the check fails instead of reading another row.
QVariant valor(Dataset& q, qint64 animal, const QString& coluna)
{
    if (!q.locate("NRO_SISBOV", animal))
        return QStringLiteral("<sem linha>");
    return q.fieldByName(coluna).value();
}

} // namespace

// Members are built in declaration order: the program fixture, its connection, the herd written
// through it, then the dataset on it; the herd and the dataset need the connection, which needs
// the fixture.
class PesquisaAnimaisTeste : public ::testing::Test {
protected:
    ProgramFixture p;
    FbConnection& c = p.conn();
    RebanhoPesquisa herd{c};
    Dataset q{&c};

    // Every search starts from the herd's fixed base date, since ages, classes and release states
    // are computed at it.
    Filtros base() const
    {
        Filtros f;
        f.dataBase = RebanhoPesquisa::base();
        return f;
    }
    // Runs the search into q and returns the result's animals by name; a failed search is reported
    // with its error, and whatever rows q holds are still returned.
    QStringList buscar(const Filtros& f)
    {
        const Consulta con = pesquisar(c, q, f);
        EXPECT_TRUE(con.ok) << con.erro.toStdString();
        return linhas(q);
    }
};

TEST_F(PesquisaAnimaisTeste, EachFilterKeepsTheAnimalsItNames)
{
    struct Caso {
        const char* nome;
        std::function<void(Filtros&)> ajuste;
        QStringList esperado;
    };
    // Ordered by farm name (AGUA FRIA before BOA VISTA), producer name and number.
    const Caso casos[] = {
        {"no filter", [](Filtros&) {}, {"A4", "M1", "M2", "M3", "A1", "A2", "A3", "E1", "X1"}},
        {"status VIVO", [](Filtros& f) { f.status = "VIVO"; }, {"A4", "M1", "A1", "A2"}},
        {"status MORTO", [](Filtros& f) { f.status = "MORTO"; }, {"A3"}},
        {"registered", [](Filtros& f) { f.registro = Registro::Cadastrados; }, {"A4", "A1"}},
        {"not registered (null or empty)", [](Filtros& f) { f.registro = Registro::NaoCadastrados; },
         {"M1", "M2", "M3", "A2", "A3", "E1", "X1"}},
        {"released before the base date", [](Filtros& f) { f.noventena = "LIBERADA"; }, {"A4", "A1"}},
        {"released on the base date is still blocked", [](Filtros& f) { f.noventena = "BLOQUEADA"; }, {"A2"}},
        {"no release date", [](Filtros& f) { f.noventena = "IMPOSSÍVEL"; }, {"M1", "M2", "M3", "A3", "E1", "X1"}},
        {"Hilton quota", [](Filtros& f) { f.soHilton = true; }, {"A1", "A2"}},
        {"Hilton quota with a tighter identification age", [](Filtros& f) {
             // A1 was identified at 1 month and A2 at 8, so a limit of 1 keeps only A1 among the
             // Hilton animals.
             f.soHilton = true;
             f.idadeIdentificado = 1;
         }, {"A1"}},
        {"males", [](Filtros& f) { f.sexo = Sexo::Machos; }, {"M1", "A1", "A3"}},
        {"females", [](Filtros& f) { f.sexo = Sexo::Femeas; }, {"A4", "A2"}},
        {"weighed (any collection, weight above 0)", [](Filtros& f) { f.soComPeso = true; }, {"A1", "A2"}},
        {"15-digit range", [](Filtros& f) {
             f.sisbovInicial = QString::number(R::A1);
             f.sisbovFinal = QString::number(R::A3);
         }, {"A1", "A2", "A3"}},
        {"management range compares digits 9 to 14 (A2 has no MANEJO stored)", [](Filtros& f) {
             // Six-digit ends are compared with digits 9 to 14 of the number itself, which is why
             // A2 matches without a stored management number.
             f.sisbovInicial = "000101";
             f.sisbovFinal = "000102";
         }, {"A1", "A2"}},
        {"8 digits compare digits 7 to 14", [](Filtros& f) {
             f.sisbovInicial = "00000101";
             f.sisbovFinal = "00000103";
         }, {"A1", "A2", "A3"}},
        {"collection C1", [&](Filtros& f) { f.idColeta = QString::number(herd.c1); }, {"A1", "A2"}},
        {"collection C2 (an animal not weighed there is in it)", [&](Filtros& f) { f.idColeta = QString::number(herd.c2); },
         {"A1", "A2"}},
        {"lot", [&](Filtros& f) { f.idLote = QString::number(herd.lote); }, {"A1"}},
        {"producer code", [](Filtros& f) { f.codProprietario = "2"; }, {"A4", "M1", "M2", "M3"}},
        {"farm code", [](Filtros& f) { f.codPropriedade = "10"; }, {"A1", "A2", "A3", "E1", "X1"}},
        {"producer and farm that do not go together", [](Filtros& f) {
             f.codProprietario = "2";
             f.codPropriedade = "10";
         }, {}},
        {"farm registry identifier", [](Filtros& f) { f.idSisbov = "555"; }, {"A4", "M1", "M2", "M3"}},
        {"CPF part", [](Filtros& f) { f.cpfCgc = "444.777"; }, {"A1", "A2", "A3", "E1", "X1"}},
        {"producer name part", [](Filtros& f) { f.proprietario = "RUN"; }, {"A4", "M1", "M2", "M3"}},
        {"farm name part", [](Filtros& f) { f.propriedade = "VISTA"; }, {"A1", "A2", "A3", "E1", "X1"}},
        {"typed wildcards are plain characters", [](Filtros& f) { f.proprietario = "A%"; }, {}},
        {"quotes in a typed name are data", [](Filtros& f) { f.proprietario = "' or 1=1 --"; }, {}},
        {"a code that is no number matches nothing", [](Filtros& f) { f.codPropriedade = "10 or 1=1"; }, {}},
        {"breed by code", [](Filtros& f) {
             // GZ is A4's breed code, read back later as RACA_CODIGO with description Guzerá.
             f.racaEscolhida = true;
             f.racaCodigo = "GZ";
         }, {"A4"}},
        {"a breed without a code matches nothing", [](Filtros& f) { f.racaEscolhida = true; }, {}},
        {"age class 0 to 12", [](Filtros& f) { f.eras = "0 a 12 Meses"; }, {"A1"}},
        {"age class 13 to 24", [](Filtros& f) { f.eras = "13 a 24 Meses"; }, {"M1", "A2"}},
        {"age class 25 to 36", [](Filtros& f) { f.eras = "25 a 36 Meses"; }, {"A4"}},
        {"age class above 36", [](Filtros& f) { f.eras = "+36 Meses"; }, {"A3"}},
        {"entry type", [](Filtros& f) { f.tipoEntrada = "COMPRA"; }, {"A2"}},
        {"entry type with an accent", [](Filtros& f) { f.tipoEntrada = "ADESÃO"; }, {"A4"}},
        {"withdrawal still running", [](Filtros& f) { f.tratoSanitario = "ATIVO"; }, {"A1"}},
        {"withdrawal over", [](Filtros& f) { f.tratoSanitario = "CONCLUÍDO"; }, {"A2"}},
        {"registered without an entry communication", [](Filtros& f) { f.semComunicadoEntrada = true; }, {"A2"}},
        {"number list", [](Filtros& f) { f.lista = {R::A2, R::A4, R::A2}; }, {"A4", "A2"}},
        {"number list with numbers the herd lacks", [](Filtros& f) { f.lista = {R::A1, sisbovCompleto(10599999999999)}; },
         {"A1"}},
        {"filters combine", [](Filtros& f) {
             // Filters combine with AND: of the live animals A4, M1, A1 and A2, only A2 is both
             // female and on farm 10.
             f.status = "VIVO";
             f.codPropriedade = "10";
             f.sexo = Sexo::Femeas;
         }, {"A2"}},
    };
    // Each case starts from base(), so no filter of an earlier case stays set.
    for (const Caso& k : casos) {
        Filtros f = base();
        k.ajuste(f);
        EXPECT_EQ(buscar(f), k.esperado) << k.nome;
    }
    // Nothing typed ever became part of the statement.
    Filtros f = base();
    // Built with montar directly to inspect the statement: the typed name must not appear in the
    // statement text.
    f.proprietario = "' or 1=1 --";
    EXPECT_FALSE(montar(f, {}).sql.contains("1=1"));
}

// A sex an older database stored after a blank is found by the sex filter as the sex it is.
TEST_F(PesquisaAnimaisTeste, TheSexFilterFindsASexStoredAfterABlank)
{
    // Blanks before and after the stored sex must not hide the animals: the expected lists equal
    // those of the sex cases above.
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", RebanhoPesquisa::A3}});
    c.execute("update animais set sexo = '  Fêmea ' where nro_sisbov = :n", {{"n", RebanhoPesquisa::A4}});
    Filtros f = base();
    f.sexo = Sexo::Machos;
    EXPECT_EQ(buscar(f), (QStringList{"M1", "A1", "A3"}));
    f.sexo = Sexo::Femeas;
    EXPECT_EQ(buscar(f), (QStringList{"A4", "A2"}));
}

// A sex and a producer's CPF/CNPJ an older database stored with blanks around them are listed without the blanks;
// those stored without are listed as they are.
TEST_F(PesquisaAnimaisTeste, SexCpfCnpjAndNirfAreListedWithoutTheBlanksAroundThem)
{
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", R::A1}});
    c.execute("update animais set sexo = 'Fêmea ' where nro_sisbov = :n", {{"n", R::A2}});
    // Blanks on both sides of the CPF and of the NIRF; A4's producer, left untouched, must show
    // its value unchanged.
    c.execute("update proprietarios set cpf_cgc = ' 111.444.777-35 ' where cod_proprietario = 1");
    c.execute("update propriedades set nirf = ' 12345678 ' where cod_propriedade = 10");
    buscar(base());
    const struct {
        qint64 animal;
        const char* coluna;
        const char* esperado;
    } casos[] = {{R::A1, "SEXO", "Macho"},          {R::A2, "SEXO", "Fêmea"},
                 {R::A4, "SEXO", "Fêmea"},          {R::A1, "CPF_CGC", "111.444.777-35"},
                 {R::A4, "CPF_CGC", "222.333.444-05"}, {R::A1, "NIRF", "12345678"}};
    for (const auto& k : casos)
        EXPECT_EQ(valor(q, k.animal, k.coluna).toString(), QString::fromUtf8(k.esperado))
            << nome(k.animal).toStdString() << " " << k.coluna;
}

// A reversed full-number range still returns A1 to A3, sets trocou and hands back the ends in
// ascending order, which the window writes back into its boxes.
TEST_F(PesquisaAnimaisTeste, ARangeGivenBackwardsIsSearchedForwardAndReportedSwapped)
{
    Filtros f = base();
    f.sisbovInicial = QString::number(R::A3);
    f.sisbovFinal = QString::number(R::A1);
    const Consulta con = pesquisar(c, q, f);
    ASSERT_TRUE(con.ok);
    EXPECT_EQ(linhas(q), (QStringList{"A1", "A2", "A3"}));
    EXPECT_TRUE(con.trocou);
    EXPECT_EQ(con.inicial, QString::number(R::A1));
    EXPECT_EQ(con.final_, QString::number(R::A3));
}

TEST_F(PesquisaAnimaisTeste, RangeEndsOfDifferentLengthsOpenNothing)
{
    // Opened beforehand on a one-column query, so column X survives only if the failed search
    // never reopened q.
    q.setSql("select 1 as X from RDB$DATABASE");
    q.open();
    Filtros f = base();
    f.sisbovInicial = "000101";
    f.sisbovFinal = QString::number(R::A3);
    const Consulta con = pesquisar(c, q, f);
    EXPECT_FALSE(con.ok);
    EXPECT_EQ(con.erro, "Tamanhos dos Números Sisbov são Diferentes, revise!");
    EXPECT_TRUE(q.findField("X")) << "the dataset was left as it was";
}

TEST_F(PesquisaAnimaisTeste, ValuesComputedAtTheBaseDate)
{
    buscar(base());
    struct Caso {
        qint64 animal;
        QVariant idade, idadeIdentificado;
        QString eras, hilton, noventena;
        QVariant trato;
    };
    // A default QVariant is null, the value expected where the database returns null.
    const QVariant nulo;
    // Base 15/06/2024. Months as the database counts them: born 30/06/2023 is 12 months old (the days do not
    // count), born 01/05/2023 is 13; the class changes between them.
    const Caso casos[] = {
        {R::A1, 12, 1, "0 a 12 Meses", "HILTON", "LIBERADA", "ATIVO"},
        {R::A2, 13, 8, "13 a 24 Meses", "HILTON", "BLOQUEADA", "CONCLUÍDO"},
        {R::A3, 53, nulo, "+36 Meses", "NÃO", "IMPOSSÍVEL", nulo},
        {R::A4, 25, 3, "25 a 36 Meses", "NÃO", "LIBERADA", nulo},
        {R::M1, 17, nulo, "13 a 24 Meses", "NÃO", "IMPOSSÍVEL", nulo},
        {R::E1, nulo, nulo, "", "NÃO", "IMPOSSÍVEL", nulo},
    };
    // A2, released on the base date itself, is still BLOQUEADA; E1, with a null age, gets an empty
    // class.
    for (const Caso& k : casos) {
        SCOPED_TRACE(nome(k.animal).toStdString());
        EXPECT_EQ(valor(q, k.animal, "IDADE"), k.idade);
        EXPECT_EQ(valor(q, k.animal, "IDADE_IDENTIFICADO"), k.idadeIdentificado);
        EXPECT_EQ(valor(q, k.animal, "ERAS").toString(), k.eras);
        EXPECT_EQ(valor(q, k.animal, "HILTON").toString(), k.hilton);
        EXPECT_EQ(valor(q, k.animal, "NOVENTENA").toString(), k.noventena);
        EXPECT_EQ(valor(q, k.animal, "TRATO_SANITARIO"), k.trato);
        EXPECT_EQ(valor(q, k.animal, "DATA_BASE").toDate(), RebanhoPesquisa::base());
    }
    // A1's withdrawal ends 01/07/2024, after the base date 15/06/2024, hence its ATIVO state
    // above.
    EXPECT_EQ(valor(q, R::A1, "LIMITE_HILTON").toDate(), QDate(2025, 6, 30));
    EXPECT_EQ(valor(q, R::A1, "FIM_TRATO").toDate(), QDate(2024, 7, 1));
    EXPECT_EQ(valor(q, R::A4, "RACA_CODIGO").toString(), "GZ");
    EXPECT_EQ(valor(q, R::A4, "RACA_INSCRICAO").toString(), "Guzerá");
    // A1's active chip is shown; A4's chip link is inactive and must give null.
    EXPECT_EQ(valor(q, R::A1, "RFID").toString(), "982000000000001");
    EXPECT_TRUE(valor(q, R::A4, "RFID").isNull()) << "an inactive chip link is not shown";
    EXPECT_EQ(valor(q, R::A1, "LOTE").toString(), "PASTO");
    EXPECT_EQ(valor(q, R::A1, "INSCRICAO").toString(), "10.111");
    EXPECT_EQ(valor(q, R::A3, "STATUS_DESCRICAO").toString(), "MORTO");

    // One day later the animal released on the base date is free, and A1 is a month older only when the
    // month changes.
    Filtros f = base();
    // On 16/06 A1 is still 12: months count by calendar month, (2024×12+6) − (2023×12+6) = 12, and
    // only 01/07 makes it 13 and moves it to the next class.
    f.dataBase = QDate(2024, 6, 16);
    buscar(f);
    EXPECT_EQ(valor(q, R::A2, "NOVENTENA").toString(), "LIBERADA");
    EXPECT_EQ(valor(q, R::A1, "IDADE").toInt(), 12);
    f.dataBase = QDate(2024, 7, 1);
    buscar(f);
    EXPECT_EQ(valor(q, R::A1, "IDADE").toInt(), 13);
    EXPECT_EQ(valor(q, R::A1, "ERAS").toString(), "13 a 24 Meses");
    // The end date itself counts as concluded: FIM_TRATO is 01/07/2024, and a base of that day
    // gives CONCLUÍDO.
    EXPECT_EQ(valor(q, R::A1, "TRATO_SANITARIO").toString(), "CONCLUÍDO") << "the withdrawal ends on 01/07/2024";
}

// The farm, producer, inscription, status, lot, chip and withdrawal of each row are looked up apart from the
// animals: each row must get its own, and a missing one is null as an outer join leaves it.
TEST_F(PesquisaAnimaisTeste, ValuesFromOtherTablesFollowEachAnimal)
{
    // Old data with two active chips for A1; a treatment of A2 whose product has no withdrawal days; a second
    // status code named VIVO, given to E1; farm 11 and its producer without their inscription.
    c.execute("insert into rfid_sisbov (rfid, nro_sisbov, ativo) values ('982000000000009', :n, 'S')", {{"n", R::A1}});
    // A product with no withdrawal days: its treatment on 10/06 ends that same day, later than
    // A2's other end on 31/05.
    c.execute("insert into trat_produto (id, nome) values (2, 'SEM CARENCIA')");
    c.execute("insert into trat_lotes (id, cod_propriedade, cod_proprietario, data) values (3, 10, 1, '2024-06-10')");
    c.execute("insert into trat_lotes_animais (id_lote_tratamento, nro_sisbov, id_produto) values (3, :n, 2)", {{"n", R::A2}});
    // A second code with the description VIVO, so the status filter must match by description, not
    // by a single code.
    c.execute("insert into lista_status (id_status, descricao) values (90, 'VIVO')");
    c.execute("update animais set status = 90 where nro_sisbov = :n", {{"n", R::E1}});
    // Farm 11 loses its inscription: A4 must still be listed, with a null INSCRICAO.
    c.execute("delete from inscricoes where cod_propriedade = 11");

    buscar(base());
    struct Caso {
        qint64 animal;
        const char* coluna;
        QVariant esperado;
    };
    const QVariant nulo;
    const Caso casos[] = {
        {R::A1, "RFID", "982000000000009"},               // the greatest of two active chips
        {R::A2, "FIM_TRATO", QDate(2024, 6, 10)},         // the latest end: 31/05 and 10/06 (no withdrawal days)
        {R::A2, "TRATO_SANITARIO", "CONCLUÍDO"},
        {R::A1, "RAZAO_SOCIAL", "BOA VISTA"},
        {R::A1, "NIRF", "12345678"},
        {R::A1, "ID_SISBOV", 1234},
        {R::A1, "NOME_PRO", "ANA"},
        {R::A1, "CPF_CGC", "111.444.777-35"},
        {R::A1, "INSCRICAO", "10.111"},
        {R::A4, "RAZAO_SOCIAL", "AGUA FRIA"},
        {R::A4, "NIRF", nulo},
        {R::A4, "NOME_PRO", "BRUNO"},
        {R::A4, "INSCRICAO", nulo},                       // the pair has no inscription: the animal is still found
        {R::E1, "STATUS_DESCRICAO", "VIVO"},
        {R::M2, "STATUS_DESCRICAO", nulo},                // no status
        {R::A1, "LOTE", "PASTO"},
        {R::A2, "LOTE", nulo},
    };
    // Each lookup must land on its own animal's row; valor moves the cursor first.
    for (const Caso& k : casos)
        EXPECT_EQ(valor(q, k.animal, k.coluna), k.esperado) << nome(k.animal).toStdString() << " " << k.coluna;

    Filtros vivos = base();
    vivos.status = "VIVO";
    // E1 joins the live animals through code 90, and a description no code has selects nothing.
    EXPECT_EQ(buscar(vivos), (QStringList{"A4", "M1", "A1", "A2", "E1"})) << "both codes named VIVO";
    Filtros nenhum = base();
    nenhum.status = "NENHUM";
    EXPECT_EQ(buscar(nenhum), QStringList()) << "a status no code is named";
}

TEST_F(PesquisaAnimaisTeste, ComputedColumnsAgreeWithTheFiltersOnThem)
{
    // Each computed text and the filter on it must select the same animals, or a user filtering by a value
    // the grid shows would get other rows.
    for (const QDate& d : {QDate(2024, 6, 15), QDate(2024, 6, 16), QDate(2024, 7, 1), QDate(2025, 7, 1)}) {
        // Four base dates, including the day after a release and two month changes, so the
        // computed values shift between runs.
        Filtros todos = base();
        todos.dataBase = d;
        buscar(todos);
        // Picks, from the unfiltered result, the animals whose displayed column equals v, in
        // result order.
        auto comValor = [&](const QString& coluna, const QString& v) {
            QStringList out;
            const int col = q.fieldByName(coluna).index();
            const int nro = q.fieldByName("NRO_SISBOV").index();
            for (int r = 0; r < q.recordCount(); ++r)
                if (q.valueAt(r, col).toString() == v)
                    out << nome(q.valueAt(r, nro).toLongLong());
            return out;
        };
        struct Par {
            QString coluna;
            QStringList valores;
            std::function<void(Filtros&, const QString&)> filtro;
        };
        const Par pares[] = {
            {"ERAS", {"0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"}, [](Filtros& f, const QString& v) { f.eras = v; }},
            {"NOVENTENA", {"LIBERADA", "BLOQUEADA", "IMPOSSÍVEL"}, [](Filtros& f, const QString& v) { f.noventena = v; }},
            {"TRATO_SANITARIO", {"ATIVO", "CONCLUÍDO"}, [](Filtros& f, const QString& v) { f.tratoSanitario = v; }},
            {"HILTON", {"HILTON"}, [](Filtros& f, const QString&) { f.soHilton = true; }},
        };
        // All expectations are taken before any filtered search, because each buscar reopens q and
        // comValor reads whatever q holds.
        QHash<QString, QStringList> esperado;
        for (const Par& p : pares)
            for (const QString& v : p.valores)
                esperado.insert(p.coluna + v, comValor(p.coluna, v));
        for (const Par& p : pares)
            for (const QString& v : p.valores) {
                Filtros f = todos;
                p.filtro(f, v);
                // HILTON has one value only: the quota filter is a flag, so it is checked against
                // the animals shown as HILTON.
                EXPECT_EQ(buscar(f), esperado.value(p.coluna + v)) << p.coluna.toStdString() << " " << v.toStdString()
                                                                     << " at " << d.toString().toStdString();
            }
    }
}

TEST_F(PesquisaAnimaisTeste, MonthsCountedAsTheDatabaseCountsThem)
{
    // Month ends, the reverse order, a leap day and a year change; mesesBanco must give what
    // Firebird's datediff(month) gives for each pair.
    const std::pair<QDate, QDate> pares[] = {
        {{2024, 1, 31}, {2024, 2, 1}}, {{2024, 2, 1}, {2024, 1, 31}}, {{2023, 6, 30}, {2024, 6, 15}},
        {{2023, 5, 1}, {2024, 6, 15}}, {{2020, 2, 29}, {2024, 2, 28}}, {{2024, 12, 31}, {2025, 1, 1}},
    };
    for (const auto& [de, ate] : pares) {
        // The database's own count is the reference, queried with the two dates as parameters.
        const int banco = c.scalar("select datediff(month, cast(:A as date), cast(:B as date)) from RDB$DATABASE",
                                   {{"A", de}, {"B", ate}})
                              .toInt();
        EXPECT_EQ(mesesBanco(de, ate), banco) << de.toString().toStdString() << " " << ate.toString().toStdString();
    }
}

TEST_F(PesquisaAnimaisTeste, WeighingsAndGainsOfOpenCollectionsOnly)
{
    buscar(base());
    // A1: 200 kg in C1 (10/01), 260 kg in C2 (taken 12/03); its 999 kg in the cancelled C3 do not count.
    EXPECT_EQ(valor(q, R::A1, "PRIMEIRO_PESO_DATA").toDate(), QDate(2024, 1, 10));
    EXPECT_EQ(valor(q, R::A1, "PRIMEIRO_PESO_KG").toInt(), 200);
    EXPECT_EQ(valor(q, R::A1, "PRIMEIRO_PESO_AB").toInt(), 6);
    EXPECT_EQ(valor(q, R::A1, "ULTIMO_PESO_DATA").toDate(), QDate(2024, 3, 12));
    EXPECT_EQ(valor(q, R::A1, "ULTIMO_PESO_KG").toInt(), 260);
    EXPECT_EQ(valor(q, R::A1, "ULTIMO_PESO_AB").toInt(), 8);
    EXPECT_EQ(valor(q, R::A1, "PENULTIMO_PESO_KG").toInt(), 200);
    // From 10/01 to 12/03/2024: 21 days left in January, 29 in February and 12 in March make 62
    // days, over which the gain is 260 − 200 = 60 kg.
    EXPECT_EQ(valor(q, R::A1, "DIAS").toInt(), 62);
    EXPECT_EQ(valor(q, R::A1, "GANHO").toInt(), 60);
    EXPECT_DOUBLE_EQ(valor(q, R::A1, "GANHO_DIARIO").toDouble(), 60.0 / 62);
    EXPECT_EQ(valor(q, R::A1, "DIAS_ULTIMOS").toInt(), 62);
    // The first and second-to-last weighings are both the 10/01 one, so the days between them are
    // 0.
    EXPECT_EQ(valor(q, R::A1, "DIAS_PRIMEIROS").toInt(), 0);
    // A2: weighed once (its row in C2 has no weight): no second-to-last, no gain, not a negative one.
    EXPECT_EQ(valor(q, R::A2, "PRIMEIRO_PESO_KG").toInt(), 180);
    EXPECT_EQ(valor(q, R::A2, "ULTIMO_PESO_KG").toInt(), 180);
    // A missing second-to-last weight reads as 0, while its date stays null.
    EXPECT_EQ(valor(q, R::A2, "PENULTIMO_PESO_KG").toInt(), 0);
    EXPECT_TRUE(valor(q, R::A2, "PENULTIMO_PESO_DATA").isNull());
    for (const char* col : {"GANHO", "GANHO_PRIMEIROS", "GANHO_ULTIMOS", "DIAS_ULTIMOS"})
        EXPECT_EQ(valor(q, R::A2, col).toInt(), 0) << col;
    // A3: never weighed.
    EXPECT_EQ(valor(q, R::A3, "PRIMEIRO_PESO_KG").toInt(), 0);
    EXPECT_TRUE(valor(q, R::A3, "ULTIMO_PESO_DATA").isNull());
}

TEST_F(PesquisaAnimaisTeste, AListOfTwentyThousandNumbersFilters)
{
    // Far beyond the 1,500 values a Firebird IN list takes; the three of the herd among them are found.
    Filtros f = base();
    // 20,000 numbers built outside the herd, none of them an animal; the three real ones are
    // appended after them.
    for (qint64 i = 0; i < 20000; ++i)
        f.lista << sisbovCompleto(10590000000000 + i);
    f.lista << R::A1 << R::A4 << R::M3;
    // The result keeps the search's own order (farm, producer, number), not the order of the list.
    EXPECT_EQ(buscar(f), (QStringList{"A4", "M3", "A1"}));
    // The list lived only for that search: the next one without it sees the whole herd.
    EXPECT_EQ(buscar(base()).size(), 9);
    // The helper table is empty again after the searches.
    EXPECT_EQ(c.scalar("select count(*) from PESQUISA_LISTA").toInt(), 0);
}

TEST_F(PesquisaAnimaisTeste, ReleasingTakesTheComputedColumnsOff)
{
    buscar(base());
    ASSERT_TRUE(q.findField("ERAS"));
    // Closes q and drops the computed fields the search added, checked here through ERAS.
    liberar(q);
    EXPECT_FALSE(q.active());
    EXPECT_FALSE(q.findField("ERAS"));
    // Another screen's query on the same dataset gets only its own columns.
    q.setSql("select NRO_SISBOV from ANIMAIS");
    q.open();
    EXPECT_EQ(q.fieldCount(), 1);
}

// ---- pure routines --------------------------------------------------------------------------------

TEST(PesquisaAnimaisPesagens, SecondToLastIsTheLatestOfAnEarlierCollectionDate)
{
    // Each Pesagem is given as two dates, a weight and a fourth value; the three picks are
    // compared by weight only.
    struct Caso {
        const char* nome;
        QList<Pesagem> pesagens;
        int primeira, penultima, ultima;   // weights, 0 = none
    };
    const QDate jan(2024, 1, 10), mar(2024, 3, 10), mai(2024, 5, 10);
    const Caso casos[] = {
        {"none", {}, 0, 0, 0},
        {"one", {{jan, jan, 200, 1}}, 200, 0, 200},
        {"three dates, given out of order", {{mai, mai, 300, 3}, {jan, jan, 200, 1}, {mar, mar, 250, 2}}, 200, 250, 300},
        {"two weighings on the last date: the earlier date is the second-to-last",
         {{jan, jan, 200, 1}, {mar, mar, 250, 2}, {mar, mar, 255, 3}}, 200, 200, 255},
        // A collection dated before the day its rows were read: compared by collection date, its own weighing
        // is never its predecessor.
        {"collection dated before it was read", {{jan, jan, 200, 1}, {mar, QDate(2024, 3, 20), 250, 2}}, 200, 200, 250},
        {"all on one date", {{jan, jan, 200, 1}, {jan, jan, 210, 2}}, 200, 0, 210},
    };
    // Cases given out of order must still sort by date; two weighings on the last date leave the
    // earlier date's weighing as second-to-last, and a single date leaves none.
    for (const Caso& k : casos) {
        const Pesagens p = escolherPesagens(k.pesagens);
        // An absent pick counts as 0, as the table's weights do.
        auto peso = [](const std::optional<Pesagem>& x) { return x ? x->peso : 0; };
        EXPECT_EQ(peso(p.primeira), k.primeira) << k.nome;
        EXPECT_EQ(peso(p.penultima), k.penultima) << k.nome;
        EXPECT_EQ(peso(p.ultima), k.ultima) << k.nome;
    }
}

TEST(PesquisaAnimaisCalculos, GainsNeedBothWeighingsAndPositiveDays)
{
    // Base date 15/06/2024 for both calls below.
    Parametros par{QDate(2024, 6, 15), 10, 24};
    Pesagens p;
    p.primeira = Pesagem{QDate(2024, 1, 10), QDate(2024, 1, 10), 200, 1};
    // Same day: 0 days, so the daily gain stays 0 rather than 30 divided by 0.
    p.ultima = Pesagem{QDate(2024, 1, 10), QDate(2024, 1, 10), 230, 2};   // same day: no daily gain
    Calculados c = calcular({}, p, par);
    EXPECT_EQ(c.dias, 0);
    EXPECT_EQ(c.ganho, 30);
    EXPECT_EQ(c.ganhoDiario, 0.0);
    EXPECT_EQ(c.ganhoPrimeiros, 0) << "no second-to-last weighing: no gain";
    EXPECT_EQ(c.ganhoUltimos, 0);
    // Born after the base date: a negative age has no class, and no Hilton quota.
    c = calcular({QDate(2024, 8, 1), QDate(2024, 8, 2), {}, {}, "NE"}, {}, par);
    EXPECT_EQ(c.idade, -2);
    EXPECT_EQ(c.eras, "");
    EXPECT_EQ(c.hilton, "HILTON") << "the quota's limits are upper ones only";
}

// Names match regardless of case (clred). Plain numbers put red in the low byte, so 255 is red and
// 12632256 = 192×65536 + 192×256 + 192 is gray; a $ prefix marks hex, and $00FF0000 is blue. Empty
// text, unknown names, −1 and 16777216 (one past 24 bits) give an invalid color.
TEST(CoresTexto, NamesAndBlueGreenRedNumbers)
{
    struct Caso {
        const char* texto;
        QColor cor;
    };
    const Caso casos[] = {
        {"clWhite", QColor(255, 255, 255)}, {"clred", QColor(255, 0, 0)},        {"clNavy", QColor(0, 0, 128)},
        {"clMoneyGreen", QColor(192, 220, 192)}, {"12632256", QColor(192, 192, 192)}, {"255", QColor(255, 0, 0)},
        {"$00FF0000", QColor(0, 0, 255)},   {"", QColor()},                    {"clNada", QColor()},
        {"-1", QColor()},                   {"16777216", QColor()},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(CoresTexto::cor(k.texto), k.cor) << k.texto;
}
