/*
 * Tests for importing SISBOV request documents in the summary and listing layouts. They build
 * document lines as plain text or as generated PDFs, pass them with a farm code and producer
 * number to the import functions, and check the rows, messages and database questions that come
 * back. Banco is an in-memory database. It answers through ConsultasSolicitacao callbacks and
 * records every range and name question, so the tests can check both what was asked and how wide
 * each range was. Faixa, cabecalhoResumo, cabecalhoListagem and entrada build the lines of each
 * layout. The tests then change one field at a time to reach each rule and each refusal.
 */
#include "PdfFixture.h"
#include "SolicitacaoTeste.h"
#include "SisbovTeste.h"
#include "core/ParserSolicitacao.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// Lets gtest print QString values as quoted text in failure messages instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace ParserSolicitacao;

namespace {

// Decimal text of a number, as the documents print it.
QString texto(qint64 n)
{
    return QString::number(n);
}

const qint64 kBase = 10500000001000;   // 14-digit base of the first number used below

// The tag numbers known to the database, and every question asked about them.
struct Banco {
    // Database status for each full number. It is an ordered map, so the range look-up can start
    // at lower_bound and stop at the first key past the range's end.
    std::map<qint64, QString> utilizado;
    // Registered farm and producer names, keyed by farm code and by the producer number in its
    // punctuated stored form.
    std::map<std::pair<qint32, QString>, ConsultasSolicitacao::Nomes> inscricoes;
    // Every range the importer asked for, in order. Tests compare it exactly or check its widths.
    std::vector<std::pair<qint64, qint64>> intervalos;
    // Every name question, as farm code and producer number, in order.
    std::vector<std::pair<qint32, QString>> perguntasNomes;

    // The callbacks capture this Banco by pointer, so the Banco must outlive every import call
    // that uses the returned ConsultasSolicitacao.
    ConsultasSolicitacao consultas()
    {
        ConsultasSolicitacao c;
        c.animaisNoIntervalo = [this](qint64 a, qint64 b) {
            intervalos.push_back({a, b});
            // Any look-up spanning more than 1,000,000 numbers fails the running test, even when
            // the import itself returns normally.
            EXPECT_LE(b - a, 1000000) << "a range look-up far wider than the document's numbers";
            // Returns only the stored numbers in the inclusive range [a, b]; numbers the map lacks
            // are simply absent from the hash.
            QHash<qint64, QString> r;
            for (auto it = utilizado.lower_bound(a); it != utilizado.end() && it->first <= b; ++it)
                r.insert(it->first, it->second);
            return r;
        };
        c.nomesDaInscricao = [this](qint32 id, const QString& cgc) -> std::optional<ConsultasSolicitacao::Nomes> {
            perguntasNomes.push_back({id, cgc});
            auto it = inscricoes.find({id, cgc});
            // An unregistered farm and producer pair gives nullopt rather than empty names.
            return it == inscricoes.end() ? std::nullopt : std::optional(it->second);
        };
        return c;
    }
};

// ---- summary layout ----------------------------------------------------------------------------

QStringList cabecalhoResumo() { return cabecalhoResumoSolicitacao(); }

// One range line of a summary. The defaults describe the chosen farm and producer with four
// numbers; each test changes only the fields it needs.
struct Faixa {
    int solicitacao = 12345;
    QString data = "05/03/2021";
    QString nirf = "12345678";
    QString id = "1234567";
    QString fazenda = "Fazenda Boa Vista";
    QString produtor = "12345678900";
    QString nome = "José da Silva";
    // Four numbers by default: the 14-digit bodies kBase to kBase + 3, each completed with its
    // check digit.
    qint64 primeiro = sisbovCompleto(kBase);
    qint64 ultimo = sisbovCompleto(kBase + 3);
    // Four counts printed after the range. A range longer than the largest of them is refused.
    QString contagens = "4 4 0 0";

    // The request number is an int, so it takes its own arg call. The nine QString values then
    // fill %2 to %10 in order, giving a line such as "12345 05/03/2021 12345678 - 1234567 -
    // Fazenda Boa Vista ...".
    QString linha() const
    {
        return QStringLiteral("%1 %2 %3 - %4 - %5 %6 - %7 %8 - %9 %10")
            .arg(solicitacao)
            .arg(data, nirf, id, fazenda, produtor, nome, texto(primeiro), texto(ultimo), contagens);
    }
};

// ---- listing layout ----------------------------------------------------------------------------

QStringList cabecalhoListagem(const QString& produtor = "123.456.789-00 - José da Silva",
                              const QString& propriedade = "1234567 NIRF/INCRA : 12345678")
{
    return {"MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO",
            "SECRETARIA DE DEFESA AGROPECUÁRIA",
            "SISBOV - Serviço de Rastreabilidade da Cadeia Produtiva de Bovinos e Bubalinos",
            "Listagem dos Números de Identificação por Solicitação",
            "Número Solicitação : 4567 Data Solicitação : 10/02/2022",
            "Entidade Certificadora : Certificadora Brasil Ltda",
            "Dados da Propriedade",
            "Código da Propriedade : " + propriedade,
            "Dados do Produtor",
            "CPF/CNPJ - Nome/Razão Social do Produtor : " + produtor,
            "Número Sisbov - Situação"};
}

// One listing entry: the number, a dash and the printed state, for example "105000000010003 -
// CERT".
QString entrada(qint64 numero, const QString& situacao)
{
    return texto(numero) + " - " + situacao;
}

} // namespace

