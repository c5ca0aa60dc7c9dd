// Tag insertion sheets from a range, a request and a collection, completed to whole request pages and printed in
// the I.N. 51 layout and in a maker's layout. Request 500 (maker ALLFLEX, 20 lines a page) holds 35 numbers:
// page 1 the first 20, page 2 the last 15; request 501 (maker "Allflex") holds 20 on page 1.
#include "Controles.h"
#include "RelatorioFixture.h"
#include "data/Dataset.h"
#include "reports/Tfrm_PlanilhaInsercaoEletronica.h"
#include "registers/EscolhaTeste.h"
#include "reports/PlanilhaInsercao.h"
#include "widgets/DBGrid.h"
#include <QCheckBox>
#include <QProgressBar>
#include <QHash>
#include <algorithm>
#include <memory>

namespace {

class PlanilhaInsercaoTeste : public RelatorioFixture {
protected:
    void SetUp() override
    {
        RelatorioFixture::SetUp();
        c.execute("insert into fabricantes (id, razao_social, linhas_pagina) values (1, 'ALLFLEX BRASIL', 20)");
        c.execute("insert into fabricantes (id, razao_social, linhas_pagina) values (2, 'Allflex', 20)");
        solicitacao(1, 500, 1, 35);
        solicitacao(2, 501, 2, 20);
        coleta(7, 10, 1);
    }
    static qlonglong numero(int sol, int i) { return 105000000000000LL + sol * 1000LL + i * 10; }
    // A request of `quantos` numbers laid out `porPagina` to a page (a maker may have changed its line count
    // since the request was numbered).
    void solicitacao(int id, int sol, int fabricante, int quantos, int porPagina = 20)
    {
        c.execute("insert into solicitacao (id, solicitacao, data_solicitacao, cod_propriedade, cod_proprietario, "
                  "sisbov_inicial, sisbov_final, qtd_autorizada, qtd_uso, qtd_cancelada, qtd_certificadora, "
                  "cod_fabricante, paginas) values (:id, :s, '2024-01-05', 10, 1, :i, :f, :q, 0, 0, 0, :fab, :p)",
                  {{"id", id}, {"s", sol}, {"i", numero(sol, 0)}, {"f", numero(sol, quantos - 1)}, {"q", quantos},
                   {"fab", fabricante}, {"p", (quantos + porPagina - 1) / porPagina}});
        for (int i = 0; i < quantos; ++i) {
            const qlonglong n = numero(sol, i);
            animal(n, i % 2 ? "Fêmea" : "Macho", QDate(2023, 1, 10), i == 3 ? 2 : 1);
            c.execute("update animais set solicitacao = :s, pagina = :p, pagina_linha = :l, id_tipo_entrada = 1, "
                      "utilizado = :u where nro_sisbov = :n",
                      {{"s", sol}, {"p", i / porPagina + 1}, {"l", i % porPagina + 1}, {"u", i == 5 ? "CANC" : "USO"},
                       {"n", n}});
        }
    }
    std::unique_ptr<Dataset> faixa(qlonglong inicio, qlonglong fim, bool todos)
    {
        auto q = std::make_unique<Dataset>(&c);
        q->setSql(PlanilhaInsercao::sqlFaixa(todos));
        q->setParam("INICIO", inicio);
        q->setParam("FIM", fim);
        q->setParam("COD_PROPRIEDADE", 10);
        q->setParam("COD_PROPRIETARIO", 1);
        q->open();
        return q;
    }
    void acrescentarFaixa(qlonglong inicio, qlonglong fim) { PlanilhaInsercao::acrescentar(planilha, *faixa(inicio, fim, false), 4321); }
    // "10500000050001-0": a number as the sheets print it.
    static QString impresso(qlonglong n)
    {
        const QString s = QString::number(n);
        return s.left(14) + "-" + s.right(1);
    }
    // Digits 9 to 14 of a number, as the sheets print its management number.
    static QString manejo(int sol, int i) { return QString::number(numero(sol, i)).mid(8, 6); }
    static int vezes(const QStringList& linhas, const QString& texto)
    {
        int k = 0;
        for (const QString& l : linhas)
            k += l.count(texto);
        return k;
    }
    Dataset planilha;
    void SetUpPlanilha() { PlanilhaInsercao::criarTabela(planilha); }

