/*
 * Tests of the main window Tfrm_Principal, each built on a ProgramFixture: the caption and menu
 * tree, which form class each entry opens, the geometry kept in the ini file, the background panel
 * and its rotation, and the flows behind single menu entries. Helpers in the anonymous namespace
 * turn the menu bar into a map from leaf action to caption path, click through menus with the
 * mouse, and record the addresses handed to Shell instead of opening them. Forms and message boxes
 * shown by the window go to FormScript and PromptScript, which answer them in the order scripted;
 * expectAllUsed checks that every scripted answer was consumed.
 */
#include "ProgramFixture.h"
#include "collection/module/TDM_Coleta.h"
#include "shell/Tfrm_Principal.h"
#include "widgets/StretchedPicture.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "widgets/FormRegistry.h"
#include "widgets/PlaceholderForm.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QBuffer>
#include <QSettings>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Caption path of every action, e.g. "Cadastro > Animais > Cadastro de Animais".
void caminhos(QMenu* m, const QString& prefixo, QHash<QAction*, QString>& out)
{
    // Separators have no caption and open nothing, so they are skipped; an action with a submenu
    // recurses with the longer prefix, so only leaf entries reach the map, each keyed by its own
    // action.
    for (QAction* a : m->actions()) {
        if (a->isSeparator())
            continue;
        const QString p = prefixo + " > " + a->text();
        if (a->menu())
            caminhos(a->menu(), p, out);
        else
            out.insert(a, p);
    }
}

// Top-level actions start each path with their own caption; one without a menu, such as "Verificar
// Atualizações", is stored under that caption alone.
QHash<QAction*, QString> todasEntradas(Tfrm_Principal& w)
{
    QHash<QAction*, QString> out;
    for (QAction* a : w.menuBar()->actions()) {
        if (a->menu())
            caminhos(a->menu(), a->text(), out);
        else
            out.insert(a, a->text());
    }
    return out;
}

QAction* comCaption(const QList<QAction*>& acoes, const QString& caption)
{
    // Exact text comparison; with two equal captions the first in the list wins, and no match
    // gives null.
    for (QAction* a : acoes)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Opens the menus of a caption path with the mouse and clicks its last entry, as a user would.
void clicarMenu(Tfrm_Principal& w, const QStringList& caminho)
{
    // An ASSERT inside this void helper returns only from the helper, so the calling test goes on
    // after a failed step.
    QMenuBar* mb = w.menuBar();
    QAction* topo = comCaption(mb->actions(), caminho.first());
    ASSERT_NE(topo, nullptr) << caminho.first().toStdString();
    // Clicking the centre of the top-level entry's geometry opens its menu, the way a user's click
    // would.
    QTest::mouseClick(mb, Qt::LeftButton, {}, mb->actionGeometry(topo).center());
    QMenu* menu = topo->menu();
    for (qsizetype i = 1; i < caminho.size(); ++i) {
        // A menu opens after the click, not during it, so each entry's geometry is read only once
        // its menu is visible.
        ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); })) << caminho[i - 1].toStdString() << " opened";
        QAction* a = comCaption(menu->actions(), caminho[i]);
        ASSERT_NE(a, nullptr) << caminho[i].toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        // A submenu entry becomes the menu searched for the next caption; the last caption is
        // normally a leaf, whose click fires the action.
        if (a->menu())
            menu = a->menu();
    }
}

// The addresses the program asks the desktop to open, instead of opening them.
class EnderecosAbertos {
public:
    // While this object lives, every address given to Shell's open hook is appended to the list
    // and reported as opened by returning true; the destructor clears the hook so later code gets
    // no recording.
    EnderecosAbertos()
    {
        Shell::setOpenHook([this](const QString& alvo) {
            m_lista << alvo;
            return true;
        });
    }
    ~EnderecosAbertos() { Shell::setOpenHook({}); }
    // Joined with spaces, so an empty list gives an empty string, which the manual test reads as
    // "nothing opened".
    std::string juntos() const { return m_lista.join(' ').toStdString(); }

private:
    QStringList m_lista;
};

