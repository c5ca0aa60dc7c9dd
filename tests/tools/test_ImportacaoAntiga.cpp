// The older system's nine XML files replacing the database: a whole round trip, the generators after it, the
// chips' latest links, and files that are missing or malformed leaving the database exactly as it was.
#include "ArquivosAntigosTeste.h"
#include "BancoCompleto.h"
#include "TestDatabase.h"
#include "core/ChaveCadastro.h"
#include "registers/animals/AlteracaoAnimais.h"
#include "tools/ImportacaoAntiga.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace legado;

namespace {

// The taken columns of every table of the nine files, as text, sorted.
QMap<QString, QStringList> tomadas(FbConnection& c)
{
    QMap<QString, QStringList> out;
    for (const ArquivosAntigos::Arquivo& a : ArquivosAntigos::arquivos()) {
        QStringList colunas;
        for (const auto& col : a.colunas)
            colunas << QLatin1String(col.nome);
        QStringList linhas;
        for (const QVariantList& r : c.rows(QStringLiteral("select %1 from %2").arg(colunas.join(", "), QLatin1String(a.tabela)))) {
            QStringList campos;
            for (const QVariant& v : r)
                campos << (v.isNull() ? QStringLiteral("<null>") : v.toString().trimmed());
            linhas << campos.join(" | ");
        }
        // Sorting makes the comparison independent of the order in which rows were inserted or
        // read.
        linhas.sort();
        out.insert(QLatin1String(a.tabela), linhas);
    }
    return out;
}

class ImportacaoAntigaTest : public ::testing::Test {
protected:
    // origem is filled with the sample data and exported to XML files in pasta, and destino
    // receives the import.
    TestDatabase origem;
    TestDatabase destino;
    QTemporaryDir pasta;
    FbConnection& c = destino.conn();

