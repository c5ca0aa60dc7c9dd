/*
 * Tests the extract package, a ZIP holding a producer table and an animal table.
 * PacoteExtrato::tabelaRelacoes and tabelaAnimais write the package, and PacoteExtrato::ler reads
 * it back. The Pacote fixture writes packages into a per-test temporary folder through ArquivoZip,
 * while zipBruto builds ZIPs with any entry names to reach cases the program's writer refuses.
 * Each refusal is checked by catching DbError and finding a phrase in its message, so rewording
 * those messages breaks these tests. The last test fills a test database, exports a stored extract
 * and reads the package back.
 */
#include "ExtratoTeste.h"
#include "TestDatabase.h"
#include "core/TDM.h"
#include "extracts/ArquivoZip.h"
#include "extracts/PacoteExtrato.h"
#include "ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

// Lets gtest print QString values in failure messages as quoted text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace ParserExtrato;
using ExtratoTeste::numero;

namespace {

// A ZIP written with any entry names at all (the program's own writer refuses names with folders).
bool zipBruto(const QString& caminho, const QList<QPair<QByteArray, QByteArray>>& entradas)
{
    int erro = 0;
    // ZIP_TRUNCATE makes a path reused across cases, such as p.zip in the hostile-package loop, be
    // written from scratch rather than added to.
    zip_t* z = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    if (!z)
        return false;
    for (const auto& [nome, dados] : entradas) {
        // With freep 0, libzip neither copies nor frees the buffer, so the QByteArrays in
        // `entradas` must outlive zip_close below.
        zip_source_t* s = zip_source_buffer(z, dados.constData(), zip_uint64_t(dados.size()), 0);
        if (zip_file_add(z, nome.constData(), s, ZIP_FL_ENC_UTF_8) < 0)
            return false;
    }
    // libzip writes the archive only when it is closed, so this result stands for the whole write.
    return zip_close(z) == 0;
}

// One producer row of farm 1234567 with five animals, marked to import and processed, with every
// animal online.
ResultadoExtrato exemplo()
{
    ResultadoExtrato e;
    e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
    e.relacoes[0].IMPORTAR = e.relacoes[0].PROCESSADO = "S";
    e.relacoes[0].INSCRICAO = "ISENTO";
    ExtratoTeste::acrescentar(e, 0, 1, 5);
    // Only the second animal gets identification and release dates, so a round trip covers both
    // set and empty dates.
    e.animais[1].ON_DT_IDENTIFICACAO = QDate(2020, 3, 1);
    e.animais[1].ON_DATA_LIBERACAO = QDate(2020, 7, 2);
    for (AnimalExtrato& a : e.animais)
        a.ONLINE = "S";
    return e;
}

// Field-by-field comparison, so a failure names the exact column that did not survive the round
// trip.
void esperaIguais(const RelacaoExtrato& a, const RelacaoExtrato& b)
{
    EXPECT_EQ(a.PROPRIEDADE_NOME, b.PROPRIEDADE_NOME);
    EXPECT_EQ(a.CERTIFICADORA, b.CERTIFICADORA);
    EXPECT_EQ(a.PROPRIEDADE_NIRF, b.PROPRIEDADE_NIRF);
    EXPECT_EQ(a.PROPRIEDADE_IDSISBOV, b.PROPRIEDADE_IDSISBOV);
    EXPECT_EQ(a.PROPRIETARIO_NOME, b.PROPRIETARIO_NOME);
    EXPECT_EQ(a.PROPRIETARIO_CGC, b.PROPRIETARIO_CGC);
    EXPECT_EQ(a.CIDADE, b.CIDADE);
    EXPECT_EQ(a.UF, b.UF);
    EXPECT_EQ(a.PDF_FEMEAS, b.PDF_FEMEAS);
    EXPECT_EQ(a.PDF_MACHOS, b.PDF_MACHOS);
    EXPECT_EQ(a.PDF_TOTAL, b.PDF_TOTAL);
    EXPECT_EQ(a.TOTAL_ANIMAIS, b.TOTAL_ANIMAIS);
    EXPECT_EQ(a.TOTAL_FEMEAS, b.TOTAL_FEMEAS);
    EXPECT_EQ(a.TOTAL_MACHOS, b.TOTAL_MACHOS);
    EXPECT_EQ(a.PROCESSADO, b.PROCESSADO);
    EXPECT_EQ(a.IMPORTADO, b.IMPORTADO);
    EXPECT_EQ(a.IMPORTAR, b.IMPORTAR);
    EXPECT_EQ(a.INSCRICAO, b.INSCRICAO);
}

void esperaIguais(const AnimalExtrato& a, const AnimalExtrato& b)
{
    EXPECT_EQ(a.IDSISBOV, b.IDSISBOV);
    EXPECT_EQ(a.CGC, b.CGC);
    EXPECT_EQ(a.NRO_SISBOV, b.NRO_SISBOV);
    EXPECT_EQ(a.NRO_MANEJO, b.NRO_MANEJO);
    EXPECT_EQ(a.DT_NASCIMENTO, b.DT_NASCIMENTO);
    EXPECT_EQ(a.DT_INCLUSAO, b.DT_INCLUSAO);
    EXPECT_EQ(a.RACA, b.RACA);
    EXPECT_EQ(a.SEXO, b.SEXO);
    EXPECT_EQ(a.ON_DT_IDENTIFICACAO, b.ON_DT_IDENTIFICACAO);
    EXPECT_EQ(a.ON_DATA_LIBERACAO, b.ON_DATA_LIBERACAO);
    EXPECT_EQ(a.ONLINE, b.ONLINE);
    EXPECT_EQ(a.IMPORTOU, b.IMPORTOU);
    EXPECT_EQ(a.STATUS, b.STATUS);
    EXPECT_EQ(a.DIA, b.DIA);
    EXPECT_EQ(a.NUMERO, b.NUMERO);
    EXPECT_EQ(a.TIPO_IDENTIFICACAO, b.TIPO_IDENTIFICACAO);
}

// Each test gets its own temporary folder, removed with the fixture, so ZIP names can repeat
// between tests.
class Pacote : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString arquivo(const QString& nome) const { return dir.filePath(nome); }
    // A package of these rows under this ZIP name, its entries named after `base`.
    QString gravar(const QString& nomeZip, const QString& base, const ResultadoExtrato& e)
    {
        const QString zip = arquivo(nomeZip);
        // The producer table is stored as `base`.vtd and the animals as `base`-Animais.vtd, which
        // is the pairing the reader looks for.
        ArquivoZip::gravar(zip, {{base + ".vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                 {base + "-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}});
        return zip;
    }
};

} // namespace

