/*
 * Google Test cases that drive the program's shared routines and its TDM data module: breed and
 * municipality lookups, text helpers, folder clearing and copying, starting and waiting for
 * programs, opening files, the status-bar progress bar, two-column combo boxes, calculated fields,
 * pictures from blob fields and XML round trips of rows. Each test builds what it needs, such as a
 * ProgramFixture, a temporary folder or an in-memory Dataset, and compares the routine's result
 * with values it works out itself. Messages the code would show are answered and recorded by
 * PromptScript. Opening files and addresses goes through a hook installed by AberturasFalsas.
 * Ambiente puts back any environment variable a test changes.
 */
#include "ProgramFixture.h"
#include "core/RotinasCompartilhadas.h"
#include "core/TDM.h"
#include "shell/Tfrm_Principal.h"
#include "data/RowsetXml.h"
#include "platform/Shell.h"
#include "widgets/StretchedPicture.h"
#include "widgets/TwoColumnComboBox.h"
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// Gives Google Test a readable form for QString values, so a failed comparison shows the text in
// quotes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Creates the parent folders first, so nested paths like "sub/dentro.txt" can be written in one
// call; a failing ASSERT here leaves only this helper, not the calling test.
void escrever(const QString& caminho, const QByteArray& conteudo)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << caminho.toStdString();
    f.write(conteudo);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    // An unreadable or missing file yields the marker "<ausente>" instead of empty bytes, so it
    // can never pass for a file that exists but is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// Lists every entry below the folder, folders and hidden files included, as relative paths such as
// "sub" and "sub/dentro.txt", sorted so comparisons do not depend on the order the iterator finds
// them.
QStringList conteudoDe(const QString& pasta)
{
    QStringList out;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(pasta).relativeFilePath(it.next());
    out.sort();
    return out;
}

// Encodes a solid image of the given size as PNG bytes, giving a blob whose decoded size can be
// checked afterwards.
QByteArray png(int largura, int altura)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray dados;
    QBuffer b(&dados);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dados;
}

// Restores an environment variable when the test ends.
class Ambiente {
public:
    // Takes the current state at construction, noting whether the variable was set at all and not
    // only its value.
    explicit Ambiente(const char* nome) : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome)), m_valor(qgetenv(nome)) {}
    ~Ambiente()
    {
        // An originally absent variable is removed instead of being left set to an empty value.
        if (m_tinha)
            qputenv(m_nome, m_valor);
        else
            qunsetenv(m_nome);
    }

private:
    const char* m_nome;
    bool m_tinha;
    QByteArray m_valor;
};

// Replaces what opening a file or address does, recording each target.
class AberturasFalsas {
public:
    explicit AberturasFalsas(bool resultado)
    {
        // The hook records each target and answers with the fixed result; it captures this, so it
        // must be removed before the object dies.
        Shell::setOpenHook([this, resultado](const QString& alvo) {
            abertos << alvo;
            return resultado;
        });
    }
    // Installing an empty function takes the recording hook out of Shell when the object goes
    // away.
    ~AberturasFalsas() { Shell::setOpenHook({}); }
    QStringList abertos;
};

} // namespace

// ---------------------------------------------------------------------------------------------- breeds