// Every number of the range gets its state from the database: absent is still in stock,
// cancelled stays cancelled, anything else is in use.
TEST(ImportarSolicitacoesResumo, StatesFromTheDatabase)
{
    // kBase is left out of the database, so it should come back as still in stock.
    Banco banco;
    banco.utilizado[sisbovCompleto(kBase + 1)] = "CANC";
    banco.utilizado[sisbovCompleto(kBase + 2)] = "USO";
    // A CERT status in the database still counts as in use, because any stored state other than
    // CANC means used.
    banco.utilizado[sisbovCompleto(kBase + 3)] = "CERT";
    // Names are registered under the punctuated producer number, which is also the form the
    // importer is expected to ask with.
    banco.inscricoes[{1234567, "123.456.789-00"}] = {"Fazenda Boa Vista", "José da Silva"};
    const QStringList linhas = cabecalhoResumo() << Faixa().linha();
    const ResultadoSolicitacao r = importarSolicitacoesResumo(linhas, "1234567", "123.456.789-00", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();

    // One expected row per number of the range, in range order, with status and location text.
    struct Esperado {
        qint64 numero;
        const char* status;
        const char* local;
    } esperado[] = {
        {sisbovCompleto(kBase), "CERT", "Não utilizado"},
        {sisbovCompleto(kBase + 1), "CANC", "Número Cancelado"},
        {sisbovCompleto(kBase + 2), "USO", "Já Utilizado"},
        {sisbovCompleto(kBase + 3), "USO", "Já Utilizado"},
    };
    ASSERT_EQ(r.numeros.size(), std::size(esperado));
    for (size_t i = 0; i < std::size(esperado); ++i) {
        const NumeroSolicitacao& n = r.numeros[i];
        EXPECT_EQ(n.NRO_SISBOV, esperado[i].numero) << i;
        EXPECT_EQ(n.STATUS, esperado[i].status) << i;
        EXPECT_EQ(n.LOCAL, QString::fromUtf8(esperado[i].local)) << i;
        // The certifier is taken from the summary header, because the range line itself does not
        // carry it.
        EXPECT_EQ(n.Certificadora, "Certificadora Brasil Ltda");
        EXPECT_EQ(n.Solicitacao, 12345);
        EXPECT_EQ(n.Data, QDate(2021, 3, 5));
        EXPECT_EQ(n.NIRF, "12345678");
        EXPECT_EQ(n.ID_SISBOV, 1234567);
        // Farm and producer names come from the database record, in upper case, not from the
        // printed line.
        EXPECT_EQ(n.Propriedade, "FAZENDA BOA VISTA");
        // The CPF keeps the digits as printed on the line, without punctuation.
        EXPECT_EQ(n.CPF, "12345678900");
        EXPECT_EQ(n.Proprietario, "JOSÉ DA SILVA");
        // A summary gives no usage count, so the field stays empty rather than zero.
        EXPECT_FALSE(n.QTD_Uso.has_value());
    }
    // One look-up for the range, over the numbers the line gives.
    EXPECT_EQ(banco.intervalos, (std::vector<std::pair<qint64, qint64>>{{kBase * 10, (kBase + 3) * 10 + 9}}));
    // Exactly one name question for the one line, asked with the punctuated producer number.
    EXPECT_EQ(banco.perguntasNomes, (std::vector<std::pair<qint32, QString>>{{1234567, "123.456.789-00"}}));
}

// A range whose ends share 13 digits and differ by one in the 14th gives two numbers, each with its
// own check digit whatever digits the document printed last.
TEST(ImportarSolicitacoesResumo, PrintedCheckDigitsDoNotMatter)
{
    Faixa f;
    // Printed last digit 3 on the first number and 7 on the last. Only the 14-digit bodies kBase +
    // 8 and kBase + 9 decide the range, which has two numbers.
    f.primeiro = (kBase + 8) * 10 + 3;
    f.ultimo = (kBase + 9) * 10 + 7;
    // Counts of 2 match the two numbers, so the length check passes.
    f.contagens = "2 2 0 0";
    Banco banco;
    // The database is empty, so both numbers are read as in stock; only the numbering is checked
    // here.
    const ResultadoSolicitacao r =
        importarSolicitacoesResumo(cabecalhoResumo() << f.linha(), "1234567", "12345678900", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.numeros.size(), 2u);
    // Each number carries the check digit sisbovCompleto computes, not the printed 3 or 7.
    EXPECT_EQ(r.numeros[0].NRO_SISBOV, sisbovCompleto(kBase + 8));
    EXPECT_EQ(r.numeros[1].NRO_SISBOV, sisbovCompleto(kBase + 9));
}

// Lines of other farms or producers are skipped; "0" and "0" take every line, each with the
// names of its own farm and producer. Names are looked up with the number formatted as stored.
TEST(ImportarSolicitacoesResumo, FarmAndProducerFilter)
{
    // Three lines: the default farm and producer, a second farm with one number at kBase + 10, and
    // a company (CNPJ) at the first farm with two numbers from kBase + 20.
    Faixa nossa;
    Faixa outraFazenda;
    outraFazenda.id = "7654321";
    outraFazenda.primeiro = sisbovCompleto(kBase + 10);
    outraFazenda.ultimo = sisbovCompleto(kBase + 10);
    outraFazenda.contagens = "1 1 0 0";
    Faixa empresa;
    // Fourteen digits, so the producer is a company and its stored form is 12.345.678/0001-90.
    empresa.produtor = "12345678000190";
    empresa.nome = "Agro Ltda";
    empresa.primeiro = sisbovCompleto(kBase + 20);
    empresa.ultimo = sisbovCompleto(kBase + 21);
    empresa.contagens = "2 2 0 0";
    const QStringList linhas = cabecalhoResumo() << nossa.linha() << outraFazenda.linha() << empresa.linha();

    // For each filter, the first number of every range it should take, and the name questions it
    // should make in line order.
    struct Case {
        const char* what;
        QString sisbov, cgc;
        std::vector<qint64> primeiros;   // first number of each range taken
        std::vector<std::pair<qint32, QString>> perguntas;
    } cases[] = {
        {"our farm, producer typed with punctuation", "1234567", "123.456.789-00", {sisbovCompleto(kBase)},
         {{1234567, "123.456.789-00"}}},
        {"our farm, company", "1234567", "12345678000190", {sisbovCompleto(kBase + 20)}, {{1234567, "12.345.678/0001-90"}}},
        {"other farm", "7654321", "12345678900", {sisbovCompleto(kBase + 10)}, {{7654321, "123.456.789-00"}}},
        {"any farm", "0", "0", {sisbovCompleto(kBase), sisbovCompleto(kBase + 10), sisbovCompleto(kBase + 20)},
         {{1234567, "123.456.789-00"}, {7654321, "123.456.789-00"}, {1234567, "12.345.678/0001-90"}}},
    };
    // Each case gets a fresh Banco, so its name questions are counted on their own.
    for (const Case& c : cases) {
        Banco banco;
        const ResultadoSolicitacao r = importarSolicitacoesResumo(linhas, c.sisbov, c.cgc, banco.consultas());
        ASSERT_TRUE(r.erro.isEmpty()) << c.what << ": " << r.erro.toStdString();
        std::vector<qint64> primeiros;
        // Starting from 0 makes the first row always open a range, because no body equals 0 / 10 +
        // 1.
        qint64 anterior = 0;
        for (const NumeroSolicitacao& n : r.numeros) {
            // A row opens a new range when its 14-digit body is not one past the previous one. For
            // example kBase + 3 followed by kBase + 10 starts the second range.
            if (n.NRO_SISBOV / 10 != anterior / 10 + 1)
                primeiros.push_back(n.NRO_SISBOV);
            anterior = n.NRO_SISBOV;
        }
        EXPECT_EQ(primeiros, c.primeiros) << c.what;
        EXPECT_EQ(banco.perguntasNomes, c.perguntas) << c.what;
    }
}

// A summary without numbers for the chosen farm, or without any range, says so.
TEST(ImportarSolicitacoesResumo, NothingToImportIsReported)
{
    // Both checks share one Banco, but only the rows and the message are checked.
    Banco banco;
    const ResultadoSolicitacao outra =
        importarSolicitacoesResumo(cabecalhoResumo() << Faixa().linha(), "999", "12345678900", banco.consultas());
    EXPECT_TRUE(outra.numeros.empty());
    EXPECT_TRUE(outra.erro.contains("não tem números da propriedade 999")) << outra.erro.toStdString();

    // Header only: there is no range line at all, which gives a different message from a filter
    // that matched nothing.
    const ResultadoSolicitacao vazio = importarSolicitacoesResumo(cabecalhoResumo(), "1234567", "12345678900", banco.consultas());
    EXPECT_TRUE(vazio.numeros.empty());
    EXPECT_TRUE(vazio.erro.contains("Nenhuma faixa")) << vazio.erro.toStdString();
}

// A line that cannot be read stops the parse with its number and reason and leaves no rows, and a
// range can never be longer than the largest count printed beside it.
TEST(ImportarSolicitacoesResumo, UnreadableLinesAndOversizedRanges)
{
    // Builds a default range line with one field changed by the given lambda.
    auto com = [](auto mudar) {
        Faixa f;
        mudar(f);
        return f.linha();
    };
    // The line to read, and a part of the message that shows why it was refused.
    struct Case {
        const char* what;
        QString linha;
        const char* motivo;
    } cases[] = {
        {"range longer than the counts", com([](Faixa& f) { f.ultimo = sisbovCompleto(kBase + 4); }), "5 números"},
        {"misread last number", com([](Faixa& f) { f.ultimo = sisbovCompleto(kBase + 9000000); }), "mais do que as quantidades"},
        {"last before first", com([](Faixa& f) { f.ultimo = sisbovCompleto(kBase - 1); }), "menor que o primeiro"},
        {"count not a number", com([](Faixa& f) { f.contagens = "4 quatro 0 0"; }), "\"quatro\""},
        {"missing counts", com([](Faixa& f) { f.contagens = "4 4"; }), "\"\""},
        {"date", com([](Faixa& f) { f.data = "35/03/2021"; }), "35/03/2021"},
        {"farm identifier", com([](Faixa& f) { f.id = "12A4567"; }), "12A4567"},
        {"number with a letter", com([](Faixa& f) { f.contagens = "4 4 0 0"; }).replace(texto(sisbovCompleto(kBase + 3)), "1050000000100X3"), "1050000000100X3"},
    };
    for (const Case& c : cases) {
        Banco banco;
        const QStringList linhas = cabecalhoResumo() << Faixa().linha() << c.linha;
        // Farm and producer "0" take every line, so only the broken line can cause the refusal.
        const ResultadoSolicitacao r = importarSolicitacoesResumo(linhas, "0", "0", banco.consultas());
        // The good line before it is dropped too: a failure leaves no rows at all.
        EXPECT_TRUE(r.numeros.empty()) << c.what;
        EXPECT_TRUE(r.erro.contains("linha 10")) << c.what << ": " << r.erro.toStdString();
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << c.what << ": " << r.erro.toStdString();
    }
}

// The counts printed beside a range are the document's own word: a crafted or misread line can print a
// range of millions with counts to match. No request holds more than 100,000 numbers and no document more
// than 200,000; beyond that the document is refused before any number is made or looked up.
TEST(ImportarSolicitacoesResumo, NoPrintedCountMakesADocumentHoldMoreThanARequestCan)
{
    // A range of tamanho numbers starting at inicio, with all counts equal to tamanho. The length
    // check passes, and only the fixed bounds can refuse it.
    auto faixa = [](int solicitacao, qint64 inicio, qint64 tamanho) {
        Faixa f;
        f.solicitacao = solicitacao;
        f.primeiro = sisbovCompleto(inicio);
        f.ultimo = sisbovCompleto(inicio + tamanho - 1);
        f.contagens = QStringLiteral("%1 %1 0 0").arg(tamanho);
        return f.linha();
    };
    struct Case {
        const char* what;
        QStringList faixas;
        size_t numeros;       // rows read when there is no error
        // Each case is either read in full with the given row count or refused with the given
        // text.
        const char* motivo;   // part of the error; null: read
    } cases[] = {
        {"one request at the bound", {faixa(12345, kBase, 100000)}, 100000, nullptr},
        {"one request over the bound", {faixa(12345, kBase, 100001)}, 0, "não passa de 100.000"},
        {"nine million numbers", {faixa(12345, kBase, 9000000)}, 0, "tem 9.000.000 números"},
        {"two requests filling a document", {faixa(12345, kBase, 100000), faixa(12346, kBase + 100000, 100000)},
         200000, nullptr},
        {"three requests at the bound",
         {faixa(12345, kBase, 100000), faixa(12346, kBase + 100000, 100000), faixa(12347, kBase + 200000, 100000)},
         0, "mais de 200.000 números"},
    };
    // Requests follow each other with no gap, so an accepted document ends at kBase + numeros - 1.
    for (const Case& c : cases) {
        Banco banco;
        const ResultadoSolicitacao r = importarSolicitacoesResumo(cabecalhoResumo() << c.faixas, "0", "0",
                                                                  banco.consultas());
        if (!c.motivo) {
            EXPECT_TRUE(r.erro.isEmpty()) << c.what << ": " << r.erro.toStdString();
            ASSERT_EQ(r.numeros.size(), c.numeros) << c.what;
            // For the two-request case: 200,000 rows ending at kBase + 199999.
            EXPECT_EQ(r.numeros.back().NRO_SISBOV, sisbovCompleto(kBase + qint64(c.numeros) - 1)) << c.what;
            continue;
        }
        EXPECT_TRUE(r.numeros.empty()) << c.what;
        EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.motivo))) << c.what << ": " << r.erro.toStdString();
        // The refused line is never looked up: the earlier lines may have been.
        for (const auto& [de, ate] : banco.intervalos)
            EXPECT_LE(ate - de, 1000000) << c.what;
    }
}

