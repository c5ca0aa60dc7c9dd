// The arguments of the update's helper, which runs as administrator and takes them from whoever calls pkexec:
// three of them, separated by NUL bytes. Whatever is accepted must be the form the helper relies on.
#include "platform/InstaladorAuxiliar.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view entrada(reinterpret_cast<const char*>(data), size);
    std::string_view partes[3];
    std::size_t inicio = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t fim = i < 2 ? entrada.find('\0', inicio) : entrada.size();
        if (fim == std::string_view::npos)
            return 0;
        partes[i] = entrada.substr(inicio, fim - inicio);
        inicio = fim + 1;
    }
    InstaladorAuxiliar::Argumentos a;
    if (!InstaladorAuxiliar::lerArgumentos(partes[0], partes[1], partes[2], a))
        return 0;
    const bool forma = a.pacote == partes[0] && a.pacote.front() == '/' && a.pacote.size() > 5 &&
                       a.pacote.substr(a.pacote.size() - 4) == ".deb" && a.pacote.find('\0') == std::string_view::npos &&
                       a.pacote.substr(a.pacote.rfind('/') + 1).size() > 4 &&
                       a.pacote.size() <= InstaladorAuxiliar::kCaminhoMaximo && a.tamanho >= 1 &&
                       a.tamanho <= InstaladorAuxiliar::kTamanhoMaximo && std::to_string(a.tamanho) == partes[1] &&
                       a.sha256.size() == 64 && a.sha256.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    if (!forma)
        __builtin_trap();
    return 0;
}