// The fields of the package tables are those of the data module's extract tables.
TEST(PacoteExtratoCampos, SameFieldsAsTheDataModulesTables)
{
    ProgramFixture p(false);
    // Pairs each package column list with the data module table it must match, in the same column
    // order.
    const std::pair<const QList<RowsetXml::Column>*, Dataset*> tabelas[] = {
        {&PacoteExtrato::colunasRelacoes(), p.dm().MemTableRelacoes},
        {&PacoteExtrato::colunasAnimais(), p.dm().MemTableAnimais}};
    for (const auto& [colunas, tabela] : tabelas) {
        // Stopping on a count mismatch keeps the loop below from asking the table for a field past
        // its end.
        ASSERT_EQ(colunas->size(), tabela->fieldCount()) << tabela->name.toStdString();
        for (int i = 0; i < colunas->size(); ++i) {
            EXPECT_EQ(colunas->at(i).name, tabela->field(i)->fieldName());
            // Both types are compared as int so the two enumerations compare by value.
            EXPECT_EQ(int(colunas->at(i).type), int(tabela->field(i)->dataType())) << colunas->at(i).name.toStdString();
            EXPECT_EQ(colunas->at(i).size, tabela->field(i)->size()) << colunas->at(i).name.toStdString();
        }
    }
}

// Rows written into a package come back whole, under the ZIP's proposed name; a longer name than the tables'
// sizes and accents survive.
TEST_F(Pacote, RowsComeBackWhole)
{
    ResultadoExtrato e = exemplo();
    // A name longer than forty letters and carrying an accent, which the round trip must keep as
    // written.
    e.relacoes[0].PROPRIETARIO_NOME = QStringLiteral("AGROPECUÁRIA DE NOME BEM MAIS LONGO QUE QUARENTA LETRAS");
    for (AnimalExtrato& a : e.animais)
        a.CGC = e.relacoes[0].PROPRIETARIO_CGC;
    // Naming the ZIP and its entries after the same base is how ler picks the entries to read.
    const QString base = PacoteExtrato::nomeBase(1234567, e.relacoes[0].PROPRIETARIO_NOME);
    const ResultadoExtrato lido = PacoteExtrato::ler(gravar(base + ".zip", base, e));
    ASSERT_EQ(lido.relacoes.size(), 1u);
    esperaIguais(lido.relacoes[0], e.relacoes[0]);
    ASSERT_EQ(lido.animais.size(), e.animais.size());
    for (size_t i = 0; i < e.animais.size(); ++i)
        esperaIguais(lido.animais[i], e.animais[i]);
}

