#include "TextoLista.h"
#include "Cp1252.h"
#include "DbError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <optional>

namespace TextoLista {

namespace {

DbError grandeDemais(const QString& nome, qint64 bytes, const Limites& limites)
{
    return DbError(QStringLiteral("O arquivo \"%1\" é grande demais para uma lista de números (%L2 bytes; o máximo "
                                  "aceito é %L3 bytes).")
                       .arg(nome)
                       .arg(bytes)
                       .arg(limites.bytes));
}

// A UTF-16 list without its mark still shows a zero byte in every other byte, as long as its text is digits,
// blanks and Latin letters: at odd offsets little endian, at even ones big endian. Most of the pairs of its first
// lines must show it: one zero byte alone (a list that begins with one) makes no UTF-16, and such a file is read
// as 8-bit text, where only the line that holds the zero byte is lost.
std::optional<QStringConverter::Encoding> utf16SemMarca(QByteArrayView dados)
{
    constexpr qsizetype kAmostra = 512;
    const qsizetype pares = std::min(dados.size(), kAmostra) / 2;
    qsizetype le = 0, be = 0;
    for (qsizetype i = 0; i < pares; ++i) {
        const bool primeiro = dados[2 * i] == '\0', segundo = dados[2 * i + 1] == '\0';
        if (segundo && !primeiro)
            ++le;
        else if (primeiro && !segundo)
            ++be;
    }
    if (le * 2 > pares)
        return QStringConverter::Utf16LE;
    if (be * 2 > pares)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

QString decodificar(const QByteArray& dados)
{
    // The encoding by the byte-order mark, else by the pattern of zero bytes.
    auto comeca = [&](const char* marca, int n) {
        return dados.size() >= n && std::memcmp(dados.constData(), marca, size_t(n)) == 0;
    };
    std::optional<QStringConverter::Encoding> codificacao;
    int pular = 0;
    if (comeca("\xFF\xFE\x00\x00", 4))
        codificacao = QStringConverter::Utf32LE, pular = 4;
    else if (comeca("\x00\x00\xFE\xFF", 4))
        codificacao = QStringConverter::Utf32BE, pular = 4;
    else if (comeca("\xEF\xBB\xBF", 3))
        codificacao = QStringConverter::Utf8, pular = 3;
    else if (comeca("\xFF\xFE", 2))
        codificacao = QStringConverter::Utf16LE, pular = 2;
    else if (comeca("\xFE\xFF", 2))
        codificacao = QStringConverter::Utf16BE, pular = 2;
    else
        codificacao = utf16SemMarca(dados);
    const QByteArrayView corpo = QByteArrayView(dados).sliced(pular);
    if (codificacao) {
        QStringDecoder dec(*codificacao, QStringConverter::Flag::Stateless);
        return dec.decode(corpo);
    }
    // Without a mark: UTF-8 when the bytes are, else the Windows code page the lists are saved in there
    // (digits read the same in both).
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texto = utf8.decode(corpo);
    if (utf8.hasError())
        texto = Cp1252::decode(corpo.data(), int(corpo.size()));
    return texto;
}

} // namespace

QStringList linhas(const QByteArray& dados, const QString& nome, const Limites& limites)
{
    if (dados.size() > limites.bytes)
        throw grandeDemais(nome, dados.size(), limites);
    const QString texto = decodificar(dados);
    QStringList out;
    const qsizetype n = texto.size();
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n || inicio < n; ++i) {
        const QChar ch = i < n ? texto.at(i) : QChar(u'\n');
        if (ch != u'\n' && ch != u'\r')
            continue;
        if (i - inicio > limites.caracteresPorLinha)
            throw DbError(QStringLiteral("A linha %1 do arquivo \"%2\" tem mais de %L3 caracteres: o arquivo não parece uma "
                                         "lista de números, e nada foi lido.")
                              .arg(out.size() + 1)
                              .arg(nome)
                              .arg(limites.caracteresPorLinha));
        if (out.size() >= limites.linhas)
            throw DbError(QStringLiteral("O arquivo \"%1\" tem mais de %L2 linhas, mais do que uma lista de números: nada foi "
                                         "lido.")
                              .arg(nome)
                              .arg(limites.linhas));
        out << texto.mid(inicio, i - inicio);
        if (ch == u'\r' && i + 1 < n && texto.at(i + 1) == u'\n')
            ++i;
        inicio = i + 1;
    }
    return out;
}

QStringList lerArquivo(const QString& caminho, const Limites& limites)
{
    const QString nome = QDir::toNativeSeparators(caminho);
    QFile f(caminho);
    if (!QFileInfo(caminho).isFile() || !f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(nome), f.errorString());
    if (f.size() > limites.bytes)
        throw grandeDemais(nome, f.size(), limites);
    return linhas(f.read(limites.bytes + 1), nome, limites);
}

} // namespace TextoLista