// Running out of memory while a document is read ends that reading with a message, never the program.
TEST(ImportarSolicitacoes, RunningOutOfMemoryIsAMessage)
{
    // Every range look-up throws bad_alloc. Both layouts reach a look-up, because each document
    // holds at least one number.
    ConsultasSolicitacao semMemoria;
    semMemoria.animaisNoIntervalo = [](qint64, qint64) -> QHash<qint64, QString> { throw std::bad_alloc(); };
    QStringList listagem = cabecalhoListagem();
    listagem << entrada(sisbovCompleto(kBase), "CERT");
    const ResultadoSolicitacao resumo =
        importarSolicitacoesResumo(cabecalhoResumo() << Faixa().linha(), "0", "0", semMemoria);
    const ResultadoSolicitacao lista = importarSolicitacoesListagem(listagem, "0", "0", semMemoria);
    // Both layouts must turn the exception into the same message and return no rows.
    for (const ResultadoSolicitacao* r : {&resumo, &lista}) {
        EXPECT_TRUE(r->numeros.empty());
        EXPECT_TRUE(r->erro.contains(QString("Não há memória suficiente para ler este documento; nada foi importado.")))
            << r->erro.toStdString();
    }
}

// The document of the review: a summary PDF of a few kilobytes whose one line prints nine million numbers
// with counts to match. It is refused with a message; nothing is looked up in the database.
TEST(ImportarSolicitacoes, ASmallSummaryPrintingAHugeRangeIsRefused)
{
    // The summary is written as a landscape PDF with 8-point text, like the one in the whole-road
    // test.
    QTemporaryDir dir;
    const QString resumo = dir.filePath("resumo.pdf");
    PdfFixture::Options deitada;
    deitada.landscape = true;
    deitada.pointSize = 8;
    Faixa f;
    // Bodies kBase to kBase + 8999999 make 9,000,000 numbers, with counts to match.
    f.ultimo = sisbovCompleto(kBase + 8999999);
    f.contagens = "9000000 9000000 0 0";
    ASSERT_TRUE(PdfFixture(deitada).lines(cabecalhoResumo() << f.linha()).write(resumo));
    // The file stays under 64 KiB while describing 9,000,000 numbers.
    EXPECT_LT(QFileInfo(resumo).size(), 64 * 1024);

    Banco banco;
    // This goes through importarSolicitacoes, so the PDF is read, its layout chosen and the
    // summary parsed.
    const ResultadoSolicitacao r = importarSolicitacoes(resumo, "1234567", "12345678900", banco.consultas());
    EXPECT_TRUE(r.numeros.empty());
    EXPECT_TRUE(r.erro.contains(QString("A faixa de números tem 9.000.000 números; uma solicitação do "
                                                  "registro não passa de 100.000.")))
        << r.erro.toStdString();
    // The refusal comes before any database question.
    EXPECT_TRUE(banco.intervalos.empty());
}