TEST(TDMRotinas, BreedLookupsReadLISTA_RACAOnceAndAgainWhenAsked)
{
    ProgramFixture p;
    TDM& dm = p.dm();
    // Descriptions match whatever their letter case ("nelore", "GIR"), and a description with no
    // breed comes back unchanged as its own code.
    struct Caso {
        const char* descricao;
        const char* codigo;
    } porDescricao[] = {{"nelore", "NE"}, {"Nelore Mo", "NM"}, {"GIR", "GI"}, {"girola", "GO"}, {"Zebu Teste", "Zebu Teste"}};
    for (const Caso& c : porDescricao)
        EXPECT_EQ(dm.RetornaRacaDescricao(c.descricao), QString(c.codigo)) << c.descricao;
    struct Caso2 {
        const char* codigo;
        const char* descricao;
    } porCodigo[] = {{"ne", "NELORE"}, {"NM", "NELORE MOCHO"}, {"go", "GIROLANDO"}, {"Q9", "Q9"}};
    // Codes also match in any case and give the description in capitals; an unknown code such as
    // "Q9" comes back as given.
    for (const Caso2& c : porCodigo)
        EXPECT_EQ(dm.RetornaRacaCodigo(c.codigo), QString(c.descricao)) << c.codigo;

    // A breed added afterwards is seen only once the list is read again.
    p.conn().execute("insert into lista_raca (id, codigo, descricao) values (999, 'ZT', 'Zebu Teste')");
    // The list read earlier is still in use, so the inserted row is not yet found and the text
    // comes back unchanged.
    EXPECT_EQ(dm.RetornaRacaDescricao("Zebu Teste"), QString("Zebu Teste"));
    // Reading the list again picks up the new row, for lookups by description and by code alike.
    dm.RecarregarRacas();
    EXPECT_EQ(dm.RetornaRacaDescricao("Zebu Teste"), QString("ZT"));
    EXPECT_EQ(dm.RetornaRacaCodigo("ZT"), QString("ZEBU TESTE"));
}

// ------------------------------------------------------------------------------------- municipalities

TEST(TDMRotinas, PreencheMunicipiosListsTheStateInTheQueryOrder)
{
    ProgramFixture p;
    TDM& dm = p.dm();
    const QStringList ms = dm.PreencheMunicipios("MS");
    // The query used to fill the list is left closed afterwards.
    EXPECT_FALSE(dm.QryMunicipios->active());

    // The expected list comes straight from the table with the same order, so the comparison
    // checks both content and order.
    Dataset direto(&p.conn());
    direto.setSql("select municipio from lista_municipios where uf = 'MS' order by municipio");
    direto.open();
    QStringList esperado;
    for (direto.first(); !direto.eof(); direto.next())
        esperado << direto.value("MUNICIPIO").toString();
    EXPECT_EQ(ms, esperado);
    EXPECT_TRUE(ms.contains("CAMPO GRANDE"));
    EXPECT_TRUE(ms.contains(QString("CORUMBÁ")));
    EXPECT_FALSE(ms.contains(QString("CUIABÁ")));
    EXPECT_LT(ms.indexOf("CAMPO GRANDE"), ms.indexOf("DOURADOS"));

    // A state with no municipalities gives an empty list.
    EXPECT_TRUE(dm.PreencheMunicipios("XX").isEmpty());
}

// ------------------------------------------------------------------------------------------- text

TEST(TDMRotinas, TextoEntre)
{
    struct Caso {
        const char* texto;
        const char* inicio;
        const char* fim;
        bool caseSensitive;
        const char* esperado;
    } casos[] = {
        {"Propriedades_123.xml", "Propriedades_", ".xml", true, "123"},
        {"abc<fim>def", "<ini>", "<fim>", true, "abc"},              // start marker absent: from the beginning
        {"<ini>abc", "<ini>", "<fim>", true, "abc"},                 // end marker absent: to the end
        {"abc", "<ini>", "<fim>", true, "abc"},
        {"abc", "", "", true, "abc"},
        {"PROPRIEDADES_7.XML", "Propriedades_", ".xml", true, "PROPRIEDADES_7.XML"},
        {"PROPRIEDADES_7.XML", "Propriedades_", ".xml", false, "7"},
        {"x.xml Propriedades_9.xml", "Propriedades_", ".xml", true, "9"},   // the end is looked for after the start
        {"a[1]b[2]", "[", "]", true, "1"},
        {"CONCEIÇÃO: x;", "conceição:", ";", false, " x"},
        {"", "a", "b", true, ""},
    };
    // The output is preset to "lixo" so each case proves it is overwritten, even when the expected
    // result is empty; the return value must equal it.
    for (const Caso& c : casos) {
        QString resultado = "lixo";
        const QString r = TextoEntre(QString::fromUtf8(c.texto), QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim),
                                     resultado, c.caseSensitive);
        EXPECT_EQ(resultado, QString::fromUtf8(c.esperado)) << c.texto << " / " << c.inicio << " / " << c.fim;
        EXPECT_EQ(r, resultado);
    }
}

