/*
 * Drives the "Estoque de Brincos" screen (Tfrm_EstoquesCadastro) through its own handlers and
 * widgets. The flow is: "Novo!" chooses a producer and farm pair, the document button picks a
 * numbering-request PDF, "Lançar" reads it into the shared list DM->MemTableSolicitacao, and
 * "Salvar" writes ANIMAIS and SOLICITACAO rows. Every chooser, file dialog and prompt is scripted
 * before the click that opens it, because these windows open modally inside the handler. The
 * fixture starts the housekeeping timer DM->RelogioCaption before each test, so the tests can
 * check that saving pauses it and turns it back on. Snapshots of both tables taken before and
 * after an action show exactly what a save changed.
 */
#include "test_EstoqueComum.h"
#include "ControlesTeste.h"
#include "core/SpreadsheetReader.h"
#include "registers/stock/Tfrm_EstoquesCadastro.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QProgressDialog>
#include <QTest>

using namespace estoque;

namespace {

// Takes the six characters starting at index 8 of the number's decimal text. The helper uses this
// both to fill MANEJO for stored numbers and to predict what the screen writes there.
QString manejoDe(qint64 numero) { return QString::number(numero).mid(8, 6); }

} // namespace

// Holds the program with its database, the connection used for setup and checks, and a temporary
// directory for the drawn PDFs and the exported spreadsheet.
class EstoquesCadastro : public ::testing::Test {
protected:
    ProgramFixture p;
    // Binds to the connection of p, so it must stay declared after p; members are built in
    // declaration order.
    FbConnection& c = p.conn();
    // Files written here are removed along with the fixture, so the same file names can be reused
    // in every test.
    QTemporaryDir dir;

    void SetUp() override
    {
        cadastrarVinculos(c);
        // The save is expected to stop and restart this timer, so it must already be running when
        // each test begins.
        DM->RelogioCaption->start();
    }
    // Stopped here so a running timer does not carry over into the next test's program.
    void TearDown() override { DM->RelogioCaption->stop(); }

    // A number already in the stock.
    void animal(qint64 base, int propriedade, int proprietario, const char* utilizado, int solicitacao,
                const char* raca = nullptr, const char* sexo = nullptr)
    {
        // Giving a breed also sets a birth date of 2020-05-01, so the row stands for an animal
        // already identified; without a breed, breed, sex and date are null, as for a tag still in
        // stock.
        c.execute("insert into ANIMAIS (NRO_SISBOV, MANEJO, COD_PROPRIEDADE, COD_PROPRIETARIO, UTILIZADO, SOLICITACAO, "
                  "RACA, SEXO, DATA_NASC) values (:N, :M, :P, :O, :U, :S, :R, :X, :D)",
                  {{"N", sisbovCompleto(base)},
                   {"M", manejoDe(sisbovCompleto(base))},
                   {"P", propriedade},
                   {"O", proprietario},
                   {"U", utilizado},
                   {"S", solicitacao},
                   {"R", raca ? QVariant(raca) : QVariant()},
                   {"X", sexo ? QVariant(sexo) : QVariant()},
                   {"D", raca ? QVariant(QDate(2020, 5, 1)) : QVariant()}});
    }

    // "Novo!" with the pair chosen, the document chosen and read.
    void lancar(Tfrm_EstoquesCadastro& f, const QString& pdf, int propriedade = 10, int proprietario = 1)
    {
        // The chooser opens modally inside btnNovoClick, so its answer must be queued first;
        // pending() at 0 then proves the chooser really opened and was answered.
        FormScript forms;
        escolherVinculo(forms, propriedade, proprietario);
        f.btnNovoClick();
        ASSERT_EQ(forms.pending(), 0);
        // Same scripting for the file dialog the document button opens. The assertion that follows
        // checks the chosen path reached the box before "Lançar" reads it.
        FileDialogScript arquivos;
        arquivos.choose(pdf);
        f.edtArquivoClickBtn();
        ASSERT_EQ(f.edtArquivo->text(), pdf);
        f.btnLancarClick();
    }

