// The update's helper, the one program that runs as administrator: it installs the copy it checked, never the
// file in the user's folder, and refuses what it cannot trust. Its tests' build installs through a stand-in
// (fixtures/apt-get-falso), which writes down what it was handed; the real build is run only as root, on a
// package of the test's own that it removes afterwards.
#include "CaminhosTeste.h"
#include "platform/InstaladorAuxiliar.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace InstaladorAuxiliar;

struct Execucao {
    bool terminou = false;
    int codigo = -1;   // -1: ended by a signal
    QString saida;
};

// Runs a build of the helper as pkexec would: the arguments as they are, nothing on its input.
Execucao executar(const QString& programa, const QStringList& args, const QProcessEnvironment& ambiente,
                  int limiteMs = 180000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(ambiente);
    p.start(programa, args);
    Execucao e;
    if (!p.waitForStarted())
        return e;
    p.closeWriteChannel();
    e.terminou = p.waitForFinished(limiteMs);
    e.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    e.saida = QString::fromUtf8(p.readAll());
    return e;
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool gravar(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(conteudo) == conteudo.size();
}

QString resumo(const QByteArray& c) { return QString::fromLatin1(QCryptographicHash::hash(c, QCryptographicHash::Sha256).toHex()); }

class Auxiliar : public ::testing::Test {
protected:
    QTemporaryDir usuario;   // the user's folders: the package, and what the stand-in writes down
    QString registro;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();

    void SetUp() override
    {
        ASSERT_TRUE(usuario.isValid());
        registro = usuario.filePath("registro");
        ASSERT_TRUE(QDir().mkpath(registro));
        // The build makes it; its mode is its owner's to give. The tests of the wizard run the same build at the
        // same time: what lies in its folder is not looked at here, only in the isolated build's.
        ASSERT_TRUE(QDir().mkpath(TELVA_AUXILIAR_TESTE_PASTA));
        ASSERT_EQ(chmod(TELVA_AUXILIAR_TESTE_PASTA, 0755), 0);
        // As pkexec runs it: for this user.
        ambiente.insert("PKEXEC_UID", QString::number(getuid()));
    }

    // A package whose content tells the stand-in where to write down what it got, and `extra` lines.
    QByteArray conteudo(const QByteArray& extra = {}) const
    {
        return "registro=" + QFile::encodeName(registro) + "\n" + extra + QByteArray(200000, 'D');
    }
    QString pacote(const QByteArray& c, const QString& nome = "telva_3.0.52.0_amd64.deb") const
    {
        const QString caminho = usuario.filePath(nome);
        EXPECT_TRUE(gravar(caminho, c));
        return caminho;
    }
    static QStringList argumentos(const QString& caminho, const QByteArray& c)
    {
        return {caminho, QString::number(c.size()), resumo(c)};
    }
    bool aptGetRodou() const { return QFile::exists(registro + "/argumentos"); }
    static QString copia(const char* base) { return QString::fromUtf8(base) + "/telva/atualizacao.deb"; }
};

} // namespace