// A producer number that begins with 105 is not taken for the first tag number.
TEST(ImportarSolicitacoesResumo, ProducerNumberBeginningWith105)
{
    Faixa f;
    // The producer's digits begin like a tag number. The first number must still be taken from the
    // range field, not from the producer field.
    f.produtor = "10512345678";
    Banco banco;
    const ResultadoSolicitacao r =
        importarSolicitacoesResumo(cabecalhoResumo() << f.linha(), "1234567", "105.123.456-78", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.numeros.size(), 4u);
    EXPECT_EQ(r.numeros[0].NRO_SISBOV, sisbovCompleto(kBase));
    EXPECT_EQ(r.numeros[0].CPF, "10512345678");
}

// Printed state and database state together give the listing's state.
TEST(ImportarSolicitacoesListagem, StateOfEachEntry)
{
    // Printed state, database state (nullopt when the number is not stored) and the expected
    // status and location text.
    struct Case {
        const char* impresso;
        std::optional<QString> banco;
        const char* status;
        const char* local;
    } cases[] = {
        {"CANC", std::nullopt, "CANC", "Número Cancelado"},
        {"CANC", QString("USO"), "CANC", "Número Cancelado"},
        {"CANC", QString("CERT"), "CANC", "Número Cancelado"},
        {"USO", std::nullopt, "USO", "Já Utilizado"},
        {"CERT", std::nullopt, "CERT", "Número Disponível"},
        {"OUTR", std::nullopt, "CERT", "Número Disponível"},
        {"CERT", QString("USO"), "USO", "Já Utilizado"},
        {"CERT", QString("CERT"), "CERT", "Número Disponível"},
        {"CERT", QString("CANC"), "CERT", ""},
        {"USO", QString("USO"), "USO", ""},
        {"USO", QString("CERT"), "USO", ""},
        {"USO", QString("CANC"), "USO", ""},
        {"OUTR", QString("USO"), "OUTR", ""},
    };
    QStringList linhas = cabecalhoListagem();
    Banco banco;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Case i uses body kBase + i. Its companion entry uses kBase + 500 + i, which is never
        // stored.
        const qint64 n = sisbovCompleto(kBase + qint64(i));
        if (cases[i].banco)
            banco.utilizado[n] = *cases[i].banco;
        // Each entry shares its line with a plain one, so lines of any printed word are read.
        linhas << entrada(n, QString::fromUtf8(cases[i].impresso)) + " " + entrada(sisbovCompleto(kBase + 500 + qint64(i)), "CERT");
    }
    const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, "1234567", "12345678900", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    // Each case line gives two rows: the case entry at an even index and its CERT companion right
    // after it.
    ASSERT_EQ(r.numeros.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const NumeroSolicitacao& n = r.numeros[2 * i];
        EXPECT_EQ(n.NRO_SISBOV, sisbovCompleto(kBase + qint64(i)));
        EXPECT_EQ(n.STATUS, QString::fromUtf8(cases[i].status)) << cases[i].impresso << " / " << cases[i].banco.value_or("-").toStdString();
        EXPECT_EQ(n.LOCAL, QString::fromUtf8(cases[i].local)) << cases[i].impresso << " / " << cases[i].banco.value_or("-").toStdString();
        // The companion is printed CERT and absent from the database, so it stays CERT.
        EXPECT_EQ(r.numeros[2 * i + 1].STATUS, "CERT");
    }
}