void manualEmVarnelIni(const QString& endereco)
{
    // Writes the manual's address to Internet/Manual in the program's ini file; the tests call it
    // before building the window.
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    ini.setValue("Internet/Manual", endereco);
}

} // namespace

TEST(MainWindow, CaptionAndMenuTree)
{
    ProgramFixture p;
    Tfrm_Principal w;
    EXPECT_EQ(w.windowTitle(), "Telva - Versão ERAs");
    const auto entradas = todasEntradas(w);
    // Inverts the action-to-path map so each expected path below can be looked up by its caption
    // text.
    QHash<QString, QAction*> porCaminho;
    for (auto it = entradas.begin(); it != entradas.end(); ++it)
        porCaminho.insert(it.value(), it.key());

    // cls is the form class the window maps the entry to, empty for entries with none; visible
    // false marks entries that exist but are hidden; ticked marks the entries that show a check
    // mark.
    struct Entry { const char* path; const char* cls; bool visible; bool ticked; };
    const Entry expected[] = {
        {"Cadastro > Estoque de Brincos", "Tfrm_EstoquesCadastro", true, false},
        {"Cadastro > Editar Solicitação Importada", "Tfrm_EstoqueEditarSolicitacao", true, false},
        {"Cadastro > Animais > Cadastro de Animais", "Tfrm_AnimaisCadastro", true, false},
        {"Cadastro > Animais > Alterar Animais", "Tfrm_AnimaisEditar", true, false},
        {"Cadastro > Lotes de Animais", "Tfrm_LoteCadastro", true, false},
        {"Cadastro > Produtor", "Tfrm_ProprietariosCadastro", true, false},
        {"Cadastro > Propriedade", "Tfrm_PropriedadesCadastro", true, false},
        {"Cadastro > Vínculos / Inscrição Estadual", "Tfrm_InscricoesCadastro", true, false},
        {"Cadastro > Lista de Aptas da BND", "Tfrm_AtualizacaoAptas", false, false},
        {"Cadastro > Frigorífico", "Tfrm_FrigorificosCadastro", true, false},
        {"Cadastro > Fabricante de Identificadores", "Tfrm_FabricantesCadastro", true, false},
        {"Cadastro > Rede com Servidor Proxy (Internet)", "Tfrm_ProxyCadastro", true, false},
        {"Cadastro > Tratamento Sanitário > Categorias", "Tfrm_TratoCategoriaCadastro", true, false},
        {"Cadastro > Tratamento Sanitário > Veículos", "Tfrm_TratoVeiculoCadastro", true, false},
        {"Cadastro > Tratamento Sanitário > Produto Sanitário", "Tfrm_TratoProdutoCadastro", true, false},
        {"Cadastro > Tratamento Sanitário > Realizar Trato Sanitário", "Tfrm_TratoCadastro", true, false},
        {"Pesquisas > Animais", "Tfrm_AnimaisPesquisa", true, false},
        {"Pesquisas > Alteração de Animais", "Tfrm_AnimaisPesquisaAlteracoes", true, true},
        {"Pesquisas > Reidentificação de Animais", "Tfrm_AnimaisPesquisaReidentificacoes", true, true},
        {"Pesquisas > Comunicados", "Tfrm_MovimentacaoAnimaisPesquisa", true, true},
        {"Pesquisas > Registro de Mortes", "Tfrm_AnimaisMortesPesquisa", true, true},
        {"Pesquisas > Coletas", "Tfrm_ColetaPesquisa", true, false},
        {"Pesquisas > Tratamento Sanitário > Tipo de Dosagem", "Tfrm_TratoTipoDosagemPesquisa", true, false},
        {"Pesquisas > Tratamento Sanitário > Tratamentos Realizados", "Tfrm_TratoPesquisa", true, false},
        {"Comunicados > Alteração de Posse de Animais", "Tfrm_AlteracaoPosse_Pesquisa", true, true},
        {"Comunicados > Planilha de Inserção - 2ª Via ou Eletrônica", "Tfrm_PlanilhaInsercaoEletronica", true, false},
        {"Comunicados > Reprocessar Solicitações para Organizar Planilhas", "", true, false},
        {"Relatórios > Relatório de Pesagem e Resumo do Ganho de Peso", "Tfrm_RelatorioResumoGanhoPeso", true, false},
        {"Rotinas > Coleta de Dados", "Tfrm_ColetaCompleta", true, false},
        {"Rotinas > Vincular Chip ao Brinco", "Tfrm_VincularChipBrinco", true, false},
        {"Ajuda > Sobre", "Tfrm_Sobre", true, false},
        {"Ajuda > Notas da Versão Atual", "Tfrm_NotasVersao", true, false},
        {"Ajuda > Conversão de Documentos > Conversor PDF para TXT", "Tfrm_PDF2TXT", true, false},
        {"Ajuda > Conversão de Documentos > Gerar Atualização da Lista de Aptas", "", true, false},
        {"Ajuda > Consulta OFF de Animais", "Tfrm_AnimaisConsultaOFF", false, false},
        {"Ajuda > Cadastro do Plano de Fundo do Sistema", "Tfrm_FundosPersonalizados", true, false},
        {"Verificar Atualizações", "", true, false},
    };
    for (const Entry& e : expected) {
        QAction* a = porCaminho.value(QString::fromUtf8(e.path));
        // A path missing from the menus stops the test here, before the null action is used.
        ASSERT_NE(a, nullptr) << e.path;
        EXPECT_EQ(w.classeDaAcao(a).toStdString(), e.cls) << e.path;
        EXPECT_EQ(a->isVisible(), e.visible) << e.path;
        EXPECT_EQ(a->isChecked(), e.ticked) << e.path;
    }
    // The background toggle is not in the table; only its F12 shortcut is checked.
    EXPECT_EQ(porCaminho.value("Ajuda > Ocultar/Mostrar Fundo")->shortcut(), QKeySequence(Qt::Key_F12));
}