    // One maker for each layout, 20 lines a page, each with a request whose page 1 holds 25 numbers.
    struct Fabricante {
        int id;
        const char* nome;
        int solicitacao;
    };
    static constexpr Fabricante kFabricantes[] = {{3, "ALLFLEX IND", 600},     {4, "TAGMORA IND", 601},
                                                  {5, "FOCKINK IND", 602},     {6, "QUIMIPLAST SA", 603},
                                                  {7, "BRINCOS DO SUL", 604}};
    void fabricantesDe25()
    {
        c.execute("update propriedades set frig_cep = '79000-000', ende_faz = 'ESTRADA DO BOI KM 5' "
                  "where cod_propriedade = 10");
        for (const Fabricante& f : kFabricantes) {
            c.execute("insert into fabricantes (id, razao_social, linhas_pagina) values (:i, :n, 20)",
                      {{"i", f.id}, {"n", QString::fromUtf8(f.nome)}});
            solicitacao(f.id, f.solicitacao, f.id, 25, 25);
        }
    }
    // The maker's sheets of its request page, printed through the report module; the rows of each page.
    QList<int> imprimirMaker(const Fabricante& f)
    {
        SetUpPlanilha();
        acrescentarFaixa(numero(f.solicitacao, 0), numero(f.solicitacao, 24));
        PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);   // the dead animal's number too
        prompts.answer(Prompt::No, "I.N. 51");
        if (PlanilhaInsercao::modeloFabricante(f.nome) == "Report_Fockink")
            prompts.answer(Prompt::No, "ocultar a Data de Brincagem");
        r.PlanilhasIdentificacao(&planilha, f.nome);
        QList<int> linhas;
        if (vis.relatorios.empty())
            return linhas;
        for (const PreparedPage& pg : vis.relatorios.back().pages)
            linhas << int(std::count_if(pg.items.begin(), pg.items.end(), [](const PreparedItem& it) {
                return it.style->text == QLatin1String("[P.NRO_SISBOV]");
            }));
        return linhas;
    }
};

} // namespace

TEST_F(PlanilhaInsercaoTeste, ARangeListsTheLivingNumbersOfTheFarmsRequestsUnlessAllAreAsked)
{
    EXPECT_EQ(faixa(numero(500, 0), numero(500, 9), false)->recordCount(), 9) << "number 3 is not alive";
    auto todos = faixa(numero(500, 0), numero(500, 9), true);
    ASSERT_EQ(todos->recordCount(), 10);
    EXPECT_EQ(todos->value("SISBOV_INICIAL").toLongLong(), numero(500, 0));
    EXPECT_EQ(todos->value("SISBOV_FINAL").toLongLong(), numero(500, 19)) << "the page's range, not the query's";
    EXPECT_EQ(todos->value("CONTADOR").toInt(), 20);
    EXPECT_EQ(faixa(50001, 50099, true)->recordCount(), 0) << "management numbers are not whole numbers";
}