// The copy in the administrator's folder is what apt-get installs, from its fixed path, with the installed
// configuration files kept without asking, nothing to read and an environment of the helper's own; the copy
// is gone afterwards.
TEST_F(Auxiliar, InstallsTheCheckedCopyFromItsOwnFolder)
{
    // An "apt-get" in the PATH must not be the one run, nor a variable of the caller reach the installer.
    QTemporaryDir outros;
    ASSERT_TRUE(gravar(outros.filePath("apt-get"), "#!/bin/sh\ntouch '" + QFile::encodeName(registro) + "/do-path'\n"));
    QFile::setPermissions(outros.filePath("apt-get"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ambiente.insert("PATH", outros.path());
    ambiente.insert("TELVA_INJETADO", "1");
    ambiente.insert("LANG", "pt_BR.UTF-8");
    ambiente.insert("LANGUAGE", "../../../tmp/x");
    const QByteArray c = conteudo();
    const Execucao e = executar(TELVA_AUXILIAR_TESTE, argumentos(pacote(c), c), ambiente);
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
    EXPECT_TRUE(e.saida.contains("Configurando telva (3.0.52.0) ...")) << e.saida.toStdString();
    EXPECT_FALSE(QFile::exists(registro + "/do-path"));
    const QString copiaTeste = copia(TELVA_AUXILIAR_TESTE_PASTA);
    EXPECT_EQ(QString::fromUtf8(ler(registro + "/argumentos")).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{"install", "-y", "-o", "Dpkg::Options::=--force-confdef", "-o",
                           "Dpkg::Options::=--force-confold", "-o",
                           "DPkg::Lock::Timeout=" + QString::number(TELVA_AUXILIAR_ESPERA_TRAVA), copiaTeste}));
    EXPECT_EQ(ler(registro + "/instalado.deb"), c);
    EXPECT_EQ(ler(registro + "/entrada").trimmed(), "/dev/null");
    const QString uid = QString::number(geteuid());
    EXPECT_EQ(QString::fromUtf8(ler(registro + "/modos")), "600 " + uid + "\n700 " + uid + "\n")
        << "the copy and its folder are the owner's alone";
    const QStringList amb = QString::fromUtf8(ler(registro + "/ambiente")).split(u'\n');
    EXPECT_TRUE(amb.contains("PATH=/usr/sbin:/usr/bin:/sbin:/bin")) << amb.join(' ').toStdString();
    EXPECT_TRUE(amb.contains("DEBIAN_FRONTEND=noninteractive"));
    EXPECT_TRUE(amb.contains("LANG=pt_BR.UTF-8"));
    for (const char* nome : {"TELVA_INJETADO=", "LANGUAGE=", "PKEXEC_UID="})
        EXPECT_TRUE(amb.filter(QRegularExpression(QString("^") + nome)).isEmpty()) << nome;
}

// apt-get, dpkg, the package's maintainer scripts and the triggers they start make files for every user (menus,
// MIME and icon caches): they get the usual umask, not the helper's own, which keeps its copy to itself.
TEST_F(Auxiliar, TheInstallerMakesFilesEveryoneCanRead)
{
    const QByteArray c = conteudo();
    const Execucao e = executar(TELVA_AUXILIAR_TESTE, argumentos(pacote(c), c), ambiente);
    ASSERT_TRUE(e.terminou);
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
    EXPECT_EQ(ler(registro + "/umask").trimmed(), "0022");
    EXPECT_EQ(ler(registro + "/criados"), "755\n644\n") << "a folder and a file a trigger made";
    const QString uid = QString::number(geteuid());
    EXPECT_EQ(QString::fromUtf8(ler(registro + "/modos")), "600 " + uid + "\n700 " + uid + "\n")
        << "the copy and its folder stay the owner's alone";
}

// What cannot be trusted is refused before anything is installed: arguments of another form, a package that
// is a link, a folder, a pipe, another user's file, or not the one described.
TEST_F(Auxiliar, RefusesWhatItCannotTrust)
{
    const QByteArray c = conteudo();
    const QString bom = pacote(c);
    const QString sha = resumo(c);
    const QString tam = QString::number(c.size());
    struct Caso {
        const char* nome;
        std::function<QStringList()> argumentos;
        int codigo;
        QString pedinte = QString::number(getuid());
    };
    const Caso casos[] = {
        {"two arguments", [&] { return QStringList{bom, tam}; }, kUso},
        {"four arguments", [&] { return QStringList{bom, tam, sha, "x"}; }, kUso},
        {"relative path", [&] { return QStringList{"telva_3.0.52.0_amd64.deb", tam, sha}; }, kUso},
        {".DEB in capitals", [&] { return QStringList{pacote(c, "telva.DEB"), tam, sha}; }, kUso},
        {"no name before .deb", [&] { return QStringList{pacote(c, ".deb"), tam, sha}; }, kUso},
        {"size with a leading zero", [&] { return QStringList{bom, "0" + tam, sha}; }, kUso},
        {"size with a sign", [&] { return QStringList{bom, "+" + tam, sha}; }, kUso},
        {"size past the limit", [&] { return QStringList{bom, "2147483649", sha}; }, kUso},
        {"digest in capitals", [&] { return QStringList{bom, tam, sha.toUpper()}; }, kUso},
        {"short digest", [&] { return QStringList{bom, tam, sha.left(63)}; }, kUso},
        {"link to the package",
         [&] {
             QFile::link(bom, usuario.filePath("link.deb"));
             return QStringList{usuario.filePath("link.deb"), tam, sha};
         },
         kPacoteInacessivel},
        {"a folder",
         [&] {
             QDir().mkpath(usuario.filePath("pasta.deb"));
             return QStringList{usuario.filePath("pasta.deb"), tam, sha};
         },
         kPacoteInacessivel},
        {"a named pipe",
         [&] {
             mkfifo(QFile::encodeName(usuario.filePath("fila.deb")).constData(), 0600);
             return QStringList{usuario.filePath("fila.deb"), tam, sha};
         },
         kPacoteInacessivel},
        {"no such file", [&] { return QStringList{usuario.filePath("nada.deb"), tam, sha}; }, kPacoteInacessivel},
        // One the other user could read, but does not own.
        {"another user's file",
         [&] {
             chmod(QFile::encodeName(usuario.path()).constData(), 0755);
             chmod(QFile::encodeName(bom).constData(), 0644);
             return QStringList{bom, tam, sha};
         },
         kPacoteInacessivel, QString::number(getuid() + 1)},
        {"other size", [&] { return QStringList{bom, QString::number(c.size() - 1), sha}; }, kPacoteNaoConfere},
        {"other digest", [&] { return QStringList{bom, tam, resumo(c + "x")}; }, kPacoteNaoConfere},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ambiente.insert("PKEXEC_UID", k.pedinte);
        const Execucao e = executar(TELVA_AUXILIAR_TESTE, k.argumentos(), ambiente, 60000);
        ASSERT_TRUE(e.terminou) << "the helper was held";
        EXPECT_EQ(e.codigo, k.codigo) << e.saida.toStdString();
        EXPECT_TRUE(e.saida.startsWith("telva-instalador: ")) << e.saida.toStdString();
        EXPECT_FALSE(aptGetRodou());
    }
}

// How apt-get ended is told as it is, except where its code would be read as the helper's or pkexec's.
TEST_F(Auxiliar, PassesOnHowAptGetEnded)
{
    const std::pair<QByteArray, int> casos[] = {
        {"codigo=100\n", 100}, {"codigo=1\n", 1},   {"codigo=126\n", kInstaladorFalhou},
        {"codigo=127\n", kInstaladorFalhou},        {"codigo=65\n", kInstaladorFalhou},
        {"codigo=67\n", kInstaladorFalhou},         {"codigo=75\n", kInstaladorFalhou},
        {"sinal=KILL\n", kInstaladorFalhou},
    };
    for (const auto& [linha, codigo] : casos) {
        SCOPED_TRACE(linha.toStdString());
        const QByteArray c = conteudo(linha);
        const Execucao e = executar(TELVA_AUXILIAR_TESTE, argumentos(pacote(c), c), ambiente);
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, codigo) << e.saida.toStdString();
        EXPECT_TRUE(aptGetRodou());
        QFile::remove(registro + "/argumentos");
    }
}