// A package from elsewhere whose NIRF, CPF/CNPJ or inscription carry blanks around them is read without them.
TEST_F(Pacote, KeysAreReadWithoutTheBlanksAroundThem)
{
    ResultadoExtrato e = exemplo();
    // Blanks on both sides or only in front; ler must trim each of these keys.
    e.relacoes[0].PROPRIEDADE_NIRF = " 12345679 ";
    e.relacoes[0].INSCRICAO = " 28.111.222-3 ";
    e.relacoes[0].PROPRIETARIO_CGC = " 111.111.111-11";
    const QString base = PacoteExtrato::nomeBase(1234567, e.relacoes[0].PROPRIETARIO_NOME);
    const ResultadoExtrato lido = PacoteExtrato::ler(gravar(base + ".zip", base, e));
    ASSERT_EQ(lido.relacoes.size(), 1u);
    EXPECT_EQ(lido.relacoes[0].PROPRIEDADE_NIRF, "12345679");
    EXPECT_EQ(lido.relacoes[0].INSCRICAO, "28.111.222-3");
    EXPECT_EQ(lido.relacoes[0].PROPRIETARIO_CGC, "111.111.111-11");
}

// Which entries are read: those named after the ZIP; in a renamed ZIP, the one pair it holds; otherwise the
// reason is given.
TEST_F(Pacote, EntriesAreFoundByName)
{
    const ResultadoExtrato e = exemplo();
    const QString base = "1234567 - Produtor - ANA CONCEICAO";
    // The extension is matched in any letter case, so ".ZIP" still finds the entries named after
    // the ZIP.
    EXPECT_EQ(PacoteExtrato::ler(gravar(base + ".ZIP", base, e)).animais.size(), 5u) << "any letter case of .zip";
    // A ZIP whose name matches no entry is still read when it holds exactly one table pair.
    EXPECT_EQ(PacoteExtrato::ler(gravar("renomeado.zip", base, e)).animais.size(), 5u);

    const QString dois = arquivo("dois.zip");
    const QByteArray rel = PacoteExtrato::tabelaRelacoes(e.relacoes), ani = PacoteExtrato::tabelaAnimais(e.animais);
    // Two complete pairs and no entry named after the ZIP: the reader cannot choose and refuses.
    ArquivoZip::gravar(dois, {{"a.vtd", rel}, {"a-Animais.vtd", ani}, {"b.vtd", rel}, {"b-Animais.vtd", ani}});
    const QString soProdutor = arquivo("so.zip");
    // A producer table with no animal table is not a package, even beside another file.
    ArquivoZip::gravar(soProdutor, {{base + ".vtd", rel}, {"leiame.txt", "x"}});
    const struct {
        QString zip;
        QString motivo;
    } recusados[] = {{dois, "contém 2 extratos"}, {soProdutor, "não é um pacote de extrato"}};
    for (const auto& r : recusados) {
        try {
            PacoteExtrato::ler(r.zip);
            ADD_FAILURE() << r.zip.toStdString() << " was read";
        } catch (const DbError& erro) {
            EXPECT_TRUE(erro.message().contains(r.motivo)) << erro.message().toStdString();
        }
    }
}

