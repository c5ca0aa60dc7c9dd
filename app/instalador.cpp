// telva-instalador: the update's one step as administrator, run by "Verificar Atualizações" through pkexec.
//
//   telva-instalador <package> <size> <sha256>
//
// The package lies in the user's folders, where any program of the user may change it at any moment, also
// after the wizard checked it and while the password window is open. So the check is made here, on a copy in
// a folder only the administrator can write, and that very copy is what apt-get installs. The package itself
// is opened with the rights of the user who asked, never the administrator's: what that user could not read is
// not handed over. Nothing that names a program to run or the folder to copy into comes from the arguments or
// the environment: both are fixed. No shell is involved anywhere. apt-get and all it starts get the system's
// usual umask, and wait a bounded time for another installation to end; the helper keeps its copy to itself.
#include "platform/InstaladorAuxiliar.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The tests' build gets a stand-in installer, a folder and a lock of its own, and a shorter wait (see
// tests/CMakeLists.txt).
#ifndef TELVA_INSTALADOR_APT_GET
#define TELVA_INSTALADOR_APT_GET "/usr/bin/apt-get"
#endif
#ifndef TELVA_INSTALADOR_PASTA_BASE
#define TELVA_INSTALADOR_PASTA_BASE "/var/cache"
#endif
#ifndef TELVA_INSTALADOR_TRAVA
#define TELVA_INSTALADOR_TRAVA "/var/lib/dpkg/lock-frontend"
#endif
#ifndef TELVA_INSTALADOR_ESPERA_TRAVA
#define TELVA_INSTALADOR_ESPERA_TRAVA kEsperaTrava
#endif

namespace {

using namespace InstaladorAuxiliar;

constexpr const char* kAptGet = TELVA_INSTALADOR_APT_GET;
constexpr const char* kPastaBase = TELVA_INSTALADOR_PASTA_BASE;
constexpr const char* kPasta = "telva";
constexpr const char* kCopia = "atualizacao.deb";
// dpkg's lock for the programs that drive it: apt-get holds it while it installs, as does any other installer.
constexpr const char* kTrava = TELVA_INSTALADOR_TRAVA;
constexpr int kEspera = TELVA_INSTALADOR_ESPERA_TRAVA;
// The helper's own files are its own; what apt-get, dpkg, maintainer scripts and triggers make is for all.
constexpr mode_t kUmaskProprio = 077;
constexpr mode_t kUmaskInstalador = 022;

// Who must own the folder of the copy: the administrator; in the tests' build, whoever runs it.
uid_t donoPasta()
{
#ifdef TELVA_INSTALADOR_TESTE
    return geteuid();
#else
    return 0;
#endif
}

[[noreturn]] void sair(int codigo, const char* texto, int erro = 0)
{
    if (erro)
        std::fprintf(stderr, "%s: %s (%s)\n", kNome, texto, std::strerror(erro));
    else
        std::fprintf(stderr, "%s: %s\n", kNome, texto);
    std::exit(codigo);
}

// A folder nobody but the administrator (or the folder's own owner) can add to, rename in or remove from.
bool pastaProtegida(const struct stat& st)
{
    return S_ISDIR(st.st_mode) && (st.st_uid == 0 || st.st_uid == donoPasta()) &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user pkexec runs this for (PKEXEC_UID): the package is opened with that user's rights and must be that
// user's own file. Run by the administrator directly, there is no such user.
bool usuarioQuePediu(uid_t& uid)
{
    const char* v = std::getenv("PKEXEC_UID");
    if (!v)
        return false;
    unsigned long n = 0;
    std::size_t i = 0;
    for (; v[i] && i < 10; ++i) {
        if (v[i] < '0' || v[i] > '9')
            sair(kUso, "PKEXEC_UID não é um número de usuário");
        n = n * 10 + unsigned(v[i] - '0');
    }
    if (i == 0 || v[i] || n > 0xfffffffeUL)
        sair(kUso, "PKEXEC_UID não é um número de usuário");
    uid = uid_t(n);
    return true;
}

// A locale name is passed on to apt-get only when it is plainly one (it names files apt-get reads as root).
bool nomeLocal(const char* v)
{
    std::size_t n = 0;
    for (; v[n]; ++n) {
        const char c = v[n];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '.' || c == '@' || c == ':' || c == '-';
        if (!ok || n >= 64)
            return false;
    }
    return n > 0;
}

ssize_t lerTudo(int fd, char* buf, std::size_t n)
{
    for (;;) {
        const ssize_t r = read(fd, buf, n);
        if (r >= 0 || errno != EINTR)
            return r;
    }
}

bool gravarTudo(int fd, const char* buf, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, buf, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        buf += w;
        n -= std::size_t(w);
    }
    return true;
}

char g_buffer[1 << 16];

constexpr int kModoPacote = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The user who asked, with the groups the login gives: whose rights open the package.
struct Pedinte {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> grupos;
};

Pedinte lerPedinte(uid_t uid)
{
    const passwd* pw = getpwuid(uid);
    if (!pw)
        sair(kPacoteInacessivel, "o usuário que pediu a instalação não foi encontrado");
    Pedinte p;
    p.uid = uid;
    p.gid = pw->pw_gid;
    const long maximo = std::max(64L, sysconf(_SC_NGROUPS_MAX));
    int n = 64;
    for (;;) {
        p.grupos.resize(std::size_t(n));
        int m = n;
        if (getgrouplist(pw->pw_name, pw->pw_gid, p.grupos.data(), &m) >= 0) {
            p.grupos.resize(std::size_t(m));
            return p;
        }
        if (m <= n || m > maximo)
            sair(kPacoteInacessivel, "não foi possível ler os grupos do usuário que pediu a instalação");
        n = m;
    }
}

// A child of this process; what stdio holds is written first, so that it is not written twice.
pid_t bifurcar(int codigo, const char* texto)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0)
        sair(codigo, texto, errno);
    return pid;
}