// The package is opened with the rights of the user who asked, never the administrator's: a file behind a
// folder only the administrator may enter, reached through a link or through another process's root, is not
// that user's to hand over, whoever owns it, and whether it exists is not told. A file that user may not read
// gets its own answer. (As root only: the helper changes to another user, here "nobody".)
TEST_F(Auxiliar, OpensThePackageWithTheRightsOfTheUserWhoAsked)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "opens the package as another user: only as root";
    const passwd* pw = getpwnam("nobody");
    if (!pw || pw->pw_uid == 0)
        GTEST_SKIP() << "no user \"nobody\" on this machine";
    const uid_t pedinte = pw->pw_uid;
    const gid_t grupo = pw->pw_gid;
    // raiz (root's, open to all to pass) / casa (the user's alone) and raiz / fechada (root's alone).
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(raiz.path()).constData(), 0755), 0);
    const QString casa = raiz.filePath("casa"), fechada = raiz.filePath("fechada");
    ASSERT_TRUE(QDir().mkpath(casa));
    ASSERT_TRUE(QDir().mkpath(fechada));
    ASSERT_EQ(chown(QFile::encodeName(casa).constData(), pedinte, grupo), 0);
    ASSERT_EQ(chmod(QFile::encodeName(casa).constData(), 0700), 0);
    ASSERT_EQ(chmod(QFile::encodeName(fechada).constData(), 0700), 0);
    const QByteArray c = conteudo();
    auto arquivo = [&](const QString& caminho, uid_t dono, mode_t modo) {
        EXPECT_TRUE(gravar(caminho, c));
        EXPECT_EQ(chown(QFile::encodeName(caminho).constData(), dono, grupo), 0);
        EXPECT_EQ(chmod(QFile::encodeName(caminho).constData(), modo), 0);
        return caminho;
    };
    const QString doUsuario = arquivo(casa + "/telva.deb", pedinte, 0600);
    arquivo(fechada + "/telva.deb", pedinte, 0600);
    arquivo(fechada + "/raiz.deb", 0, 0600);
    arquivo(casa + "/trancado.deb", pedinte, 0200);
    arquivo(raiz.filePath("aberto.deb"), 0, 0644);
    ASSERT_TRUE(QFile::link(fechada, casa + "/atalho"));
    ASSERT_EQ(lchown(QFile::encodeName(casa + "/atalho").constData(), pedinte, grupo), 0);
    const QString ilegivel = "telva-instalador: o usuário que pediu a instalação não pode ler o pacote";
    struct Caso {
        const char* nome;
        QString caminho;
        int codigo;
        QString texto;
    };
    const Caso casos[] = {
        {"the user's file in the user's folder", doUsuario, kInstalado, "pacote conferido"},
        {"the user's file behind a folder only root may enter", fechada + "/telva.deb", kPacoteIlegivel, ilegivel},
        {"no such file behind that folder", fechada + "/nada.deb", kPacoteIlegivel, ilegivel},
        {"root's file behind that folder", fechada + "/raiz.deb", kPacoteIlegivel, ilegivel},
        {"the user's file through the user's link to that folder", casa + "/atalho/telva.deb", kPacoteIlegivel,
         ilegivel},
        {"the user's file through another process's root",
         QString("/proc/%1/root%2").arg(getpid()).arg(doUsuario), kPacoteIlegivel, ilegivel},
        {"the user's file the user may not read", casa + "/trancado.deb", kPacoteIlegivel, ilegivel},
        {"root's file anyone may read", raiz.filePath("aberto.deb"), kPacoteInacessivel,
         "não pertence ao usuário que pediu"},
    };
    ambiente.insert("PKEXEC_UID", QString::number(pedinte));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        QFile::remove(registro + "/argumentos");
        const Execucao e = executar(TELVA_AUXILIAR_TESTE, {k.caminho, QString::number(c.size()), resumo(c)}, ambiente);
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, k.codigo) << e.saida.toStdString();
        EXPECT_TRUE(e.saida.contains(k.texto)) << e.saida.toStdString();
        EXPECT_EQ(aptGetRodou(), k.codigo == kInstalado);
    }
}