// Header fields, several entries on a line, and the request's counts written into every row.
TEST(ImportarSolicitacoesListagem, HeaderAndCounts)
{
    QStringList linhas = cabecalhoListagem();
    // Three entries on one line, then two on the next: 3 CERT, 1 USO and 1 CANC in all.
    linhas << entrada(sisbovCompleto(kBase), "CERT") + " " + entrada(sisbovCompleto(kBase + 1), "USO") + " "
                  + entrada(sisbovCompleto(kBase + 2), "CANC");
    linhas << entrada(sisbovCompleto(kBase + 3), "CERT") + " " + entrada(sisbovCompleto(kBase + 4), "CERT");
    // A trailing total line gives no extra row.
    linhas << "Total de números: 5";
    Banco banco;
    const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, "1234567", "123.456.789-00", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    ASSERT_EQ(r.numeros.size(), 5u);
    const QStringList status = {"CERT", "USO", "CANC", "CERT", "CERT"};
    for (size_t i = 0; i < 5; ++i) {
        const NumeroSolicitacao& n = r.numeros[i];
        EXPECT_EQ(n.NRO_SISBOV, sisbovCompleto(kBase + qint64(i)));
        EXPECT_EQ(n.STATUS, status.at(qsizetype(i)));
        EXPECT_EQ(n.Certificadora, "Certificadora Brasil Ltda");
        EXPECT_EQ(n.Solicitacao, 4567);
        EXPECT_EQ(n.Data, QDate(2022, 2, 10));
        EXPECT_EQ(n.ID_SISBOV, 1234567);
        EXPECT_EQ(n.NIRF, "12345678");
        // In a listing, the CPF is kept in the punctuated form the header prints.
        EXPECT_EQ(n.CPF, "123.456.789-00");
        EXPECT_EQ(n.Proprietario, "JOSÉ DA SILVA");
        // The listing header gives no farm name, so Propriedade stays empty.
        EXPECT_TRUE(n.Propriedade.isEmpty());
        // Every row carries the request's totals: 3 CERT, 1 USO, 1 CANC.
        EXPECT_EQ(n.QTD_Certificadora, 3);
        EXPECT_EQ(n.QTD_Uso, 1);
        EXPECT_EQ(n.QTD_Cancelada, 1);
    }
}