TEST_F(PlanilhaInsercaoTeste, AnEmptyModelCompletesThePageWithBlankLinesAndKeepsTheChosenAnimals)
{
    SetUpPlanilha();
    acrescentarFaixa(numero(500, 20), numero(500, 22));
    ASSERT_EQ(planilha.recordCount(), 3);
    EXPECT_EQ(PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, false), 1);
    ASSERT_EQ(planilha.recordCount(), 15);
    int comDados = 0;
    for (planilha.first(); !planilha.eof(); planilha.next()) {
        EXPECT_EQ(planilha.value("Pagina").toInt(), 2);
        EXPECT_EQ(planilha.value("CODIGO_BARRAS").toString(),
                  "0" + QString::number(planilha.value("NRO_SISBOV").toLongLong()));
        comDados += planilha.value("RACA").toString() == "NE";
    }
    EXPECT_EQ(comDados, 3);

    // Filled, the completed numbers bring their animal data too; the list is not completed twice.
    SetUpPlanilha();
    acrescentarFaixa(numero(500, 20), numero(500, 22));
    PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);
    PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);
    ASSERT_EQ(planilha.recordCount(), 15);
    ASSERT_TRUE(planilha.locate("NRO_SISBOV", numero(500, 34)));
    EXPECT_EQ(planilha.value("SEXO").toString(), "M");
    EXPECT_EQ(planilha.value("Macho").toString(), "X");
    EXPECT_EQ(planilha.value("TipoEntrada").toString(), "N");
    EXPECT_EQ(planilha.value("IDENTIFICACAO").toString(), "10/01/2023");

    const QString cgc = planilha.value("CAB_CGC").toString(), nirf = planilha.value("CAB_NIRF").toString();
    ASSERT_FALSE(cgc.isEmpty());
    ASSERT_FALSE(nirf.isEmpty());

    // A sex, a CPF/CNPJ and a NIRF an older database stored with blanks around them are printed as they are.
    c.execute("update animais set sexo = ' Macho' where nro_sisbov = :n", {{"n", numero(500, 34)}});
    c.execute("update proprietarios set cpf_cgc = ' ' || cpf_cgc || ' '");
    c.execute("update propriedades set nirf = ' ' || nirf || ' '");
    SetUpPlanilha();
    acrescentarFaixa(numero(500, 20), numero(500, 22));
    PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);
    ASSERT_TRUE(planilha.locate("NRO_SISBOV", numero(500, 34)));
    EXPECT_EQ(planilha.value("SEXO").toString(), "M");
    EXPECT_EQ(planilha.value("Macho").toString(), "X");
    EXPECT_EQ(planilha.value("CAB_CGC").toString(), cgc);
    EXPECT_EQ(planilha.value("CAB_NIRF").toString(), nirf);
}

TEST_F(PlanilhaInsercaoTeste, TheOfficialLayoutPrintsEachRequestPageOnItsOwnSheet)
{
    SetUpPlanilha();
    acrescentarFaixa(numero(500, 20), numero(500, 34));   // the last page of request 500
    acrescentarFaixa(numero(501, 0), numero(501, 19));    // the first page of request 501
    acrescentarFaixa(numero(501, 0), numero(501, 1));     // two of them chosen again
    prompts.answer(Prompt::Yes, "I.N. 51").answer(Prompt::Yes, "Número nas Páginas").answer(Prompt::No, "Data")
        .answer(Prompt::Yes, "cancelados");
    r.PlanilhasIdentificacao(&planilha, "ALLFLEX BRASIL");
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(vis.titulos[0], QStringLiteral("Planilhas de Identificação"));
    const QList<QStringList> paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 2);
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(paginas[p].join(' ').contains("FORMULÁRIO PARA PLANILHA DE IDENTIFICAÇÃO INDIVIDUAL DE ANIMAIS"));
        EXPECT_TRUE(paginas[p].join(' ').contains("Nº SISBOV")) << "column headers on every sheet";
        EXPECT_TRUE(paginas[p].join(' ').contains("ANA MARIA"));
    }
    EXPECT_TRUE(paginas[0].join(' ').contains("Página: 2 de 2"));
    EXPECT_TRUE(paginas[1].join(' ').contains("Página: 1 de 1"));
    EXPECT_EQ(vezes(paginas[0], impresso(numero(500, 20))), 1);
    EXPECT_EQ(vezes(paginas[0], impresso(numero(501, 0))), 0) << "the next request starts a sheet";
    EXPECT_EQ(vezes(paginas[1], impresso(numero(501, 0))), 1) << "a number chosen twice prints once";
    EXPECT_EQ(vezes(paginas[1], impresso(numero(501, 19))), 1);
    EXPECT_EQ(vezes(paginas[1], "ELEMENTO IDENTIFICADOR CANCELADO"), 1);
    EXPECT_FALSE(paginas[0].join(' ').contains("___/___ /______")) << "the date place was declined";
}