// Hostile or damaged packages are refused with a reason, never half read.
TEST_F(Pacote, HostilePackagesAreRefused)
{
    const ResultadoExtrato bom = exemplo();
    const QByteArray rel = PacoteExtrato::tabelaRelacoes(bom.relacoes), ani = PacoteExtrato::tabelaAnimais(bom.animais);
    // Builds the animal table from a changed copy of the example while `rel` stays intact, so each
    // case differs in one thing only.
    auto alterado = [&](auto mudar) {
        ResultadoExtrato e = exemplo();
        mudar(e);
        return PacoteExtrato::tabelaAnimais(e.animais);
    };
    // The same for the producer table, with the animal table `ani` left as it is.
    auto produtor = [&](auto mudar) {
        ResultadoExtrato e = exemplo();
        mudar(e);
        return PacoteExtrato::tabelaRelacoes(e.relacoes);
    };
    // The producer listed twice, the second time with a blank after the CPF/CNPJ (animals 1-3 and 4-5, each row's
    // totals right): the save finds one producer for both rows.
    const QList<QPair<QByteArray, QByteArray>> duasVezes = [] {
        ResultadoExtrato e;
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11", "ANA CONCEICAO"));
        // A trailing blank after the CPF/CNPJ; since keys are trimmed on read, both rows name the
        // same producer.
        e.relacoes.push_back(ExtratoTeste::relacao(1234567, "111.111.111-11 ", "ANA CONCEICAO"));
        ExtratoTeste::acrescentar(e, 0, 1, 3);
        ExtratoTeste::acrescentar(e, 1, 4, 2);
        return QList<QPair<QByteArray, QByteArray>>{{"p.vtd", PacoteExtrato::tabelaRelacoes(e.relacoes)},
                                                    {"p-Animais.vtd", PacoteExtrato::tabelaAnimais(e.animais)}};
    }();
    // Removes the totals from the written producer table text, which relies on the writer emitting
    // exactly PDF_TOTAL='5' and TOTAL_ANIMAIS='5'; if it does not, nothing is removed and the case
    // no longer lacks a total.
    QByteArray semTotal = rel;
    semTotal.replace(" PDF_TOTAL='5'", "").replace(" TOTAL_ANIMAIS='5'", "");
    // Each case gives the entries of a ZIP and a phrase its refusal must contain; in the total
    // case, for example, PDF_TOTAL is set to 6 against five animal rows, so the message must name
    // both 6 and 5.
    const struct Caso {
        const char* oque;
        QList<QPair<QByteArray, QByteArray>> entradas;
        QString motivo;
    } casos[] = {
        {"entry climbing out of the folder", {{"p.vtd", rel}, {"p-Animais.vtd", ani}, {"../x.vtd", "x"}}, "nome com pastas"},
        {"entry inside a folder", {{"pasta/p.vtd", rel}, {"pasta/p-Animais.vtd", ani}}, "nome com pastas"},
        {"absolute entry", {{"/tmp/p.vtd", rel}, {"p-Animais.vtd", ani}}, "nome com pastas"},
        {"not a table", {{"p.vtd", "<xml"}, {"p-Animais.vtd", ani}}, "não é uma tabela legível"},
        {"wrong check digit",
         {{"p.vtd", rel}, {"p-Animais.vtd", alterado([](ResultadoExtrato& e) { e.animais[2].NRO_SISBOV += 1; })}},
         "campo NRO_SISBOV"},
        {"animal of a producer the package does not list",
         {{"p.vtd", rel}, {"p-Animais.vtd", alterado([](ResultadoExtrato& e) { e.animais[0].CGC = "999"; })}},
         "não pertence ao produtor"},
        {"text longer than its field",
         {{"p.vtd", rel}, {"p-Animais.vtd", alterado([](ResultadoExtrato& e) { e.animais[0].SEXO = QString(11, 'M'); })}},
         "campo SEXO"},
        {"producer table without rows", {{"p.vtd", PacoteExtrato::tabelaRelacoes({})}, {"p-Animais.vtd", ani}},
         "não traz o produtor"},
        {"the same producer twice",
         {{"p.vtd", produtor([](ResultadoExtrato& e) { e.relacoes.push_back(e.relacoes[0]); })}, {"p-Animais.vtd", ani}},
         "aparece nele mais de uma vez"},
        {"the same producer twice, once with a blank after the CPF/CNPJ", duasVezes, "aparece nele mais de uma vez"},
        {"printed total other than the rows",
         {{"p.vtd", produtor([](ResultadoExtrato& e) { e.relacoes[0].PDF_TOTAL = 6; })}, {"p-Animais.vtd", ani}},
         "o total do pacote é de 6 animais, mas o pacote traz 5 animais desse produtor"},
        {"no total at all", {{"p.vtd", semTotal}, {"p-Animais.vtd", ani}}, "não informa o total de animais"},
    };
    // Every case rewrites the same p.zip, which zipBruto truncates before writing.
    for (const Caso& c : casos) {
        const QString zip = arquivo("p.zip");
        ASSERT_TRUE(zipBruto(zip, c.entradas)) << c.oque;
        try {
            // Reaching the next line means a bad package was read instead of refused.
            PacoteExtrato::ler(zip);
            ADD_FAILURE() << c.oque << ": read";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(c.motivo)) << c.oque << ": " << e.message().toStdString();
        }
    }

    // Files that are no ZIP at all, and an entry that grows past the limit once inflated.
    QFile texto(arquivo("texto.zip"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é um zip");
    texto.close();
    // A file named .zip that holds plain text, and then a path with no file at all, must both be
    // refused.
    EXPECT_THROW(PacoteExtrato::ler(texto.fileName()), DbError);
    EXPECT_THROW(PacoteExtrato::ler(arquivo("nao-existe.zip")), DbError);
    // The producer entry inflates to 4 << 20 = 4,194,304 bytes plus the table, past the 1 << 20 =
    // 1,048,576 bytes allowed per entry below.
    ASSERT_TRUE(zipBruto(arquivo("grande.zip"), {{"grande.vtd", QByteArray(4 << 20, ' ') + rel}, {"grande-Animais.vtd", ani}}));
    PacoteExtrato::Limites pequenos;
    // Only the per-entry limit is lowered; the other limits keep their defaults.
    pequenos.zip.bytesEntrada = 1 << 20;
    try {
        PacoteExtrato::ler(arquivo("grande.zip"), pequenos);
        ADD_FAILURE() << "an entry past the limit was read";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("passa do tamanho")) << e.message().toStdString();
    }
}