// The producer's number is printed with or without punctuation, as a CPF or a CNPJ; the name
// follows its separator. The NIRF is read whole.
TEST(ImportarSolicitacoesListagem, ProducerAndFarmHeaderForms)
{
    // The producer and farm header text, with the CPF, name and NIRF expected from it.
    struct Case {
        QString produtor, propriedade;
        QString cpf, nome, nirf;
    } cases[] = {
        {"123.456.789-00 - José da Silva", "1234567 NIRF/INCRA : 12345678", "123.456.789-00", "JOSÉ DA SILVA", "12345678"},
        {"12345678900 - José da Silva", "1234567 NIRF/INCRA : 950.041.001.234-5", "123.456.789-00", "JOSÉ DA SILVA", "950.041.001.234-5"},
        {"12.345.678/0001-90 - Agro Três Irmãos Ltda", "1234567 NIRF/INCRA : - 12345678", "12.345.678/0001-90",
         "AGRO TRÊS IRMÃOS LTDA", "12345678"},
        {"12345678000190 - Agro Ltda", "1234567 NIRF/INCRA : 12345678", "12.345.678/0001-90", "AGRO LTDA", "12345678"},
    };
    for (const Case& c : cases) {
        QStringList linhas = cabecalhoListagem(c.produtor, c.propriedade);
        linhas << entrada(sisbovCompleto(kBase), "CERT");
        Banco banco;
        // The expected punctuated number is also passed as the chosen producer, so the header must
        // match it.
        const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, "1234567", c.cpf, banco.consultas());
        ASSERT_TRUE(r.erro.isEmpty()) << c.produtor.toStdString() << ": " << r.erro.toStdString();
        ASSERT_EQ(r.numeros.size(), 1u);
        EXPECT_EQ(r.numeros[0].CPF, c.cpf);
        EXPECT_EQ(r.numeros[0].Proprietario, c.nome);
        EXPECT_EQ(r.numeros[0].NIRF, c.nirf);
    }
}

// A listing of another farm or producer than the one chosen is refused; "0" and "0" take any.
TEST(ImportarSolicitacoesListagem, DocumentOfAnotherFarmIsRefused)
{
    // An empty erro string means the document is accepted; otherwise it is text the refusal must
    // contain.
    struct Case {
        const char* what;
        QString sisbov, cgc;
        QStringList cabecalho;
        const char* erro;   // empty: accepted
    } cases[] = {
        {"chosen farm and producer", "1234567", "123.456.789-00", cabecalhoListagem(), ""},
        {"producer typed as digits", "1234567", "12345678900", cabecalhoListagem(), ""},
        {"any farm", "0", "0", cabecalhoListagem(), ""},
        {"other farm", "7654321", "123.456.789-00", cabecalhoListagem(), "propriedade 1234567"},
        {"other producer", "1234567", "987.654.321-00", cabecalhoListagem(), "produtor 123.456.789-00"},
        {"listing without its farm", "1234567", "123.456.789-00",
         cabecalhoListagem().replaceInStrings("Código da Propriedade", "Propriedade"), "não informa"},
    };
    for (const Case& c : cases) {
        QStringList linhas = c.cabecalho;
        linhas << entrada(sisbovCompleto(kBase), "CERT");
        Banco banco;
        const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, c.sisbov, c.cgc, banco.consultas());
        // A non-empty message marks a case that must be refused.
        if (*c.erro) {
            EXPECT_TRUE(r.numeros.empty()) << c.what;
            EXPECT_TRUE(r.erro.contains(QString::fromUtf8(c.erro))) << c.what << ": " << r.erro.toStdString();
            // A refused listing is never looked up in the database.
            EXPECT_TRUE(banco.intervalos.empty()) << c.what;
        } else {
            EXPECT_TRUE(r.erro.isEmpty()) << c.what << ": " << r.erro.toStdString();
            EXPECT_EQ(r.numeros.size(), 1u) << c.what;
        }
    }
}