namespace {

// Whether the one child of process `pai` has exited (a zombie its parent has not waited for yet), waiting for it
// until `limite`.
bool filhoTerminou(pid_t pai, std::chrono::steady_clock::time_point limite)
{
    const QString filhos = QString("/proc/%1/task/%1/children").arg(pai);
    while (std::chrono::steady_clock::now() < limite) {
        QFile f(filhos);
        const QByteArray lista = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        if (!lista.isEmpty() && !lista.contains(' ')) {
            QFile estado(QString("/proc/%1/stat").arg(QString::fromLatin1(lista)));
            const QByteArray linha = estado.open(QIODevice::ReadOnly) ? estado.readAll() : QByteArray();
            const int fim = linha.lastIndexOf(')');
            if (fim > 0 && linha.mid(fim + 2, 1) == "Z")
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

// While another program installs (an automatic update, say), apt-get waits for dpkg's lock a bounded time
// and the helper says it waits, naming who holds it, and that the wait is over, even when apt-get took the lock
// and finished before the helper looked again (a busy machine: the helper is stopped meanwhile); when the wait
// runs out, nothing is installed and the helper names that cause with a code of its own. (A build of its own,
// whose lock nothing else holds.)
TEST_F(Auxiliar, WaitsABoundedTimeForAnotherInstallation)
{
    const QString trava = TELVA_AUXILIAR_OCUPADO_TRAVA;
    const QByteArray c = conteudo("trava=" + QFile::encodeName(trava) + "\n");
    const QString aguardando =
        QString("telva-instalador: aguardando o fim de outra instalação (processo %1").arg(getpid());
    const QString terminou = "telva-instalador: a outra instalação terminou";
    enum class Trava { Livre, AteAguardar, AteAguardarParado, Sempre };
    const auto soltaDepoisDeAguardar = [](Trava t) { return t == Trava::AteAguardar || t == Trava::AteAguardarParado; };
    struct Caso {
        const char* nome;
        Trava trava;
        int codigo;
    };
    const Caso casos[] = {
        {"nobody holds the lock", Trava::Livre, kInstalado},
        {"held until the helper says it waits", Trava::AteAguardar, kInstalado},
        {"released while the helper is held up, apt-get done before it looks again", Trava::AteAguardarParado,
         kInstalado},
        {"held past the wait", Trava::Sempre, kOutraInstalacao},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        QFile::remove(registro + "/argumentos");
        QFile::remove(registro + "/instalado.deb");
        // Held as apt and dpkg hold theirs: an fcntl lock on the whole file.
        const int fd = open(QFile::encodeName(trava).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0640);
        ASSERT_GE(fd, 0);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (k.trava != Trava::Livre) {
            ASSERT_EQ(fcntl(fd, F_SETLK, &fl), 0) << "the lock is held by another run";
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setProcessEnvironment(ambiente);
        const auto inicio = std::chrono::steady_clock::now();
        p.start(TELVA_AUXILIAR_OCUPADO, argumentos(pacote(c), c));
        ASSERT_TRUE(p.waitForStarted());
        p.closeWriteChannel();
        QString saida;
        bool solta = !soltaDepoisDeAguardar(k.trava);
        const auto limite = inicio + std::chrono::minutes(3);
        while (p.state() != QProcess::NotRunning && std::chrono::steady_clock::now() < limite) {
            p.waitForReadyRead(100);
            saida += QString::fromUtf8(p.readAll());
            if (!solta && saida.contains(aguardando)) {
                const pid_t auxiliar = pid_t(p.processId());
                if (k.trava == Trava::AteAguardarParado) {
                    ASSERT_EQ(kill(auxiliar, SIGSTOP), 0);
                }
                fl.l_type = F_UNLCK;
                fcntl(fd, F_SETLK, &fl);
                solta = true;
                if (k.trava == Trava::AteAguardarParado) {
                    // apt-get takes the lock, installs and exits while its parent cannot look.
                    ASSERT_TRUE(filhoTerminou(auxiliar, limite));
                    ASSERT_EQ(kill(auxiliar, SIGCONT), 0);
                }
            }
        }
        ASSERT_EQ(p.state(), QProcess::NotRunning) << saida.toStdString();
        const auto duracao = std::chrono::steady_clock::now() - inicio;
        saida += QString::fromUtf8(p.readAll());
        close(fd);
        EXPECT_EQ(p.exitCode(), k.codigo) << saida.toStdString();
        EXPECT_EQ(saida.contains(aguardando), k.trava != Trava::Livre) << saida.toStdString();
        EXPECT_EQ(saida.contains(terminou), soltaDepoisDeAguardar(k.trava)) << saida.toStdString();
        EXPECT_EQ(ler(registro + "/instalado.deb") == c, k.codigo == kInstalado);
        EXPECT_TRUE(ler(registro + "/argumentos")
                        .contains("DPkg::Lock::Timeout=" + QByteArray::number(TELVA_AUXILIAR_ESPERA_TRAVA)));
        if (k.trava == Trava::Sempre) {
            EXPECT_TRUE(saida.contains("E: Could not get lock")) << "apt-get's own words stay";
            const QString esgotou = "telva-instalador: outra instalação não terminou em %1 s: nada foi instalado";
            EXPECT_TRUE(saida.contains(esgotou.arg(TELVA_AUXILIAR_ESPERA_TRAVA))) << saida.toStdString();
            EXPECT_GE(duracao, std::chrono::seconds(TELVA_AUXILIAR_ESPERA_TRAVA)) << "it waited";
        }
    }
}

// The folder of the copy is made the administrator's alone before anything goes in; one that others could
// change, or that leads elsewhere, is not used; a link planted under the copy's name gets nothing written; no
// copy is left behind, installed or refused. (A build of the helper of its own, whose folder nothing else uses.)
TEST_F(Auxiliar, UsesOnlyAFolderNobodyElseCanChangeAndLeavesNoCopy)
{
    const QString base = TELVA_AUXILIAR_ISOLADO_PASTA;
    ASSERT_TRUE(QDir().mkpath(base));
    const QString pasta = base + "/telva";
    QTemporaryDir alheia;   // where a link would lead
    const QString alvo = alheia.filePath("alvo");
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        int codigo;
    };
    const Caso casos[] = {
        {"made when missing", [] {}, kInstalado},
        {"open to all, closed first", [&] { QDir().mkpath(pasta); chmod(QFile::encodeName(pasta).constData(), 0777); },
         kInstalado},
        {"a link planted under the copy's name",
         [&] {
             QDir().mkpath(pasta);
             gravar(alvo, "intocado");
             QFile::link(alvo, pasta + "/atualizacao.deb");
         },
         kInstalado},
        {"a link in the folder's place", [&] { QFile::link(alheia.path(), pasta); }, kPastaInsegura},
        {"a file in the folder's place", [&] { gravar(pasta, "x"); }, kPastaInsegura},
        {"a base folder others can write in", [&] { chmod(QFile::encodeName(base).constData(), 0775); },
         kPastaInsegura},
        {"a package that is not the one described", [] {}, kPacoteNaoConfere},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        QFile::remove(pasta);
        QDir(pasta).removeRecursively();
        chmod(QFile::encodeName(base).constData(), 0755);
        k.preparar();
        const QByteArray c = conteudo();
        QStringList args = argumentos(pacote(c), c);
        if (k.codigo == kPacoteNaoConfere)
            args[2] = resumo(c + "x");
        const Execucao e = executar(TELVA_AUXILIAR_ISOLADO, args, ambiente);
        ASSERT_TRUE(e.terminou);
        EXPECT_EQ(e.codigo, k.codigo) << e.saida.toStdString();
        EXPECT_EQ(aptGetRodou(), k.codigo == kInstalado);
        const QFileInfo restou(copia(TELVA_AUXILIAR_ISOLADO_PASTA));
        EXPECT_FALSE(restou.exists() || restou.isSymLink()) << "no copy is left behind";
        if (k.codigo == kInstalado) {
            EXPECT_EQ(ler(registro + "/instalado.deb"), c);
            struct stat st {};
            ASSERT_EQ(lstat(QFile::encodeName(pasta).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << "the owner's alone";
        }
        EXPECT_TRUE(QDir(alheia.path()).entryList(QDir::Files).filter("atualizacao").isEmpty());
        if (QFile::exists(alvo)) {
            EXPECT_EQ(ler(alvo), "intocado");
        }
        QFile::remove(registro + "/argumentos");
    }
    chmod(QFile::encodeName(base).constData(), 0755);
    // A folder of another owner is not used (only root can give it one).
    if (geteuid() == 0) {
        QFile::remove(pasta);
        QDir(pasta).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(pasta));
        ASSERT_EQ(chown(QFile::encodeName(pasta).constData(), 65534, 65534), 0);
        const QByteArray c = conteudo();
        const Execucao e = executar(TELVA_AUXILIAR_ISOLADO, argumentos(pacote(c), c), ambiente);
        EXPECT_EQ(e.codigo, kPastaInsegura) << e.saida.toStdString();
        EXPECT_FALSE(aptGetRodou());
        QDir(pasta).removeRecursively();
    }
}

// As root only (so the tests' machine in CI): the real helper installs an upgrade of a package of the test's
// own whose configuration file the administrator changed, with nothing on its input, as the wizard runs it.
// dpkg would ask whether to keep the changed file and, reading nothing, stop with the package unpacked and not
// configured; the installed file is kept without asking. The package is purged afterwards.
TEST(AuxiliarComoAdministrador, KeepsAChangedConfigurationFileWithoutAsking)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "installs a package on this machine: only as root";
    for (const char* programa : {"/usr/bin/apt-get", "/usr/bin/dpkg", "/usr/bin/dpkg-deb", "/usr/bin/dpkg-query"})
        if (!QFile::exists(programa))
            GTEST_SKIP() << programa << " is missing";
    const QString nome = "telva-teste-conffile";
    const QString conf = "/etc/telva-teste-conffile/telva.conf";
    const QString pastaCopia = "/var/cache/telva";
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove("PKEXEC_UID");
    auto rodar = [&](const QString& programa, const QStringList& args) { return executar(programa, args, ambiente); };
    const bool pastaExistia = QFileInfo::exists(pastaCopia);
    struct Limpeza {
        std::function<void()> f;
        ~Limpeza() { f(); }
    } limpeza{[&] {
        rodar("/usr/bin/dpkg", {"--purge", nome});
        if (!pastaExistia)
            QDir().rmdir(pastaCopia);
    }};
    rodar("/usr/bin/dpkg", {"--purge", nome});   // left by a run that was stopped

    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    auto construir = [&](const QString& versao, const QByteArray& configuracao) {
        const QString raiz = d.filePath("raiz-" + versao);
        EXPECT_TRUE(QDir().mkpath(raiz + "/DEBIAN"));
        EXPECT_TRUE(QDir().mkpath(raiz + "/etc/telva-teste-conffile"));
        EXPECT_TRUE(gravar(raiz + "/DEBIAN/control", "Package: " + nome.toUtf8() + "\nVersion: " + versao.toUtf8() +
                                                     "\nArchitecture: all\nMaintainer: Telva <telva@localhost>\n"
                                                     "Description: pacote de teste do instalador do Telva\n"));
        EXPECT_TRUE(gravar(raiz + "/DEBIAN/conffiles", conf.toUtf8() + "\n"));
        EXPECT_TRUE(gravar(raiz + conf, configuracao));
        for (const QString& p : {raiz, raiz + "/DEBIAN", raiz + "/etc", raiz + "/etc/telva-teste-conffile"})
            chmod(QFile::encodeName(p).constData(), 0755);
        const QString deb = d.filePath(nome + "_" + versao + "_all.deb");
        const Execucao e = rodar("/usr/bin/dpkg-deb", {"--root-owner-group", "--build", raiz, deb});
        EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
        return deb;
    };
    const Execucao primeira = rodar("/usr/bin/dpkg", {"-i", construir("1.0", "valor=1\n")});
    ASSERT_EQ(primeira.codigo, 0) << primeira.saida.toStdString();
    ASSERT_TRUE(gravar(conf, "valor=local\n"));   // the administrator's own setting

    const QString deb = construir("2.0", "valor=2\n");
    const QByteArray c = ler(deb);
    const Execucao e = rodar(TELVA_AUXILIAR, {deb, QString::number(c.size()), resumo(c)});
    ASSERT_TRUE(e.terminou);
    EXPECT_EQ(e.codigo, 0) << e.saida.toStdString();
    const Execucao estado = rodar("/usr/bin/dpkg-query", {"-W", "-f=${Status} ${Version}", nome});
    EXPECT_EQ(estado.saida, "install ok installed 2.0") << e.saida.toStdString();
    EXPECT_EQ(ler(conf), "valor=local\n");
    EXPECT_FALSE(QFile::exists(pastaCopia + "/atualizacao.deb"));
}

// pkexec asks for the administrator's password through polkit's action for the helper: installed with it, it
// names the installed helper's very path, asks for the password every time (never kept), and tells the user in
// Portuguese what is being installed. The helper and its action are installed here into a folder of the
// test's own.
TEST(AuxiliarInstalado, ThePolkitActionNamesTheInstalledHelper)
{
    QTemporaryDir destino;
    ASSERT_TRUE(destino.isValid());
    const QString prefixo = "/opt/telva & <cia>";   // a path the XML must escape
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("DESTDIR", destino.path());
    const QStringList instalar{"--install", TELVA_BUILD_DIR, "--component", "instalador", "--prefix", prefixo};
    const Execucao e = executar(TELVA_CMAKE, instalar, ambiente);
    ASSERT_TRUE(e.terminou);
    ASSERT_EQ(e.codigo, 0) << e.saida.toStdString();
    const QString auxiliar = prefixo + "/bin/telva-instalador";
    EXPECT_TRUE(QFileInfo(destino.path() + auxiliar).isExecutable()) << e.saida.toStdString();
    const QString acao = destino.path() + TELVA_POLKIT_ACOES + "/" + TELVA_POLKIT_ACAO + ".policy";
    const QByteArray xml = ler(acao);
    ASSERT_FALSE(xml.isEmpty()) << acao.toStdString() << "\n" << e.saida.toStdString();
    EXPECT_TRUE(QFile::permissions(acao).testFlag(QFileDevice::ReadOther)) << "polkit reads it";

    // Well-formed, and what it says.
    QXmlStreamReader r(xml);
    QString id, mensagem, descricao, caminho;
    QMap<QString, QString> padroes;
    QStringList chaves;
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString nome = r.name().toString();
        if (nome == u"action") {
            id = r.attributes().value("id").toString();
        } else if (nome == u"message" && r.attributes().value("xml:lang").isEmpty()) {
            mensagem = r.readElementText();
        } else if (nome == u"description" && r.attributes().value("xml:lang").isEmpty()) {
            descricao = r.readElementText();
        } else if (nome == u"allow_any" || nome == u"allow_inactive" || nome == u"allow_active") {
            padroes[nome] = r.readElementText();
        } else if (nome == u"annotate") {
            const QString chave = r.attributes().value("key").toString();
            chaves << chave;
            if (chave == u"org.freedesktop.policykit.exec.path")
                caminho = r.readElementText();
        }
    }
    ASSERT_FALSE(r.hasError()) << r.errorString().toStdString() << " at line " << r.lineNumber();
    EXPECT_EQ(id, TELVA_POLKIT_ACAO);
    EXPECT_EQ(caminho, auxiliar) << "pkexec finds the action by the path it is given";
    EXPECT_EQ(chaves, QStringList{"org.freedesktop.policykit.exec.path"}) << "no GUI, no other program";
    const QMap<QString, QString> admin{{"allow_any", "auth_admin"}, {"allow_inactive", "auth_admin"},
                                       {"allow_active", "auth_admin"}};
    EXPECT_EQ(padroes, admin) << "the administrator's password each time, never kept";
    EXPECT_TRUE(mensagem.contains("instalar a atualização do Telva")) << mensagem.toStdString();
    EXPECT_TRUE(descricao.contains("atualização do Telva")) << descricao.toStdString();

    // Valid against polkit's own description of the format, where this machine has it.
    const QString dtd = "/usr/share/polkit-1/policyconfig-1.dtd";
    if (QFile::exists("/usr/bin/xmllint") && QFile::exists(dtd)) {
        const Execucao v = executar("/usr/bin/xmllint", {"--noout", "--nonet", "--dtdvalid", dtd, acao},
                                    QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(v.codigo, 0) << v.saida.toStdString();
    }
}