    void SetUp() override
    {
        // The order matters: the files must exist before any test imports them, and destino is
        // filled afterwards with content the import must replace.
        preencherOrigem(origem.conn());
        exportar(origem.conn(), pasta.path());
        BancoCompleto::preencher(c);   // what the import replaces
    }
    QString arquivo(const char* nome) const { return QDir(pasta.path()).filePath(QLatin1String(nome)); }
    void escrever(const char* nome, const QByteArray& conteudo)
    {
        QFile f(arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    }
    QByteArray ler(const char* nome) const
    {
        QFile f(arquivo(nome));
        // Returns empty bytes when the file cannot be opened.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ImportacaoAntigaTest, RoundTripLoadsEveryTakenColumnAndReplacesTheEarlierContent)
{
    // Letter case of the names does not matter.
    ASSERT_TRUE(QFile::rename(arquivo("Animais.xml"), arquivo("ANIMAIS.XML")));
    const ImportacaoAntiga::Resultado r = ImportacaoAntiga::importar(c, pasta.path());
    EXPECT_FALSE(r.cancelada);
    EXPECT_TRUE(r.avisos.isEmpty()) << r.avisos.join("\n").toStdString();
    // There is one count per file; the later tests read index 1 as the producers and index 3 as
    // the lots.
    EXPECT_EQ(r.linhas, (QList<int>{2, 2, 2, 1, 2, 4, 5, 4, 1}));

    auto esperado = tomadas(origem.conn());
    // Collections are all open after the import.
    for (QString& l : esperado["COLETA"])
        l.replace(" | C", " | A");
    esperado["COLETA"].sort();
    EXPECT_EQ(tomadas(c), esperado);

    // Nothing of the earlier content of the replaced tables, or of what pointed at them, is left.
    for (const char* t : {"MORTES", "COMUNICADOS", "CADASTROS", "EXTRATOS", "TRAT_LOTES", "ALTERACAOPOSSE"})
        EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 0) << t;
}

TEST_F(ImportacaoAntigaTest, DerivedValuesAreFilledAndChipsKeepOnlyTheirLatestLinks)
{
    const ImportacaoAntiga::Resultado r = ImportacaoAntiga::importar(c, pasta.path());
    // Active: chip ...2 on animal 2 (latest of the number), ...3 on 3, ...012 on 4. Chip ...1 on animal 1 was
    // replaced by its move, and on animal 2 by the number's later chip.
    EXPECT_EQ(c.rows("select rfid, nro_sisbov from rfid_sisbov where ativo = 'S' order by rfid"),
              (QList<QVariantList>{{"076123456789012", nro(4)}, {"900000000000002", nro(2)}, {"900000000000003", nro(3)}}));
    EXPECT_EQ(r.chipsSubstituidos, 2);
    // Each collection's qtd and pesototal are filled in by the import.
    EXPECT_EQ(c.rows("select id_coleta, trim(status), qtd, pesototal from coleta order by id_coleta"),
              (QList<QVariantList>{{40, "A", 2, 603}, {41, "A", 2, 607}}));
    // Every animal's management number must equal digits 9 to 14 of its SISBOV number, as taken by
    // the SQL substring.
    EXPECT_EQ(c.scalar("select count(*) from animais where manejo is distinct from substring(nro_sisbov from 9 for 6)")
                  .toInt(),
              0);
    // Every chip link gets a management number as well.
    EXPECT_EQ(c.scalar("select count(*) from rfid_sisbov where manejo is null").toInt(), 0);
}

TEST_F(ImportacaoAntigaTest, GeneratorsRestartAfterTheLoadedKeys)
{
    ImportacaoAntiga::importar(c, pasta.path());
    // Each generator restarts after the highest key loaded. The largest property code in the files
    // is 57, so the next is 58; producers end at 8, collections at 41 and lots at 30.
    EXPECT_EQ(c.scalar("insert into propriedades (razao_social) values ('NOVA') returning cod_propriedade").toInt(), 58);
    EXPECT_EQ(c.scalar("insert into proprietarios (nome_pro, cpf_cgc) values ('NOVO', '1') returning cod_proprietario")
                  .toInt(),
              9);
    EXPECT_EQ(c.scalar("insert into coleta (data, cod_propriedade, cod_proprietario) values ('2024-01-01', 12, 3) "
                       "returning id_coleta")
                  .toInt(),
              42);
    EXPECT_EQ(c.scalar("insert into lote (cod_propriedade, cod_proprietario, numero_lote, obs, tipo) values "
                       "(12, 3, 'L2', 'X', 'Pasto') returning id_lote")
                  .toInt(),
              31);
    // The chip generator is checked against the largest id present rather than against a fixed
    // value.
    const int maiorChip = c.scalar("select max(id) from rfid_sisbov").toInt();
    EXPECT_EQ(c.scalar("insert into rfid_sisbov (rfid, nro_sisbov) values ('900000000000009', :n) returning id",
                       {{"n", nro(1)}})
                  .toInt(),
              maiorChip + 1);
    // A table emptied and not loaded starts again at 1.
    EXPECT_EQ(c.scalar("insert into mortes (cod_propriedade, cod_proprietario, data) values (12, 3, '2024-01-01') "
                       "returning id")
                  .toInt(),
              1);
}

TEST_F(ImportacaoAntigaTest, MissingFileIsReportedBeforeAnythingChanges)
{
    // The whole database is captured before the failing import, to show afterwards that nothing
    // changed.
    const auto antes = BancoCompleto::conteudo(c);
    ASSERT_TRUE(QFile::remove(arquivo("LotesAnimais.xml")));
    try {
        ImportacaoAntiga::importar(c, pasta.path());
        // This is reached only if the import returned instead of throwing.
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "Um ou Todos os Arquivos não foram encontrados!");
        EXPECT_TRUE(e.details().contains("LotesAnimais.xml")) << e.details().toStdString();
    }
    EXPECT_EQ(BancoCompleto::conteudo(c), antes);
    // localizar reports the missing file without importing anything.
    EXPECT_EQ(ImportacaoAntiga::localizar(pasta.path()).faltando, QStringList{"LotesAnimais.xml"});
}

TEST_F(ImportacaoAntigaTest, MalformedFileRollsEverythingBackAndNamesTheFileAndRow)
{
    // Each case below builds its damaged copy from these original contents with one replacement.
    const QByteArray coletasAnimais = ler("ColetasAnimais.xml");
    const QByteArray animais = ler("Animais.xml");
    const QByteArray propriedades = ler("Propriedades.xml");
    const QByteArray chips = ler("Chips.xml");
    const QByteArray lotes = ler("Lotes.xml");
    const struct {
        const char* nome;
        const char* arquivo;
        QByteArray conteudo;
        const char* mensagem;   // part of the message
    } casos[] = {
        {"not XML", "Coletas.xml", "<xml><s:Schema", "Coletas.xml"},
        {"fraction in a whole-number column", "ColetasAnimais.xml",
         QByteArray(coletasAnimais).replace("PESO='301'", "PESO='301.5'"), "coluna PESO"},
        {"reference to an animal not loaded", "ColetasAnimais.xml",
         QByteArray(coletasAnimais).replace(QByteArray::number(nro(3)), "105599999999990"),
         "ColetasAnimais.xml\", registro 3, coluna NRO_SISBOV: o registro aponta para um registro que não está nos "
         "arquivos"},
        {"key repeated", "Propriedades.xml", QByteArray(propriedades).replace("COD_PROPRIEDADE='57'", "COD_PROPRIEDADE='12'"),
         "Propriedades.xml\", registro 2, coluna COD_PROPRIEDADE: o registro repete uma chave"},
        {"required value missing", "Animais.xml", QByteArray(animais).replace("NRO_SISBOV=", "NUMERO="),
         "Animais.xml\", registro 1, coluna NRO_SISBOV: a coluna é obrigatória e está vazia"},
        {"required text missing", "Lotes.xml", QByteArray(lotes).replace("OBS=", "OBSERVACAO="),
         "Lotes.xml\", registro 1, coluna OBS: a coluna é obrigatória e está vazia"},
        {"text longer than its column", "Propriedades.xml", QByteArray(propriedades).replace("ESTADO_FAZ='MS'", "ESTADO_FAZ='MSX'"),
         "Propriedades.xml\", registro 1, coluna ESTADO_FAZ"},
        {"required column missing", "Animais.xml", QByteArray(animais).replace("NRO_SISBOV", "NUMERO"),
         "não tem a coluna NRO_SISBOV"},
        {"chip that is no number", "Chips.xml", QByteArray(chips).replace("RFID='900000000000003'", "RFID='90000000000000X'"),
         "coluna RFID"},
    };
    for (const auto& caso : casos) {
        const QByteArray original = ler(caso.arquivo);
        // Guards against a replacement that matched nothing, which would leave the case testing a
        // valid file.
        ASSERT_NE(caso.conteudo, original) << caso.nome;
        escrever(caso.arquivo, caso.conteudo);
        // The database is captured for each case, after the previous case has restored its file.
        const auto antes = BancoCompleto::conteudo(c);
        try {
            ImportacaoAntiga::importar(c, pasta.path());
            ADD_FAILURE() << caso.nome << ": no error";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(caso.mensagem))) << caso.nome << ": " << e.message().toStdString();
        }
        EXPECT_EQ(BancoCompleto::conteudo(c), antes) << caso.nome;
        // Restoring the file means the next case changes only its own file.
        escrever(caso.arquivo, original);
    }
}