TEST(TDMRotinas, ContarOcorrencias)
{
    // The expected counts follow repeated removal of the found text: "aabb" loses "ab" and becomes
    // "ab", which counts again, giving 2, while "ababa" becomes "ba" after one removal, so
    // overlapping matches count once.
    struct Caso {
        const char* procurado;
        const char* texto;
        int esperado;
    } casos[] = {
        {"ab", "aabb", 2},    // the removal brings a new occurrence together
        {"ab", "aaabbb", 3},
        {"abc", "aabcbc", 2},
        {"aa", "aaaa", 2},
        {"aa", "aaa", 1},
        {"aba", "ababa", 1},
        {"ab", "abab", 2},
        {"x", "abc", 0},
        {"A", "aaa", 0},      // letter case counts
        {"", "abc", 0},
        {"a", "", 0},
        {"\r\n", "l1\r\nl2\r\n", 2},
    };
    // An empty search text or an empty text both give 0.
    for (const Caso& c : casos)
        EXPECT_EQ(ContarOcorrencias(c.procurado, c.texto), c.esperado) << c.procurado << " in " << c.texto;
}

// ------------------------------------------------------------------------------------------ folders

TEST(TDMRotinas, LimpaPastaDeletesFilesAndKeepsSubfolders)
{
    QTemporaryDir d;
    escrever(d.filePath("a.xml"), "a");
    escrever(d.filePath(".oculto"), "b");
    escrever(d.filePath("sub/dentro.txt"), "c");
    QDir().mkpath(d.filePath("vazia"));
    // Files, hidden ones included, go away; subfolders stay, and so do the files inside them, such
    // as "sub/dentro.txt".
    TDM::LimpaPasta(d.path());
    EXPECT_EQ(conteudoDe(d.path()), (QStringList{"sub", "sub/dentro.txt", "vazia"}));
    TDM::LimpaPasta(d.filePath("nao-existe"));   // nothing to do, no failure
}

TEST(TDMRotinas, CopiarDirCopiesTheWholeTree)
{
    ProgramFixture p(false);
    QTemporaryDir d;
    escrever(d.filePath("Origem/a.txt"), "novo");
    escrever(d.filePath("Origem/sub/b.txt"), "b");
    escrever(d.filePath("Origem/.oculto"), "o");

    struct Caso {
        const char* oque;
        const char* destino;
        QStringList antes;   // files already in the destination folder
        const char* copiaEm;
    } casos[] = {
        {"new destination becomes the copy", "Nova", {}, "Nova"},
        {"existing destination receives the folder", "Existe", {"velho.txt"}, "Existe/Origem"},
        {"a file of the same name is replaced", "Troca", {"Origem/a.txt"}, "Troca/Origem"},
    };
    // Old files are written into the destination beforehand; a case with none removes the
    // destination so that it does not exist.
    for (const Caso& c : casos) {
        for (const QString& f : c.antes)
            escrever(d.filePath(QString(c.destino) + "/" + f), "velho");
        if (c.antes.isEmpty())
            QDir(d.filePath(c.destino)).removeRecursively();
        PromptScript avisos;   // no message on success
        EXPECT_TRUE(p.dm().CopiarDir(d.filePath("Origem"), d.filePath(c.destino))) << c.oque;
        const QString copia = d.filePath(c.copiaEm);
        // The copy holds the whole tree, the hidden file included, and "a.txt" carries the new
        // content over any old one.
        EXPECT_EQ(conteudoDe(copia), (QStringList{".oculto", "a.txt", "sub", "sub/b.txt"})) << c.oque;
        EXPECT_EQ(ler(copia + "/a.txt"), QByteArray("novo")) << c.oque;
        // Files in the destination that are not part of the copied folder keep their old content.
        for (const QString& f : c.antes)
            if (!f.startsWith("Origem/")) {
                EXPECT_EQ(ler(d.filePath(QString(c.destino) + "/" + f)), QByteArray("velho")) << c.oque;
            }
    }

    struct Falha {
        const char* origem;
        const char* destino;
    } falhas[] = {{"NaoExiste", "X"}, {"Origem", "Origem/sub/dentro"}};
    for (const Falha& f : falhas) {
        PromptScript avisos;
        // The failure shows exactly one information message, answered with Ok here.
        avisos.answer(Prompt::Ok, "Houve um erro na cópia: ");
        EXPECT_FALSE(p.dm().CopiarDir(d.filePath(f.origem), d.filePath(f.destino))) << f.origem;
        ASSERT_EQ(avisos.shown().size(), 1u);
        EXPECT_EQ(avisos.shown().front().title, QString("Telva Informa:"));
    }
    // The failed copy into its own subfolder leaves no folder behind.
    EXPECT_FALSE(QFileInfo::exists(d.filePath("Origem/sub/dentro")));
}