// For each entry that has a form class, except the collection entry tested on its own below, the
// entry is triggered and the handler records which screen opened; more than 60 entries must have
// opened.
TEST(MainWindow, EveryScreenEntryOpensItsFormThroughCriarForm)
{
    ProgramFixture p;
    Tfrm_Principal w;
    const auto entradas = todasEntradas(w);
    int abertas = 0;
    for (auto it = entradas.begin(); it != entradas.end(); ++it) {
        const QString classe = w.classeDaAcao(it.key());
        if (classe.isEmpty() || classe == "Tfrm_ColetaCompleta")
            continue;
        // The shared search query is left open on a harmless statement before each trigger, so the
        // handler can tell whether the window closed or replaced it before building the form.
        p.dm().QryPesquisa->setSql("select 1 from rdb$database");
        p.dm().QryPesquisa->open();
        FormScript forms;
        QString aberta;
        bool pesquisaFechada = false;
        forms.then([&](QDialog* f) {
            aberta = f->objectName();
            // A search that lists its rows as it opens has already put its own statement in the query.
            pesquisaFechada = !p.dm().QryPesquisa->active() ||
                              p.dm().QryPesquisa->sqlText() != QLatin1String("select 1 from rdb$database");
            // Three ways to name what opened: a PlaceholderForm reports its screenClass and must
            // carry the entry's caption without '&' as title; a form named "frm_" plus the class
            // after its first five characters counts as that class (Tfrm_ProxyCadastro gives
            // frm_ProxyCadastro); anything else is known by its Qt class name.
            if (auto* ph = qobject_cast<PlaceholderForm*>(f)) {
                aberta = ph->screenClass();
                EXPECT_EQ(f->windowTitle(), QString(it.key()->text()).remove('&')) << it.value().toStdString();
            } else if (f->objectName() == "frm_" + classe.mid(5)) {
                // One class serves several registers set up from a table: each is known by its name.
                aberta = classe;
            } else {
                aberta = QString::fromLatin1(f->metaObject()->className());
            }
            // Rejecting the dialog lets trigger() return, so the loop goes on to the next entry.
            f->reject();
        });
        it.key()->trigger();
        EXPECT_EQ(aberta, classe) << it.value().toStdString();
        EXPECT_TRUE(pesquisaFechada) << "the shared queries are reset before " << classe.toStdString();
        ++abertas;
    }
    EXPECT_GT(abertas, 60);
}

