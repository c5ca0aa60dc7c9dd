/*
 * Tests the document import routines end to end: registry PDFs are generated on the fly, their
 * text is loaded into the text buffers, and the rows are then read into the in-memory relation,
 * animal and request tables, with look-ups in a test database. Extrato writes an extract of living
 * animals and also keeps what each producer's tables should contain. The request helpers write
 * summary and listing layouts against a stock seeded by cadastrosDaSolicitacao. The checks run
 * ConverterExtratoVivosPDF before ImportarBND for extracts, and ImportarSolicitacoes alone for
 * requests. They also cover refused documents, a closed connection and the cancel flags.
 */
#include "PdfFixture.h"
#include "SolicitacaoTeste.h"
#include "SisbovTeste.h"
#include "ProgramFixture.h"
#include "shell/Tfrm_Principal.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// Lets gtest print QString values as quoted text in failure messages instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Registry number of serial n.
qint64 numero(int n)
{
    // Extrato and every check build numbers through this one function, so the printed numbers and
    // the expected numbers always agree.
    return sisbovCompleto(10500000000000 + n);
}

QString comDigitoErrado(qint64 numero15)
{
    // Replaces only the last decimal digit d with (d + 1) % 10 and keeps the others; 1234 becomes
    // 1235 and 1239 becomes 1230, so the result always differs from the input.
    return QString::number(numero15 / 10 * 10 + (numero15 % 10 + 1) % 10);
}

void executar(FbConnection& c, const QString& sql, const QVariantMap& p = {})
{
    c.execute(sql, p);
}

// Each helper inserts one row with only the columns the import's look-ups read, bound by the named
// parameters in its SQL.
void propriedade(FbConnection& c, int cod, qint32 idSisbov, const QString& nome)
{
    executar(c, "insert into PROPRIEDADES (COD_PROPRIEDADE, RAZAO_SOCIAL, ID_SISBOV) values (:C, :N, :I)",
             {{"C", cod}, {"N", nome}, {"I", idSisbov}});
}

void proprietario(FbConnection& c, int cod, const QString& cpf, const QString& nome)
{
    executar(c, "insert into PROPRIETARIOS (COD_PROPRIETARIO, NOME_PRO, CPF_CGC) values (:C, :N, :CPF)",
             {{"C", cod}, {"N", nome}, {"CPF", cpf}});
}

void inscricao(FbConnection& c, int codPropriedade, int codProprietario, const QString& inscricao)
{
    executar(c, "insert into INSCRICOES (COD_PROPRIEDADE, COD_PROPRIETARIO, INSCRICAO) values (:A, :B, :I)",
             {{"A", codPropriedade}, {"B", codProprietario}, {"I", inscricao}});
}

// Unlike INSCRICOES, which links internal codes, the eligible list is keyed by the farm's Sisbov
// id and the CPF/CNPJ text as stored.
void apta(FbConnection& c, qint32 idSisbov, const QString& cpf, const QString& inscricao)
{
    executar(c, "insert into LISTA_APTAS (ID_SISBOV, CPF_CGC, INSCRICAO) values (:I, :C, :N)",
             {{"I", idSisbov}, {"C", cpf}, {"N", inscricao}});
}

// ---- the extract of living animals -------------------------------------------------------------

struct Fazenda {
    // nirf and id are printed in the farm block and must come back in PROPRIEDADE_NIRF and
    // PROPRIEDADE_IDSISBOV.
    QString nome, nirf;
    qint32 id;
    QString municipio;
};

struct Produtor {
    QString nome, cgc;
    // Points at a constant below; every producer here points at kSaoJoao.
    const Fazenda* fazenda;
};

// All three producers share one farm, so the relations differ only by producer and by how each
// producer's inscription is found.
const Fazenda kSaoJoao{"Fazenda São João", "12345678", 1234567, "Poxoréu"};
const Produtor kAna{"Ana Conceição", "111.111.111-11", &kSaoJoao};
const Produtor kEmpresa{"Agropecuária Três Irmãos Ltda", "12.345.678/0001-90", &kSaoJoao};
const Produtor kCarlos{"Carlos Ângelo", "222.222.222-22", &kSaoJoao};

// Printed breed and the code the database gives it; a breed without a code stays as printed.
// "Raça Ímpar de Teste" exists only in the test's breed list, so its code can only come from there.
const std::pair<const char*, const char*> kRacas[] = {
    {"Nelore", "NE"},
    {"Charolês", "CH"},
    {"Guzerá", "GZ"},
    {"Raça Ímpar de Teste", "XQ"},
    {"Zebuíno Sem Cadastro", "Zebuíno Sem Cadastro"},
};

// Every printed attribute is derived from serie alone, so the expected detail rows can be
// recomputed from the serial without storing them.
struct AnimalPdf {
    int serie;
    const Produtor* produtor;
    bool digitoCerto = true;

    qint64 nro() const { return numero(serie); }
    // Picks from kRacas by serie % 5; serial 101 gives index 1, so it is printed as Charolês and
    // expected with code CH.
    QString raca() const { return QString::fromUtf8(kRacas[serie % 5].first); }
    QString codigo() const { return QString::fromUtf8(kRacas[serie % 5].second); }
    // Odd serials are females and even ones males, which is what contar and the printed totals
    // count.
    QString sexo() const { return serie % 2 ? QStringLiteral("Fêmea") : QStringLiteral("Macho"); }
    // Serial 101 gives month 1 + 101 % 12 = 6 and day 1 + 101 % 28 = 18, which is 18/06/2020; days
    // stay within 1 to 28, so every month is valid.
    QDate nascimento() const { return QDate(2020, 1 + serie % 12, 1 + serie % 28); }
    QDate inclusao() const { return QDate(2021, 1 + serie % 12, 1 + (serie + 3) % 28); }
};