// In a maker's layout a sheet is a page of the request too (the count alone would run 5 numbers of request 501
// onto request 500's last page); the maker is matched by its name as written.
TEST_F(PlanilhaInsercaoTeste, AMakersLayoutBreaksOnTheRequestPageAndIsChosenByTheMakersName)
{
    SetUpPlanilha();
    acrescentarFaixa(numero(500, 20), numero(500, 34));
    acrescentarFaixa(numero(501, 0), numero(501, 19));
    planilha.first();
    prompts.answer(Prompt::No, "I.N. 51");
    r.PlanilhasIdentificacao(&planilha, planilha.value("FABRICANTE").toString());
    const QList<QStringList> paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(vis.relatorios.back().pageSize, QSizeF(210, 148.5));
    EXPECT_TRUE(paginas[0].join(' ').contains("ALLFLEX - Sistemas de Identificação Animal Ltda"));
    EXPECT_TRUE(paginas[0].join(' ').contains("Caixa 2 de 2"));
    EXPECT_TRUE(paginas[0].join(' ').contains("050020 a 050034")) << paginas[0].join(" | ").toStdString();
    EXPECT_EQ(vezes(paginas[0], impresso(numero(501, 0))), 0);
    EXPECT_TRUE(paginas[1].join(' ').contains("Número SISBOV"));

    const struct {
        const char* fabricante;
        const char* modelo;
    } casos[] = {{"ALLFLEX BRASIL", "Report_AllFlex"}, {"Allflex", "Report_Outros"},
                 {"TAGMORA LTDA", "Report_Tagmora"},   {"FOCKINK IND", "Report_Fockink"},
                 {"QUIMIPLAST", "Report_Quimiplast"},  {"", "Report_Outros"}};
    for (const auto& k : casos)
        EXPECT_EQ(PlanilhaInsercao::modeloFabricante(k.fabricante), k.modelo) << k.fabricante;
}

// Every maker layout lays out a collection's numbers; the Fockink sheet asks about its footer date.
TEST_F(PlanilhaInsercaoTeste, ACollectionsNumbersPrintInEveryMakersLayout)
{
    for (int i : {0, 1, 2})
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (7, :n)", {{"n", numero(501, i)}});
    Dataset q(&c);
    q.setSql(PlanilhaInsercao::sqlColeta());
    q.setParam("ID_COLETA", 7);
    q.setParam("COD_PROPRIEDADE", 10);
    q.setParam("COD_PROPRIETARIO", 1);
    q.open();
    ASSERT_EQ(q.recordCount(), 3);
    const struct {
        const char* fabricante;
        const char* titulo;
    } casos[] = {{"TAGMORA", "PLANILHA DE COLETA"}, {"FOCKINK", "NÃO NECESSITA DE CARBONO"},
                 {"QUIMIPLAST", "PLANILHA DE IDENTIFICAÇÃO DE ANIMAIS PARA O SISBOV"},
                 {"OUTRA", "PLANILHA DE IDENTIFICAÇÃO ANIMAL"}};
    for (const auto& k : casos) {
        SCOPED_TRACE(k.fabricante);
        SetUpPlanilha();
        PlanilhaInsercao::acrescentar(planilha, q, 4321);
        prompts.answer(Prompt::No, "I.N. 51");
        if (QString(k.fabricante) == "FOCKINK")
            prompts.answer(Prompt::Yes, "ocultar a Data de Brincagem");
        r.PlanilhasIdentificacao(&planilha, k.fabricante);
        const QString texto = vis.texto().join(' ');
        EXPECT_TRUE(texto.contains(k.titulo)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QString::number(numero(501, 2)).mid(8, 6)));
        if (QString(k.fabricante) == "FOCKINK")
            EXPECT_FALSE(texto.contains("Data da Brincagem")) << "hidden on request";
    }
}

// A maker's sheet holds the maker's lines: a request page of 25 numbers on a maker of 20 lines prints 20 and 5,
// in every maker's layout, the header again on the second sheet.
TEST_F(PlanilhaInsercaoTeste, AMakersSheetBreaksOnTheMakersLineCount)
{
    fabricantesDe25();
    for (const Fabricante& f : kFabricantes) {
        SCOPED_TRACE(f.nome);
        EXPECT_EQ(imprimirMaker(f), (QList<int>{20, 5}));
        const QList<QStringList> paginas = vis.paginas();
        ASSERT_EQ(paginas.size(), 2);
        EXPECT_TRUE(temLinha(paginas[1], "ANA MARIA")) << paginas[1].join(" | ").toStdString();
        EXPECT_TRUE(temLinha(paginas[1], QString::number(numero(f.solicitacao, 24)).mid(8, 6)))
            << "the last number's management digits: " << paginas[1].join(" | ").toStdString();
    }
}