    // The states of the list, in number order.
    static QList<QPair<qint64, QString>> lista()
    {
        // Reads every record by index through valueAt rather than walking the cursor. The result
        // is sorted by number so that entry i matches base offset i in the tests.
        Dataset* t = DM->MemTableSolicitacao;
        QList<QPair<qint64, QString>> out;
        for (int r = 0; r < t->recordCount(); ++r)
            out.append({t->valueAt(r, t->fieldByName("NRO_SISBOV").index()).toLongLong(),
                        t->valueAt(r, t->fieldByName("STATUS").index()).toString() + "/" +
                            t->valueAt(r, t->fieldByName("LOCAL").index()).toString()});
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A fresh screen has only "Novo!" enabled. Escaping the chooser leaves it idle; choosing a pair
// enables editing and fills the producer and farm boxes from the seeded rows.
TEST_F(EstoquesCadastro, OpensIdleAndNovoWaitsForAProducerAndFarm)
{
    Tfrm_EstoquesCadastro f;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Estoque de Brincos");
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.btnCancelar->isEnabled());
    EXPECT_FALSE(f.grpNovo->isEnabled());
    EXPECT_FALSE(f.grpNumeros->isEnabled());

    // Esc in the chooser: back to idle.
    FormScript forms;
    // A farm of 0 makes the scripted chooser reject, the same as pressing Esc.
    escolherVinculo(forms, 0, 0);
    f.btnNovoClick();
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.grpNovo->isEnabled());

    escolherVinculo(forms, 10, 1);
    f.btnNovoClick();
    EXPECT_FALSE(f.btnNovo->isEnabled());
    EXPECT_TRUE(f.btnSalvar->isEnabled() && f.btnCancelar->isEnabled() && f.btnLancar->isEnabled());
    EXPECT_TRUE(f.grpNovo->isEnabled() && f.grpNumeros->isEnabled());
    EXPECT_EQ(f.edtNProprietario->text(), "1");
    EXPECT_EQ(f.edtCGC->text(), "123.456.789-09");
    EXPECT_EQ(f.edtProprietario->text(), "JOSE DA SILVA");
    EXPECT_EQ(f.edtNPropriedade->text(), "10");
    EXPECT_EQ(f.edtIDSisbov->text(), "1234567");
    EXPECT_EQ(f.edtPropriedade->text(), "BOA VISTA");
}

// Checks each refusal in turn: no pair chosen, a cancelled file dialog, launching without a
// document, and a PDF that is not a numbering request.
TEST_F(EstoquesCadastro, DocumentButtonAndLaunchRefuseWhatIsMissing)
{
    Tfrm_EstoquesCadastro f;
    f.show();
    {
        PromptScript prompts;
        prompts.answer(Prompt::Ok, "Nenhum Produtor e Proprietário Selecionado!");
        // Before any pair is chosen, the document button shows an error prompt instead of opening
        // a dialog.
        f.edtArquivoClickBtn();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].title, "Estoque de Brincos");
        EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    }
    FormScript forms;
    escolherVinculo(forms, 10, 1);
    f.btnNovoClick();
    {
        FileDialogScript arquivos;
        arquivos.cancel();
        // The box is filled first, so the check below proves that cancelling clears old text
        // rather than merely leaving an empty box alone.
        f.edtArquivo->setText("/antigo.pdf");
        f.edtArquivoClickBtn();
        EXPECT_TRUE(f.edtArquivo->text().isEmpty()) << "a cancelled dialog leaves the box empty";
        ASSERT_EQ(arquivos.shown().size(), 1u);
        EXPECT_EQ(arquivos.shown()[0].caption, "Converter Extrato de Vivos em PDF para Excel");
    }
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Já há números lançados e/ou Não foi informado uma faixa de dados!");
    // Launching with no document is refused, and the button stays enabled for another try.
    f.btnLancarClick();
    prompts.expectAllUsed();
    EXPECT_TRUE(f.btnLancar->isEnabled());

    // A document that is no numbering request says why and leaves the list empty.
    const QString outro = dir.filePath("outro.pdf");
    // Only a few plain lines are written, with no request header or number lines, so the parser
    // finds nothing to list.
    ASSERT_TRUE(PdfFixture::writeLines(outro, {"um", "dois", "três", "Extrato de Animais Vivos"}));
    FileDialogScript arquivos;
    arquivos.choose(outro);
    f.edtArquivoClickBtn();
    prompts.answer(Prompt::Ok, "");
    f.btnLancarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().back().title, "Estoque de Brincos");
    EXPECT_TRUE(DM->MemTableSolicitacao->isEmpty());
}