// An extract as the registry prints it: page headers, the farm block drawn as columns, producers with
// their animals and printed totals. Ana's animals run over two pages, the company follows on the same
// farm, Ana comes back after it, and Carlos comes last.
class Extrato {
public:
    // Every printed animal line in print order, including the misread one; de() filters it out.
    std::vector<AnimalPdf> animais;
    // Only the last block of each producer prints a total, so each producer gets exactly one entry
    // and at() in the checks never misses.
    std::map<const Produtor*, std::pair<int, int>> totaisImpressos;
    // Pages written so far; pagina increments it and rodape prints it, so page numbers start at 1.
    int paginas = 0;

    // Ana prints 30 + 10 + 3 = 43 animals. The company prints 5 good lines plus one misread, and
    // Carlos prints 2. The import therefore has 50 animals to load across three producers, and Ana
    // appears in two separate blocks that must merge into one relation.
    Extrato()
    {
        pagina(kAna);
        faixa(101, 30, kAna);
        rodape();
        pagina(kAna);
        faixa(131, 10, kAna);
        rodape();
        pagina(kEmpresa);
        faixa(201, 5, kEmpresa);
        // Serial 207 is odd, so the printed "4 2" counts it as a female while the tables hold only
        // 3 females, from serials 201, 203 and 205.
        animal({207, &kEmpresa, false});   // misread: its check digit does not match
        total(kEmpresa, 4, 2);
        rodape();
        pagina(kAna);
        faixa(1, 3, kAna);
        // Serials 101 to 140 give 20 females and 20 males, and serials 1 to 3 add 2 females and 1
        // male, hence 22 and 21.
        total(kAna, 22, 21);
        rodape();
        pagina(kCarlos);
        faixa(301, 2, kCarlos);
        total(kCarlos, 1, 1);
        rodape();
    }

    bool escrever(const QString& path) const { return m_pdf.write(path); }

    // Animals of a producer as the tables should hold them (lines with a wrong check digit ignored).
    std::vector<AnimalPdf> de(const Produtor& p) const
    {
        std::vector<AnimalPdf> r;
        for (const AnimalPdf& a : animais)
            if (a.produtor == &p && a.digitoCerto)
                r.push_back(a);
        // Orders the animals by number and not by print order, since the detail is expected in
        // number order and Ana's serials 1 to 3 are printed after 101 to 140.
        std::sort(r.begin(), r.end(), [](const AnimalPdf& a, const AnimalPdf& b) { return a.nro() < b.nro(); });
        return r;
    }

private:
    PdfFixture m_pdf;

    void pagina(const Produtor& p)
    {
        // Only the first page skips the break, so each producer block after it starts on a new
        // page.
        if (paginas++ > 0)
            m_pdf.pageBreak();
        m_pdf.line("MINISTÉRIO DA AGRICULTURA, PECUÁRIA E ABASTECIMENTO")
            .line("SECRETARIA DE DEFESA AGROPECUÁRIA")
            .line("COORDENAÇÃO DE TRÂNSITO E QUARENTENA ANIMAL")
            .line("Extrato de Animais Vivos")
            .line("Contempla: Vivos Não contempla: Mortos/Desligados")
            .line("Entidade Certificadora: Certificadora Brasil Ltda")
            .line("Propriedade de Localização")
            .columns({"Propriedade: " + p.fazenda->nome, "Nirf / Incra: " + p.fazenda->nirf,
                      "Cód. Propriedade: " + QString::number(p.fazenda->id)},
                     10)
            .columns({"Município: " + p.fazenda->municipio, "UF: MT"}, 30)
            .line("Proprietário dos Animais (Produtor)")
            .columns({"Nome: " + p.nome, "CPF/CNPJ: " + p.cgc}, 30)
            .line("Animais Vivos")
            .columns({"Nº Sisbov", "Data Nasc.", "Raça", "Sexo", "Data Inclusão", "Invent."}, 8);
    }
    // Runs after pagina has incremented paginas, so it prints the current page's number.
    void rodape() { m_pdf.line(QStringLiteral("Página %1").arg(paginas)); }
    void animal(const AnimalPdf& a)
    {
        animais.push_back(a);
        // A misread line differs from the real number only in its last digit, so the import has to
        // reject it by the check digit, not by its layout.
        m_pdf.columns({a.digitoCerto ? QString::number(a.nro()) : comDigitoErrado(a.nro()),
                       a.nascimento().toString("dd/MM/yyyy"), a.raca(), a.sexo(),
                       a.inclusao().toString("dd/MM/yyyy"), "S"},
                      8);
    }
    void faixa(int primeiro, int quantos, const Produtor& p)
    {
        // Adds quantos consecutive serials starting at primeiro; faixa(101, 30, ...) writes
        // serials 101 to 130.
        for (int i = primeiro; i < primeiro + quantos; ++i)
            animal({i, &p});
    }
    void total(const Produtor& p, int femeas, int machos)
    {
        // Stores the printed figures so the checks can compare PDF_FEMEAS and PDF_MACHOS against
        // what was printed, separately from the counts of the rows read.
        totaisImpressos[&p] = {femeas, machos};
        m_pdf.line(QStringLiteral("Total Fêmea: %1 Total Macho: %2").arg(femeas).arg(machos));
    }
};