// The side column of a maker's sheet (the receipt, the date and the signature lines, Tagmora's titles and legend)
// is printed turned along the column, as the makers' forms have it.
TEST_F(PlanilhaInsercaoTeste, TheSideTextsOfAMakersSheetAreTurned)
{
    fabricantesDe25();
    const struct {
        int fabricante;                 // index in kFabricantes
        QStringList girados;            // words printed turned wherever they stand
    } casos[] = {
        {0, {"Recebi", "Assinatura", "Responsável"}},
        {1, {"Cadastrais", "Reidentificação", "Macho", "assinatura", "Recebemos"}},
        {3, {"Recebi", "Assinatura", "Responsável"}},
        {4, {"Recebi", "Assinatura", "Responsável"}},
    };
    for (const auto& k : casos) {
        const Fabricante& f = kFabricantes[k.fabricante];
        SCOPED_TRACE(f.nome);
        imprimirMaker(f);
        ASSERT_FALSE(vis.relatorios.empty());
        QTemporaryDir dir;
        QString erro;
        ASSERT_TRUE(ReportOutput::writePdf(vis.relatorios.back(), dir.filePath("f.pdf"), &erro));
        PdfText pdf;
        ASSERT_TRUE(pdf.open(dir.filePath("f.pdf")));
        for (int pg = 0; pg < pdf.pageCount(); ++pg) {
            QMultiHash<QString, int> giros;
            for (const PdfText::Box& b : pdf.pageBoxes(pg))
                giros.insert(b.text, b.rotation);
            for (const QString& palavra : k.girados) {
                const QList<int> todos = giros.values(palavra);
                EXPECT_FALSE(todos.isEmpty()) << palavra.toStdString() << " on page " << pg;
                EXPECT_FALSE(todos.contains(0)) << palavra.toStdString() << " printed flat on page " << pg;
            }
        }
    }
}

// The header as each maker's form words it; the maker's logo is not ours to print: its box holds the name.
TEST_F(PlanilhaInsercaoTeste, AMakersHeaderIsWordedAsItsFormAndNamesTheMaker)
{
    fabricantesDe25();
    const struct {
        int fabricante;
        QStringList tem;
        QStringList naoTem;
        bool caixaDoFabricante;
    } casos[] = {
        {0, {"Cidade e UF: CAMPO GRANDE-MS", "CEP: 79000-000", "Inscr.Est: 28.10.1 - NIRF-INCRA: 12345678"}, {}, true},
        {1, {"MUNICÍPIO / UF: CAMPO GRANDE/MS", "Inscr.Est/PR: 28.10.1"}, {}, true},
        {2, {"MUN. /UF: CAMPO GRANDE - MS"}, {}, true},
        {3, {"Município/UF: CAMPO GRANDE-MS - CEP 79000-000", "Inscr.Est/PR: 28.10.1 - NIRF-INCRA: 12345678",
             "Página 1 de 2"},
         {"Cidade e UF:", "CEP:"}, true},
        {4, {"Cidade e UF: CAMPO GRANDE-MS", "Inscr.Est/PR: 28.10.1 - NIRF-INCRA: 12345678"}, {}, false},
    };
    for (const auto& k : casos) {
        const Fabricante& f = kFabricantes[k.fabricante];
        SCOPED_TRACE(f.nome);
        imprimirMaker(f);
        const QString texto = vis.texto().join(" | ");
        for (const QString& t : k.tem)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << " in " << texto.toStdString();
        for (const QString& t : k.naoTem)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
        bool caixa = false;
        for (const PreparedItem& it : vis.relatorios.back().pages[0].items)
            caixa |= it.text == QString::fromUtf8(f.nome) && it.style->frame == FrameAll;
        EXPECT_EQ(caixa, k.caixaDoFabricante) << "a framed box with the maker's name in place of its logo";
    }
}