// ----------------------------------------------------------------------------- programs, files, waiting

TEST(TDMRotinas, ExecutarEsperarStopsAtItsTimeLimit)
{
    ProgramFixture p(false);
    QElapsedTimer relogio;
    relogio.start();
    // The second argument is the limit in milliseconds; hitting it makes the call return false
    // after at least about that long.
    EXPECT_FALSE(p.dm().ExecutarEsperar("sleep 300", 300));
    // The program would run five minutes: well before that, however loaded the machine, the limit ended it.
    EXPECT_LT(relogio.elapsed(), 120000);
    EXPECT_GE(relogio.elapsed(), 250);

    QTemporaryDir d;
    const QString marca = d.filePath("fim.txt");
    // With no limit given, the call waits for the shell to finish, so the mark file is already
    // complete when it returns.
    EXPECT_TRUE(p.dm().ExecutarEsperar(QString("sh -c \"sleep 0.2; echo pronto > '%1'\"").arg(marca)));
    EXPECT_EQ(ler(marca), QByteArray("pronto\n"));   // it waited for the end
    // A program that cannot be started and an empty command both give false.
    EXPECT_FALSE(p.dm().ExecutarEsperar("programa-que-nao-existe-telva"));
    EXPECT_FALSE(p.dm().ExecutarEsperar(""));
}

TEST(TDMRotinas, ExecutarReturnsAtOnce)
{
    ProgramFixture p(false);
    QTemporaryDir d;
    const QString marca = d.filePath("depois.txt"), vai = d.filePath("vai");
    // The program ends only once it is told to (or after a minute): had the call waited for it, the mark would
    // already be there.
    EXPECT_TRUE(p.dm().Executar(
        QString("sh -c \"i=0; while [ ! -e '%1' ] && [ $i -lt 600 ]; do sleep 0.1; i=$((i+1)); done; echo ok > '%2'\"")
            .arg(vai, marca)));
    // The child waits up to 600 × 0.1 s for the "vai" file before writing the mark, so an absent
    // mark shows that the call did not wait.
    EXPECT_FALSE(QFileInfo::exists(marca));
    // Creating the file lets the child finish; the mark is then polled for until it appears.
    escrever(vai, "");
    EXPECT_TRUE(waitUntil([&] { return ler(marca) == "ok\n"; }));
    // Starting a missing program reports -1 here and false through Executar.
    EXPECT_EQ(ExecutarPrograma("programa-que-nao-existe-telva"), -1);
    EXPECT_FALSE(p.dm().Executar("programa-que-nao-existe-telva"));
}

TEST(TDMRotinas, AguardarKeepsTheWindowAliveForItsWholeDuration)
{
    int disparos = 0;
    // The timer fires at 50 ms only if events are processed during the 300 ms wait.
    QTimer::singleShot(50, [&] { ++disparos; });
    QElapsedTimer relogio;
    relogio.start();
    Aguardar(300);
    const qint64 decorrido = relogio.elapsed();
    EXPECT_EQ(disparos, 1);   // events were handled during the wait
    // A few milliseconds of tolerance allow for timer granularity.
    EXPECT_GE(decorrido, 295);
    EXPECT_LT(decorrido, 30000) << "the wait ends once its time is up";
}