// File names made from names typed by users hold no folder or character a file name cannot have.
TEST(PacoteExtratoNome, UnsafeCharactersAreReplaced)
{
    // Slashes, backslashes, colons, wildcards, quotes, angle brackets, pipes and newlines each
    // become an underscore, and trailing dots are dropped.
    const struct {
        QString nome;
        QString base;
    } casos[] = {
        {"JOSE DA SILVA", "42 - Produtor - JOSE DA SILVA"},
        {"AGRO S/A", "42 - Produtor - AGRO S_A"},
        {"..\\..\\WINDOWS", "42 - Produtor - .._.._WINDOWS"},
        {"A:B*C?\"D\"<E>|F", "42 - Produtor - A_B_C__D__E__F"},
        {"FIM COM PONTO...", "42 - Produtor - FIM COM PONTO"},
        {QString("LINHA\nNOVA"), "42 - Produtor - LINHA_NOVA"},
    };
    for (const auto& c : casos) {
        const QString base = PacoteExtrato::nomeBase(42, c.nome);
        EXPECT_EQ(base, c.base);
        // The entries named after the base must also pass the ZIP name check the reader applies.
        EXPECT_TRUE(ArquivoZip::nomeSimples(base + "-Animais.vtd")) << base.toStdString();
    }
    // A 300-letter name is cut so that the whole base stays within 100 characters.
    EXPECT_LE(PacoteExtrato::nomeBase(42, QString(300, 'X')).size(), 100);
}