// Numbers far apart are asked for in ranges of their own, never in one range spanning the gap.
TEST(ImportarSolicitacoesListagem, FarApartNumbersAreLookedUpNearby)
{
    // c lies far from a and b, so one range from a to c would span a huge gap.
    const qint64 a = sisbovCompleto(kBase), b = sisbovCompleto(kBase + 1), c = sisbovCompleto(98500000000000);
    Banco banco;
    banco.utilizado[b] = "USO";
    banco.utilizado[c] = "USO";
    QStringList linhas = cabecalhoListagem();
    // The entries are printed in the order a, c, b. Rows keep that order, so their statuses are
    // CERT for a, then USO for c and USO for b.
    linhas << entrada(a, "CERT") + " " + entrada(c, "CERT") + " " + entrada(b, "CERT");
    const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, "0", "0", banco.consultas());
    ASSERT_EQ(r.numeros.size(), 3u);
    EXPECT_EQ(r.numeros[0].STATUS, "CERT");
    EXPECT_EQ(r.numeros[1].STATUS, "USO");
    EXPECT_EQ(r.numeros[2].STATUS, "USO");
    // Two look-ups: a with b, whose bodies are next to each other, and c alone.
    EXPECT_EQ(banco.intervalos, (std::vector<std::pair<qint64, qint64>>{{a, b}, {c, c}}));
}

// Malformed entries stop the parse; a listing without entries says so.
TEST(ImportarSolicitacoesListagem, UnreadableOrEmptyListing)
{
    Banco banco;
    QStringList ruim = cabecalhoListagem();
    ruim << entrada(sisbovCompleto(kBase), "CERT") + " 1050000X0001001 - USO";
    const ResultadoSolicitacao r1 = importarSolicitacoesListagem(ruim, "0", "0", banco.consultas());
    EXPECT_TRUE(r1.numeros.empty());
    EXPECT_TRUE(r1.erro.contains("linha 12")) << r1.erro.toStdString();
    EXPECT_TRUE(r1.erro.contains("1050000X0001001")) << r1.erro.toStdString();

    QStringList dataRuim = cabecalhoListagem();
    dataRuim[4] = "Número Solicitação : 4567 Data Solicitação : 10/13/2022";
    dataRuim << entrada(sisbovCompleto(kBase), "CERT");
    const ResultadoSolicitacao r2 = importarSolicitacoesListagem(dataRuim, "0", "0", banco.consultas());
    EXPECT_TRUE(r2.numeros.empty());
    EXPECT_TRUE(r2.erro.contains("linha 5")) << r2.erro.toStdString();

    // Header only: no entries gives its own message.
    const ResultadoSolicitacao r3 = importarSolicitacoesListagem(cabecalhoListagem(), "0", "0", banco.consultas());
    EXPECT_TRUE(r3.numeros.empty());
    EXPECT_TRUE(r3.erro.contains("Nenhum número")) << r3.erro.toStdString();
}

// The whole road for both layouts: a generated PDF, its lines, the chosen layout and the rows.
TEST(ImportarSolicitacoes, WholeRoadFromPdf)
{
    QTemporaryDir dir;
    Banco banco;
    // kBase + 1 is in use. It appears in both the summary and the listing.
    banco.utilizado[sisbovCompleto(kBase + 1)] = "USO";
    banco.inscricoes[{1234567, "123.456.789-00"}] = {"Fazenda Boa Vista", "José da Silva"};

    const QString resumo = dir.filePath("resumo.pdf");
    PdfFixture::Options deitada;
    deitada.landscape = true;
    deitada.pointSize = 8;
    PdfFixture fr(deitada);
    fr.lines(cabecalhoResumo());
    Faixa f;
    // The printed names differ from the registered ones. The rows must still carry the database
    // names.
    f.fazenda = "Fazenda São João";
    f.nome = "José da Conceição";
    fr.line(f.linha());
    ASSERT_TRUE(fr.write(resumo));
    const ResultadoSolicitacao r = importarSolicitacoes(resumo, "1234567", "12345678900", banco.consultas());
    ASSERT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
    // The first eight read lines equal the summary header, which shows the PDF gives its lines
    // back as written.
    EXPECT_EQ(r.linhas.mid(0, 8), cabecalhoResumo());
    EXPECT_EQ(r.arquivo, resumo);
    ASSERT_EQ(r.numeros.size(), 4u);
    EXPECT_EQ(r.numeros[1].STATUS, "USO");
    EXPECT_EQ(r.numeros[0].Propriedade, "FAZENDA BOA VISTA");

    const QString listagem = dir.filePath("listagem.pdf");
    PdfFixture fl;
    // The first nine header lines as text, then the producer line and the column heads, each drawn
    // as separate columns.
    fl.lines(cabecalhoListagem().mid(0, 9));
    fl.columns({"CPF/CNPJ - Nome/Razão Social do Produtor :", "123.456.789-00 - José da Conceição"}, 20);
    fl.columns({"Número Sisbov", "Situação"}, 40);
    for (int i = 0; i < 60; ++i) {
        // Each row of the table holds two entries: kBase + i with CANC when i is a multiple of 7
        // and CERT otherwise, then kBase + 100 + i with USO.
        fl.columns({texto(sisbovCompleto(kBase + i)), "-", i % 7 ? "CERT" : "CANC", texto(sisbovCompleto(kBase + 100 + i)), "-", "USO"}, 6);
        // The table continues on a second page after row 40.
        if (i == 40)
            fl.pageBreak();
    }
    ASSERT_TRUE(fl.write(listagem));
    const ResultadoSolicitacao l = importarSolicitacoes(listagem, "1234567", "123.456.789-00", banco.consultas());
    ASSERT_TRUE(l.erro.isEmpty()) << l.erro.toStdString();
    // 60 rows of 2 entries give 120 numbers, in printed order: kBase, kBase + 100, kBase + 1,
    // kBase + 101 and so on.
    ASSERT_EQ(l.numeros.size(), 120u);
    EXPECT_EQ(l.numeros[0].STATUS, "CANC");
    EXPECT_EQ(l.numeros[1].STATUS, "USO");
    EXPECT_EQ(l.numeros[2].STATUS, "USO");
    EXPECT_EQ(l.numeros[3].NRO_SISBOV, sisbovCompleto(kBase + 101));
    EXPECT_EQ(l.numeros[0].Proprietario, "JOSÉ DA CONCEIÇÃO");
    // Multiples of 7 from 0 to 56 give 9 CANC. Of the 51 printed CERT, kBase + 1 is in use,
    // leaving 50. USO is 60 printed plus that 1, which makes 61.
    EXPECT_EQ(l.numeros[0].QTD_Cancelada, 9);
    EXPECT_EQ(l.numeros[0].QTD_Certificadora, 50);   // one printed CERT is in use in the database
    EXPECT_EQ(l.numeros[0].QTD_Uso, 61);
}