// The whole road of a summary document: the numbers new to the stock enter it for the chosen farm and
// producer; numbers already there get the request and keep their state, owner and animal; saving the
// same document again changes nothing although its parser now lists every number as used (a summary
// prints ranges, not states).
TEST_F(EstoquesCadastro, SummaryDocumentSavedTwiceChangesNothingTheSecondTime)
{
    animal(kBase + 5, 20, 2, "USO", 0, "NE", "Macho");   // registered before the request was imported
    animal(kBase + 7, 20, 2, "CERT", 999);                 // in stock under another request
    const QString pdf = dir.filePath("resumo.pdf");
    ASSERT_TRUE(escreverResumo(pdf, {Faixa()}));

    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    // Faixa's defaults cover kBase to kBase+29, 30 numbers. Both stored numbers, 5 (USO) and 7
    // (CERT), are listed as USO/"Já Utilizado", which gives 28 CERT plus 2 USO in the summary
    // label.
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 30);
    const auto l = lista();
    EXPECT_EQ(l[0], qMakePair(sisbovCompleto(kBase), QString("CERT/Não utilizado")));
    EXPECT_EQ(l[5], qMakePair(sisbovCompleto(kBase + 5), QString("USO/Já Utilizado")));
    EXPECT_EQ(l[7], qMakePair(sisbovCompleto(kBase + 7), QString("USO/Já Utilizado")));
    EXPECT_EQ(f.lblResumo->text(), QString("Números: 30    CERT: 28    USO: 2    CANC: 0"));

    // The grid's search line shows a part of the list; every number is saved all the same.
    f.painelNumeros->searchLine()->setText(QString("Já Utilizado"));
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 2);

    // The flag stays true only if the timer was active at every progress step above zero.
    // Expecting false therefore means at least one step ran while it was stopped.
    bool relogioDuranteGravacao = true;
    QObject::connect(f.Progresso, &QProgressBar::valueChanged, &f, [&](int v) {
        if (v > 0)
            relogioDuranteGravacao = relogioDuranteGravacao && DM->RelogioCaption->isActive();
    });
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Estoque de Brincos");
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Information);
    EXPECT_FALSE(relogioDuranteGravacao) << "the housekeeping timer runs while the numbers are written";
    // The timer is running again once the save ends.
    EXPECT_TRUE(DM->RelogioCaption->isActive());
    EXPECT_TRUE(f.btnNovo->isEnabled());
    EXPECT_FALSE(f.btnSalvar->isEnabled());
    EXPECT_TRUE(f.edtNProprietario->text().isEmpty());
    // The filter is cleared first, so the emptiness check covers the whole list and not just the
    // filtered view.
    f.painelNumeros->searchLine()->clear();
    EXPECT_TRUE(DM->MemTableSolicitacao->isEmpty());

    const auto linhas = animais(c);
    ASSERT_EQ(linhas.size(), 30);
    for (int i = 0; i < 30; ++i) {
        const QVariantList& a = linhas[i];
        const qint64 n = sisbovCompleto(kBase + i);
        ASSERT_EQ(a[0].toLongLong(), n);
        EXPECT_EQ(a[1].toString(), manejoDe(n)) << i;
        if (i == 5) {
            EXPECT_EQ(a.mid(2, 8), (QVariantList{20, 2, 12345, "USO", "NE", "Macho", QDate(2020, 5, 1), QVariant()}))
                << "a number in use keeps its animal and gets the request";
        } else if (i == 7) {
            EXPECT_EQ(a.mid(2, 4), (QVariantList{20, 2, 12345, "CERT"})) << "the document's request, the owner kept";
        } else {
            EXPECT_EQ(a.mid(2, 6), (QVariantList{10, 1, 12345, "CERT", QVariant(), QVariant()})) << i;
        }
    }
    const auto pedidos = solicitacoes(c);
    ASSERT_EQ(pedidos.size(), 1);
    // The counts come from the saved states: 30 numbers, 1 USO (number 5), 0 CANC and 29 CERT,
    // including number 7, which keeps CERT. The range and MANEJO ends come from the first and last
    // numbers. Maker, identifier type, pages and certifier stay null.
    EXPECT_EQ(pedidos[0].mid(1, 16),
              (QVariantList{12345, QDate(2021, 3, 5), 10, 1, 30, 1, 0, 29, sisbovCompleto(kBase), sisbovCompleto(kBase + 29),
                            manejoDe(sisbovCompleto(kBase)), manejoDe(sisbovCompleto(kBase + 29)), QVariant(), QVariant(),
                            QVariant(), QVariant()}));

    // Again: the summary now lists every number as used.
    lancar(f, pdf);
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 30);
    EXPECT_EQ(f.lblResumo->text(), QString("Números: 30    CERT: 0    USO: 30    CANC: 0"));
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(animais(c), linhas);
    EXPECT_EQ(solicitacoes(c), pedidos);
}