// The older system stored '' in text columns that require a value (a lot without an observation): that is a
// value and is loaded as it is. In a column that may stay empty, an empty text is no value.
TEST_F(ImportacaoAntigaTest, EmptyTextStaysWhereTheColumnRequiresAValue)
{
    // A lot's OBS and TIPO require a value, while a property's LOCALIZADOR and NIRF may stay
    // empty, so the empty texts land in both kinds of column.
    origem.conn().execute("update lote set obs = '', tipo = '' where id_lote = 30");
    origem.conn().execute("update propriedades set localizador = '', nirf = '' where cod_propriedade = 12");
    exportar(origem.conn(), pasta.path());
    ASSERT_TRUE(ler("Lotes.xml").contains("OBS=''")) << ler("Lotes.xml").toStdString();

    const ImportacaoAntiga::Resultado r = ImportacaoAntiga::importar(c, pasta.path());
    // The lot with empty texts is still loaded, rather than refused for missing a required value.
    EXPECT_EQ(r.linhas.value(3), 1);
    EXPECT_EQ(c.rows("select obs, tipo, numero_lote from lote where id_lote = 30"), (QList<QVariantList>{{"", "", "L1"}}));
    EXPECT_EQ(c.rows("select localizador, nirf from propriedades where cod_propriedade = 12"),
              (QList<QVariantList>{{QVariant(), QVariant()}}));
}