TEST(MainWindow, CollectionEntryWrapsTheWindowInItsDataModule)
{
    ProgramFixture p;
    Tfrm_Principal w;
    FormScript forms;
    bool moduloExistia = false;
    // DM_Coleta is read while the collection window is open; after trigger returns it must be null
    // again, so the module lives only as long as the window.
    forms.then([&](QDialog* f) {
        moduloExistia = DM_Coleta != nullptr;
        f->reject();
    });
    w.acao("mni_ColetadeDados1")->trigger();
    EXPECT_TRUE(moduloExistia);
    EXPECT_EQ(DM_Coleta, nullptr);
}

TEST(MainWindow, PositionAndSizeAreKeptInVarnelIni)
{
    ProgramFixture p;
    {
        // The inner scope destroys the first window before the ini is read, and the second window
        // is built only after the size was stored.
        Tfrm_Principal w;
        w.show();
        w.setGeometry(40, 50, 900, 600);
        w.close();
    }
    QSettings ini(ProgramFolder::iniFile(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("frm_Principal/Width").toInt(), 900);
    EXPECT_EQ(ini.value("frm_Principal/Height").toInt(), 600);
    Tfrm_Principal again;
    // The new window takes the saved 900x600 size on construction, without being shown.
    EXPECT_EQ(again.size(), QSize(900, 600));
}

TEST(MainWindow, F12TwiceRestoresTheHeight)
{
    ProgramFixture p;
    Tfrm_Principal w;
    w.show();
    // processEvents lets the first layout settle so the measured height is the one F12 must give
    // back.
    QApplication::processEvents();
    const int h = w.height();
    w.mni_OcultarMostrarFundoClick();
    EXPECT_FALSE(w.pnlFundo->isVisible());
    // Hiding the background panel shrinks the window; showing it again must restore exactly the
    // first height, not an approximation.
    EXPECT_LT(w.height(), h);
    w.mni_OcultarMostrarFundoClick();
    EXPECT_TRUE(w.pnlFundo->isVisible());
    EXPECT_EQ(w.height(), h);
}

TEST(MainWindow, BackgroundsRotateLeastRecentlyShownFirst)
{
    ProgramFixture p;
    Tfrm_Principal w;
    for (int i = 0; i < 3; ++i) {
        // Three 4x4 pictures filled with red levels 0, 80 and 160, each stored with zero uses, so
        // the pixel at (0,0) tells which picture is shown.
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(QColor(i * 80, 0, 0));
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        p.conn().execute("insert into lista_fundos (fundo, utilizacoes) values (:f, 0)", {{"f", png}});
    }
    QList<QRgb> vistos;
    for (int i = 0; i < 4; ++i) {
        w.TratarFundo();
        vistos << w.Fundo->pixmap().toImage().pixel(0, 0);
        QTest::qWait(5);
    }
    // The first three rounds show three different pictures and the fourth repeats the first; the
    // four showings add up to 4 in utilizacoes.
    EXPECT_EQ(QSet<QRgb>(vistos.begin(), vistos.begin() + 3).size(), 3) << "each picture once";
    EXPECT_EQ(vistos[3], vistos[0]);
    EXPECT_EQ(p.conn().scalar("select sum(utilizacoes) from lista_fundos").toInt(), 4);
}

TEST(MainWindow, EntriesThatDoNothingOpenNothing)
{
    ProgramFixture p;
    Tfrm_Principal w;
    PromptScript prompts;
    FormScript forms;
    // Both entries have no form class; triggering them must show neither a prompt nor a form.
    w.acao("mni_ReprocessarSolicitacoes")->trigger();
    w.acao("mni_GerarAtualizacaoAptas")->trigger();
    EXPECT_TRUE(prompts.shown().empty());
    EXPECT_TRUE(forms.shownClasses().isEmpty());
}

TEST(MainWindow, ReportEntryWithoutChoiceReportsNothing)
{
    ProgramFixture p;
    Tfrm_Principal w;
    PromptScript prompts;
    FormScript forms;
    // The chooser is the only form scripted; rejecting it must end the report with that single
    // form and no message.
    forms.reject();   // the producer x farm chooser closed without a choice
    DM->Repasse.SomenteCertificadas = "N";
    w.acao("mni_AnimaisVivos1")->trigger();
    EXPECT_EQ(forms.shownClasses().size(), 1);
    // SomenteCertificadas starts as "N" and must be "S" afterwards, even though nothing was
    // reported.
    EXPECT_EQ(DM->Repasse.SomenteCertificadas, "S");
    EXPECT_TRUE(prompts.shown().empty());
}

class RetornarBrinco : public ::testing::Test {
protected:
    ProgramFixture p;
    Tfrm_Principal w;
    FbConnection& c = p.conn();
    void SetUp() override
    {
        // One producer, one property and one collection holding both animals; the new number ends
        // with status 1 and the old one with status 6, joined by a re-identification row.
        c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
        c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (1, 'BOA VISTA', 'PROPRIEDADE')");
        c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) values (1, 1, 1, current_date)");
        // old number 105000000000010 re-identified by the new 105000000000028
        for (qlonglong n : {105000000000010LL, 105000000000028LL})
            c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario, utilizado, status, sexo, raca, "
                      "data_nasc, id_lote) values (:n, 1, 1, 'USO', 6, 'Macho', 'NE', '2020-01-10', null)",
                      {{"n", n}});
        c.execute("update animais set status = 1 where nro_sisbov = 105000000000028");
        for (qlonglong n : {105000000000010LL, 105000000000028LL})
            c.execute("insert into coleta_animais (id_coleta, nro_sisbov) values (1, :n)", {{"n", n}});
        c.execute("insert into reidentificacao (id, cod_propriedade, cod_proprietario) values (1, 1, 1)");
        c.execute("insert into reidentificacao_animais (reidentificacao_id, data_reidentificacao, sisbov_antigo, sisbov_novo) "
                  "values (1, current_date, 105000000000010, 105000000000028)");
    }
};