// The listing layout prints each number's state; numbers new to the stock enter with it.
TEST_F(EstoquesCadastro, ListingDocumentSavesThePrintedStates)
{
    const QString pdf = dir.filePath("listagem.pdf");
    // Request 4567, whose header in cabecalhoListagem carries the date 10/02/2022. That is why
    // DATA_SOLICITACAO is expected as 2022-02-10 at 881.
    const QList<QPair<qint64, QString>> entradas = {{kBase + 40, "CERT"}, {kBase + 41, "CERT"}, {kBase + 42, "USO"},
                                                    {kBase + 43, "CANC"}, {kBase + 44, "CERT"}};
    ASSERT_TRUE(escreverListagem(pdf, 4567, entradas));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 5);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    const auto linhas = animais(c);
    ASSERT_EQ(linhas.size(), 5);
    const QStringList estados = {"CERT", "CERT", "USO", "CANC", "CERT"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(linhas[i].mid(0, 6), (QVariantList{sisbovCompleto(kBase + 40 + i), manejoDe(sisbovCompleto(kBase + 40 + i)), 10, 1,
                                                     4567, estados[i]}));
    const auto pedidos = solicitacoes(c);
    ASSERT_EQ(pedidos.size(), 1);
    // Counts follow the printed states: 5 numbers, 1 USO, 1 CANC and 3 CERT.
    EXPECT_EQ(pedidos[0].mid(1, 10), (QVariantList{4567, QDate(2022, 2, 10), 10, 1, 5, 1, 1, 3, sisbovCompleto(kBase + 40),
                                                   sisbovCompleto(kBase + 44)}));
}

// A listing over numbers the stock already holds, through its parser: the registry's "CANC" cancels a
// number in stock, a number in stock printed "USO" becomes used, and a number in use printed "CERT"
// keeps its state and its animal. Each gets the listing's request.
TEST_F(EstoquesCadastro, ListingOverStoredNumbersFollowsTheRegistryWithoutLosingAnimals)
{
    // Three stock numbers at farm 10 and one in use at farm 20 with its animal. The listing below
    // prints a different state for each of them.
    animal(kBase + 50, 10, 1, "CERT", 0);
    animal(kBase + 51, 10, 1, "CERT", 0);
    animal(kBase + 52, 20, 2, "USO", 0, "NE", "Macho");
    animal(kBase + 53, 10, 1, "CERT", 0);
    const QString pdf = dir.filePath("listagem.pdf");
    ASSERT_TRUE(escreverListagem(pdf, 4567, {{kBase + 50, "CANC"}, {kBase + 51, "USO"}, {kBase + 52, "CERT"},
                                             {kBase + 53, "CERT"}}));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 4);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    const auto linhas = animais(c);
    ASSERT_EQ(linhas.size(), 4);
    struct Caso {
        const char* estado;
        int propriedade;
        QVariant raca;
    };
    // In order: 50 is cancelled, 51 becomes used but stays at farm 10, 52 keeps USO with its
    // farm-20 animal, and 53 stays CERT.
    const Caso casos[] = {{"CANC", 10, {}}, {"USO", 10, {}}, {"USO", 20, "NE"}, {"CERT", 10, {}}};
    for (int i = 0; i < 4; ++i) {
        // Column indexes follow the animais() snapshot: 5 is UTILIZADO, 4 is SOLICITACAO, 2 is
        // COD_PROPRIEDADE and 6 is RACA.
        EXPECT_EQ(linhas[i][5].toString(), casos[i].estado) << i;
        EXPECT_EQ(linhas[i][4].toInt(), 4567) << i;
        EXPECT_EQ(linhas[i][2].toInt(), casos[i].propriedade) << i;
        EXPECT_EQ(linhas[i][6], casos[i].raca) << i;
    }
}