TEST(TDMRotinas, UsuarioPCCapitalisesOnlyTheFirstLetter)
{
    // USER is put back at the end of the test.
    Ambiente usuario("USER");
    struct Caso {
        const char* nome;
        const char* esperado;
    } casos[] = {{"joao", "Joao"}, {"MARIA", "Maria"}, {"jOsÉ", "José"}, {"x", "X"}};
    // Only the first letter ends up upper case and the rest lower case, non-ASCII letters too:
    // "jOsÉ" gives "José".
    for (const Caso& c : casos) {
        qputenv("USER", c.nome);
        EXPECT_EQ(TDM::UsuarioPC(), QString::fromUtf8(c.esperado)) << c.nome;
    }
}

TEST(TDMRotinas, ExecFileOpensOrExplainsWhy)
{
    ProgramFixture p(false);
    QTemporaryDir d;
    escrever(d.filePath("Extrato.pdf"), "%PDF");
    struct Caso {
        const char* oque;
        QString alvo;
        bool abre;             // what the desktop answers
        QString aberto;        // what was handed to the desktop ("" none)
        const char* mensagem;  // "" none
    } casos[] = {
        {"existing file", d.filePath("Extrato.pdf"), true, d.filePath("Extrato.pdf"), ""},
        {"address", "https://www.exemplo.com.br/manual.htm#_Toc1", true, "https://www.exemplo.com.br/manual.htm#_Toc1", ""},
        {"missing file", d.filePath("Falta.pdf"), true, "", "O arquivo especificado não foi encontrado ou não existe."},
        {"missing folder", d.filePath("Nada/Falta.pdf"), true, "", "O Caminho é inválido ou não existe."},
        {"nothing associated", d.filePath("Extrato.pdf"), false, d.filePath("Extrato.pdf"),
         "Este arquivo não tem nenhum aplicativo associado à ele."},
    };
    // Each case gets its own desktop hook and message script, so targets and messages do not carry
    // over.
    for (const Caso& c : casos) {
        AberturasFalsas desktop(c.abre);
        PromptScript avisos;
        // A message is scripted only when one is expected; ExecFile returns true exactly when none
        // is shown.
        if (*c.mensagem)
            avisos.answer(Prompt::Ok, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(p.dm().ExecFile(c.alvo), !*c.mensagem) << c.oque;
        // Missing files and folders are reported without reaching the desktop; a file with no
        // associated program does reach it, is refused, and then gets the message.
        EXPECT_EQ(desktop.abertos, c.aberto.isEmpty() ? QStringList() : QStringList{c.aberto}) << c.oque;
        if (*c.mensagem) {
            ASSERT_EQ(avisos.shown().size(), 1u) << c.oque;
            EXPECT_EQ(avisos.shown().front().title, QString("Telva Informa:"));
            EXPECT_EQ(int(avisos.shown().front().kind), int(Prompt::Kind::Information));
        }
    }
    AberturasFalsas desktop(true);
    // An empty help address gives false and is never handed to the desktop, as the recorded list
    // below shows.
    EXPECT_FALSE(p.dm().Help(""));
    EXPECT_TRUE(p.dm().Help("https://www.exemplo.com.br/Telva-Eras/manual_telva_eras.htm#_Toc811294"));
    EXPECT_EQ(desktop.abertos, QStringList{"https://www.exemplo.com.br/Telva-Eras/manual_telva_eras.htm#_Toc811294"});
}

// ------------------------------------------------------------------------------------- status bar

TEST(TDMRotinas, ProgressGoesToTheStatusBarAndIsHarmlessWithoutIt)
{
    ProgramFixture p(false);
    // Called before any main window exists, the progress calls do nothing and raise no failure.
    p.dm().ProgressoMaximoPosicao(10, 5);   // no main window yet: nothing happens, nothing fails
    Tfrm_Principal principal;
    QProgressBar* barra = principal.BarraProgresso;
    struct Passo {
        int maximo;      // -1: ProgressoPosicao alone
        int posicao;     // -1: ProgressoMaximo alone
        int maximoVisto;
        int posicaoVista;
    } passos[] = {
        {200, 150, 200, 150},
        {-1, 180, 200, 180},
        {-1, 500, 200, 200},   // past the end: the bar is full
        {50, -1, 50, 50},
        {-1, -3, 50, 0},
    };
    // A -1 in a step chooses which of the three progress calls runs.
    for (const Passo& s : passos) {
        if (s.maximo >= 0 && s.posicao >= 0)
            p.dm().ProgressoMaximoPosicao(s.maximo, s.posicao);
        else if (s.maximo >= 0)
            p.dm().ProgressoMaximo(s.maximo);
        else
            p.dm().ProgressoPosicao(s.posicao);
        EXPECT_EQ(barra->maximum(), s.maximoVisto);
        // A position beyond the maximum shows as the maximum, a negative one as 0, and lowering
        // the maximum from 200 to 50 pulls the position down to 50.
        EXPECT_EQ(barra->value(), s.posicaoVista);
    }
    // Focus on sets an application style sheet; focus off clears it.
    p.dm().Foco(true);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
    p.dm().Foco(false);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

// ---------------------------------------------------------------------------------- lookup boxes

TEST(TDMRotinas, TwoColumnBoxesDrawTwoClippedColumnsAndTheHeadingIsNoChoice)
{
    TwoColumnComboBox box;
    box.setHeading(QString("Cód"), QString("Descrição"));
    box.addRow("1234567890123", "NE");
    box.addRow("7", "Vacina");
    // After the heading and two rows, nothing is chosen.
    EXPECT_EQ(box.currentIndex(), -1);

    // Item text holds fields separated by semicolons; a third field is given here to check it is
    // never drawn.
    box.setItemText(2, "7;Vacina;TERCEIRO CAMPO BEM LONGO QUE NAO APARECE;");
    // The image is filled with magenta first, so any pixel still magenta after drawing was never
    // painted, and any pixel unlike the base colour is ink.
    const QRgb fundo = box.palette().color(QPalette::Base).rgb();
    const QRgb magenta = QColor(Qt::magenta).rgb();
    QImage img(520, 24, QImage::Format_RGB32);
    auto desenhar = [&](int indice) {
        img.fill(magenta);
        QPainter pintor(&img);
        TDM::Box2Colunas(&box, indice, &pintor, QRect(0, 0, 520, 24), false);
    };
    auto tinta = [&](int x0, int x1) {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) != fundo)
                    return true;
        return false;
    };
    auto semMagenta = [&] {
        for (int x = 0; x < img.width(); ++x)
            for (int y = 0; y < img.height(); ++y)
                if (img.pixel(x, y) == magenta)
                    return false;
        return true;
    };
    // Row 1 has a 13-digit code: its ink stops at x = 38, a gap follows up to 42, and the short
    // text "NE" ends before 60.
    desenhar(1);
    EXPECT_TRUE(semMagenta()) << "the whole item rectangle is filled";
    EXPECT_FALSE(tinta(0, 2));
    EXPECT_TRUE(tinta(2, 38));     // the code, cut at 38
    EXPECT_FALSE(tinta(38, 42));
    EXPECT_TRUE(tinta(42, 60));    // the text
    EXPECT_FALSE(tinta(60, 520));

    // A third field would start at 402, beyond the second column's edge: it never shows.
    desenhar(2);
    // "Vacina" reaches past 60 but ends before 100, and nothing follows it.
    EXPECT_TRUE(tinta(42, 100));
    EXPECT_FALSE(tinta(100, 520));

    struct Escolha {
        int indice;
        int resultado;
        const char* codigo;
    } escolhas[] = {{2, 2, "7"}, {0, -1, ""}, {1, 1, "1234567890123"}, {-1, -1, ""}};
    // Choosing index 0, the heading, leaves no choice and an empty code, the same as choosing -1.
    for (const Escolha& e : escolhas) {
        box.setCurrentIndex(e.indice);
        EXPECT_EQ(box.currentIndex(), e.resultado) << e.indice;
        EXPECT_EQ(box.code(), QString(e.codigo)) << e.indice;
    }
    // setCode selects the row whose first field matches; an unknown code clears the choice and
    // returns false.
    EXPECT_TRUE(box.setCode("7"));
    EXPECT_EQ(box.currentIndex(), 2);
    EXPECT_FALSE(box.setCode("99"));
    EXPECT_EQ(box.currentIndex(), -1);

    // Any combo box: only the heading's index is turned into no choice.
    QComboBox simples;
    simples.addItems({"Cód;Nome;", "1;A;", "2;B;"});
    // Index 0 becomes -1; indexes 1 and 2 stay as chosen.
    for (const Escolha& e : {Escolha{0, -1, ""}, Escolha{1, 1, ""}, Escolha{2, 2, ""}}) {
        simples.setCurrentIndex(e.indice);
        TDM::Box2ColunasIndex0(&simples);
        EXPECT_EQ(simples.currentIndex(), e.resultado) << e.indice;
    }
}