// A farm's name and a maker's name are whole on every sheet, inside the box the layout gives them: the Tagmora
// farm box of 58 mm wrapped a name of 47 characters and clipped both lines, and its logo box cut a maker's name
// of 70. Names up to their columns' 100 characters are printed smaller rather than cut.
TEST_F(PlanilhaInsercaoTeste, LongFarmAndMakerNamesStayWholeInTheirBoxes)
{
    fabricantesDe25();
    const struct {
        QString fazenda;
        QString fabricante;   // after the maker's word
    } nomes[] = {
        {"FAZENDA SANTA MARIA DA BOA ESPERANÇA DO RIO VERDE", "INDÚSTRIA E COMÉRCIO DE IDENTIFICADORES PARA ANIMAIS LTDA"},
        {"FAZENDA SANTA MARIA DA BOA ESPERANÇA DO RIO VERDE E SÃO JOÃO DO PARAÍSO DAS ÁGUAS CLARAS DO SUL LTD",
         "INDÚSTRIA E COMÉRCIO DE IDENTIFICADORES E ELEMENTOS DE RASTREABILIDADE DE ANIMAIS LTDA"},
    };
    const double pt = 72 / 25.4;
    for (const auto& nome : nomes) {
        c.execute("update propriedades set razao_social = :n where cod_propriedade = 10", {{"n", nome.fazenda}});
        for (const Fabricante& f : kFabricantes) {
            const QString fabricante = QString::fromUtf8(f.nome).section(' ', 0, 0) + " " + nome.fabricante;
            SCOPED_TRACE((fabricante + " / " + nome.fazenda).toStdString());
            ASSERT_LE(fabricante.size(), 100);
            c.execute("update fabricantes set razao_social = :n where id = :i", {{"n", fabricante}, {"i", f.id}});
            imprimirMaker(f);
            ASSERT_FALSE(vis.relatorios.empty());
            const PreparedReport& r = vis.relatorios.back();
            QTemporaryDir dir;
            QString erro;
            ASSERT_TRUE(ReportOutput::writePdf(r, dir.filePath("f.pdf"), &erro)) << erro.toStdString();
            PdfText pdf;
            ASSERT_TRUE(pdf.open(dir.filePath("f.pdf")));
            ASSERT_EQ(pdf.pageCount(), r.pages.size());
            int caixas = 0;
            for (int pg = 0; pg < pdf.pageCount(); ++pg) {
                const std::vector<PdfText::Box> palavras = pdf.pageBoxes(pg);
                for (const PreparedItem& it : r.pages[pg].items) {
                    if (it.style->text != "[P.CAB_RAZAO_SOCIAL]" && it.style->text != "[P.FABRICANTE]")
                        continue;
                    ++caixas;
                    const QRectF caixa(it.rect.x() * pt, it.rect.y() * pt, it.rect.width() * pt, it.rect.height() * pt);
                    // Every word of the name is drawn with its middle in the box, and all of it inside.
                    for (const QString& palavra : it.text.split(' ', Qt::SkipEmptyParts)) {
                        bool dentro = false;
                        for (const PdfText::Box& b : palavras) {
                            const QRectF q(QPointF(b.left, b.top), QPointF(b.right, b.bottom));
                            if (b.text != palavra || !caixa.contains(q.center()))
                                continue;
                            dentro = caixa.adjusted(-0.3, -0.3, 0.3, 0.3).contains(q);
                            EXPECT_TRUE(dentro) << palavra.toStdString() << " of \"" << it.text.toStdString()
                                                << "\" sticks out of its box on page " << pg;
                            break;
                        }
                        if (!dentro)
                            ADD_FAILURE() << palavra.toStdString() << " of \"" << it.text.toStdString()
                                          << "\" is not whole in its box on page " << pg;
                    }
                }
            }
            EXPECT_EQ(caixas, (f.id == 7 ? 1 : 2) * pdf.pageCount()) << "the farm's box, and the maker's but in "
                                                                         "the layout without a logo, on every sheet";
        }
    }
}