// The registers the extract's look-ups read: Ana is registered with an inscription and is also in the
// eligible list with another one; the company is registered only on another farm and is in the
// eligible list for this one; Carlos is in the eligible list of another farm only.
void cadastrosDoExtrato(FbConnection& c)
{
    // The expected inscriptions follow from these rows. Ana has a registered inscription on this
    // farm, and that one is expected rather than her eligible-list entry. The company's registered
    // inscription is on farm 902, so its eligible-list entry for this farm is expected. Carlos is
    // eligible only on 5555555, so his inscription is expected to be null.
    propriedade(c, 901, kSaoJoao.id, "Fazenda São João");
    propriedade(c, 902, 5555555, "Fazenda Outra");
    proprietario(c, 901, kAna.cgc, "Ana Conceição");
    proprietario(c, 902, kEmpresa.cgc, "Agropecuária Três Irmãos Ltda");
    inscricao(c, 901, 901, "13.111.111-1");
    inscricao(c, 902, 902, "13.999.999-9");
    apta(c, kSaoJoao.id, kAna.cgc, "13.000.000-0");
    apta(c, kSaoJoao.id, kEmpresa.cgc, "13.222.222-2");
    apta(c, 5555555, kCarlos.cgc, "13.333.333-3");
    executar(c, "insert into LISTA_RACA (CODIGO, DESCRICAO) values (:C, :D)",
             {{"C", "XQ"}, {"D", QStringLiteral("Raça Ímpar de Teste")}});
}

struct Contagem {
    int femeas = 0, machos = 0;
};

// Counts by the printed sex text, so it matches the TOTAL_FEMEAS and TOTAL_MACHOS columns only for
// the animals passed in, normally e.de(p).
Contagem contar(const std::vector<AnimalPdf>& v)
{
    Contagem c;
    for (const AnimalPdf& a : v)
        (a.sexo() == "Fêmea" ? c.femeas : c.machos)++;
    return c;
}

// The relations in the order of the table and, for each, the animals its detail shows.
void conferirTabelasDoExtrato(TDM& dm, const Extrato& e, const char* onde)
{
    // Names, farm and town are expected in upper case without accents, and the rows are ordered by
    // that name, so the company comes before Ana.
    struct Esperado {
        const Produtor* p;
        const char* nome;
        const char* fazenda;
        const char* cidade;
        QVariant inscricao;
    } esperados[] = {
        // ordered by producer name
        {&kEmpresa, "AGROPECUARIA TRES IRMAOS LTDA", "FAZENDA SAO JOAO", "POXOREU", "13.222.222-2"},
        {&kAna, "ANA CONCEICAO", "FAZENDA SAO JOAO", "POXOREU", "13.111.111-1"},
        {&kCarlos, "CARLOS ANGELO", "FAZENDA SAO JOAO", "POXOREU", QVariant()},
    };
    Dataset* rel = dm.MemTableRelacoes;
    Dataset* ani = dm.MemTableAnimais;
    // ASSERT_EQ returns from this function on failure, so the row loop never indexes past
    // esperados.
    ASSERT_EQ(rel->recordCount(), int(std::size(esperados))) << onde;
    // The import itself must leave the relation cursor on the first row; this is checked before
    // the loop moves it.
    EXPECT_EQ(rel->row(), 0) << onde << ": the relations are left on their first row";
    for (int i = 0; i < rel->recordCount(); ++i) {
        rel->setRow(i);
        const Esperado& x = esperados[i];
        SCOPED_TRACE(std::string(onde) + " / " + x.nome);
        EXPECT_EQ(rel->value("PROPRIETARIO_NOME").toString(), x.nome);
        EXPECT_EQ(rel->value("PROPRIETARIO_CGC").toString(), x.p->cgc);
        EXPECT_EQ(rel->value("PROPRIEDADE_NOME").toString(), x.fazenda);
        EXPECT_EQ(rel->value("PROPRIEDADE_IDSISBOV").toInt(), x.p->fazenda->id);
        EXPECT_EQ(rel->value("PROPRIEDADE_NIRF").toString(), x.p->fazenda->nirf);
        EXPECT_EQ(rel->value("CIDADE").toString(), x.cidade);
        EXPECT_EQ(rel->value("UF").toString(), "MT");
        EXPECT_EQ(rel->value("CERTIFICADORA").toString(), "CERTIFICADORA BRASIL LTDA");
        // Compares whole QVariants, so Carlos's row passes only when INSCRICAO is null, not an
        // empty string.
        EXPECT_EQ(rel->value("INSCRICAO"), x.inscricao);
        EXPECT_EQ(rel->value("PROCESSADO").toString(), "N");

        const std::vector<AnimalPdf> lidos = e.de(*x.p);
        const Contagem c = contar(lidos);
        // at() throws if a producer has no printed total, which the constructor rules out for the
        // three expected producers.
        const auto impresso = e.totaisImpressos.at(x.p);
        EXPECT_EQ(rel->value("TOTAL_ANIMAIS").toInt(), int(lidos.size()));
        EXPECT_EQ(rel->value("TOTAL_FEMEAS").toInt(), c.femeas);
        EXPECT_EQ(rel->value("TOTAL_MACHOS").toInt(), c.machos);
        // For the company the PDF columns hold 4 and 2 while TOTAL_FEMEAS holds 3, because the
        // misread line counts only in the printed total.
        EXPECT_EQ(rel->value("PDF_FEMEAS").toInt(), impresso.first);
        EXPECT_EQ(rel->value("PDF_MACHOS").toInt(), impresso.second);
        EXPECT_EQ(rel->value("PDF_TOTAL").toInt(), impresso.first + impresso.second);

        // The detail follows the relation and keeps its number order.
        ASSERT_EQ(ani->recordCount(), int(lidos.size()));
        for (int k = 0; k < ani->recordCount(); ++k) {
            ani->setRow(k);
            const AnimalPdf& a = lidos[size_t(k)];
            const QString nro = QString::number(a.nro());
            EXPECT_EQ(ani->value("NRO_SISBOV").toLongLong(), a.nro()) << k;
            EXPECT_EQ(ani->value("IDSISBOV").toInt(), x.p->fazenda->id) << nro.toStdString();
            EXPECT_EQ(ani->value("CGC").toString(), x.p->cgc) << nro.toStdString();
            // The handling number is expected to be the six characters starting at index 8 of the
            // full decimal number.
            EXPECT_EQ(ani->value("NRO_MANEJO").toInt(), nro.mid(8, 6).toInt()) << nro.toStdString();
            EXPECT_EQ(ani->value("DT_NASCIMENTO").toDate(), a.nascimento()) << nro.toStdString();
            EXPECT_EQ(ani->value("DT_INCLUSAO").toDate(), a.inclusao()) << nro.toStdString();
            EXPECT_EQ(ani->value("RACA").toString(), a.codigo()) << nro.toStdString();
            EXPECT_EQ(ani->value("SEXO").toString(), a.sexo()) << nro.toStdString();
            EXPECT_EQ(ani->value("ONLINE").toString(), "NÃO") << nro.toStdString();
            EXPECT_TRUE(ani->value("ON_DATA_LIBERACAO").isNull()) << nro.toStdString();
        }
    }
    // Returns the relations to the first row so that the caller finds the cursor as the import
    // left it.
    rel->first();
}

} // namespace