// Two requests in one document give two request rows, each with its own numbers.
TEST_F(EstoquesCadastro, TwoRequestsInOneDocument)
{
    // Two ranges under different request numbers and dates, with 3 and 4 numbers, so each request
    // row can be told apart by its counts.
    Faixa a;
    a.primeiro = kBase;
    a.ultimo = kBase + 2;
    Faixa b;
    b.solicitacao = 12346;
    b.data = "06/04/2021";
    b.primeiro = kBase + 100;
    b.ultimo = kBase + 103;
    const QString pdf = dir.filePath("duas.pdf");
    ASSERT_TRUE(escreverResumo(pdf, {a, b}));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    const auto pedidos = solicitacoes(c);
    ASSERT_EQ(pedidos.size(), 2);
    // All the numbers are new and a summary prints no states, so each row has zero USO and CANC,
    // and QTD_CERTIFICADORA equals its count.
    EXPECT_EQ(pedidos[0].mid(1, 10), (QVariantList{12345, QDate(2021, 3, 5), 10, 1, 3, 0, 0, 3, sisbovCompleto(kBase),
                                                   sisbovCompleto(kBase + 2)}));
    EXPECT_EQ(pedidos[1].mid(1, 10), (QVariantList{12346, QDate(2021, 4, 6), 10, 1, 4, 0, 0, 4, sisbovCompleto(kBase + 100),
                                                   sisbovCompleto(kBase + 103)}));
}

// "Cancelar" of the progress box while the numbers are written stops the save with nothing written, the
// list still on the screen and the timer running again; the list can then be saved.
TEST_F(EstoquesCadastro, CancelMidwayLeavesTheDatabaseAsItWas)
{
    // The number kBase+5 is already in use, so a complete save leaves 2999 CERT numbers (checked
    // at 998).
    animal(kBase + 5, 20, 2, "USO", 0, "NE", "Macho");
    Faixa grande;
    // 3000 numbers make the save long enough to give many progress steps before the cancel lands.
    grande.ultimo = kBase + 2999;
    const QString pdf = dir.filePath("grande.pdf");
    ASSERT_TRUE(escreverResumo(pdf, {grande}));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 3000);
    const auto antes = animais(c);
    const auto pedidosAntes = solicitacoes(c);

    // clicadoEm records the first progress value at or above 1500 and keeps the click from being
    // scheduled more than once.
    int clicadoEm = 0;
    auto conexao = QObject::connect(f.Progresso, &QProgressBar::valueChanged, &f, [&](int v) {
        if (!clicadoEm && v >= 1500) {
            clicadoEm = v;
            // While the save runs, every button that could start another action is disabled.
            EXPECT_FALSE(f.btnSalvar->isEnabled() || f.btnFechar->isEnabled() || f.btnLancar->isEnabled());
            // The progress box stands over the screen; its "Cancelar" is clicked from the event loop the
            // save lets through, as a user would.
            auto* caixa = f.findChild<QProgressDialog*>("ModalProgress");
            ASSERT_NE(caixa, nullptr);
            EXPECT_TRUE(caixa->isVisible());
            auto* cancelar = caixa->findChild<QPushButton*>("btnCancelarProgresso");
            ASSERT_NE(cancelar, nullptr);
            // The zero-delay timer posts the click to the event loop, so it fires after this
            // handler returns, while the save is still running.
            QTimer::singleShot(0, cancelar, [cancelar] { QTest::mouseClick(cancelar, Qt::LeftButton); });
        }
    });
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Gravação cancelada");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    // Shows the handler really fired, so the checks that follow describe a cancelled save and not
    // a finished one.
    ASSERT_GT(clicadoEm, 0);
    EXPECT_EQ(animais(c), antes);
    EXPECT_EQ(solicitacoes(c), pedidosAntes);
    EXPECT_EQ(DM->MemTableSolicitacao->recordCount(), 3000) << "the list stays on the screen";
    EXPECT_TRUE(f.btnSalvar->isEnabled());
    EXPECT_FALSE(f.btnNovo->isEnabled());
    EXPECT_EQ(f.edtNPropriedade->text(), "10");
    EXPECT_TRUE(DM->RelogioCaption->isActive());

    // Disconnected so the second save runs to the end without being cancelled.
    QObject::disconnect(conexao);
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where SOLICITACAO = 12345").toInt(), 3000);
    EXPECT_EQ(c.scalar("select QTD_CERTIFICADORA from SOLICITACAO where SOLICITACAO = 12345").toInt(), 2999);
}

