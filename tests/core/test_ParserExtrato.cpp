/*
 * Tests turning extract text into rows. importarBND reads cleaned page lines into relations (one
 * farm plus one producer) and animal rows, asking for inscriptions and breed codes through the
 * ConsultasExtrato callbacks it is given. limparLinhasExtrato and converterExtratoVivosPDF produce
 * those lines from page text or from a PDF file. The helpers build synthetic lines: numbers with
 * their check digit, animal lines, producer and top blocks, and printed totals. Banco answers the
 * look-ups from maps and records every question, so each test can check both the rows and which
 * look-ups ran. Generated PDFs from PdfFixture drive the whole road from file to rows.
 */
#include "PdfFixture.h"
#include "SisbovTeste.h"
#include "Seams.h"
#include "core/ParserExtrato.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace ParserExtrato;

namespace {

// The 15-digit number of serial n (a registry number beginning with 105).
QString numero(int n)
{
    // Builds 14 digits, "105" followed by n zero-padded to 11 places, and sisbovComDigito appends
    // the fifteenth. For n = 4711 this gives "10500000004711" plus the check digit.
    return sisbovComDigito(QStringLiteral("105%1").arg(n, 11, 10, QLatin1Char('0')));
}

// Gives the same number with its last digit raised by one modulo 10. A 9 becomes 0, so the digit
// always differs from the right one and the line must be rejected.
QString comDigitoErrado(const QString& numero15)
{
    // The check digit is the last character of the 15-digit number.
    const int d = numero15.right(1).toInt();
    return numero15.left(14) + QString::number((d + 1) % 10);
}

QString animal(int n, const QString& raca, const QString& sexo, const QString& nasc = "01/02/2020",
               const QString& inclusao = "03/04/2020")
{
    // An animal line in printed column order: number, birth date, breed, sex word, inclusion date
    // and the inventory flag "S".
    return QStringLiteral("%1 %2 %3 %4 %5 S").arg(numero(n), nasc, raca, sexo, inclusao);
}

QStringList produtor(const QString& nome, const QString& cgc)
{
    // The producer block is two lines: its heading, then name and CPF/CNPJ on one line.
    return {"Proprietário dos Animais (Produtor)", QStringLiteral("Nome: %1 CPF/CNPJ: %2").arg(nome, cgc)};
}

// The block at the top of each page of an extract, as it stays after the page headers are dropped.
QStringList topo(const QString& linhaPropriedade = "Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 Cód. Propriedade: 1234567")
{
    // The default farm line carries both the NIRF and identifier labels on one line, which is one
    // of the arrangements the parser accepts.
    return {"Entidade Certificadora: Certificadora Brasil Ltda", linhaPropriedade,
            "Município: São José do Rio Claro UF: MT"};
}

QString total(int femeas, int machos)
{
    // Printed per-producer totals, in the wording the parser reads into PDF_FEMEAS and PDF_MACHOS.
    return QStringLiteral("Total Fêmea: %1 Total Macho: %2").arg(femeas).arg(machos);
}

// Look-ups answered from maps; every question is recorded.
struct Banco {
    // Both maps are keyed by (farm identifier, producer CGC), the same pair the look-ups receive.
    std::map<std::pair<qint32, QString>, QString> inscricoes, aptas;
    // Breed descriptions in upper case mapped to their codes. std::map keeps them in key order, so
    // "ABERDEEN ANGUS" is scanned first.
    std::map<QString, QString> racas = {{"NELORE", "NE"}, {"ABERDEEN ANGUS", "AA"}, {"GIROLANDO", "GL"}};
    // Each look-up appends its arguments here before answering, so tests can count questions and
    // see their values.
    std::vector<std::pair<qint32, QString>> perguntasInscricao, perguntasAptas;
    QStringList perguntasRaca;