TEST_F(RetornarBrinco, ReidentifiedNumberGoesBackToStockAndTheOldOneLivesAgain)
{
    PromptScript prompts;
    // Answers in the order the prompts appear: the number typed, Yes to the confirmation showing
    // the number split into groups, then Ok on the final message.
    prompts.input("105000000000028")
        .answer(Prompt::Yes, "10  50  0000  000002 - 8")
        .answer(Prompt::Ok, "Sisbov Antigo: 105000000000010");
    w.mni_RetornarBrincoEstoqueClick();
    prompts.expectAllUsed();
    EXPECT_EQ(prompts.shown().back().text,
              "Confira se a correção funcionou!\rSisbov Novo: 105000000000028\rSisbov Antigo: 105000000000010");
    const auto novo = c.rows("select utilizado, data_nasc, raca, sexo, status, id_lote from animais where nro_sisbov = 105000000000028");
    // The new number goes back to stock: utilizado becomes CERT and birth date, breed, sex, status
    // and lot are emptied, while the old number becomes status 1 again.
    EXPECT_EQ(novo[0][0].toString(), "CERT");
    for (int i = 1; i < 6; ++i)
        EXPECT_TRUE(novo[0][i].isNull()) << i;
    EXPECT_EQ(c.scalar("select status from animais where nro_sisbov = 105000000000010").toInt(), 1);
    // Both the collection links and the re-identification rows are removed.
    EXPECT_EQ(c.scalar("select count(*) from coleta_animais").toInt(), 0);
    EXPECT_EQ(c.scalar("select count(*) from reidentificacao_animais").toInt(), 0);
}