// ------------------------------------------------------------------------ datasets, pictures, files

TEST(TDMRotinas, CriarFieldCalculada)
{
    Dataset t;
    t.addFieldDef("NRO_SISBOV", FieldType::BigInt);
    t.open();
    struct Caso {
        const char* tipo;
        const char* nome;
        FieldType esperado;
    } casos[] = {{"Integer", "Idade", FieldType::Integer},
                 {"String", "Era", FieldType::String},
                 {"Date", "Liberacao", FieldType::Date},
                 {"Float", "Meses", FieldType::Double}};
    // Each type name gives a calculated, read-only field labelled with the given name; "Float"
    // gives a Double field.
    for (const Caso& c : casos) {
        Field* f = TDM::CriarFieldCalculada(&t, c.tipo, c.nome);
        ASSERT_NE(f, nullptr) << c.nome;
        EXPECT_TRUE(f->isCalculated()) << c.nome;
        EXPECT_EQ(int(f->dataType()), int(c.esperado)) << c.nome;
        EXPECT_EQ(f->displayLabel(), QString(c.nome));
        EXPECT_TRUE(f->readOnly);
    }
    const int campos = t.fieldCount();
    // The name is matched in any case, and an existing field is returned whatever type is asked
    // for, without adding a field.
    EXPECT_EQ(TDM::CriarFieldCalculada(&t, "Float", "idade"), t.findField("IDADE"));   // already there
    EXPECT_EQ(TDM::CriarFieldCalculada(&t, "Integer", "nro_sisbov"), t.findField("NRO_SISBOV"));
    EXPECT_EQ(t.fieldCount(), campos);
    // A type name outside the four handled ones throws invalid_argument.
    EXPECT_THROW(TDM::CriarFieldCalculada(&t, "Currency", "Valor"), std::invalid_argument);
}