// A CPF/CNPJ, a state inscription and a NIRF name one thing whatever blanks stand around them: they are stored
// without those blanks, so the next package or extract of the producer finds it and an inscription compared with
// "=" meets its row. Other texts are loaded as the files spell them.
TEST_F(ImportacaoAntigaTest, KeysAreStoredWithoutTheBlanksAroundThem)
{
    const struct {
        const char* nome;
        const char* cpf;
        const char* inscricao;
        const char* nirf;
    } casos[] = {
        {"blanks around the keys", " 529.982.247-25", " 28.1.3 ", " 12345678"},
        {"blanks after them", "529.982.247-25  ", "28.1.3 ", "12345678   "},
        {"no blanks", "529.982.247-25", "28.1.3", "12345678"},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        FbConnection& o = origem.conn();
        // The producer's name carries blanks on purpose: it is plain text and must come back as
        // spelled.
        o.execute("update proprietarios set cpf_cgc = :C, nome_pro = ' JOSÉ CONCEIÇÃO ' where cod_proprietario = 3",
                  {{"C", k.cpf}});
        o.execute("update inscricoes set inscricao = :I where cod_propriedade = 12", {{"I", k.inscricao}});
        o.execute("update propriedades set nirf = :N where cod_propriedade = 12", {{"N", k.nirf}});
        exportar(o, pasta.path());
        // Each case exports the origin again and imports it over the previous load.
        ImportacaoAntiga::importar(c, pasta.path());
        EXPECT_EQ(c.rows("select cpf_cgc, nome_pro from proprietarios where cod_proprietario = 3"),
                  (QList<QVariantList>{{"529.982.247-25", " JOSÉ CONCEIÇÃO "}}));
        EXPECT_EQ(c.scalar("select inscricao from inscricoes where cod_propriedade = 12").toString(), "28.1.3");
        EXPECT_EQ(c.scalar("select nirf from propriedades where cod_propriedade = 12").toString(), "12345678");
        // The join compares with "=", and it meets the row only because both keys were stored
        // without blanks.
        EXPECT_EQ(c.scalar("select count(*) from inscricoes i join propriedades p on p.cod_propriedade = "
                           "i.cod_propriedade where i.inscricao = '28.1.3' and p.nirf = '12345678'")
                      .toInt(),
                  1);
    }
}

// An animal's sex is stored as its word, without the blanks the older files may carry around it, so the animal's
// data can be changed later and it counts as the sex it is.
TEST_F(ImportacaoAntigaTest, AnAnimalsSexIsStoredWithoutTheBlanksAroundIt)
{
    for (const char* sexo : {" Macho", "Macho  ", "  Fêmea ", "Macho"}) {
        SCOPED_TRACE(QString("'%1'").arg(QString::fromUtf8(sexo)).toStdString());
        const QString palavra = QString::fromUtf8(sexo).trimmed();
        FbConnection& o = origem.conn();
        // Animal 1's sex is set with the blanks of each case, and the value expected back is the
        // same word trimmed.
        o.execute("update animais set sexo = :S where nro_sisbov = :N", {{"S", QString::fromUtf8(sexo)}, {"N", nro(1)}});
        exportar(o, pasta.path());
        ImportacaoAntiga::importar(c, pasta.path());
        EXPECT_EQ(c.scalar("select sexo from animais where nro_sisbov = :N", {{"N", nro(1)}}).toString(), palavra);
        // A prefix test on the word's first letter matches only when no blank precedes the word,
        // so animal 1 is counted under its sex.
        EXPECT_EQ(c.scalar("select count(*) from animais where cod_propriedade = 12 and sexo starting with :L",
                           {{"L", palavra.left(1)}})
                      .toInt(),
                  palavra == "Macho" ? 2 : 3);

        AlteracaoAnimais::Mudanca m;
        m.nroSisbov = nro(1);
        m.nascimento = QDate(2013, 12, 20);
        AlteracaoAnimais::Alteracao a;
        a.codPropriedade = 12;
        a.codProprietario = 3;
        a.motivo = AlteracaoAnimais::motivos().first();
        a.data = QDate(2024, 5, 20);
        a.animais = {m};
        // A change to animal 1's birth date must save without a conflict once its sex has been
        // stored without blanks.
        const AlteracaoAnimais::Resultado r = AlteracaoAnimais::salvarAlteracao(c, a);
        EXPECT_TRUE(r.gravado);
        EXPECT_FALSE(r.conflito.has_value());
        EXPECT_EQ(c.scalar("select data_nasc from animais where nro_sisbov = :N", {{"N", nro(1)}}).toDate(),
                  QDate(2013, 12, 20));
    }
}