// One message over a local socket: how an open ended (0, an errno, or -1 when it was not tried) and, when it
// succeeded, the open file itself.
struct MensagemArquivo {
    int erro = -1;
    iovec dados{&erro, sizeof erro};
    alignas(cmsghdr) char controle[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};

    MensagemArquivo()
    {
        m.msg_iov = &dados;
        m.msg_iovlen = 1;
    }
};

bool enviarArquivo(int socket, int erro, int fd)
{
    MensagemArquivo msg;
    msg.erro = erro;
    if (fd >= 0) {
        msg.m.msg_control = msg.controle;
        msg.m.msg_controllen = sizeof msg.controle;
        cmsghdr* c = CMSG_FIRSTHDR(&msg.m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
    }
    return sendmsg(socket, &msg.m, MSG_NOSIGNAL) == ssize_t(sizeof msg.erro);
}

// The file sent, or -1; `erro` is -1 when no whole message came.
int receberArquivo(int socket, int& erro)
{
    MensagemArquivo msg;
    msg.m.msg_control = msg.controle;
    msg.m.msg_controllen = sizeof msg.controle;
    ssize_t n;
    while ((n = recvmsg(socket, &msg.m, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    int fd = -1;
    if (n == ssize_t(sizeof msg.erro) && !(msg.m.msg_flags & MSG_CTRUNC))
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg.m); c; c = CMSG_NXTHDR(&msg.m, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len == CMSG_LEN(sizeof(int)))
                std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    erro = n == ssize_t(sizeof msg.erro) ? msg.erro : -1;
    return fd;
}

// Opens `caminho` with the rights of the user who asked: in a child that has become that user, so that no
// folder, link or /proc entry on the way is passed with the administrator's rights, and the answer tells
// nothing of what only the administrator could see. The open file comes back over a socket. Returns it, or -1
// with errno set.
int abrirComoPedinte(const Pedinte& p, const char* caminho)
{
    int par[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0)
        sair(kPacoteInacessivel, "não foi possível abrir o pacote", errno);
    const pid_t pid = bifurcar(kPacoteInacessivel, "não foi possível abrir o pacote");
    if (pid == 0) {
        close(par[0]);
        // Groups first, then the group, then the user: after that the way back is shut, and checked to be.
        int erro = -1;
        int fd = -1;
        if (setgroups(p.grupos.size(), p.grupos.data()) == 0 && setgid(p.gid) == 0 && setuid(p.uid) == 0 &&
            getuid() == p.uid && geteuid() == p.uid && (p.uid == 0 || setuid(0) != 0)) {
            fd = open(caminho, kModoPacote);
            erro = fd < 0 ? errno : 0;
        }
        _exit(enviarArquivo(par[1], erro, fd) ? 0 : 1);
    }
    close(par[1]);
    int erro = -1;
    const int fd = receberArquivo(par[0], erro);
    close(par[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (erro < 0 || (erro == 0) != (fd >= 0)) {
        if (fd >= 0)
            close(fd);
        sair(kPacoteInacessivel, "não foi possível abrir o pacote com os direitos do usuário que pediu a instalação");
    }
    errno = erro;
    return fd;
}

// Opens the package as a regular file of the user who asked, of the size given.
int abrirPacote(const Argumentos& a, const std::string& caminho)
{
    uid_t pediu = 0;
    const bool pedido = usuarioQuePediu(pediu);
    const int fd = pedido && pediu != geteuid() ? abrirComoPedinte(lerPedinte(pediu), caminho.c_str())
                                                : open(caminho.c_str(), kModoPacote);
    if (fd < 0) {
        if (errno == ELOOP)
            sair(kPacoteInacessivel, "o pacote é um link simbólico e não foi usado");
        if (errno == EACCES || errno == EPERM)
            sair(kPacoteIlegivel,
                 "o usuário que pediu a instalação não pode ler o pacote, ou uma pasta do caminho até ele", errno);
        sair(kPacoteInacessivel, "não foi possível abrir o pacote", errno);
    }
    struct stat st {};
    if (fstat(fd, &st) != 0)
        sair(kPacoteInacessivel, "não foi possível ler o pacote", errno);
    if (!S_ISREG(st.st_mode))
        sair(kPacoteInacessivel, "o pacote não é um arquivo comum e não foi usado");
    if (pedido && st.st_uid != pediu)
        sair(kPacoteInacessivel, "o pacote não pertence ao usuário que pediu a instalação");
    if (st.st_size != a.tamanho)
        sair(kPacoteNaoConfere, "o pacote não tem o tamanho esperado: nada foi instalado");
    return fd;
}

// The folder of the copy, made when missing: owned by the administrator, open to nobody else.
int abrirPasta()
{
    const int base = open(kPastaBase, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (base < 0 || fstat(base, &st) != 0)
        sair(kPastaInsegura, "não foi possível abrir a pasta das atualizações", errno);
    if (!pastaProtegida(st))
        sair(kPastaInsegura, "outros usuários podem alterar a pasta das atualizações");
    if (mkdirat(base, kPasta, 0700) != 0 && errno != EEXIST)
        sair(kPastaInsegura, "não foi possível criar a pasta das atualizações", errno);
    const int pasta = openat(base, kPasta, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            sair(kPastaInsegura, "a pasta das atualizações não é uma pasta comum");
        sair(kPastaInsegura, "não foi possível abrir a pasta das atualizações", errno);
    }
    close(base);
    if (fstat(pasta, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != donoPasta())
        sair(kPastaInsegura, "a pasta das atualizações pertence a outro usuário");
    // Its owner is this program's: any other mode than "owner only" is undone before a file goes in.
    if ((st.st_mode & 07777) != 0700 && fchmod(pasta, 0700) != 0)
        sair(kPastaInsegura, "não foi possível proteger a pasta das atualizações", errno);
    // One installation at a time: the copy's name is the same for all.
    while (flock(pasta, LOCK_EX) != 0)
        if (errno != EINTR)
            sair(kPastaInsegura, "não foi possível reservar a pasta das atualizações", errno);
    return pasta;
}

// Copies exactly `tamanho` bytes; a package that grew or shrank meanwhile is no copy of the one checked.
void copiar(int fonte, int pasta, std::int64_t tamanho)
{
    if (unlinkat(pasta, kCopia, 0) != 0 && errno != ENOENT)
        sair(kCopiaFalhou, "não foi possível remover uma cópia anterior", errno);
    const int copia = openat(pasta, kCopia, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (copia < 0)
        sair(kCopiaFalhou, "não foi possível criar a cópia do pacote", errno);
    std::int64_t total = 0;
    for (;;) {
        const std::int64_t falta = tamanho + 1 - total;   // one byte more tells a package that grew
        const ssize_t n = lerTudo(fonte, g_buffer, std::size_t(std::min<std::int64_t>(falta, sizeof g_buffer)));
        if (n < 0) {
            unlinkat(pasta, kCopia, 0);
            sair(kPacoteInacessivel, "não foi possível ler o pacote", errno);
        }
        if (n == 0)
            break;
        if (!gravarTudo(copia, g_buffer, std::size_t(n))) {
            const int e = errno;
            unlinkat(pasta, kCopia, 0);
            sair(kCopiaFalhou, "não foi possível gravar a cópia do pacote", e);
        }
        total += n;
        if (total > tamanho)
            break;
    }
    if (fsync(copia) != 0 || close(copia) != 0) {
        const int e = errno;
        unlinkat(pasta, kCopia, 0);
        sair(kCopiaFalhou, "não foi possível gravar a cópia do pacote", e);
    }
    if (total != tamanho) {
        unlinkat(pasta, kCopia, 0);
        sair(kPacoteNaoConfere, "o pacote mudou de tamanho durante a cópia: nada foi instalado");
    }
}

// The copy as it lies in the folder, read back: its size and SHA-256 digest are the ones given.
void conferirCopia(int pasta, const Argumentos& a)
{
    const int fd = openat(pasta, kCopia, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        sair(kCopiaFalhou, "não foi possível ler a cópia do pacote", errno);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 && st.st_size == a.tamanho;
    std::int64_t total = 0;
    while (ok) {
        const ssize_t n = lerTudo(fd, g_buffer, sizeof g_buffer);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        total += n;
        ok = EVP_DigestUpdate(ctx, g_buffer, std::size_t(n)) == 1;
    }
    unsigned char resumo[EVP_MAX_MD_SIZE];
    unsigned int tamanhoResumo = 0;
    ok = ok && total == a.tamanho && EVP_DigestFinal_ex(ctx, resumo, &tamanhoResumo) == 1 && tamanhoResumo == 32;
    EVP_MD_CTX_free(ctx);
    close(fd);
    static const char hex[] = "0123456789abcdef";
    for (unsigned i = 0; ok && i < 32; ++i)
        ok = a.sha256[2 * i] == hex[resumo[i] >> 4] && a.sha256[2 * i + 1] == hex[resumo[i] & 15];
    if (!ok) {
        unlinkat(pasta, kCopia, 0);
        sair(kPacoteNaoConfere, "a cópia do pacote não confere com o resumo SHA-256 esperado: nada foi instalado");
    }
}

// Who holds dpkg's lock for the programs that drive it (an fcntl lock on the whole file, as apt and dpkg take
// it): 0 nobody, -1 a process this cannot name (in another PID namespace, say), else its process number.
pid_t donoDaTrava()
{
    const int fd = open(kTrava, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    const bool ok = fcntl(fd, F_GETLK, &fl) == 0;
    close(fd);
    if (!ok || fl.l_type == F_UNLCK)
        return 0;
    return fl.l_pid > 0 ? fl.l_pid : -1;
}

// Tells the wizard, on a line of its own, that apt-get waits for another installation, and whose.
void avisarEspera(pid_t dono)
{
    char nome[17] = {};
    if (dono > 0) {
        const std::string comm = "/proc/" + std::to_string(dono) + "/comm";
        if (const int fd = open(comm.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
            const ssize_t n = lerTudo(fd, nome, sizeof nome - 1);
            close(fd);
            nome[std::max<ssize_t>(n, 0)] = 0;
            for (char& c : nome)
                if (c == '\n')
                    c = 0;
                else if (c && (c < 0x20 || c > 0x7e))
                    c = '?';
        }
        std::fprintf(stdout, "%s (processo %d%s%s): a espera vai até %d s\n", kAguardandoOutraInstalacao, int(dono),
                     nome[0] ? ", " : "", nome, kEspera);
    } else {
        std::fprintf(stdout, "%s: a espera vai até %d s\n", kAguardandoOutraInstalacao, kEspera);
    }
    std::fflush(stdout);
}

// Tells the wizard, on a line of its own, that the other installation ended (apt-get leaves its "Waiting for
// cache lock" line open).
void avisarFimDaEspera()
{
    std::fprintf(stdout, "\n%s\n", kOutraInstalacaoTerminou);
    std::fflush(stdout);
}

// apt-get on the copy, with nothing to read from (a question gets no answer), the installed configuration
// files kept without asking, and a bounded wait for another installation; its exit code, or one of the
// helper's.
int instalar(const std::string& copia)
{
    std::vector<std::string> ambiente = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "DEBIAN_FRONTEND=noninteractive"};
    for (const char* nome : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        if (const char* v = std::getenv(nome); v && nomeLocal(v))
            ambiente.push_back(std::string(nome) + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : ambiente)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string arg0 = "apt-get", cmd = "install", sim = "-y", o1 = "-o", def = "Dpkg::Options::=--force-confdef",
                o2 = "-o", old = "Dpkg::Options::=--force-confold", o3 = "-o",
                espera = "DPkg::Lock::Timeout=" + std::to_string(kEspera), pacote = copia;
    char* const argv[] = {arg0.data(), cmd.data(), sim.data(), o1.data(),     def.data(),    o2.data(),
                          old.data(),  o3.data(),  espera.data(), pacote.data(), nullptr};
    const int nulo = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nulo < 0)
        sair(kInstaladorFalhou, "não foi possível abrir /dev/null", errno);
    const pid_t pid = bifurcar(kInstaladorFalhou, "não foi possível iniciar o apt-get");
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        umask(kUmaskInstalador);
        if (dup2(nulo, STDIN_FILENO) < 0)
            _exit(kInstaladorFalhou);
        execve(kAptGet, argv, envp.data());
        static const char falhou[] = "telva-instalador: não foi possível executar o apt-get\n";
        (void)!write(STDERR_FILENO, falhou, sizeof falhou - 1);
        _exit(kInstaladorFalhou);
    }
    close(nulo);
    // Until apt-get holds dpkg's lock, whoever else holds it is watched: the wizard is told when apt-get waits
    // for another installation and when that one is over.
    bool aguardando = false;
    bool comTrava = false;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, comTrava ? 0 : WNOHANG);
        if (r == pid)
            break;
        if (r < 0) {
            if (errno != EINTR)
                sair(kInstaladorFalhou, "o apt-get se perdeu", errno);
            continue;
        }
        if (comTrava)
            continue;
        const pid_t dono = donoDaTrava();
        comTrava = dono == pid;
        if (dono != 0 && dono != pid && !aguardando) {
            aguardando = true;
            avisarEspera(dono);
        } else if ((dono == 0 || dono == pid) && aguardando) {
            aguardando = false;
            avisarFimDaEspera();
        }
        if (!comTrava) {
            const timespec pausa{0, 200 * 1000 * 1000};
            nanosleep(&pausa, nullptr);
        }
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "%s: o apt-get foi interrompido pelo sinal %d\n", kNome, WTERMSIG(status));
        return kInstaladorFalhou;
    }
    const int codigo = WIFEXITED(status) ? WEXITSTATUS(status) : kInstaladorFalhou;
    if (aguardando) {
        // apt-get gave up while another installation held the lock, and still holds it: nothing of this one was
        // done.
        if (codigo != 0 && donoDaTrava() != 0) {
            std::fprintf(stderr, "%s: outra instalação não terminou em %d s: nada foi instalado\n", kNome, kEspera);
            return kOutraInstalacao;
        }
        // The other one ended and apt-get took the lock and finished between two looks (a busy machine, a quick
        // install): the wizard still hears that the wait is over.
        avisarFimDaEspera();
    }
    // Codes the wizard reads as the helper's own, or as pkexec's, are not passed on as apt-get's.
    if (codigo == 126 || codigo == 127 || codigoProprio(codigo)) {
        std::fprintf(stderr, "%s: o apt-get terminou com o código %d\n", kNome, codigo);
        return kInstaladorFalhou;
    }
    return codigo;
}

} // namespace

int main(int argc, char** argv)
{
    umask(kUmaskProprio);
    // The wizard may stop listening: the helper still waits for apt-get and removes the copy.
    signal(SIGPIPE, SIG_IGN);
#ifndef TELVA_INSTALADOR_TESTE
    if (geteuid() != 0)
        sair(kSemPermissao, "este programa instala atualizações do Telva e só funciona como administrador");
#endif
    Argumentos a;
    if (argc != 4 || !lerArgumentos(argv[1], argv[2], argv[3], a))
        sair(kUso, "uso: telva-instalador <pacote .deb, caminho absoluto> <tamanho em bytes> <SHA-256 em minúsculas>");
    const std::string pacote(a.pacote);
    const int fonte = abrirPacote(a, pacote);
    const int pasta = abrirPasta();
    copiar(fonte, pasta, a.tamanho);
    close(fonte);
    conferirCopia(pasta, a);
    const std::string copia = std::string(kPastaBase) + "/" + kPasta + "/" + kCopia;
    std::fprintf(stdout, "%s: pacote conferido (%lld bytes, SHA-256 %s); instalando %s\n", kNome,
                 static_cast<long long>(a.tamanho), std::string(a.sha256).c_str(), copia.c_str());
    const int codigo = instalar(copia);
    unlinkat(pasta, kCopia, 0);
    return codigo;
}