// The whole road: a generated extract PDF into the text buffers, then into the relation and animal
// tables, with inscriptions and breed codes from the database; with the main window holding the
// text and without one.
TEST(TDMDocumentos, ExtractFromPdfToTables)
{
    // ProgramFixture supplies the database connection and the data module that p.dm() returns.
    ProgramFixture p;
    cadastrosDoExtrato(p.conn());
    QTemporaryDir dir;
    const QString path = dir.filePath("1234567.pdf");
    const Extrato extrato;
    ASSERT_TRUE(extrato.escrever(path));

    // Runs the whole road twice, first with a main window so that progress and the text buffers
    // can be checked, then with no window at all.
    for (const bool comJanela : {true, false}) {
        const char* onde = comJanela ? "with the main window" : "without the main window";
        std::unique_ptr<Tfrm_Principal> janela;
        if (comJanela) {
            janela = std::make_unique<Tfrm_Principal>();
            // A leftover line shows that the conversion empties MemoPDF rather than appending to
            // it.
            DM->MemoPDF.Add("sobra de uma conversão anterior");
        }
        // Clearing the path first means the following check proves the conversion stored the file
        // name itself.
        DM->Repasse.ArquivoPDF.clear();
        p.dm().ConverterExtratoVivosPDF(path);
        EXPECT_EQ(p.dm().ErroDocumento, "") << onde;
        EXPECT_EQ(DM->Repasse.ArquivoPDF, path) << onde;
        if (janela) {
            // The header, footer and column-title lines and empty lines must all be dropped from
            // MemoTXT; a column row comes out as its cells joined by a space, as in the Município
            // line.
            EXPECT_EQ(DM->MemoPDF.Count(), 0);
            const QStringList& linhas = DM->MemoTXT.Lines;
            EXPECT_TRUE(linhas.contains("Entidade Certificadora: Certificadora Brasil Ltda"));
            EXPECT_TRUE(linhas.contains("Município: Poxoréu UF: MT"));
            for (const QString& l : linhas)
                EXPECT_FALSE(l.contains("Página") || l.contains("MINISTÉRIO") || l.contains("Nº Sisbov")
                             || l.contains("Contempla:") || l.isEmpty())
                    << l.toStdString();
        }

        // Reads the buffer converted just above into the tables; ErroDocumento must stay empty on
        // this good document.
        p.dm().ImportarBND();
        EXPECT_EQ(p.dm().ErroDocumento, "") << onde;
        conferirTabelasDoExtrato(p.dm(), extrato, onde);
        if (janela) {
            // After the import the bar is expected back at 0 out of 100, with the status text of
            // this step.
            EXPECT_EQ(janela->BarraProgresso->maximum(), 100);
            EXPECT_EQ(janela->BarraProgresso->value(), 0);
            EXPECT_EQ(janela->TextoStatus->text(), "Carregando Dados do Arquivo Convertido");
        }
    }
}

// A CPF/CNPJ names its producer whatever blanks stand around it here: the inscriptions come from the same rows
// as when both spell it alike.
TEST(TDMDocumentos, ExtractFindsTheInscriptionsWhateverBlanksStandAroundTheCpfHere)
{
    ProgramFixture p;
    cadastrosDoExtrato(p.conn());
    // Pads the stored CPF/CNPJ on both sides and the eligible list on the left only, so the
    // look-ups must match with the blanks ignored; the expected inscriptions are unchanged.
    executar(p.conn(), "update PROPRIETARIOS set CPF_CGC = ' ' || CPF_CGC || ' '");
    executar(p.conn(), "update LISTA_APTAS set CPF_CGC = '  ' || CPF_CGC");
    QTemporaryDir dir;
    const QString path = dir.filePath("1234567.pdf");
    const Extrato extrato;
    ASSERT_TRUE(extrato.escrever(path));
    p.dm().ConverterExtratoVivosPDF(path);
    ASSERT_EQ(p.dm().ErroDocumento, "");
    p.dm().ImportarBND();
    EXPECT_EQ(p.dm().ErroDocumento, "");
    conferirTabelasDoExtrato(p.dm(), extrato, "blanks around the CPF/CNPJ here");
}

// ---- numbering requests ------------------------------------------------------------------------

