// The reader of text lists from outside: every encoding such a list comes in gives the same lines, and every
// count a hostile file could inflate is bounded with a message that says which.
#include "data/DbError.h"
#include "data/TextoLista.h"
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(TextoLista, LinesBeyondTheLimitsAreRefused)
{
    QTemporaryDir d;
    QFile f(d.filePath("lista.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("105\r\n\r\n777777\n");
    f.close();
    EXPECT_EQ(TextoLista::lerArquivo(f.fileName()), (QStringList{"105", "", "777777"}));
    EXPECT_THROW(TextoLista::lerArquivo(f.fileName(), {.bytes = 4}), DbError);
    EXPECT_THROW(TextoLista::lerArquivo(d.filePath("nao-existe.txt")), DbError);
    EXPECT_THROW(TextoLista::lerArquivo(d.path()), DbError) << "a folder is no file";

    struct Caso {
        const char* oque;
        QByteArray dados;
        TextoLista::Limites limites;
        const char* mensagem;   // null: read
    };
    const QList<Caso> casos = {
        {"at the byte limit", QByteArray(16, '1'), {.bytes = 16}, nullptr},
        {"a byte more", QByteArray(17, '1'), {.bytes = 16}, "grande demais"},
        {"at the line limit", "1\n2\n3\n", {.linhas = 3}, nullptr},
        {"a line more", "1\n2\n3\n4", {.linhas = 3}, "mais de 3 linhas"},
        {"only line breaks", QByteArray(100, '\n'), {.linhas = 50}, "mais de 50 linhas"},
        {"a line at its limit", QByteArray(20, '7'), {.caracteresPorLinha = 20}, nullptr},
        {"a line too long", "1\r\n" + QByteArray(21, '7'), {.caracteresPorLinha = 20}, "A linha 2"},
    };
    for (const Caso& c : casos) {
        try {
            const QStringList l = TextoLista::linhas(c.dados, "lista.txt", c.limites);
            EXPECT_EQ(c.mensagem, nullptr) << c.oque << ": read " << l.size() << " lines";
        } catch (const DbError& e) {
            ASSERT_NE(c.mensagem, nullptr) << c.oque << ": " << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mensagem))) << c.oque << ": " << e.message().toStdString();
        }
    }
}

TEST(TextoLista, LineBreaks)
{
    const QList<std::pair<QByteArray, QStringList>> casos = {
        {"105\r\n000123\r\n", {"105", "000123"}},   // the break after the last line makes no line
        {"1\n\n2\n\n", {"1", "", "2", ""}},         // blank lines kept for showing
        {"1\r2", {"1", "2"}},                       // old Mac breaks
        {"1\r\r\n2", {"1", "", "2"}},
        {"\n", {""}},
        {"", {}},
    };
    for (const auto& [bytes, linhas] : casos)
        EXPECT_EQ(TextoLista::linhas(bytes, "lista.txt"), linhas) << bytes.toStdString();
}

// A list saved by Notepad or a spreadsheet as "Unicode" (UTF-16, with or without its byte-order mark) used to
// read as Windows-1252 text with a zero byte in every other character, and no line was a number.
TEST(TextoLista, EveryEncodingReadsTheSameLines)
{
    const QString texto = QString::fromUtf8("105000000000028\r\n777777\r\n982000000000006 José – Nº 1\r\n");
    const QStringList esperado{"105000000000028", "777777", QString::fromUtf8("982000000000006 José – Nº 1")};
    auto codificado = [&](QStringConverter::Encoding e, bool marca) {
        QStringEncoder enc(e, marca ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(enc.encode(texto));
    };
    struct Caso {
        const char* oque;
        QByteArray bytes;
    };
    const QList<Caso> casos = {
        {"UTF-8", codificado(QStringConverter::Utf8, false)},
        {"UTF-8 with its signature", codificado(QStringConverter::Utf8, true)},
        {"UTF-16 little endian with its mark", codificado(QStringConverter::Utf16LE, true)},
        {"UTF-16 big endian with its mark", codificado(QStringConverter::Utf16BE, true)},
        {"UTF-16 little endian without a mark", codificado(QStringConverter::Utf16LE, false)},
        {"UTF-16 big endian without a mark", codificado(QStringConverter::Utf16BE, false)},
        {"UTF-32 little endian with its mark", codificado(QStringConverter::Utf32LE, true)},
        {"UTF-32 big endian with its mark", codificado(QStringConverter::Utf32BE, true)},
        // Windows-1252: "é" E9, the dash 96 and "º" BA are no UTF-8.
        {"Windows-1252", "105000000000028\r\n777777\r\n982000000000006 Jos\xE9 \x96 N\xBA 1\r\n"},
    };
    QTemporaryDir d;
    for (const Caso& c : casos) {
        EXPECT_EQ(TextoLista::linhas(c.bytes, "lista.txt"), esperado) << c.oque;
        QFile f(d.filePath("lista.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        EXPECT_EQ(TextoLista::lerArquivo(f.fileName()), esperado) << c.oque << " (file)";
    }
}

// Without a byte-order mark, a list is UTF-16 only when its zero bytes fall every other byte over its first lines.
// One zero byte first (or second) used to make the whole file UTF-16: one line of unreadable characters, and every
// number in it lost. Such a file is 8-bit text, and only the line with the zero byte holds it.
TEST(TextoLista, ZeroBytesMakeUnicodeOnlyInItsPattern)
{
    const QString nul(QChar(u'\0'));
    const QByteArray zero(1, '\0');
    auto utf16 = [](QStringConverter::Encoding e, const QString& texto) {
        return QByteArray(QStringEncoder(e).encode(texto));
    };
    struct Caso {
        const char* oque;
        QByteArray bytes;
        QStringList linhas;
    };
    const QList<Caso> casos = {
        {"a zero byte first", zero + "105000000000028\r\n777777\r\n", {nul + "105000000000028", "777777"}},
        {"a zero byte alone on the first line", zero + "\n105000000000028\n777777", {nul, "105000000000028", "777777"}},
        {"a zero byte second", "1" + zero + "\r\n105000000000028\r\n", {"1" + nul, "105000000000028"}},
        {"zero bytes only", QByteArray(8, '\0'), {QString(8, QChar(u'\0'))}},
        {"UTF-16 little endian beginning with a character of no zero byte",
         utf16(QStringConverter::Utf16LE, QString::fromUtf8("–\r\n105000000000028\r\n777777\r\n")),
         {QString::fromUtf8("–"), "105000000000028", "777777"}},
        {"UTF-16 big endian beginning with a character of no zero byte",
         utf16(QStringConverter::Utf16BE, QString::fromUtf8("–\r\n105000000000028\r\n")),
         {QString::fromUtf8("–"), "105000000000028"}},
        {"UTF-16 of one digit", utf16(QStringConverter::Utf16LE, "7"), {"7"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TextoLista::linhas(c.bytes, "lista.txt"), c.linhas) << c.oque;
}
