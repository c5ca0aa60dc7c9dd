/*
 * Finds SISBOV numbers in lines of text and reads a file into such lines. lerArquivo tells a PDF
 * by its opening bytes and hands it to lerPdf, which flattens each page's lines and ends each page
 * with kQuebraPagina; other files go to ListaNumeros. detectar then scans those lines against a
 * caller-kept set, so a number is reported once across calls.
 */
#include "NumerosSisbovTexto.h"
#include "core/PdfText.h"
#include "core/RotinasSisbov.h"
#include "registers/animals/ListaNumeros.h"

#include <QFile>

namespace NumerosSisbovTexto {

const QString kQuebraPagina = QStringLiteral("---------------------->Quebra de página<----------------------");

namespace {

bool soDigitos(QStringView s)
{
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Only the first 1024 bytes are searched for the marker, and a file that cannot be opened counts
// as no PDF, so it is read as text.
bool ehPdf(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) && f.read(1024).contains("%PDF-");
}

} // namespace

QList<qint64> detectar(const QStringList& linhas, QSet<qint64>& conhecidos)
{
    static const QString k105 = QStringLiteral("105");
    QList<qint64> novos;
    for (const QString& linha : linhas) {
        qsizetype de = 0;
        // The window must fit whole: a "105" closer than 15 characters to the end of the line ends
        // the scan of that line.
        for (qsizetype p = linha.indexOf(k105, de); p >= 0 && p + 15 <= linha.size(); p = linha.indexOf(k105, de)) {
            const QStringView janela = QStringView(linha).mid(p, 15);
            if (soDigitos(janela) && janela.mid(14) == RotinasSisbov::DigitoSisbov(janela.toString())) {
                const qint64 n = janela.toLongLong();
                if (!conhecidos.contains(n)) {
                    conhecidos.insert(n);
                    novos << n;
                }
                de = p + 15;
            } else {
                de = p + 1;
            }
        }
    }
    return novos;
}

// Drops the check digit, then keeps six digits: 105350012345678 / 10 = 10535001234567, and %
// 1000000 gives 234567.
qint64 manejo(qint64 nroSisbov)
{
    return (nroSisbov / 10) % 1000000;
}

Leitura lerPdf(const QString& caminho, const std::function<void(int, int)>& progresso)
{
    Leitura r;
    PdfText pdf;
    if (!pdf.open(caminho)) {
        r.erro = pdf.errorMessage();
        return r;
    }
    const int paginas = pdf.pageCount();
    if (progresso)
        progresso(paginas, 0);
    static const QString kPar = QStringLiteral("  ");
    for (int i = 0; i < paginas; ++i) {
        for (QString l : pdf.pageLines(i)) {
            // Repeated until no pair of spaces is left, so a run of any length shrinks to one
            // space; tabs are left as they are.
            while (l.contains(kPar))
                l.replace(kPar, QStringLiteral(" "));
            qsizetype b = 0;
            while (b < l.size() && l.at(b).isSpace())
                ++b;
            r.linhas << l.mid(b);
        }
        r.linhas << kQuebraPagina;
        if (progresso)
            progresso(paginas, i + 1);
    }
    return r;
}

Leitura lerArquivo(const QString& caminho, const std::function<void(int, int)>& progresso)
{
    if (ehPdf(caminho))
        return lerPdf(caminho, progresso);
    const ListaNumeros::Leitura t = ListaNumeros::lerArquivo(caminho);
    Leitura r;
    r.linhas = t.linhas;
    r.erro = t.erro;
    return r;
}

} // namespace NumerosSisbovTexto