TEST(TDMRotinas, PicturesComeFromBlobFields)
{
    Dataset t;
    t.addFieldDef("ID", FieldType::Integer);
    t.addFieldDef("LOGOBMP", FieldType::Blob);
    t.open();
    // Three rows: a valid 7×5 PNG, a null value and bytes that are no image.
    t.appendRecord({1, png(7, 5)});
    t.appendRecord({2, QVariant()});
    t.appendRecord({3, QByteArray("isto nao e imagem")});

    struct Caso {
        int linha;
        QSize tamanho;   // empty: no picture
    } casos[] = {{0, QSize(7, 5)}, {1, QSize()}, {2, QSize()}};
    StretchedPicture quadro;
    QLabel rotulo;
    for (const Caso& c : casos) {
        t.setRow(c.linha);
        auto confere = [&](const QPixmap& px, const char* onde) {
            if (c.tamanho.isValid()) {
                EXPECT_EQ(px.size(), c.tamanho) << onde << " row " << c.linha;
            }
            else {
                EXPECT_TRUE(px.isNull()) << onde << " row " << c.linha;
            }
        };
        // The pixmap starts at 3×3, so a row without a picture must leave it null rather than
        // unchanged.
        QPixmap bmp(3, 3);
        EXPECT_EQ(TDM::ImagemDoBlob(bmp, t.fieldByName("LOGOBMP")), c.tamanho.isValid()) << c.linha;
        confere(bmp, "ImagemDoBlob");
        // The widgets also start with a 9×9 pixmap, so an empty or broken blob must clear it.
        quadro.setPixmap(QPixmap(9, 9));
        CarregarImagemBlob(&quadro, &t, "", "LOGOBMP");
        confere(quadro.pixmap(), "picture");
        rotulo.setPixmap(QPixmap(9, 9));
        CarregarImagemBlob(&rotulo, &t, "", "LOGOBMP");
        confere(rotulo.pixmap(), "label");
    }
    // Naming a field that does not exist throws DbError.
    EXPECT_THROW(CarregarImagemBlob(&quadro, &t, "", "FOTO"), DbError);
}