// A database error part-way rolls everything back, says why, and leaves the list ready for another try.
TEST_F(EstoquesCadastro, DatabaseErrorPartWayRollsBack)
{
    const QString pdf = dir.filePath("resumo.pdf");
    ASSERT_TRUE(escreverResumo(pdf, {Faixa()}));
    // The trigger raises a Firebird exception when kBase+20 is inserted. At that point the 20
    // numbers before it are already written in the same save, so a count of 0 shows the whole save
    // was rolled back.
    c.execute("create exception E_RECUSADO 'numero recusado'");
    c.execute(QString("create trigger T_RECUSA for ANIMAIS before insert as begin "
                      "if (new.NRO_SISBOV = %1) then exception E_RECUSADO; end")
                  .arg(sisbovCompleto(kBase + 20)));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    PromptScript prompts;
    // The error prompt's text is the exception's own message.
    prompts.answer(Prompt::Ok, "numero recusado");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown()[0].title, "Estoque de Brincos");
    EXPECT_EQ(prompts.shown()[0].kind, Prompt::Kind::Error);
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS").toInt(), 0) << "the first 20 numbers were kept";
    EXPECT_EQ(c.scalar("select count(*) from SOLICITACAO").toInt(), 0);
    EXPECT_EQ(DM->MemTableSolicitacao->recordCount(), 30);
    EXPECT_TRUE(f.btnSalvar->isEnabled() && f.btnCancelar->isEnabled());
    EXPECT_TRUE(DM->RelogioCaption->isActive());
}

// Numbers read for one producer and farm are not saved for another: choosing another pair empties the
// list; choosing the same again keeps it.
TEST_F(EstoquesCadastro, ChoosingAnotherProducerEmptiesTheList)
{
    const QString pdf = dir.filePath("resumo.pdf");
    ASSERT_TRUE(escreverResumo(pdf, {Faixa()}));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    ASSERT_EQ(DM->MemTableSolicitacao->recordCount(), 30);
    // The same pair comes first. In the opposite order the list would already be empty, and the
    // "keeps it" case would prove nothing.
    struct Case {
        int propriedade, proprietario, linhas;
    } cases[] = {{10, 1, 30}, {20, 2, 0}};
    for (const Case& k : cases) {
        FormScript forms;
        escolherVinculo(forms, k.propriedade, k.proprietario);
        f.edtProprietarioClickBtn();
        EXPECT_EQ(DM->MemTableSolicitacao->recordCount(), k.linhas) << k.propriedade;
        EXPECT_EQ(f.edtNPropriedade->text().toInt(), k.propriedade);
    }
}

// The list saved without a document (filled by other means) reports a single request; an empty list
// saves nothing and turns the timer back on.
TEST_F(EstoquesCadastro, MessageFollowsTheDocumentAndAnEmptyListSavesNothing)
{
    Tfrm_EstoquesCadastro f;
    f.show();
    FormScript forms;
    escolherVinculo(forms, 10, 1);
    f.btnNovoClick();
    {
        // No prompt is scripted, so saving an empty list must show none. The timer is active and
        // "Salvar" stays enabled.
        PromptScript prompts;   // nothing to say
        f.btnSalvarClick();
        EXPECT_TRUE(DM->RelogioCaption->isActive());
        EXPECT_TRUE(f.btnSalvar->isEnabled());
    }
    Dataset* t = DM->MemTableSolicitacao;
    // A row is appended directly into the shared list, with only number, request, date and state,
    // so the save runs without any document read.
    t->append();
    t->fieldByName("NRO_SISBOV").setValue(sisbovCompleto(kBase + 70));
    t->fieldByName("Solicitacao").setValue(777);
    t->fieldByName("Data").setValue(QDate(2023, 1, 2));
    t->fieldByName("STATUS").setValue("CERT");
    t->post();
    PromptScript prompts;
    // Without a document the message uses the singular form. The farm stored comes from the pair
    // chosen at "Novo!".
    prompts.answer(Prompt::Ok, "Solicitação Salva com Sucesso!");
    f.btnSalvarClick();
    prompts.expectAllUsed();
    EXPECT_EQ(c.rows("select NRO_SISBOV, COD_PROPRIEDADE, UTILIZADO, SOLICITACAO from ANIMAIS"),
              (QList<QVariantList>{{sisbovCompleto(kBase + 70), 10, "CERT", 777}}));
}