// The older database's unique key told ' X' and 'X' apart, so it may hold two producers for one CPF/CNPJ: both load
// as the file spells them (set aside, their blanks would clash), the lowest code is the one packages and extracts
// find, and every other key of the file is still stored without its blanks.
TEST_F(ImportacaoAntigaTest, TwoProducersOfOneCpfInTheOlderDatabaseLoadAsTheyWere)
{
    FbConnection& o = origem.conn();
    o.execute("update proprietarios set cpf_cgc = ' 529.982.247-25' where cod_proprietario = 3");
    o.execute("update proprietarios set cpf_cgc = ' 111.444.777-35 ' where cod_proprietario = 8");
    // Producers 3 and 9 trim to the same CPF, so producer 3 keeps its leading blank. Producer 8
    // has no clash and loses its blanks.
    o.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (9, 'JOSÉ', '529.982.247-25')");
    exportar(o, pasta.path());
    ImportacaoAntiga::Resultado r;
    ASSERT_NO_THROW(r = ImportacaoAntiga::importar(c, pasta.path()));
    // All three producers are loaded, and none is refused as a repeated key.
    EXPECT_EQ(r.linhas.value(1), 3);
    EXPECT_EQ(c.rows("select cod_proprietario, cpf_cgc from proprietarios order by cod_proprietario"),
              (QList<QVariantList>{{3, " 529.982.247-25"}, {8, "111.444.777-35"}, {9, "529.982.247-25"}}));
    // The lookup by the trimmed CPF returns the lowest code, 3, even though producer 9 stores that
    // CPF exactly.
    EXPECT_EQ(ChaveCadastro::produtorPorCpfCnpj(c, "529.982.247-25"), 3);
}

TEST_F(ImportacaoAntigaTest, CancelLeavesTheDatabaseAsItWas)
{
    const auto antes = BancoCompleto::conteudo(c);
    int arquivos = 0;
    // The progress callback records how many files have been started, and the cancel check turns
    // true once six have been, which stops the import partway.
    const auto r = ImportacaoAntiga::importar(
        c, pasta.path(), [&](int i, const QString&, int) { arquivos = std::max(arquivos, i + 1); },
        [&] { return arquivos >= 6; });
    EXPECT_TRUE(r.cancelada);
    EXPECT_EQ(BancoCompleto::conteudo(c), antes);
}