TEST_F(RetornarBrinco, InvalidUnknownOrUnconfirmedNumbersChangeNothing)
{
    struct Case { QString typed; Prompt::Button confirm; const char* message; };
    // A check-digit error, a 14-digit number and text that is not a number are refused before any
    // lookup; an unknown valid number is named in the message; answering No to the confirmation
    // changes nothing and shows nothing more.
    const Case cases[] = {
        {"105000000000029", Prompt::NoButton, "Nº Sisbov Incorreto!"},          // wrong check digit
        {"10500000000002", Prompt::NoButton, "Nº Sisbov Incorreto!"},           // 14 digits
        {"1 or 1=1", Prompt::NoButton, "Nº Sisbov Incorreto!"},
        {"105000000000036", Prompt::NoButton, "Número não encontrado: 105000000000036"},
        {"105000000000028", Prompt::No, nullptr},
    };
    for (const Case& k : cases) {
        // A fresh PromptScript per case, so answers left from one case cannot satisfy the next.
        PromptScript prompts;
        prompts.input(k.typed);
        if (k.confirm != Prompt::NoButton)
            prompts.answer(k.confirm);
        if (k.message)
            prompts.answer(Prompt::Ok, QString::fromUtf8(k.message));
        w.mni_RetornarBrincoEstoqueClick();
        prompts.expectAllUsed(k.typed.toUtf8().constData());
        // After every case the new number is still "USO" and both collection rows remain.
        EXPECT_EQ(c.scalar("select utilizado from animais where nro_sisbov = 105000000000028").toString(), "USO");
        EXPECT_EQ(c.scalar("select count(*) from coleta_animais").toInt(), 2);
    }
}

TEST(MainWindow, CollectionTimesResetAsksFirst)
{
    ProgramFixture p;
    Tfrm_Principal w;
    FbConnection& c = p.conn();
    c.execute("insert into proprietarios (cod_proprietario, nome_pro, cpf_cgc) values (1, 'ANA', '111.444.777-35')");
    c.execute("insert into propriedades (cod_propriedade, razao_social, tipo) values (1, 'BOA VISTA', 'PROPRIEDADE')");
    c.execute("insert into coleta (id_coleta, cod_propriedade, cod_proprietario, data) values (1, 1, 1, '2021-03-05')");
    c.execute("insert into animais (nro_sisbov, cod_propriedade, cod_proprietario) values (105000000000010, 1, 1)");
    c.execute("insert into coleta_animais (id_coleta, nro_sisbov, data_hora) values (1, 105000000000010, '2021-04-01 10:00:00')");
    {
        PromptScript prompts;
        // Answering No, the default button of the question, shows "Processo Cancelado!" and leaves
        // the animal's time on 2021-04-01.
        prompts.answer(Prompt::No, "Tem certeza que deseja continuar?").answer(Prompt::Ok, "Processo Cancelado!");
        w.mni_DataHoraColetaClick();
        prompts.expectAllUsed();
        EXPECT_EQ(prompts.shown()[0].defaultButton, Prompt::No);
    }
    EXPECT_EQ(c.scalar("select data_hora from coleta_animais").toDateTime().date(), QDate(2021, 4, 1));
    PromptScript prompts;
    prompts.answer(Prompt::Yes);
    w.mni_DataHoraColetaClick();
    // Answering Yes sets the time to midnight of the collection's date, 2021-03-05.
    EXPECT_EQ(c.scalar("select data_hora from coleta_animais").toDateTime(), QDateTime(QDate(2021, 3, 5), QTime(0, 0)));
}

// The main road through the window's own widgets: menus opened and entries clicked with the mouse, a
// shortcut key, the "?" button.
TEST(MainWindow, AUserOpensScreensFromTheMenusAndTheManualFromTheQuestionMark)
{
    ProgramFixture p;
    // The manual's address must be in the ini before the window is built.
    manualEmVarnelIni("https://manual.exemplo.com.br");
    Tfrm_Principal w;
    w.show();
    w.activateWindow();
    // The window must be active for the mouse clicks on its menus and the keys that follow to
    // reach it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList abertos;
    EnderecosAbertos enderecos;
    {
        FormScript forms;
        // One handler per screen opened, each recording the class and rejecting; pending() of 0
        // shows all three were used.
        for (int i = 0; i < 3; ++i)
            forms.then([&](QDialog* f) {
                abertos << (qobject_cast<PlaceholderForm*>(f) ? qobject_cast<PlaceholderForm*>(f)->screenClass()
                                                               : QString::fromLatin1(f->metaObject()->className()));
                f->reject();
            });
        clicarMenu(w, {"Cadastro", "Produtor"});
        clicarMenu(w, {"Cadastro", "Animais", "Cadastro de Animais"});
        clicarMenu(w, {"Ajuda", "Sobre"});
        EXPECT_EQ(forms.pending(), 0);
    }
    EXPECT_EQ(abertos.join(' ').toStdString(), "Tfrm_ProprietariosCadastro Tfrm_AnimaisCadastro Tfrm_Sobre");

    w.activateWindow();   // the screens had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_FALSE(w.pnlFundo->isVisible()) << "F12 hides the background";
    QTest::keyClick(&w, Qt::Key_F12);
    EXPECT_TRUE(w.pnlFundo->isVisible());

    // The help button in the title bar area is found by object name and must sit in the right half
    // of the window.
    auto* ajuda = w.findChild<QToolButton*>("sTitleBarItems0");
    ASSERT_NE(ajuda, nullptr);
    EXPECT_EQ(ajuda->accessibleName(), "Manual do Sistema");
    EXPECT_GT(ajuda->mapTo(&w, QPoint(0, 0)).x(), w.width() / 2) << "at the right end of the menu bar";
    QTest::mouseClick(ajuda, Qt::LeftButton);
    // Clicking it opens the ini address with "/Telva-Eras/manual_telva_eras.htm" appended.
    EXPECT_EQ(enderecos.juntos(), "https://manual.exemplo.com.br/Telva-Eras/manual_telva_eras.htm");
}