// A listing prints every number, so its size is its own; still, past what a document of the registry holds
// it is refused rather than kept.
TEST(ImportarSolicitacoesListagem, MoreNumbersThanADocumentHoldsAreRefused)
{
    // Exactly 200,000 entries are accepted and one more is refused.
    for (const int total : {200000, 200001}) {
        QStringList linhas = cabecalhoListagem();
        // Four entries per line; the last line may hold fewer when the total is not a multiple of
        // 4.
        for (int i = 0; i < total; i += 4) {
            QStringList quatro;
            for (int k = i; k < std::min(total, i + 4); ++k)
                quatro << entrada(sisbovCompleto(kBase + k), "CERT");
            linhas << quatro.join(' ');
        }
        ConsultasSolicitacao nadaNoBanco;
        // No name callback is set and no number is stored; only the count matters here.
        nadaNoBanco.animaisNoIntervalo = [](qint64, qint64) { return QHash<qint64, QString>(); };
        const ResultadoSolicitacao r = importarSolicitacoesListagem(linhas, "0", "0", nadaNoBanco);
        if (total == 200000) {
            EXPECT_TRUE(r.erro.isEmpty()) << r.erro.toStdString();
            EXPECT_EQ(r.numeros.size(), size_t(total));
        } else {
            EXPECT_TRUE(r.numeros.empty());
            EXPECT_TRUE(r.erro.contains(QString("mais de 200.000 números"))) << r.erro.toStdString();
        }
    }
}

// Documents that are neither layout, not PDFs, or cancelled give no rows.
TEST(ImportarSolicitacoes, UnknownOrCancelledDocuments)
{
    QTemporaryDir dir;
    Banco banco;
    const QString outro = dir.filePath("outro.pdf");
    // A valid PDF whose lines match neither layout.
    ASSERT_TRUE(PdfFixture::writeLines(outro, {"um", "dois", "três", "Extrato de Animais Vivos", "cinco"}));
    const ResultadoSolicitacao r1 = importarSolicitacoes(outro, "0", "0", banco.consultas());
    EXPECT_TRUE(r1.numeros.empty());
    EXPECT_TRUE(r1.erro.contains("não é um resumo nem uma listagem")) << r1.erro.toStdString();

    // The path is never written, so the file does not exist.
    const ResultadoSolicitacao r2 = importarSolicitacoes(dir.filePath("nada.pdf"), "0", "0", banco.consultas());
    EXPECT_TRUE(r2.numeros.empty());
    EXPECT_TRUE(r2.erro.contains("não foi encontrado")) << r2.erro.toStdString();

    const QString resumo = dir.filePath("resumo.pdf");
    PdfFixture::Options deitada;
    deitada.landscape = true;
    deitada.pointSize = 8;
    ASSERT_TRUE(PdfFixture(deitada).lines(cabecalhoResumo() << Faixa().linha()).write(resumo));
    // The flag starts set, and the progress callback sets it again at position 1. Either way the
    // import ends as cancelled.
    std::atomic<bool> cancelar{true};
    ParserComum::Progresso p;
    p.maximoPosicao = [&](int, int pos) {
        if (pos == 1)
            cancelar = true;
    };
    const ResultadoSolicitacao r3 = importarSolicitacoes(resumo, "0", "0", banco.consultas(), p, &cancelar);
    EXPECT_TRUE(r3.cancelado);
    EXPECT_TRUE(r3.numeros.empty());
    // Cancelling is not an error: there are no rows and the message stays empty.
    EXPECT_TRUE(r3.erro.isEmpty());
}