    ConsultasExtrato consultas()
    {
        ConsultasExtrato c;
        // The lambdas capture this, so the returned ConsultasExtrato must not be used after its
        // Banco is gone.
        c.inscricaoCadastrada = [this](qint32 id, const QString& cgc) -> std::optional<QString> {
            perguntasInscricao.push_back({id, cgc});
            auto it = inscricoes.find({id, cgc});
            return it == inscricoes.end() ? std::nullopt : std::optional<QString>(it->second);
        };
        c.inscricaoListaAptas = [this](qint32 id, const QString& cgc) -> std::optional<QString> {
            perguntasAptas.push_back({id, cgc});
            auto it = aptas.find({id, cgc});
            return it == aptas.end() ? std::nullopt : std::optional<QString>(it->second);
        };
        // Returns the code of the first description that begins with the text, ignoring case, and
        // returns the text itself when none matches. An empty text matches every description and
        // would give "AA", which is why a missing breed must not reach this look-up.
        c.racaCodigo = [this](const QString& d) {
            perguntasRaca << d;
            for (const auto& [descricao, codigo] : racas)
                if (descricao.startsWith(d, Qt::CaseInsensitive))
                    return codigo;
            return d;
        };
        return c;
    }
};

struct Totais {
    // Counts the parser makes from the animal lines it accepts.
    qint32 animais, femeas, machos;
    // The totals printed in the extract; nullopt when no total line was read for that relation.
    std::optional<qint32> pdfFemeas, pdfMachos;
};

// PDF_TOTAL is expected to be the sum of the printed totals only when both are present, and absent
// otherwise. onde labels the failures.
void esperaTotais(const RelacaoExtrato& r, const Totais& t, const char* onde)
{
    EXPECT_EQ(r.TOTAL_ANIMAIS, t.animais) << onde;
    EXPECT_EQ(r.TOTAL_FEMEAS, t.femeas) << onde;
    EXPECT_EQ(r.TOTAL_MACHOS, t.machos) << onde;
    EXPECT_EQ(r.PDF_FEMEAS, t.pdfFemeas) << onde;
    EXPECT_EQ(r.PDF_MACHOS, t.pdfMachos) << onde;
    if (t.pdfFemeas && t.pdfMachos) {
        EXPECT_EQ(r.PDF_TOTAL, *t.pdfFemeas + *t.pdfMachos) << onde;
    }
    else {
        EXPECT_FALSE(r.PDF_TOTAL.has_value()) << onde;
    }
}

// Numbers of the animals of one producer, in the order the parser emitted them.
std::vector<qint64> numerosDe(const ResultadoExtrato& r, const QString& cgc)
{
    std::vector<qint64> v;
    for (const AnimalExtrato& a : r.animais)
        if (a.CGC == cgc)
            v.push_back(a.NRO_SISBOV);
    return v;
}

} // namespace