TEST(TDMRotinas, PreencherComboTakesEveryRowAndRewinds)
{
    Dataset t;
    t.addFieldDef("DESCRICAO", FieldType::String, 30);
    t.addFieldDef("DATA", FieldType::Date);
    t.open();
    t.appendRecord({"Vivo", QDate(2021, 3, 15)});
    t.appendRecord({QString("Óbito"), QVariant()});
    t.appendRecord({"Abatido", QDate(2020, 1, 2)});
    // The cursor is left on the last row so the test can see it rewound.
    t.setRow(2);
    QComboBox box;
    box.addItems({"velho 1", "velho 2"});
    // The old items are replaced, one item per row in dataset order, and the cursor ends at record
    // 1, the first.
    PreencherCombo(&box, "DESCRICAO", &t);
    QStringList itens;
    for (int i = 0; i < box.count(); ++i)
        itens << box.itemText(i);
    EXPECT_EQ(itens, (QStringList{"Vivo", QString("Óbito"), "Abatido"}));
    EXPECT_EQ(t.recNo(), 1);
    PreencherCombo(&box, "DATA", &t);
    // Date values appear as day/month/year.
    EXPECT_EQ(box.itemText(0), QString("15/03/2021"));
    EXPECT_THROW(PreencherCombo(&box, "NAO_EXISTE", &t), DbError);
}

TEST(TDMRotinas, QueryRowsSavedAsXmlLoadIntoAMemoryTable)
{
    ProgramFixture p;
    QTemporaryDir d;
    Dataset q(&p.conn());
    q.setSql("select codigo, municipio, uf from lista_municipios where uf = 'MS' order by codigo");
    q.open();
    const QString arquivo = d.filePath("Municipios_1.xml");
    // The query's rows are written to the file in the query's own order.
    SalvarQryXML(&q, arquivo);

    Dataset tabela;
    // Loading into a fresh memory table gives the same rows, and non-ASCII text such as "CORUMBÁ"
    // survives the round trip.
    ASSERT_TRUE(CarregarTabelaXML(&tabela, arquivo));
    ASSERT_EQ(tabela.recordCount(), q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r)
        for (const char* campo : {"CODIGO", "MUNICIPIO", "UF"})
            EXPECT_EQ(tabela.valueAt(r, tabela.fieldByName(campo).index()), q.valueAt(r, q.fieldByName(campo).index()))
                << campo << " row " << r;
    EXPECT_NE(tabela.find("MUNICIPIO", {QString("CORUMBÁ")}), -1);

    // A missing file leaves the table as it is; a table can be written again and read back.
    EXPECT_FALSE(CarregarTabelaXML(&tabela, d.filePath("Falta.xml")));
    EXPECT_EQ(tabela.recordCount(), q.recordCount());
    SalvarTabelaXML(&tabela, d.filePath("copia.xml"));
    // Writing the loaded table again produces a file byte for byte equal to the first.
    EXPECT_EQ(ler(d.filePath("copia.xml")), ler(arquivo));
    // A destination folder that does not exist makes the save throw RowsetXmlError.
    EXPECT_THROW(SalvarTabelaXML(&tabela, d.filePath("nao-existe/copia.xml")), RowsetXmlError);
}