// A request page the sheet cannot hold goes on a second sheet, and each sheet is numbered as printed: among the
// sheets of its request, with their range of numbers. Both sheets of a page of 25 numbers on a maker of 20 lines
// used to say "Caixa 1 de 1", "Planilha 1 de 1", "Página 1 de 1" or "Pág.: 1/1".
TEST_F(PlanilhaInsercaoTeste, ASplitRequestPageNumbersItsSheetsAsPrinted)
{
    fabricantesDe25();
    const struct {
        int fabricante;
        QStringList folhas;   // what each sheet says, in order
    } casos[] = {
        {0, {"Caixa 1 de 2", "Caixa 2 de 2"}},
        {1, {"Planilha 1 de 2", "Planilha 2 de 2"}},
        {2, {"Pág.: 1/2", "Pág.: 2/2"}},
        {3, {"Página 1 de 2", "Página 2 de 2"}},
        {4, {"Caixa 1 de 2", "Caixa 2 de 2"}},
    };
    for (const auto& k : casos) {
        const Fabricante& f = kFabricantes[k.fabricante];
        SCOPED_TRACE(f.nome);
        EXPECT_EQ(imprimirMaker(f), (QList<int>{20, 5}));
        const QList<QStringList> paginas = vis.paginas();
        ASSERT_EQ(paginas.size(), 2);
        for (int pg = 0; pg < 2; ++pg) {
            const QString texto = paginas[pg].join(" | ");
            EXPECT_TRUE(texto.contains(k.folhas[pg])) << k.folhas[pg].toStdString() << " in " << texto.toStdString();
            EXPECT_FALSE(texto.contains(k.folhas[1 - pg])) << texto.toStdString();
        }
        if (k.fabricante == 0 || k.fabricante == 4) {   // the range in management digits
            EXPECT_TRUE(temLinha(paginas[0], manejo(f.solicitacao, 0) + " a " + manejo(f.solicitacao, 19)));
            EXPECT_TRUE(temLinha(paginas[1], manejo(f.solicitacao, 20) + " a " + manejo(f.solicitacao, 24)));
        }
        if (k.fabricante == 2) {   // the lowest and highest number of each sheet, not of its page
            EXPECT_FALSE(temLinha(paginas[0], QString::number(numero(f.solicitacao, 24))));
            EXPECT_FALSE(temLinha(paginas[1], QString::number(numero(f.solicitacao, 0))));
        }
    }

    // Printed alone, the second page of a request whose pages all take two sheets holds its third and fourth.
    solicitacao(8, 700, 3, 50, 25);
    SetUpPlanilha();
    acrescentarFaixa(numero(700, 25), numero(700, 26));
    PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);
    prompts.answer(Prompt::No, "I.N. 51");
    r.PlanilhasIdentificacao(&planilha, "ALLFLEX IND");
    QList<QStringList> paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(temLinha(paginas[0], "Caixa 3 de 4")) << paginas[0].join(" | ").toStdString();
    EXPECT_TRUE(temLinha(paginas[1], "Caixa 4 de 4")) << paginas[1].join(" | ").toStdString();

    // A maker of 25 lines on a sheet that holds fewer: the page goes on where the paper ends, numbered so too.
    c.execute("update fabricantes set linhas_pagina = 25 where id = 3");
    SetUpPlanilha();
    acrescentarFaixa(numero(700, 0), numero(700, 24));
    PlanilhaInsercao::completarPaginas(c, planilha, 10, 1, true);
    prompts.answer(Prompt::No, "I.N. 51");
    r.PlanilhasIdentificacao(&planilha, "ALLFLEX IND");
    const int cabem = r.Report_AllFlex.rowsPerPage();
    ASSERT_LT(cabem, 25) << "the AllFlex sheet holds a page of 25: nothing to split";
    paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(temLinha(paginas[0], "Caixa 1 de 4")) << paginas[0].join(" | ").toStdString();
    EXPECT_TRUE(temLinha(paginas[1], "Caixa 2 de 4")) << paginas[1].join(" | ").toStdString();
    EXPECT_EQ(vezes(paginas[1], impresso(numero(700, cabem))), 1) << "the first number the paper did not hold";
}