// A stored extract exports as a package under its proposed name, the two table files staying in the export
// folder, and reads back as one producer marked and processed with every animal at "S".
TEST_F(Pacote, StoredExtractExportsAndReadsBack)
{
    TestDatabase db;
    FbConnection& c = db.conn();
    // The farm's ID_SISBOV 1234567 opens the proposed name, as in "1234567 - Produtor - AGRO S_A".
    const int farm = c.scalar("insert into PROPRIEDADES (RAZAO_SOCIAL, NIRF, ID_SISBOV, CIDADE_FAZ, ESTADO_FAZ, "
                              "CERTIFICADORA) values ('FAZENDA BOA VISTA', '12345678', 1234567, 'POXOREU', 'MT', "
                              "'CERTIFICADORA BRASIL') returning COD_PROPRIEDADE")
                         .toInt();
    // The producer name holds a slash, which the file names must turn into an underscore.
    const int prod = c.scalar("insert into PROPRIETARIOS (NOME_PRO, CPF_CGC) values ('AGRO S/A', '12.345.678/0001-90') "
                              "returning COD_PROPRIETARIO")
                         .toInt();
    c.execute("insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:f, :p, '13.123')",
              {{"f", farm}, {"p", prod}});
    const int pdf = c.scalar("insert into EXTRATOS_PDF (NOME_ARQUIVO) values ('x.pdf') returning ID").toInt();
    // The extract's printed totals are two animals, one male and one female, matching the two rows
    // inserted below.
    const int ext = c.scalar("insert into EXTRATOS (ID_PDF, COD_PROPRIEDADE, COD_PROPRIETARIO, TOTAL, MACHOS, FEMEAS, "
                             "LIBERACAO_PADRAO) values (:pdf, :f, :p, 2, 1, 1, 'NÃO') returning ID",
                             {{"pdf", pdf}, {"f", farm}, {"p", prod}})
                        .toInt();
    // Per animal: number, birth, inclusion, breed, sex, identification date and release date; the
    // first has no release date and the second no identification date.
    const QList<QVariantList> animais = {{numero(7), QDate(2020, 1, 5), QDate(2020, 3, 1), "NE", "Macho", QDate(2020, 2, 2), QVariant()},
                                         {numero(3), QDate(2020, 1, 6), QDate(2020, 3, 1), "AN", QStringLiteral("Fêmea"), QVariant(), QDate(2020, 6, 1)}};
    // The management number is six digits of the SISBOV number taken from position 8, as the
    // fixtures elsewhere store it.
    for (const QVariantList& a : animais)
        c.execute("insert into EXTRATOS_ANIMAIS (ID_EXTRATO, NRO_SISBOV, MANEJO, DATA_NASCIMENTO, DATA_INCLUSAO, RACA, "
                  "SEXO, COD_PROPRIEDADE, COD_PROPRIETARIO, DATA_IDENTIFICACAO, DATA_LIBERACAO) values (:e, :n, :m, "
                  ":dn, :di, :r, :s, :f, :p, :id, :lb)",
                  {{"e", ext}, {"n", a[0]}, {"m", QString::number(a[0].toLongLong()).mid(8, 6)}, {"dn", a[1]},
                   {"di", a[2]}, {"r", a[3]}, {"s", a[4]}, {"f", farm}, {"p", prod}, {"id", a[5]}, {"lb", a[6]}});

    const QString exp = dir.filePath("Exp");
    const QString zip = arquivo("1234567 - Produtor - AGRO S_A.zip");
    // exportar returns the base name that both table files and the ZIP entries use.
    EXPECT_EQ(PacoteExtrato::exportar(c, ext, exp, zip), "1234567 - Produtor - AGRO S_A");
    // entryList sorts by name, and '-' sorts before '.', so the animal file comes first here.
    EXPECT_EQ(QDir(exp).entryList(QDir::Files),
              (QStringList{"1234567 - Produtor - AGRO S_A-Animais.vtd", "1234567 - Produtor - AGRO S_A.vtd"}));
    // Inside the ZIP the producer entry comes first, in the order the entries were written.
    EXPECT_EQ(ArquivoZip::Leitor(zip).nomes(),
              (QStringList{"1234567 - Produtor - AGRO S_A.vtd", "1234567 - Produtor - AGRO S_A-Animais.vtd"}));

    const ResultadoExtrato lido = PacoteExtrato::ler(zip);
    ASSERT_EQ(lido.relacoes.size(), 1u);
    const RelacaoExtrato& r = lido.relacoes[0];
    EXPECT_EQ(r.PROPRIEDADE_NOME, "FAZENDA BOA VISTA");
    EXPECT_EQ(r.CERTIFICADORA, "CERTIFICADORA BRASIL");
    EXPECT_EQ(r.PROPRIEDADE_IDSISBOV, 1234567);
    EXPECT_EQ(r.PROPRIETARIO_NOME, "AGRO S/A");
    EXPECT_EQ(r.INSCRICAO, "13.123");
    EXPECT_EQ(r.TOTAL_ANIMAIS, 2);
    EXPECT_EQ(r.PDF_TOTAL, 2);
    EXPECT_EQ(r.TOTAL_FEMEAS, 1);
    EXPECT_EQ(r.IMPORTAR, "S");
    EXPECT_EQ(r.PROCESSADO, "S");
    EXPECT_EQ(r.IMPORTADO, "N");
    ASSERT_EQ(lido.animais.size(), 2u);
    EXPECT_EQ(lido.animais[0].NRO_SISBOV, numero(7)) << "in the order they were saved";
    EXPECT_EQ(lido.animais[0].ON_DT_IDENTIFICACAO, QDate(2020, 2, 2));
    EXPECT_FALSE(lido.animais[0].ON_DATA_LIBERACAO.isValid());
    EXPECT_EQ(lido.animais[1].ON_DATA_LIBERACAO, QDate(2020, 6, 1));
    EXPECT_EQ(lido.animais[1].SEXO, QStringLiteral("Fêmea"));
    EXPECT_EQ(lido.animais[1].CGC, "12.345.678/0001-90");
    for (const AnimalExtrato& a : lido.animais) {
        EXPECT_EQ(a.ONLINE, "S");
        EXPECT_EQ(a.IDSISBOV, 1234567);
    }
    // An extract id that does not exist must throw and must leave no ZIP behind.
    EXPECT_THROW(PacoteExtrato::exportar(c, ext + 100, exp, arquivo("outro.zip")), DbError);
    EXPECT_FALSE(QFile::exists(arquivo("outro.zip")));
}