namespace {

// The request's numbers are kBase + 0 to kBase + 6; each goes through sisbovCompleto before it is
// printed or stored, as in the extract.
const qint64 kBase = 10500000001000;   // 14-digit base of the request's first number

QString texto(qint64 n)
{
    return QString::number(n);
}

// The chosen farm and producer, and the stock states of the request's numbers in ANIMAIS
// (kBase + 0, + 4 and + 5 are not there).
void cadastrosDaSolicitacao(FbConnection& c)
{
    propriedade(c, 911, 1234567, "Fazenda Boa Vista");
    proprietario(c, 911, "123.456.789-00", "José da Silva");
    inscricao(c, 911, 911, "13.444.444-4");
    // Seeds the stock: +1 cancelled, +2 in use, +3 still with the certifier, +6 in use; the other
    // numbers are deliberately not present in ANIMAIS.
    const std::pair<qint64, const char*> estoque[] = {
        {kBase + 1, "CANC"}, {kBase + 2, "USO"}, {kBase + 3, "CERT"}, {kBase + 6, "USO"}};
    for (const auto& [base, utilizado] : estoque)
        executar(c, "insert into ANIMAIS (NRO_SISBOV, COD_PROPRIETARIO, COD_PROPRIEDADE, UTILIZADO) "
                    "values (:N, 911, 911, :U)",
                 {{"N", qlonglong(sisbovCompleto(base))}, {"U", utilizado}});
}

QStringList cabecalhoResumo() { return cabecalhoResumoSolicitacao(); }

// The chosen farm's range kBase .. kBase + 3 (printed with wrong check digits, which do not matter),
// and a range of another farm that is not imported.
QStringList resumo()
{
    // The first row's range covers kBase to kBase + 3, so the summary must yield exactly those 4
    // numbers. The second row belongs to farm 7654321 and must be skipped for farm 1234567.
    return cabecalhoResumo()
        << QStringLiteral("12345 05/03/2021 12345678 - 1234567 - Fazenda Boa Vista 12345678900 - José da Silva "
                          "%1 - %2 4 4 0 0")
               .arg(comDigitoErrado(sisbovCompleto(kBase)), comDigitoErrado(sisbovCompleto(kBase + 3)))
        << QStringLiteral("12399 06/03/2021 99999999 - 7654321 - Outra Fazenda 98765432100 - Outro Produtor "
                          "%1 - %2 2 2 0 0")
               .arg(texto(sisbovCompleto(kBase + 100)), texto(sisbovCompleto(kBase + 101)));
}

// The farm line can be replaced so the same listing can be presented as another farm's, which must
// be refused.
QStringList cabecalhoListagem(const QString& propriedade = "1234567 NIRF/INCRA : 12345678")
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
            "CPF/CNPJ - Nome/Razão Social do Produtor : 123.456.789-00 - José da Silva",
            "Número Sisbov - Situação"};
}

QString entrada(qint64 base, const char* situacao)
{
    return texto(sisbovCompleto(base)) + " - " + situacao;
}

// Three entries per line, seven in all; the printed states differ from the stock for +1 (printed
// CERT, cancelled in stock) and +6 (printed CANC, in use in stock).
QStringList listagem(const QString& propriedade = "1234567 NIRF/INCRA : 12345678")
{
    return cabecalhoListagem(propriedade)
        << entrada(kBase, "CERT") + " " + entrada(kBase + 1, "CERT") + " " + entrada(kBase + 2, "CERT")
        << entrada(kBase + 3, "CERT") + " " + entrada(kBase + 4, "USO") + " " + entrada(kBase + 5, "CANC")
        << entrada(kBase + 6, "CANC");
}

// Writes one PDF text line per string, in landscape, with a page break before each full page.
bool escreverDocumento(const QString& path, const QStringList& linhas, int linhasPorPagina = 48)
{
    PdfFixture::Options o;
    o.landscape = true;
    o.linesPerPage = linhasPorPagina;
    PdfFixture f(o);
    for (int i = 0; i < linhas.size(); ++i) {
        // Breaks before lines linhasPorPagina, 2 × linhasPorPagina, and so on, never before the
        // first; 131 lines at 20 per page give 7 pages.
        if (i > 0 && i % linhasPorPagina == 0)
            f.pageBreak();
        f.line(linhas.at(i));
    }
    return f.write(path);
}

// One expected request number: the base before sisbovCompleto, the STATUS text, and LOCAL, with a
// null QVariant meaning LOCAL must be null.
struct Numero {
    qint64 base;
    const char* status;
    QVariant local;
};

// Reads every row with valueAt, so the cursor does not move and the row() == 0 check holds for the
// state the import left.
void conferirNumeros(Dataset* t, const std::vector<Numero>& esperados, const char* onde)
{
    ASSERT_EQ(t->recordCount(), int(esperados.size())) << onde;
    EXPECT_EQ(t->row(), 0) << onde;
    for (int i = 0; i < t->recordCount(); ++i) {
        const Numero& n = esperados[size_t(i)];
        EXPECT_EQ(t->valueAt(i, t->fieldByName("NRO_SISBOV").index()).toLongLong(), sisbovCompleto(n.base)) << onde << " " << i;
        EXPECT_EQ(t->valueAt(i, t->fieldByName("STATUS").index()).toString(), n.status) << onde << " " << i;
        EXPECT_EQ(t->valueAt(i, t->fieldByName("LOCAL").index()), n.local) << onde << " " << i;
    }
}

} // namespace