// The screen as a user drives it: the chooser; a range typed backwards; a request's numbers by a double click;
// the sheet list completed to its whole page and printed blank in the maker's layout; "Limpar"; a collection.
TEST_F(PlanilhaInsercaoTeste, TheScreenGathersNumbersAndPrintsWholeSheets)
{
    for (int i : {0, 1, 2})
        c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (7, :n)", {{"n", numero(501, i)}});
    c.execute("update coleta set qtd = 3 where id_coleta = 7");
    Tfrm_PlanilhaInsercaoEletronica f;
    f.show();
    const char* const grupos[] = {"grpFaixa", "grpColeta", "grpPlanilha"};
    for (const char* g : grupos)
        EXPECT_FALSE(controle(&f, g)->isEnabled()) << g;
    vis.formulario(escolherProdutorPropriedade(10, 1));
    clicarBotaoDaCaixa(controle<QLineEdit>(&f, "edtProprietario"));
    for (const char* g : grupos)
        EXPECT_TRUE(controle(&f, g)->isEnabled()) << g;
    EXPECT_EQ(controle<QLineEdit>(&f, "edtIDSisbov")->text(), "4321");
    auto linhasDe = [&](const char* grade) { return controle<DBGrid>(&f, grade)->model()->rowCount(); };
    ASSERT_EQ(linhasDe("GridSolicitacoes"), 2);

    auto* inicial = controle<QLineEdit>(&f, "edtSisbovInicial");
    auto* final_ = controle<QLineEdit>(&f, "edtSisbovFinal");
    digitar(inicial, QString::number(numero(500, 22)));
    digitar(final_, QString::number(numero(500, 20)));
    clicar(controle(&f, "btnSelecionarFaixa"));
    EXPECT_EQ(inicial->text(), QString::number(numero(500, 20))) << "the boxes swap a range typed backwards";
    EXPECT_EQ(final_->text(), QString::number(numero(500, 22)));
    EXPECT_EQ(linhasDe("GridFaixa"), 3);
    clicar(controle(&f, "btnAdd"));
    EXPECT_EQ(linhasDe("GridPlanilha"), 3);

    clicarLinha(controle<DBGrid>(&f, "GridSolicitacoes"), 0);   // request 501, the newest
    duploCliqueLinha(controle<DBGrid>(&f, "GridSolicitacoes"), 0);
    EXPECT_EQ(linhasDe("GridFaixa"), 19) << "its living numbers: number 3 is dead";
    EXPECT_EQ(inicial->text(), QString::number(numero(500, 20))) << "the range boxes keep their text";

    escolherNaLista(controle<QComboBox>(&f, "BoxTipo"), "Vazia");
    EXPECT_EQ(controle<QComboBox>(&f, "BoxTipo")->currentText(), "Vazia");
    prompts.answer(Prompt::No, "I.N. 51");
    clicar(controle(&f, "btnImprimir"));
    prompts.expectAllUsed();
    ASSERT_EQ(vis.relatorios.size(), 1u);
    EXPECT_EQ(linhasDe("GridPlanilha"), 15) << "the page is completed with its other 12 numbers";
    const QList<QStringList> paginas = vis.paginas();
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(temLinha(paginas[0], "Caixa 2 de 2"));
    int comRaca = 0, linhas = 0;
    for (const PreparedItem& it : vis.relatorios.back().pages[0].items) {
        linhas += it.style->text == QLatin1String("[P.NRO_SISBOV]");
        comRaca += it.style->text == QLatin1String("[P.RACA]") && it.text == "NE";
    }
    EXPECT_EQ(linhas, 15);
    EXPECT_EQ(comRaca, 3) << "only the chosen numbers keep their animal's data";
    EXPECT_EQ(controle<QProgressBar>(&f, "pbProgresso")->value(), 0);

    clicar(controle(&f, "btnLimpar"));
    EXPECT_EQ(linhasDe("GridPlanilha"), 0);

    ASSERT_EQ(linhasDe("GridColetas"), 1);
    clicarLinha(controle<DBGrid>(&f, "GridColetas"), 0);
    EXPECT_EQ(linhasDe("GridAnimais"), 3);
    clicar(controle(&f, "btnSelecionarColeta"));
    EXPECT_EQ(linhasDe("GridPlanilha"), 3);
}
