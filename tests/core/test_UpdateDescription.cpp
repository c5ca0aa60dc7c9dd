/*
 * Tests the reader of an update description. The description is a CRLF text starting with an
 * [Atualizacao] section of key=value lines, followed by optional [Novidades], [Licenca] and
 * [Instalacao] sections. The tests cover numeric version comparison, resolving the package address
 * against the description's own address, the refusals that guard download and check, and the
 * install instructions with their shell-quoted apt-get command.
 */
#include "core/UpdateDescription.h"
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {
// A well-formed 64-hex-digit SHA-256 value; only its form matters here.
const QByteArray kSha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
// The description's own address. A relative Arquivo value is resolved against it, so
// "pacotes/x.deb" becomes ".../telva/pacotes/x.deb".
const QUrl kEndereco("https://atualiza.exemplo/telva/TelvaEras.INF");

// Builds a description: the [Atualizacao] header, its key lines, then any further sections, with
// CRLF line ends.
QByteArray descricao(const QByteArray& atualizacao, const QByteArray& resto = {})
{
    return "[Atualizacao]\r\n" + atualizacao + "\r\n" + resto;
}
} // namespace

TEST(UpdateDescription, VersionsCompareNumerically)
{
    struct Caso {
        const char* a;
        const char* b;
        int sinal;
        bool ok;
    } casos[] = {
        {"3.0.51.3", "3.0.52", -1, true},   {"3.0.52", "3.0.51.3", 1, true},  {"3.0.51.3", "3.0.51.3", 0, true},
        {"3.0.51", "3.0.51.0", 0, true},    {"3.0.9", "3.0.10", -1, true},    {"10", "9.9.9.9", 1, true},
        {"3.0.51.3", "3.0.51.3.1", 0, false}, {"3.0.x", "3.0.1", 0, false}, {"", "1", 0, false},
        {"3..1", "3.0.1", 0, false},        {"-1", "1", 0, false},            {"1234567890", "1", 0, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        // ok starts true so that each rejection is seen setting it to false.
        bool ok = true;
        const int r = UpdateDescription::compararVersoes(c.a, c.b, &ok);
        EXPECT_EQ(ok, c.ok);
        // Reduces the result to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sinal);
    }
}

TEST(UpdateDescription, ReadsEveryPart)
{
    // The date is read day first; a line starting with ";" is ignored; the upper-case digest must
    // come back in lower case; the blank line ending [Novidades] is not kept.
    const QByteArray texto = descricao("Versao=3.0.52.0\r\nData=15/10/2019\r\nArquivo=pacotes/telva-3.0.52.0.deb\r\n"
                                       "; comentário\r\nTamanho=1234567\r\nSHA256=" + kSha.toUpper(),
                                       "[Novidades]\r\n- Consulta de animais no registro.\r\n- Proxy.\r\n\r\n"
                                       "[Licenca]\r\nUso restrito.\r\n");
    UpdateDescription d;
    QString erro;
    ASSERT_TRUE(UpdateDescription::ler(texto, kEndereco, d, &erro)) << erro.toStdString();
    EXPECT_EQ(d.versao, "3.0.52.0");
    EXPECT_EQ(d.data, QDate(2019, 10, 15));
    EXPECT_EQ(d.arquivo.toString(), "https://atualiza.exemplo/telva/pacotes/telva-3.0.52.0.deb");
    EXPECT_EQ(d.tamanho, 1234567);
    EXPECT_EQ(d.sha256, kSha);
    EXPECT_EQ(d.novidades, "- Consulta de animais no registro.\r\n- Proxy.");
    EXPECT_EQ(d.licenca, "Uso restrito.");
    EXPECT_EQ(d.instalacao, "");
    const QString instr = d.instrucoes("/home/u/Varnel/Atualizacoes/telva-3.0.52.0.deb");
    EXPECT_TRUE(instr.contains("sudo apt-get install -y /home/u/Varnel/Atualizacoes/telva-3.0.52.0.deb")) << instr.toStdString();
    EXPECT_TRUE(instr.contains("feche o Telva"));
}

// The command shown for a terminal keeps a path with blanks, quotes or shell signs as one word the shell
// runs nothing from.
TEST(UpdateDescription, InstallCommandQuotesThePath)
{
    // A plain path goes in unquoted. A path with a blank is wrapped in single quotes, and an
    // embedded single quote becomes '\'' so the shell sees one word and expands nothing.
    const std::pair<const char*, const char*> casos[] = {
        {"/home/u/Varnel/Atualizacoes/telva_3.0.52.0_amd64.deb", "sudo apt-get install -y /home/u/Varnel/Atualizacoes/telva_3.0.52.0_amd64.deb"},
        {"/home/u/Meus Arquivos/telva.deb", "sudo apt-get install -y '/home/u/Meus Arquivos/telva.deb'"},
        {"/tmp/d'Ávila;$(id).deb", "sudo apt-get install -y '/tmp/d'\\''Ávila;$(id).deb'"},
    };
    for (const auto& [caminho, comando] : casos)
        EXPECT_EQ(UpdateDescription::comandoInstalacao(QString::fromUtf8(caminho)), QString::fromUtf8(comando)) << caminho;
}

// A description that cannot be trusted to fetch and check a package is refused with its reason.
TEST(UpdateDescription, RefusedDescriptions)
{
    // A complete, valid key block that the size and line-count cases pad.
    const QByteArray boa = "Versao=3.0.52\r\nArquivo=telva.deb\r\nTamanho=10\r\nSHA256=" + kSha;
    struct Caso {
        const char* nome;
        QByteArray texto;
        QUrl endereco;
        const char* trecho;
    } casos[] = {
        {"not a description", "<html>404</html>", kEndereco, "não é uma descrição"},
        {"bad version", descricao("Versao=3.0.beta\r\nArquivo=t.deb\r\nTamanho=1\r\nSHA256=" + kSha), kEndereco, "versão"},
        {"no package", descricao("Versao=3.0.52\r\nTamanho=1\r\nSHA256=" + kSha), kEndereco, "endereço válido"},
        {"package over plain http", descricao("Versao=3.0.52\r\nArquivo=http://outro/t.deb\r\nTamanho=1\r\nSHA256=" + kSha),
         kEndereco, "sem criptografia"},
        {"package without a name", descricao("Versao=3.0.52\r\nArquivo=https://outro/pasta/\r\nTamanho=1\r\nSHA256=" + kSha),
         kEndereco, "nome de arquivo"},
        {"no size", descricao("Versao=3.0.52\r\nArquivo=t.deb\r\nSHA256=" + kSha), kEndereco, "tamanho"},
        {"negative size", descricao("Versao=3.0.52\r\nArquivo=t.deb\r\nTamanho=-5\r\nSHA256=" + kSha), kEndereco, "tamanho"},
        {"no digest", descricao("Versao=3.0.52\r\nArquivo=t.deb\r\nTamanho=10"), kEndereco, "SHA-256"},
        {"short digest", descricao("Versao=3.0.52\r\nArquivo=t.deb\r\nTamanho=10\r\nSHA256=abc"), kEndereco, "SHA-256"},
        {"too large", descricao(boa, QByteArray(70 * 1024, 'x')), kEndereco, "grande demais"},
        {"too many lines", descricao(boa, QByteArray(5000, '\n')), kEndereco, "linhas demais"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        UpdateDescription d;
        QString erro;
        EXPECT_FALSE(UpdateDescription::ler(c.texto, c.endereco, d, &erro));
        EXPECT_TRUE(erro.contains(QString::fromUtf8(c.trecho))) << erro.toStdString();
    }
    // Over plain HTTP the description may name a plain-HTTP package (an installation's own server).
    UpdateDescription d;
    // Over an http address the description may point at an http package, and the relative name
    // resolves against that address.
    EXPECT_TRUE(UpdateDescription::ler(descricao(boa), QUrl("http://interno/TelvaEras.INF"), d, nullptr));
    EXPECT_EQ(d.arquivo.toString(), "http://interno/telva.deb");
}

// Where the wizard cannot hand a .deb package to the installer it promises "o comando abaixo": the command is
// there whether or not the maker adds notes of his own, and the notes are kept beside it.
TEST(UpdateDescription, ByHandInstructionsKeepTheCommandBesideTheMakersNotes)
{
    struct Caso {
        const char* nome;
        const char* arquivo;
        const char* instalacao;
        bool comComando;
    } casos[] = {
        {".deb without notes", "/tmp/Atualizacoes/telva.deb", "", true},
        {".deb with notes", "/tmp/Atualizacoes/telva.deb", "Depois de instalar, abra o Telva pelo menu.", true},
        {"other package with notes", "/tmp/Atualizacoes/telva.tar.gz", "Execute o instalador como administrador.", false},
        // apt-get takes "telva.DEB" for the name of a package to fetch, not for the file.
        {".DEB in capitals", "/tmp/Atualizacoes/telva.DEB", "", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        UpdateDescription d;
        d.versao = "3.0.52.0";
        d.instalacao = QString::fromUtf8(c.instalacao);
        const QString instr = d.instrucoes(QString::fromUtf8(c.arquivo));
        // The apt-get command appears only for a lower-case .deb path; the maker's notes always
        // appear.
        EXPECT_EQ(instr.contains(UpdateDescription::comandoInstalacao(QString::fromUtf8(c.arquivo))), c.comComando)
            << instr.toStdString();
        EXPECT_TRUE(instr.contains(d.instalacao)) << instr.toStdString();
    }
}

TEST(UpdateDescription, OwnInstallationTextAndOldEncoding)
{
    // The Novidades bytes are not valid UTF-8, and the test expects them read back as Latin-1
    // text.
    const QByteArray latin1 = descricao("Versao=3.1\r\nArquivo=t.tar.gz\r\nTamanho=10\r\nSHA256=" + kSha,
                                        "[Instalacao]\r\nExecute o instalador como administrador.\r\n"
                                        "[Novidades]\r\nCorre\xe7\xe3o de erros.\r\n");
    UpdateDescription d;
    ASSERT_TRUE(UpdateDescription::ler(latin1, kEndereco, d, nullptr));
    EXPECT_EQ(d.novidades, QString("Correção de erros."));
    const QString instr = d.instrucoes("/tmp/t.tar.gz");
    EXPECT_TRUE(instr.contains("Execute o instalador como administrador.")) << instr.toStdString();
    // A package other than .deb gets no apt command, only the description's own installation text.
    EXPECT_FALSE(instr.contains("apt"));
}