TEST(MainWindow, TickedEntriesStayTickedWhenClicked)
{
    ProgramFixture p;
    Tfrm_Principal w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<QStringList> marcadas = {{"Pesquisas", "Alteração de Animais"},
                                         {"Pesquisas", "Reidentificação de Animais"},
                                         {"Pesquisas", "Comunicados"},
                                         {"Pesquisas", "Registro de Mortes"},
                                         {"Comunicados", "Alteração de Posse de Animais"}};
    for (const QStringList& caminho : marcadas) {
        FormScript forms;
        // Two rejections are scripted and one must remain after the mouse click, so the click
        // opens exactly one screen; the other is there for the trigger that follows.
        forms.reject().reject();
        clicarMenu(w, caminho);
        EXPECT_EQ(forms.pending(), 1) << caminho.join(" > ").toStdString() << " opened its screen";
        QAction* a = comCaption(comCaption(w.menuBar()->actions(), caminho[0])->menu()->actions(), caminho[1]);
        // The entry must stay checked both after the click and after a second trigger.
        EXPECT_TRUE(a->isChecked()) << caminho.join(" > ").toStdString();
        a->trigger();   // and once more without the mouse
        EXPECT_TRUE(a->isChecked()) << caminho.join(" > ").toStdString();
    }
}

TEST(MainWindow, TheManualFollowsVarnelIniAndTheMenuEntryDoesNothing)
{
    struct Case { const char* ini; const char* aberto; };
    const Case cases[] = {
        {"https://manual.exemplo.com.br", "https://manual.exemplo.com.br/Telva-Eras/manual_telva_eras.htm"},
        {"https://manual.exemplo.com.br/", "https://manual.exemplo.com.br/Telva-Eras/manual_telva_eras.htm"},
        {"www.exemplo.com.br", "http://www.exemplo.com.br/Telva-Eras/manual_telva_eras.htm"},
        {"https://exemplo.com.br/ajuda/telva.htm", "https://exemplo.com.br/ajuda/telva.htm"},   // a page as given
        {"", nullptr},
    };
    for (const Case& k : cases) {
        // A fresh fixture per case, so each window reads only its own ini value.
        ProgramFixture p;
        manualEmVarnelIni(k.ini);
        Tfrm_Principal w;
        EnderecosAbertos enderecos;
        PromptScript prompts;
        FormScript forms;
        w.acao("mni_Manual")->trigger();
        // The mni_Manual menu entry must neither open an address nor show a message; only the
        // title-bar button does.
        EXPECT_TRUE(enderecos.juntos().empty() && prompts.shown().empty()) << "the menu entry does nothing";
        if (!k.aberto)
            prompts.answer(Prompt::Ok, "Varnel.ini");
        w.sTitleBarItems0->click();
        prompts.expectAllUsed(k.ini);
        EXPECT_EQ(enderecos.juntos(), k.aberto ? k.aberto : "") << k.ini;
    }
}
