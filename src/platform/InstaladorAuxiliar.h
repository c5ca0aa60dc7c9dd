#pragma once
// What the update's privileged helper (the program telva-instalador, installed beside telva) and the program
// that asks for it agree on: its name, its arguments and its exit codes. Plain C++ only: the helper runs as
// administrator and links no more than the C library and the digest.
//
//   /usr/bin/pkexec <helper> <package> <size> <sha256>
//
// The helper opens the package with the rights of the user who asked, copies it into a folder only the
// administrator can write, checks the copy's size and SHA-256 digest against the two given, and hands that copy
// to /usr/bin/apt-get, which waits a bounded time for another installation to let the package manager go.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace InstaladorAuxiliar {

inline constexpr const char* kNome = "telva-instalador";
// Seconds apt-get waits for another installation (an automatic update, say) to let dpkg's lock go.
inline constexpr int kEsperaTrava = 120;
// Lines the helper writes when that wait starts and when it is over, read by the wizard to say so on its page.
inline constexpr const char* kAguardandoOutraInstalacao = "telva-instalador: aguardando o fim de outra instalação";
inline constexpr const char* kOutraInstalacaoTerminou = "telva-instalador: a outra instalação terminou";
// The largest package the update description may announce.
inline constexpr std::int64_t kTamanhoMaximo = 2LL << 30;
inline constexpr std::size_t kCaminhoMaximo = 4095;

// The helper's own exit codes; any other is apt-get's. pkexec keeps 126 and 127 for itself, and the helper
// never ends with either.
enum Codigo : int {
    kInstalado = 0,
    kUso = 64,                 // the arguments were refused
    kPacoteNaoConfere = 65,    // the copy's size or digest is not the one given: nothing installed
    kPacoteInacessivel = 66,   // the package could not be opened, or is no regular file of the user who asked
    kPacoteIlegivel = 67,      // the user who asked may not read the package (or a folder on its way)
    kInstaladorFalhou = 70,    // apt-get could not start, was ended by a signal, or ended with a code kept here
    kPastaInsegura = 73,       // the administrator's folder could not be made, or others could write in it
    kCopiaFalhou = 74,         // the copy could not be written
    kOutraInstalacao = 75,     // another installation kept the package manager past the wait: nothing installed
    kSemPermissao = 77,        // not run as administrator
};

constexpr bool codigoProprio(int c)
{
    return c == kUso || c == kPacoteNaoConfere || c == kPacoteInacessivel || c == kPacoteIlegivel ||
           c == kInstaladorFalhou || c == kPastaInsegura || c == kCopiaFalhou || c == kOutraInstalacao ||
           c == kSemPermissao;
}

struct Argumentos {
    std::string_view pacote;
    std::int64_t tamanho = 0;
    std::string_view sha256;
};

// Reads the three arguments: an absolute path of at most kCaminhoMaximo bytes whose name ends in ".deb" (in
// lower case: apt-get takes no other), a size in decimal digits from 1 to kTamanhoMaximo, and a digest of 64
// lower-case hexadecimal digits. False when any is not so.
constexpr bool lerArgumentos(std::string_view pacote, std::string_view tamanho, std::string_view sha256,
                             Argumentos& a)
{
    constexpr std::string_view deb = ".deb";
    if (pacote.size() > kCaminhoMaximo || pacote.empty() || pacote.front() != '/' ||
        pacote.find('\0') != std::string_view::npos)
        return false;
    const std::string_view nome = pacote.substr(pacote.rfind('/') + 1);
    if (nome.size() <= deb.size() || nome.substr(nome.size() - deb.size()) != deb)
        return false;
    if (tamanho.empty() || tamanho.size() > 10 || tamanho.front() == '0')
        return false;
    std::int64_t n = 0;
    for (char c : tamanho) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    if (n > kTamanhoMaximo)
        return false;
    if (sha256.size() != 64)
        return false;
    for (char c : sha256)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    a.pacote = pacote;
    a.tamanho = n;
    a.sha256 = sha256;
    return true;
}

} // namespace InstaladorAuxiliar