// Both layouts of a request into MemTableSolicitacao, with each number's state from the stock in
// ANIMAIS: cancelled, in use, still with the certifier, and not in the database at all.
TEST(TDMDocumentos, RequestLayoutsWithStockStates)
{
    ProgramFixture p;
    Tfrm_Principal janela;
    cadastrosDaSolicitacao(p.conn());
    QTemporaryDir dir;
    const QString pathResumo = dir.filePath("resumo.pdf");
    const QString pathListagem = dir.filePath("listagem.pdf");
    ASSERT_TRUE(escreverDocumento(pathResumo, resumo()));
    ASSERT_TRUE(escreverDocumento(pathListagem, listagem()));
    Dataset* t = p.dm().MemTableSolicitacao;

    // The summary route: the numbers found in ANIMAIS count as used unless cancelled, so +3, which
    // is with the certifier in stock, is expected as USO, while kBase, absent from the stock, is
    // "Não utilizado".
    p.dm().ImportarSolicitacoes(pathResumo, "1234567", "123.456.789-00");
    ASSERT_EQ(p.dm().ErroDocumento, "");
    EXPECT_EQ(DM->Repasse.ArquivoPDF, pathResumo);
    EXPECT_EQ(DM->MemoTXT.Lines.value(3), "Resumo Solicitação de Numeração");
    conferirNumeros(t,
                    {{kBase, "CERT", QString("Não utilizado")},
                     {kBase + 1, "CANC", QString("Número Cancelado")},
                     {kBase + 2, "USO", QString("Já Utilizado")},
                     {kBase + 3, "USO", QString("Já Utilizado")}},
                    "summary");
    // The header fields are read from the current row, which conferirNumeros has just shown to be
    // row 0; names are upper-cased, the CPF keeps only its digits and QTD_Uso stays null for this
    // layout.
    EXPECT_EQ(t->value("Certificadora").toString(), "Certificadora Brasil Ltda");
    EXPECT_EQ(t->value("Solicitacao").toInt(), 12345);
    EXPECT_EQ(t->value("Data").toDate(), QDate(2021, 3, 5));
    EXPECT_EQ(t->value("NIRF").toString(), "12345678");
    EXPECT_EQ(t->value("ID_SISBOV").toInt(), 1234567);
    EXPECT_EQ(t->value("Propriedade").toString(), "FAZENDA BOA VISTA");
    EXPECT_EQ(t->value("Proprietario").toString(), "JOSÉ DA SILVA");
    EXPECT_EQ(t->value("CPF").toString(), "12345678900");
    EXPECT_TRUE(t->value("QTD_Uso").isNull());

    // The same table is refilled from the listing, which must replace the summary's four rows with
    // seven.
    p.dm().ImportarSolicitacoes(pathListagem, "1234567", "123.456.789-00");
    ASSERT_EQ(p.dm().ErroDocumento, "");
    EXPECT_EQ(DM->Repasse.ArquivoPDF, pathListagem);
    conferirNumeros(t,
                    {{kBase, "CERT", QString("Número Disponível")},
                     {kBase + 1, "CERT", QVariant()},   // printed available, cancelled in the stock
                     {kBase + 2, "USO", QString("Já Utilizado")},
                     {kBase + 3, "CERT", QString("Número Disponível")},
                     {kBase + 4, "USO", QString("Já Utilizado")},
                     {kBase + 5, "CANC", QString("Número Cancelado")},
                     {kBase + 6, "CANC", QString("Número Cancelado")}},   // printed cancelled, in use in the stock
                    "listing");
    for (int i = 0; i < t->recordCount(); ++i) {
        t->setRow(i);
        // The totals follow the STATUS column: CERT for kBase, +1 and +3 gives 3, USO for +2 and
        // +4 gives 2, and CANC for +5 and +6 gives 2. The listing keeps the CPF formatted as
        // printed.
        EXPECT_EQ(t->value("QTD_Certificadora").toInt(), 3);
        EXPECT_EQ(t->value("QTD_Uso").toInt(), 2);
        EXPECT_EQ(t->value("QTD_Cancelada").toInt(), 2);
        EXPECT_EQ(t->value("Solicitacao").toInt(), 4567);
        EXPECT_EQ(t->value("CPF").toString(), "123.456.789-00");
        EXPECT_EQ(t->value("Proprietario").toString(), "JOSÉ DA SILVA");
    }

    // The layout parsers also run on text already in the buffer.
    DM->MemoTXT.Clear();
    // Fills MemoTXT by hand, so these calls test the layout parsers without any PDF conversion;
    // the summary parser is given the CPF as digits only.
    for (const QString& l : resumo())
        DM->MemoTXT.Add(l);
    p.dm().ImportarSolicitacoesResumo("1234567", "12345678900");
    EXPECT_EQ(p.dm().ErroDocumento, "");
    EXPECT_EQ(t->recordCount(), 4);
    DM->MemoTXT.Clear();
    for (const QString& l : listagem())
        DM->MemoTXT.Add(l);
    p.dm().ImportarSolicitacoesListagem("1234567", "123.456.789-00");
    EXPECT_EQ(p.dm().ErroDocumento, "");
    EXPECT_EQ(t->recordCount(), 7);
}