// The list goes to a spreadsheet with the grid's titles and the rows the grid shows.
TEST_F(EstoquesCadastro, ListExportsToASpreadsheet)
{
    const QString pdf = dir.filePath("listagem.pdf");
    ASSERT_TRUE(escreverListagem(pdf, 4567, {{kBase + 40, "CERT"}, {kBase + 41, "USO"}, {kBase + 42, "CANC"}}));
    Tfrm_EstoquesCadastro f;
    f.show();
    lancar(f, pdf);
    // The filter leaves only the one CANC row, so the export must contain a single data row.
    f.painelNumeros->searchLine()->setText("CANC");
    FileDialogScript arquivos;
    // The name is given without an extension. The file checked afterwards is lista.xlsx, even
    // though the dialog suggested an .xls name.
    arquivos.choose(dir.filePath("lista"));
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Arquivo Exportado com Sucesso!");
    f.btnExcelResultadoListaClick();
    prompts.expectAllUsed();
    ASSERT_EQ(arquivos.shown().size(), 1u);
    EXPECT_EQ(arquivos.shown()[0].caption, "Estoque de Brincos");
    EXPECT_EQ(arquivos.shown()[0].fileName, "Estoque de Brincos.xls");
    const SpreadsheetReadResult r = SpreadsheetReader::read(dir.filePath("lista.xlsx"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList titulos, estados;
    // Row 0 of the sheet holds the grid's titles; column 1 of the later rows holds the state.
    for (int c = 0; c < r.table.columnCount(); ++c)
        titulos << r.table.text(0, c);
    for (int l = 1; l < r.table.rowCount(); ++l)
        estados << r.table.text(l, 1);
    EXPECT_EQ(titulos, (QStringList{"Nº Sisbov", "Status", "Local", "Solicitação", "Data"}));
    EXPECT_EQ(estados, (QStringList{"CANC"})) << "the export follows what the grid shows";
}

// The main road driven through the widgets: "Novo!", the chooser, the document's button, "Lançar",
// "Salvar".
TEST_F(EstoquesCadastro, MainRoadThroughTheWidgets)
{
    const QString pdf = dir.filePath("resumo.pdf");
    Faixa f3;
    f3.ultimo = kBase + 2;
    ASSERT_TRUE(escreverResumo(pdf, {f3}));
    Tfrm_EstoquesCadastro f;
    // ativar is called again at 1126 after the chooser closes, before the next clicks go to the
    // screen.
    ativar(&f);
    {
        FormScript forms;
        forms.then([](QDialog* d) {
            ASSERT_TRUE(DM->QryConsulta->locate("COD_PROPRIEDADE;COD_PROPRIETARIO", {10, 1}));
            QTest::mouseClick(d->findChild<QPushButton*>("btnSelecionar"), Qt::LeftButton);
        });
        QTest::mouseClick(f.findChild<QPushButton*>("btnNovo"), Qt::LeftButton);
        EXPECT_EQ(forms.pending(), 0);
    }
    ativar(&f);
    FileDialogScript arquivos;
    arquivos.choose(pdf);
    // Opens the file dialog through the button inside the document box, the way a user would.
    clicarBotaoDaCaixa(f.findChild<QLineEdit*>("edtArquivo"));
    QTest::mouseClick(f.findChild<QPushButton*>("btnLancar"), Qt::LeftButton);
    // The three numbers kBase to kBase+2 from f3's range appear in the grid after "Lançar".
    EXPECT_EQ(f.findChild<DBGrid*>("GridNumeros")->model()->rowCount(), 3);
    PromptScript prompts;
    prompts.answer(Prompt::Ok, "Solicitações Salvas com Sucesso!");
    QTest::mouseClick(f.findChild<QPushButton*>("btnSalvar"), Qt::LeftButton);
    prompts.expectAllUsed();
    EXPECT_EQ(c.scalar("select count(*) from ANIMAIS where SOLICITACAO = 12345 and UTILIZADO = 'CERT'").toInt(), 3);
    EXPECT_TRUE(f.findChild<QPushButton*>("btnNovo")->isEnabled());
}