// The farm line reaches the parser in six arrangements, depending on how the page text broke it.
// Each gives the farm name, NIRF and identifier; digits and accents in the name are kept apart
// from the NIRF.
TEST(ImportarBND, FarmLineArrangements)
{
    // A farm-line arrangement with the name, NIRF and identifier it must yield.
    struct Case {
        const char* what;
        QStringList linhas;   // followed by the municipality line unless it is given
        QString nome, nirf;
        qint32 id;
    };
    const Case cases[] = {
        {"label alone, then name, NIRF and identifier",
         {"Cód. Propriedade:", "Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 1234567"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"all on one line without the NIRF label",
         {"Propriedade: FAZENDA BOA VISTA 12345678 Cód. Propriedade: 1234567"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"all on one line with both labels (columns joined on their baseline)",
         {"Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 Cód. Propriedade: 1234567"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"both labels alone, the values two lines ahead",
         {"Cód. Propriedade:", "Nirf / Incra:", "Propriedade: FAZENDA BOA VISTA 12345678 1234567"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"both labels on the line, the NIRF label repeated alone below",
         {"Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 Cód. Propriedade: 1234567", "Nirf / Incra:"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"NIRF label on the line, identifier label alone below",
         {"Propriedade: FAZENDA BOA VISTA Nirf / Incra: 12345678 1234567", "Cód. Propriedade:"},
         "FAZENDA BOA VISTA", "12345678", 1234567},
        {"a number in the name, labels alone before",
         {"Cód. Propriedade:", "Propriedade: FAZENDA 3 MARIAS Nirf / Incra: 12345678 1234567"},
         "FAZENDA 3 MARIAS", "12345678", 1234567},
        {"a number in the name, one line without the NIRF label",
         {"Propriedade: SITIO 2 IRMAOS 12345678 Cód. Propriedade: 7654321"}, "SITIO 2 IRMAOS", "12345678", 7654321},
        {"a number in the name, one line with both labels",
         {"Propriedade: FAZENDA 3 MARIAS Nirf / Incra: 12345678 Cód. Propriedade: 1234567"},
         "FAZENDA 3 MARIAS", "12345678", 1234567},
        {"a number in the name, values two lines ahead",
         {"Cód. Propriedade:", "Nirf / Incra:", "Propriedade: FAZENDA 3 MARIAS 12345678 1234567"},
         "FAZENDA 3 MARIAS", "12345678", 1234567},
        {"a number in the name, the NIRF label repeated alone below",
         {"Propriedade: FAZENDA 3 MARIAS Nirf / Incra: 12345678 Cód. Propriedade: 1234567", "Nirf / Incra:"},
         "FAZENDA 3 MARIAS", "12345678", 1234567},
        {"a number in the name, identifier label alone below",
         {"Propriedade: FAZENDA 3 MARIAS Nirf / Incra: 12345678 1234567", "Cód. Propriedade:"},
         "FAZENDA 3 MARIAS", "12345678", 1234567},
        {"accents in the name are removed",
         {"Propriedade: Fazenda São João da Conceição Nirf / Incra: 87654321 Cód. Propriedade: 55"},
         "FAZENDA SAO JOAO DA CONCEICAO", "87654321", 55},
        {"a NIRF printed with its punctuation",
         {"Propriedade: FAZENDA BOA VISTA 1.234.567-8 Cód. Propriedade: 1234567"},
         "FAZENDA BOA VISTA", "1.234.567-8", 1234567},
    };
    // Each case is wrapped in the certifier line before it and the municipality, producer and one
    // animal after it. There is no total line, so only the farm fields are under test.
    for (const Case& c : cases) {
        QStringList linhas = {"Entidade Certificadora: Certificadora Brasil Ltda"};
        linhas += c.linhas;
        linhas << "Município: Campo Grande UF: MS";
        linhas += produtor("José da Silva", "123.456.789-00");
        linhas << animal(1, "Nelore", "Macho");
        // A fresh Banco has no inscriptions, so the look-ups do not affect the farm fields.
        Banco banco;
        const ResultadoExtrato r = importarBND(linhas, banco.consultas());
        ASSERT_TRUE(r.erro.isEmpty()) << c.what << ": " << r.erro.toStdString();
        ASSERT_EQ(r.relacoes.size(), 1u) << c.what;
        EXPECT_EQ(r.relacoes[0].PROPRIEDADE_NOME, c.nome) << c.what;
        EXPECT_EQ(r.relacoes[0].PROPRIEDADE_NIRF, c.nirf) << c.what;
        EXPECT_EQ(r.relacoes[0].PROPRIEDADE_IDSISBOV, c.id) << c.what;
        ASSERT_EQ(r.animais.size(), 1u) << c.what;
        // The animal takes the farm identifier of the relation that was current when its line was
        // read.
        EXPECT_EQ(r.animais[0].IDSISBOV, c.id) << c.what;
    }
}

// Header lines give the relation's certifier, place and producer; the animal line its fields.
TEST(ImportarBND, HeaderAndAnimalFields)
{
    QStringList linhas = topo();
    linhas += produtor("José Antônio de Araújo", "123.456.789-00");
    // Written out by hand so the birth and inclusion dates differ from the helper's defaults.
    linhas << numero(4711) + " 15/08/2019 Nelore Fêmea 20/09/2019 S";
    linhas << total(1, 0);
    Banco banco;
    // Registered under the farm identifier from topo() and this CGC, so INSCRICAO comes from the
    // register.
    banco.inscricoes[{1234567, "123.456.789-00"}] = "13.123.456-7";
    const ResultadoExtrato r = importarBND(linhas, banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.relacoes.size(), 1u);
    const RelacaoExtrato& rel = r.relacoes[0];
    // Names and cities come back in upper case with their accents removed.
    EXPECT_EQ(rel.CERTIFICADORA, "CERTIFICADORA BRASIL LTDA");
    EXPECT_EQ(rel.CIDADE, "SAO JOSE DO RIO CLARO");
    EXPECT_EQ(rel.UF, "MT");
    EXPECT_EQ(rel.PROPRIETARIO_NOME, "JOSE ANTONIO DE ARAUJO");
    EXPECT_EQ(rel.PROPRIETARIO_CGC, "123.456.789-00");
    EXPECT_EQ(rel.INSCRICAO, "13.123.456-7");
    EXPECT_EQ(rel.PROCESSADO, "N");
    // One animal, one female, no males, printed totals 1 and 0.
    esperaTotais(rel, {1, 1, 0, 1, 0}, "uma fêmea");

    ASSERT_EQ(r.animais.size(), 1u);
    const AnimalExtrato& a = r.animais[0];
    EXPECT_EQ(a.NRO_SISBOV, numero(4711).toLongLong());
    // The handling number is six digits from index 8. For 4711 the characters at indexes 8 to 13
    // are "004711", giving 4711.
    EXPECT_EQ(a.NRO_MANEJO, numero(4711).mid(8, 6).toInt());
    EXPECT_EQ(a.DT_NASCIMENTO, QDate(2019, 8, 15));
    EXPECT_EQ(a.DT_INCLUSAO, QDate(2019, 9, 20));
    EXPECT_EQ(a.RACA, "NE");
    // Unlike the breed, the sex word is stored as printed and not coded.
    EXPECT_EQ(a.SEXO, "Fêmea");
    EXPECT_EQ(a.IDSISBOV, 1234567);
    EXPECT_EQ(a.CGC, "123.456.789-00");
    // Rows from an extract are marked as not online and carry no online dates.
    EXPECT_EQ(a.ONLINE, "NÃO");
    EXPECT_TRUE(a.ON_DT_IDENTIFICACAO.isNull());
    EXPECT_TRUE(a.ON_DATA_LIBERACAO.isNull());
}

// The inscription comes from the register, else from the list of eligible farms, else none; the
// look-ups receive the values themselves (nothing is pasted into SQL), once per relation.
TEST(ImportarBND, InscriptionLookups)
{
    // A company CGC and a name holding an apostrophe. The look-ups must receive them unchanged.
    const QString cgc = "12.345.678/0001-90";
    struct Case {
        const char* what;
        std::optional<QString> cadastrada, apta;
        QString inscricao;
        size_t perguntasAptas;
    } cases[] = {
        {"registered", QString("111"), QString("222"), "111", 0},
        {"only in the eligible list", std::nullopt, QString("222"), "222", 1},
        {"nowhere", std::nullopt, std::nullopt, "", 1},
    };
    for (const Case& c : cases) {
        Banco banco;
        if (c.cadastrada)
            banco.inscricoes[{1234567, cgc}] = *c.cadastrada;
        if (c.apta)
            banco.aptas[{1234567, cgc}] = *c.apta;
        // The same farm and producer block appears again with no animals after it. It must neither
        // start a second relation nor ask again.
        QStringList linhas = topo() + produtor("Agro O'Brien S/A", cgc);
        linhas << animal(1, "Nelore", "Macho") << animal(2, "Nelore", "Fêmea");
        linhas += topo() + produtor("Agro O'Brien S/A", cgc);
        const ResultadoExtrato r = importarBND(linhas, banco.consultas());
        ASSERT_EQ(r.relacoes.size(), 1u) << c.what;
        EXPECT_EQ(r.relacoes[0].INSCRICAO, c.inscricao) << c.what;
        // One register question per relation, whatever the answer.
        EXPECT_EQ(banco.perguntasInscricao, (std::vector<std::pair<qint32, QString>>{{1234567, cgc}})) << c.what;
        // The eligible list is asked only when the register has no inscription: 0 questions in the
        // first case, 1 in the others.
        EXPECT_EQ(banco.perguntasAptas.size(), c.perguntasAptas) << c.what;
    }
}

// Two producers on one farm: two relations with the same farm identifier, each animal with the
// relation that was current when its line was read, totals per relation.
TEST(ImportarBND, TwoProducersOnOneFarm)
{
    QStringList linhas = topo();
    linhas += produtor("Ana Souza", "111.111.111-11");
    // Ana's totals come to three animals, two of them females.
    linhas << animal(1, "Nelore", "Fêmea") << animal(2, "Nelore", "Fêmea") << animal(3, "Nelore", "Macho");
    linhas << total(2, 1);
    linhas += produtor("Bruno Lima", "222.222.222-22");
    linhas << animal(4, "Girolando", "Macho");
    linhas << total(0, 1);
    Banco banco;
    const ResultadoExtrato r = importarBND(linhas, banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.relacoes.size(), 2u);
    EXPECT_EQ(r.relacoes[0].PROPRIETARIO_NOME, "ANA SOUZA");
    EXPECT_EQ(r.relacoes[1].PROPRIETARIO_NOME, "BRUNO LIMA");
    EXPECT_EQ(r.relacoes[0].PROPRIEDADE_IDSISBOV, 1234567);
    EXPECT_EQ(r.relacoes[1].PROPRIEDADE_IDSISBOV, 1234567);
    // Ana: 3 animals, 2 females and 1 male counted, with 2 and 1 printed.
    esperaTotais(r.relacoes[0], {3, 2, 1, 2, 1}, "Ana");
    esperaTotais(r.relacoes[1], {1, 0, 1, 0, 1}, "Bruno");
    EXPECT_EQ(numerosDe(r, "111.111.111-11"),
              (std::vector<qint64>{numero(1).toLongLong(), numero(2).toLongLong(), numero(3).toLongLong()}));
    EXPECT_EQ(numerosDe(r, "222.222.222-22"), (std::vector<qint64>{numero(4).toLongLong()}));
}

// A pair that comes back after another keeps counting on its own row; the other pair's counts
// and printed totals are not overwritten.
TEST(ImportarBND, PairThatReappearsKeepsItsOwnCounts)
{
    QStringList linhas = topo();
    linhas += produtor("Ana Souza", "111.111.111-11");
    // Ana's first block has no total line. Her printed totals come later, after she reappears.
    linhas << animal(1, "Nelore", "Fêmea") << animal(2, "Nelore", "Macho");
    linhas += produtor("Bruno Lima", "222.222.222-22");
    linhas << animal(3, "Nelore", "Macho") << animal(4, "Nelore", "Macho") << animal(5, "Nelore", "Macho");
    linhas << total(0, 3);
    // Ana returns after Bruno. Her animal and the total line that follows must go to her first
    // row, not to a new one or to Bruno's.
    linhas += produtor("Ana Souza", "111.111.111-11");
    linhas << animal(6, "Nelore", "Fêmea");
    linhas << total(2, 1);
    linhas += produtor("Carla Dias", "333.333.333-33");
    linhas << animal(7, "Nelore", "Fêmea");
    Banco banco;
    const ResultadoExtrato r = importarBND(linhas, banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.relacoes.size(), 3u);
    esperaTotais(r.relacoes[0], {3, 2, 1, 2, 1}, "Ana");
    esperaTotais(r.relacoes[1], {3, 0, 3, 0, 3}, "Bruno");
    // Carla has no total line, so her printed totals stay absent.
    esperaTotais(r.relacoes[2], {1, 1, 0, std::nullopt, std::nullopt}, "Carla");
    EXPECT_EQ(numerosDe(r, "111.111.111-11"),
              (std::vector<qint64>{numero(1).toLongLong(), numero(2).toLongLong(), numero(6).toLongLong()}));
    // One look-up per distinct pair (Ana, Bruno, Carla); Ana's return does not ask again.
    EXPECT_EQ(banco.perguntasInscricao.size(), 3u);
}

// A page break repeats the page's header block; the relation is found again and counting goes on.
TEST(ImportarBND, PageBreakRepeatsHeaders)
{
    QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
    for (int i = 1; i <= 3; ++i)
        linhas << animal(i, "Nelore", i % 2 ? "Fêmea" : "Macho");
    // The repeated header finds Ana's relation again instead of opening a new one.
    linhas += topo() + produtor("Ana Souza", "111.111.111-11");
    for (int i = 4; i <= 5; ++i)
        linhas << animal(i, "Nelore", i % 2 ? "Fêmea" : "Macho");
    // A single printed total at the end covers both pages.
    linhas << total(3, 2);
    Banco banco;
    const ResultadoExtrato r = importarBND(linhas, banco.consultas());
    ASSERT_EQ(r.relacoes.size(), 1u);
    esperaTotais(r.relacoes[0], {5, 3, 2, 3, 2}, "Ana");
    EXPECT_EQ(r.animais.size(), 5u);
}

// Only lines that begin with 105 and end their number with the right check digit are animals;
// the others count nowhere.
TEST(ImportarBND, AnimalLineFilter)
{
    struct Case {
        const char* what;
        QString linha;
        bool animal;
    } cases[] = {
        {"right check digit", animal(10, "Nelore", "Macho"), true},
        {"wrong check digit", comDigitoErrado(numero(11)) + " 01/02/2020 Nelore Macho 03/04/2020", false},
        {"does not begin with 105", sisbovComDigito("10415001278161") + " 01/02/2020 Nelore Macho 03/04/2020", false},
        {"15th character not a digit", numero(12).left(14) + "X 01/02/2020 Nelore Macho 03/04/2020", false},
        {"short line", "105", false},
        {"other text", "Observação: animais sem brinco", false},
    };
    for (const Case& c : cases) {
        QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
        linhas << c.linha;
        Banco banco;
        const ResultadoExtrato r = importarBND(linhas, banco.consultas());
        ASSERT_TRUE(r.erro.isEmpty()) << c.what << ": " << r.erro.toStdString();
        EXPECT_EQ(r.animais.size(), c.animal ? 1u : 0u) << c.what;
        // The relation exists even when its only candidate line is rejected, so at(0) is valid in
        // every case.
        EXPECT_EQ(r.relacoes.at(0).TOTAL_ANIMAIS, c.animal ? 1 : 0) << c.what;
        EXPECT_EQ(r.relacoes.at(0).TOTAL_MACHOS, c.animal ? 1 : 0) << c.what;
    }
}

// The breed text before the sex word becomes its code; a breed without a code stays as printed,
// and a missing breed is not looked up (it would match the first breed of the list).
TEST(ImportarBND, BreedWithAndWithoutCode)
{
    struct Case {
        QString raca;
        QString codigo;
        QStringList perguntas;
    } cases[] = {
        {"Nelore", "NE", {"Nelore"}},
        {"Aberdeen Angus", "AA", {"Aberdeen Angus"}},
        {"Mestiço Leiteiro", "Mestiço Leiteiro", {"Mestiço Leiteiro"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
        // Without a breed, the sex word follows the birth date directly.
        linhas << (c.raca.isEmpty() ? numero(1) + " 01/02/2020 Fêmea 03/04/2020" : animal(1, c.raca, "Fêmea"))
               << (c.raca.isEmpty() ? numero(2) + " 01/02/2020 Fêmea 03/04/2020" : animal(2, c.raca, "Fêmea"));
        Banco banco;
        const ResultadoExtrato r = importarBND(linhas, banco.consultas());
        ASSERT_TRUE(r.erro.isEmpty()) << c.raca.toStdString() << ": " << r.erro.toStdString();
        ASSERT_EQ(r.animais.size(), 2u);
        EXPECT_EQ(r.animais[0].RACA, c.codigo);
        EXPECT_EQ(r.animais[1].RACA, c.codigo);
        EXPECT_EQ(r.animais[0].SEXO, "Fêmea");
        // Two animals share one breed text, yet it is looked up once. A missing breed is never
        // looked up.
        EXPECT_EQ(banco.perguntasRaca, c.perguntas);
    }
}

// A value that cannot be read stops the parse with the line and the reason; nothing half-read is
// handed on.
TEST(ImportarBND, UnreadableValueStopsWithTheLine)
{
    struct Case {
        const char* what;
        QString linha;
        const char* motivo;
    } cases[] = {
        {"birth date", numero(2) + " 31/02/2020 Nelore Macho 03/04/2020", "31/02/2020"},
        {"inclusion date", numero(2) + " 01/02/2020 Nelore Macho 2020-04-03", "2020-04-0"},
        {"no inclusion date", numero(2) + " 01/02/2020 Nelore Macho", "data"},
        {"no sex word", numero(2) + " 01/02/2020 Nelore Boi 03/04/2020", "sexo"},
        {"printed totals", "Total Fêmea: x Total Macho: 2", "\"x\""},
        {"printed totals past any count", "Total Fêmea: 2000000000 Total Macho: 2000000000",
         "não são contagens válidas"},
        {"too few digits in the number", "105 2 3 4 5 6 7 8 9 01/02/2020 Nelore Macho 03/04/2020", "14 dígitos"},
        {"identifier too large", "Propriedade: FAZENDA Nirf / Incra: 1 Cód. Propriedade: 99999999999", "99999999999"},
    };
    for (const Case& c : cases) {
        QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
        // The bad line sits between two good ones, so the test shows the good rows before it are
        // discarded too.
        linhas << animal(1, "Nelore", "Macho") << c.linha << animal(3, "Nelore", "Macho");
        Banco banco;
        const ResultadoExtrato r = importarBND(linhas, banco.consultas());
        // Nothing half-read is kept: both relations and animals are empty.
        EXPECT_TRUE(r.relacoes.empty()) << c.what;
        EXPECT_TRUE(r.animais.empty()) << c.what;
        // Line numbers in the message count from 1. With 5 header lines the bad line is at index 6
        // of 8, so the message says "linha 7", which is size() - 1.
        EXPECT_TRUE(r.erro.contains(QStringLiteral("linha %1").arg(linhas.size() - 1))) << c.what << ": " << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << c.what << ": " << r.erro.toStdString();
    }
}

// An animal that comes before its farm and producer would belong to no relation.
TEST(ImportarBND, AnimalBeforeItsRelationIsAnError)
{
    // Only a certifier line comes before the animal, so no farm or producer has been read.
    const QStringList linhas = {"Entidade Certificadora: X", animal(1, "Nelore", "Macho")};
    Banco banco;
    const ResultadoExtrato r = importarBND(linhas, banco.consultas());
    EXPECT_TRUE(r.animais.empty());
    EXPECT_TRUE(r.erro.contains("antes da propriedade")) << r.erro.toStdString();
}

// Cancelling keeps the rows read so far; the flag is cleared when the parse starts.
TEST(ImportarBND, CancelKeepsRowsReadSoFar)
{
    QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
    for (int i = 1; i <= 1000; ++i)
        linhas << animal(i, "Nelore", "Macho");
    Banco banco;
    // The flag starts set. A complete first parse shows importarBND clears it when it begins.
    std::atomic<bool> cancelar{true};
    ResultadoExtrato completo = importarBND(linhas, banco.consultas(), {}, &cancelar);
    EXPECT_FALSE(completo.cancelado);
    EXPECT_EQ(completo.animais.size(), 1000u);

    ParserComum::Progresso p;
    int ultimaPosicao = -1;
    // Cancels from inside the progress report once position 500 is reached, so the stopping point
    // depends on how often positions are reported.
    p.posicao = [&](int pos) {
        ultimaPosicao = pos;
        if (pos >= 500)
            cancelar = true;
    };
    const ResultadoExtrato parte = importarBND(linhas, banco.consultas(), p, &cancelar);
    EXPECT_TRUE(parte.cancelado);
    EXPECT_TRUE(parte.erro.isEmpty());
    // The range allows for the distance between reports around position 500.
    EXPECT_GT(parte.animais.size(), 400u);
    EXPECT_LT(parte.animais.size(), 600u);
    // The relation's count matches the rows kept, not the lines given.
    EXPECT_EQ(parte.relacoes.at(0).TOTAL_ANIMAIS, qint32(parte.animais.size()));
    // Reporting stops soon after the cancel takes effect.
    EXPECT_LT(ultimaPosicao, 600);
}

// The status texts and progress bar of the parse.
TEST(ImportarBND, ProgressReports)
{
    QStringList linhas = topo() + produtor("Ana Souza", "111.111.111-11");
    for (int i = 1; i <= 50; ++i)
        linhas << animal(i, "Nelore", "Macho");
    QStringList textos;
    std::vector<std::pair<int, int>> maximos;
    int maior = -1;
    ParserComum::Progresso p;
    p.texto = [&](const QString& t) { textos << t; };
    p.maximoPosicao = [&](int m, int pos) { maximos.push_back({m, pos}); };
    p.posicao = [&](int pos) { maior = std::max(maior, pos); };
    Banco banco;
    importarBND(linhas, banco.consultas(), p);
    EXPECT_EQ(textos, QStringList({"Preparando para carregar dados", "Carregando Dados do Arquivo Convertido"}));
    // Two phases: the first runs over line indexes 0 to size() - 1, the second over a 0 to 100
    // range.
    EXPECT_EQ(maximos, (std::vector<std::pair<int, int>>{{int(linhas.size()) - 1, 0}, {100, 0}}));
    // The highest reported position is the last line index, so the first phase reaches every line.
    EXPECT_EQ(maior, int(linhas.size()) - 1);
}

// The cleaning of the page text: blank lines and page headers go, blanks collapse.
TEST(ConverterExtratoVivosPDF, CleaningDropsHeadersAndBlanks)
{
    // Page headers, section titles, the column header, the page footer, blank and whitespace-only
    // lines, and text with tabs and repeated spaces.
    const QStringList pdf = {
        "MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO",
        "SECRETARIA DE DEFESA AGROPECUÁRIA",
        "COORDENAÇÃO DE TRÂNSITO E QUARENTENA ANIMAL",
        "Extrato de Animais Vivos",
        "Contempla: Vivos Não contempla: Mortos/Desligados",
        "   ",
        "",
        "  Entidade   Certificadora:  Certificadora X  ",
        "Propriedade de Localização",
        "Propriedade: FAZENDA Nirf / Incra: 1 Cód. Propriedade: 2",
        "Animais Vivos",
        "Nº Sisbov Data Nasc. Raça Sexo Data Inclusão Invent.",
        numero(1) + "\t01/02/2020   Nelore  Macho 03/04/2020",
        "Página 1 de 2",
        "Total Fêmea: 0 Total Macho: 1",
    };
    // Only certifier, farm, animal and total lines survive, each with its runs of white space
    // reduced to one space.
    EXPECT_EQ(limparLinhasExtrato(pdf), QStringList({
                                             "Entidade Certificadora: Certificadora X",
                                             "Propriedade: FAZENDA Nirf / Incra: 1 Cód. Propriedade: 2",
                                             numero(1) + " 01/02/2020 Nelore Macho 03/04/2020",
                                             "Total Fêmea: 0 Total Macho: 1",
                                         }));
}

namespace {

// An extract of several pages as the registry prints it: page headers, the farm block drawn as
// columns, producers with their animals and totals.
PdfFixture extratoPdf(int animaisAna, int animaisBruno)
{
    PdfFixture f;
    int pagina = 0;
    // Every page after the first begins with a page break, then the full page header. The farm,
    // municipality and producer lines are drawn as separate columns.
    auto cabecalhoPagina = [&](const QString& nome, const QString& cgc) {
        if (pagina > 0)
            f.pageBreak();
        ++pagina;
        f.line("MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO")
            .line("SECRETARIA DE DEFESA AGROPECUÁRIA")
            .line("Extrato de Animais Vivos")
            .line("Contempla: Vivos Não contempla: Mortos/Desligados")
            .line("Entidade Certificadora: Certificadora Brasil Ltda")
            .line("Propriedade de Localização")
            .columns({"Propriedade: Fazenda São João", "Nirf / Incra: 12345678", "Cód. Propriedade: 1234567"}, 10)
            .columns({"Município: Poxoréu", "UF: MT"}, 30)
            .line("Proprietário dos Animais (Produtor)")
            .columns({"Nome: " + nome, "CPF/CNPJ: " + cgc}, 30)
            .line("Animais Vivos")
            .columns({"Nº Sisbov", "Data Nasc.", "Raça", "Sexo", "Data Inclusão", "Invent."}, 8);
    };
    // Thirty animals per page. Past that a footer and a repeated header with the same producer
    // follow, so Ana's 75 animals span three pages.
    auto animais = [&](int primeiro, int quantos, const QString& nome, const QString& cgc) {
        int naPagina = 0;
        for (int i = primeiro; i < primeiro + quantos; ++i) {
            if (naPagina == 30) {
                f.line(QStringLiteral("Página %1").arg(pagina));
                cabecalhoPagina(nome, cgc);
                naPagina = 0;
            }
            // Every third serial is Aberdeen Angus and the rest Nelore; odd serials are female.
            f.columns({numero(i), "01/02/2020", i % 3 ? "Nelore" : "Aberdeen Angus", i % 2 ? "Fêmea" : "Macho",
                       "03/04/2020", "S"},
                      8);
            ++naPagina;
        }
    };
    // Counts the odd serials in the range. For 1 to 75 that gives 38 females and 37 males, and for
    // 1001 to 1004 it gives 2 of each.
    auto femeas = [](int primeiro, int quantos) {
        int n = 0;
        for (int i = primeiro; i < primeiro + quantos; ++i)
            n += i % 2;
        return n;
    };
    cabecalhoPagina("Ana Conceição", "111.111.111-11");
    animais(1, animaisAna, "Ana Conceição", "111.111.111-11");
    // Each producer's printed total is written after the last animal, before the page footer.
    f.line(total(femeas(1, animaisAna), animaisAna - femeas(1, animaisAna)));
    f.line(QStringLiteral("Página %1").arg(pagina));
    cabecalhoPagina("Agropecuária Três Irmãos Ltda", "12.345.678/0001-90");
    animais(1001, animaisBruno, "Agropecuária Três Irmãos Ltda", "12.345.678/0001-90");
    f.line(total(femeas(1001, animaisBruno), animaisBruno - femeas(1001, animaisBruno)));
    f.line(QStringLiteral("Página %1").arg(pagina));
    return f;
}

} // namespace

// The whole road: a generated extract PDF, its cleaned lines, and the rows.
TEST(ConverterExtratoVivosPDF, WholeRoadFromPdfToRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("1234567.pdf");
    ASSERT_TRUE(extratoPdf(75, 4).write(path));

    // The flag starts set, showing that the conversion also clears it before it reads.
    std::atomic<bool> cancelar{true};
    const ResultadoConversao c = converterExtratoVivosPDF(path, {}, &cancelar);
    ASSERT_TRUE(c.erro.isEmpty()) << c.erro.toStdString();
    EXPECT_FALSE(c.cancelado);
    EXPECT_EQ(c.arquivo, path);
    // No header, footer or column-title text may survive cleaning, and each line is already
    // simplified.
    for (const QString& l : c.linhas) {
        EXPECT_FALSE(l.contains("Página") || l.contains("MINISTÉRIO") || l.contains("Nº Sisbov")) << l.toStdString();
        EXPECT_EQ(l, l.simplified());
    }

    Banco banco;
    const ResultadoExtrato r = importarBND(c.linhas, banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.relacoes.size(), 2u);
    const RelacaoExtrato& ana = r.relacoes[0];
    EXPECT_EQ(ana.PROPRIEDADE_NOME, "FAZENDA SAO JOAO");
    EXPECT_EQ(ana.PROPRIEDADE_NIRF, "12345678");
    EXPECT_EQ(ana.PROPRIEDADE_IDSISBOV, 1234567);
    EXPECT_EQ(ana.CIDADE, "POXOREU");
    EXPECT_EQ(ana.UF, "MT");
    EXPECT_EQ(ana.PROPRIETARIO_NOME, "ANA CONCEICAO");
    EXPECT_EQ(ana.PROPRIETARIO_CGC, "111.111.111-11");
    // 75 animals; 38 females and 37 males, both counted and printed.
    esperaTotais(ana, {75, 38, 37, 38, 37}, "Ana");
    const RelacaoExtrato& empresa = r.relacoes[1];
    EXPECT_EQ(empresa.PROPRIETARIO_NOME, "AGROPECUARIA TRES IRMAOS LTDA");
    EXPECT_EQ(empresa.PROPRIETARIO_CGC, "12.345.678/0001-90");
    esperaTotais(empresa, {4, 2, 2, 2, 2}, "empresa");

    ASSERT_EQ(r.animais.size(), 79u);
    // The first 75 rows are Ana's, in page order, across two page breaks.
    for (size_t i = 0; i < 75; ++i) {
        const int n = int(i) + 1;
        EXPECT_EQ(r.animais[i].NRO_SISBOV, numero(n).toLongLong());
        EXPECT_EQ(r.animais[i].RACA, n % 3 ? "NE" : "AA");
        EXPECT_EQ(r.animais[i].SEXO, n % 2 ? "Fêmea" : "Macho");
        EXPECT_EQ(r.animais[i].CGC, "111.111.111-11");
    }
}

// A file that is missing where it was looked for is read from the program folder.
TEST(ConverterExtratoVivosPDF, MissingFileIsReadFromTheProgramFolder)
{
    TempProgramFolder pasta;
    // The PDF is written directly in the program folder, while the requested path points to a
    // Downloads folder that does not hold it.
    ASSERT_TRUE(extratoPdf(3, 0).write(QDir(pasta.path()).filePath("7654321.pdf")));
    const QString outro = QDir(pasta.path()).filePath("Downloads/7654321.pdf");
    const ResultadoConversao c = converterExtratoVivosPDF(outro);
    ASSERT_TRUE(c.erro.isEmpty()) << c.erro.toStdString();
    // The result names the file that was actually read.
    EXPECT_EQ(QFileInfo(c.arquivo).absoluteFilePath(), QFileInfo(QDir(pasta.path()).filePath("7654321.pdf")).absoluteFilePath());
    Banco banco;
    EXPECT_EQ(importarBND(c.linhas, banco.consultas()).animais.size(), 3u);
}

// Files that give no text say why, and leave nothing to parse.
TEST(ConverterExtratoVivosPDF, UnreadableFilesGiveAMessageAndNoLines)
{
    TempProgramFolder pasta;
    QTemporaryDir dir;
    const QString texto = dir.filePath("extrato.pdf");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text in a file named .pdf. It holds a valid animal line, but must still yield no
    // lines.
    f.write("Extrato de Animais Vivos\n" + numero(1).toUtf8() + " 01/02/2020 Nelore Macho 03/04/2020\n");
    f.close();
    const QString desenho = dir.filePath("desenho.pdf");
    // A PDF with no text layer.
    ASSERT_TRUE(PdfFixture::writeWithoutText(desenho));

    struct Case {
        QString arquivo;
        const char* motivo;
    } cases[] = {
        {dir.filePath("nao-existe.pdf"), "não foi encontrado"},
        {texto, "não é um documento PDF"},
        {desenho, "não contém texto"},
    };
    for (const Case& c : cases) {
        const ResultadoConversao r = converterExtratoVivosPDF(c.arquivo);
        // Each failure gives no lines, so nothing reaches importarBND.
        EXPECT_TRUE(r.linhas.isEmpty()) << c.arquivo.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << r.erro.toStdString();
    }
}