// Documents that cannot be used say why and leave the tables empty, even when an earlier document
// had filled them.
TEST(TDMDocumentos, RefusedDocumentsLeaveTablesEmpty)
{
    ProgramFixture p;
    Tfrm_Principal janela;
    cadastrosDoExtrato(p.conn());
    cadastrosDaSolicitacao(p.conn());
    QTemporaryDir dir;
    const QString extrato = dir.filePath("extrato.pdf");
    const QString listagemBoa = dir.filePath("listagem.pdf");
    const QString outraFazenda = dir.filePath("outra.pdf");
    const QString resumoOutro = dir.filePath("resumo.pdf");
    const QString texto = dir.filePath("texto.pdf");
    const QString semTexto = dir.filePath("desenho.pdf");
    // The fixtures: good documents to refill the tables, a listing of another farm, the summary, a
    // PDF without text, and a plain text file with a .pdf name.
    ASSERT_TRUE(Extrato().escrever(extrato));
    ASSERT_TRUE(escreverDocumento(listagemBoa, listagem()));
    ASSERT_TRUE(escreverDocumento(outraFazenda, listagem("7654321 NIRF/INCRA : 87654321")));
    ASSERT_TRUE(escreverDocumento(resumoOutro, resumo()));
    ASSERT_TRUE(PdfFixture::writeWithoutText(semTexto));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Extrato de Animais Vivos\nPropriedade: FAZENDA\n");
    }

    // Extrato_ carries the underscore because Extrato already names the class.
    enum Rotina { Extrato_, Solicitacao };
    struct Case {
        const char* what;
        Rotina rotina;
        QString arquivo, sisbov, cgc;
        const char* mensagem;
    } cases[] = {
        {"extract: not a PDF", Extrato_, texto, "", "", "não é um documento PDF"},
        {"extract: no text", Extrato_, semTexto, "", "", "não contém texto"},
        {"extract: missing file", Extrato_, dir.filePath("nada.pdf"), "", "", "não foi encontrado"},
        {"extract: a request document", Extrato_, listagemBoa, "", "", "do extrato"},
        {"request: not a PDF", Solicitacao, texto, "1234567", "123.456.789-00", "não é um documento PDF"},
        {"request: an extract", Solicitacao, extrato, "1234567", "123.456.789-00", "não é um resumo nem uma listagem"},
        {"listing of another farm", Solicitacao, outraFazenda, "1234567", "123.456.789-00",
         "Esta listagem é da propriedade 7654321"},
        {"summary without the chosen farm", Solicitacao, resumoOutro, "7777777", "123.456.789-00",
         "não tem números da propriedade 7777777"},
    };
    // Each case first fills the tables from good documents, so empty tables afterwards show that
    // the refusal cleared them rather than never filling them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fill the tables with good documents first.
        p.dm().ConverterExtratoVivosPDF(extrato);
        p.dm().ImportarBND();
        ASSERT_GT(p.dm().MemTableAnimais->recordCount(), 0);
        p.dm().ImportarSolicitacoes(listagemBoa, "1234567", "123.456.789-00");
        ASSERT_GT(p.dm().MemTableSolicitacao->recordCount(), 0);

        if (c.rotina == Extrato_) {
            p.dm().ConverterExtratoVivosPDF(c.arquivo);
            p.dm().ImportarBND();
            // Only a fragment of the message is checked, so the rest of the wording may change
            // without breaking the test.
            EXPECT_TRUE(p.dm().ErroDocumento.contains(QString::fromUtf8(c.mensagem))) << p.dm().ErroDocumento.toStdString();
            EXPECT_EQ(p.dm().MemTableRelacoes->recordCount(), 0);
            EXPECT_EQ(p.dm().MemTableAnimais->recordCount(), 0);
        } else {
            p.dm().ImportarSolicitacoes(c.arquivo, c.sisbov, c.cgc);
            EXPECT_TRUE(p.dm().ErroDocumento.contains(QString::fromUtf8(c.mensagem))) << p.dm().ErroDocumento.toStdString();
            EXPECT_EQ(p.dm().MemTableSolicitacao->recordCount(), 0);
        }
        // Even a refused document leaves the progress bar with its maximum at 100.
        EXPECT_EQ(janela.BarraProgresso->maximum(), 100);
    }
}

// A database failure during a look-up ends the import with its message and empty tables.
TEST(TDMDocumentos, DatabaseFailureLeavesTablesEmpty)
{
    // No registers are seeded, so the only thing checked is that the imports succeed while
    // connected and fail once the connection is closed.
    ProgramFixture p;
    QTemporaryDir dir;
    const QString extrato = dir.filePath("extrato.pdf");
    const QString listagemBoa = dir.filePath("listagem.pdf");
    ASSERT_TRUE(Extrato().escrever(extrato));
    ASSERT_TRUE(escreverDocumento(listagemBoa, listagem()));
    p.dm().ConverterExtratoVivosPDF(extrato);
    p.dm().ImportarBND();
    ASSERT_EQ(p.dm().ErroDocumento, "");
    // With "0" as the farm and the CPF, the listing still imports without error; this shows the
    // later failure comes from the connection, not from the document.
    p.dm().ImportarSolicitacoes(listagemBoa, "0", "0");
    ASSERT_EQ(p.dm().ErroDocumento, "");

    // Closes the connection so that the next look-ups fail; both routines must then report the
    // connection message and leave their tables empty.
    p.dm().Conexao->close();
    p.dm().ConverterExtratoVivosPDF(extrato);
    p.dm().ImportarBND();
    EXPECT_TRUE(p.dm().ErroDocumento.contains("Não há conexão")) << p.dm().ErroDocumento.toStdString();
    EXPECT_EQ(p.dm().MemTableRelacoes->recordCount(), 0);
    EXPECT_EQ(p.dm().MemTableAnimais->recordCount(), 0);
    p.dm().ImportarSolicitacoes(listagemBoa, "0", "0");
    EXPECT_TRUE(p.dm().ErroDocumento.contains("Não há conexão")) << p.dm().ErroDocumento.toStdString();
    EXPECT_EQ(p.dm().MemTableSolicitacao->recordCount(), 0);
}