TEST(ArquivosAntigos, ValuesAreConvertedToTheirColumnsKindOrRefused)
{
    using ArquivosAntigos::Tipo;
    // A file description with no columns; the mapping below supplies the single column to convert.
    const ArquivosAntigos::Arquivo arquivo{"Teste.xml", "TESTE", {}};
    const struct {
        Tipo tipo;
        QVariant valor;
        QVariant esperado;   // invalid: refused
    } casos[] = {
        {Tipo::Inteiro, "12", 12},
        {Tipo::Inteiro, 12.0, 12},
        {Tipo::Inteiro, "1.2E1", 12},
        {Tipo::Inteiro, 12.5, {}},
        {Tipo::Inteiro, "12,5", {}},
        {Tipo::Inteiro, "doze", {}},
        {Tipo::Inteiro, qlonglong(3000000000LL), {}},
        {Tipo::Inteiro, true, {}},
        {Tipo::Peso, "450", 450},
        {Tipo::Peso, 9999.0, 9999},
        {Tipo::Peso, "12000", {}},   // no animal weighs that much
        {Tipo::Peso, -5, {}},
        {Tipo::Grande, 105500000000003.0, qlonglong(105500000000003LL)},
        {Tipo::Grande, "105500000000003", qlonglong(105500000000003LL)},
        {Tipo::Grande, 1e300, {}},
        {Tipo::Texto, 12345678.0, "12345678"},
        {Tipo::Texto, qlonglong(9501234567890LL), "9501234567890"},
        {Tipo::Texto, "São João", "São João"},
        {Tipo::Texto, QByteArray("\x01\x02"), {}},
        {Tipo::Texto, " 28.1.3 ", " 28.1.3 "},
        {Tipo::Chave, " 28.1.3 ", "28.1.3"},
        {Tipo::Chave, "  529.982.247-25", "529.982.247-25"},
        {Tipo::Chave, 12345678.0, "12345678"},
        {Tipo::Chave, QByteArray("\x01\x02"), {}},
        {Tipo::Chip, qlonglong(76123456789012LL), "076123456789012"},
        {Tipo::Chip, "900000000000001", "900000000000001"},
        {Tipo::Chip, "9000000000000011", {}},
        {Tipo::Chip, 9.5, {}},
        {Tipo::Data, QDateTime(QDate(2016, 8, 25), QTime(0, 0)), QDate(2016, 8, 25)},
        {Tipo::Data, "2016-08-25T00:00:00", QDate(2016, 8, 25)},
        {Tipo::Data, "25/08/2016", QDate(2016, 8, 25)},
        {Tipo::Data, "2016-02-30", {}},
        {Tipo::DataHora, "2016-08-25T14:30:05", QDateTime(QDate(2016, 8, 25), QTime(14, 30, 5))},
        {Tipo::DataHora, QDate(2016, 8, 25), QDateTime(QDate(2016, 8, 25), QTime(0, 0))},
    };
    // Inteiro takes 12 written as 12.0 or 1.2E1 but refuses a fraction, a comma decimal, a word, a
    // bool, and 3000000000, which exceeds a 32-bit int's 2147483647. Peso accepts up to 9999 and
    // refuses 12000 and negatives. Chip pads 14 digits to 15 and refuses 16. Chave trims while
    // Texto keeps blanks, and Data refuses 30 February.
    for (const auto& caso : casos) {
        // A mapping of a single column C of the case's kind.
        const ArquivosAntigos::Mapa mapa{{"C"}, {0}, {caso.tipo}, {}, {}};
        const std::string nome = caso.valor.toString().toStdString() + " as kind " + std::to_string(int(caso.tipo));
        if (!caso.esperado.isValid()) {
            // A refusal is a DbError, and no converted value is looked at.
            EXPECT_THROW(ArquivosAntigos::converter(arquivo, mapa, {caso.valor}, 1), DbError) << nome;
            continue;
        }
        QVariantList r;
        // An accepted value must not throw and must give exactly one converted value, equal to the
        // expected one.
        EXPECT_NO_THROW(r = ArquivosAntigos::converter(arquivo, mapa, {caso.valor}, 1)) << nome;
        ASSERT_EQ(r.size(), 1) << nome;
        EXPECT_EQ(r[0], caso.esperado) << nome;
    }
    // Nothing given, and empty or blank text, is no value; but empty text stays text where the column requires a
    // value (nothing given stays nothing there too).
    const struct {
        Tipo tipo;
        bool exigida;
        QVariant valor;
        QVariant esperado;
    } vazios[] = {
        {Tipo::Data, false, {}, {}},           {Tipo::Data, false, "", {}},          {Tipo::Data, true, "  ", {}},
        {Tipo::Texto, false, "", {}},          {Tipo::Texto, false, "  ", {}},       {Tipo::Texto, true, "", ""},
        {Tipo::Texto, true, "  ", "  "},       {Tipo::Texto, true, {}, {}},          {Tipo::Inteiro, true, "", {}},
        {Tipo::Texto, false, QByteArray(), {}},  {Tipo::Chave, true, "  ", ""},       {Tipo::Chave, false, " ", {}},
    };
    for (const auto& v : vazios) {
        // Here the fourth field of the mapping says whether the column is required.
        const QVariantList r = ArquivosAntigos::converter(arquivo, {{"C"}, {0}, {v.tipo}, {v.exigida}, {}}, {v.valor}, 1);
        const std::string nome = "\"" + v.valor.toString().toStdString() + "\" as kind " + std::to_string(int(v.tipo)) +
                                 (v.exigida ? ", required" : "");
        // Null-ness is compared first, and the text only when a value is expected, so an empty or
        // blank text kept as a value is told apart from no value; a required Chave of blanks
        // becomes "", which is trimmed but still a value.
        EXPECT_EQ(r[0].isNull(), v.esperado.isNull()) << nome;
        if (!v.esperado.isNull()) {
            EXPECT_EQ(r[0].toString(), v.esperado.toString()) << nome;
        }
    }
}