// The cancel buttons set their flag while a routine runs (the routines let window messages through
// their progress); the routines clear a flag left over from an earlier run when they start.
TEST(TDMDocumentos, CancelFlagsStopTheRoutines)
{
    ProgramFixture p;
    Tfrm_Principal janela;
    cadastrosDoExtrato(p.conn());
    cadastrosDaSolicitacao(p.conn());
    QTemporaryDir dir;
    const QString extrato = dir.filePath("extrato.pdf");
    const QString listagemLonga = dir.filePath("listagem.pdf");
    const Extrato e;
    ASSERT_TRUE(e.escrever(extrato));
    // A listing of 120 numbers at 20 lines per page spans 7 pages, so a cancel after the first
    // page leaves work undone.
    QStringList linhas = cabecalhoListagem();
    for (int i = 0; i < 120; ++i)
        linhas << entrada(kBase + 10 * i, "CERT");
    ASSERT_TRUE(escreverDocumento(listagemLonga, linhas, 20));

    // The full run, for comparison.
    p.dm().ConverterExtratoVivosPDF(extrato);
    // The line count of a full conversion is the yardstick for a conversion that has been cut
    // short.
    const int linhasCompletas = DM->MemoTXT.Count();
    p.dm().ImportarBND();
    const int animaisCompletos = [&] {
        int n = 0;
        for (int i = 0; i < p.dm().MemTableRelacoes->recordCount(); ++i) {
            p.dm().MemTableRelacoes->setRow(i);
            n += p.dm().MemTableAnimais->recordCount();
        }
        return n;
    }();
    // The extract holds 50 animals; at least 40 are required so that a halfway cut gives a count
    // strictly between 0 and the full one.
    ASSERT_GT(animaisCompletos, 40);

    // A click on the cancel button once the bar reaches `em` (0: no click during the run). The click
    // is an event like the user's: it sets the flag only if the routine lets window messages through.
    std::atomic<bool>* alvo = nullptr;
    int em = 0;
    // Watches the bar and, at the first value reaching em, posts the click once. Setting alvo to
    // null stops any further clicks during the same run.
    QObject::connect(janela.BarraProgresso, &QProgressBar::valueChanged, [&](int v) {
        if (alvo && em > 0 && v >= em) {
            // singleShot with 0 runs the store only when the event loop is serviced, so the flag
            // is set only if the routine processes window events while it works.
            QTimer::singleShot(0, janela.BarraProgresso, [f = alvo] { f->store(true); });
            alvo = nullptr;
        }
    });
    // Sums the detail rows over all relations, since MemTableAnimais shows only the current
    // relation's animals.
    auto animaisNasTabelas = [&] {
        int n = 0;
        for (int i = 0; i < p.dm().MemTableRelacoes->recordCount(); ++i) {
            p.dm().MemTableRelacoes->setRow(i);
            n += p.dm().MemTableAnimais->recordCount();
        }
        return n;
    };

    enum Rotina { Conversao, Importacao, Solicitacao };
    struct Case {
        const char* what;
        Rotina rotina;
        std::atomic<bool>* flag;
        bool deixadoLigado;   // set before the routine starts
        int clique;           // bar position at which the button is clicked; 0 = never
    } cases[] = {
        {"conversion, flag left from an earlier run", Conversao, &DM->Repasse.CancelarConversao, true, 0},
        {"conversion cancelled after its first page", Conversao, &DM->Repasse.CancelarConversao, false, 1},
        {"import, flag left from an earlier run", Importacao, &DM->Repasse.CancelarImportacao, true, 0},
        {"import cancelled halfway", Importacao, &DM->Repasse.CancelarImportacao, false, linhasCompletas / 2},
        {"request, flag left from an earlier run", Solicitacao, &DM->Repasse.CancelarConversao, true, 0},
        {"request cancelled after its first page", Solicitacao, &DM->Repasse.CancelarConversao, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A click should stop the routine, and its flag should then still be set at the end; a
        // flag left on from earlier should be cleared and the run should go to the end.
        const bool parou = c.clique > 0;
        c.flag->store(c.deixadoLigado);
        em = c.clique;
        switch (c.rotina) {
        case Conversao:
            alvo = c.flag;
            p.dm().ConverterExtratoVivosPDF(extrato);
            EXPECT_EQ(p.dm().ErroDocumento, "");
            if (parou) {
                EXPECT_LT(DM->MemoTXT.Count(), linhasCompletas);
            }
            else {
                EXPECT_EQ(DM->MemoTXT.Count(), linhasCompletas);
            }
            break;
        // Converts first with alvo still null, so the conversion's progress cannot trigger the
        // click meant for the import.
        case Importacao: {
            p.dm().ConverterExtratoVivosPDF(extrato);
            alvo = c.flag;
            p.dm().ImportarBND();
            EXPECT_EQ(p.dm().ErroDocumento, "");
            const int n = animaisNasTabelas();
            if (parou) {
                EXPECT_GT(n, 0) << "the rows read before the click stay";
                EXPECT_LT(n, animaisCompletos);
            } else {
                EXPECT_EQ(n, animaisCompletos);
            }
            break;
        }
        // Requests share CancelarConversao with the conversion.
        case Solicitacao:
            alvo = c.flag;
            p.dm().ImportarSolicitacoes(listagemLonga, "1234567", "123.456.789-00");
            EXPECT_EQ(p.dm().ErroDocumento, "");
            // A request cut short is not parsed at all (it would be a partial request).
            EXPECT_EQ(p.dm().MemTableSolicitacao->recordCount(), parou ? 0 : 120);
            break;
        }
        // After a click the flag stays set; a flag left on from an earlier run has been cleared by
        // the routine at its start.
        EXPECT_EQ(c.flag->load(), parou);
        alvo = nullptr;
    }
    // Resets both flags so later tests do not start with a routine already cancelled.
    DM->Repasse.CancelarConversao = false;
    DM->Repasse.CancelarImportacao = false;
}
