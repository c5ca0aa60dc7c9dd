#pragma once
// The SISBOV numbers written anywhere in a text ("Extrair Números de Arquivo PDF ou TXT"), and the text of
// a PDF or text file as that tool shows it.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace NumerosSisbovTexto {

// The line the tool puts after the text of each page of a PDF.
extern const QString kQuebraPagina;   // "---------------------->Quebra de página<----------------------"

// Every valid 15-digit number beginning with "105" in the lines (its 15th digit the check digit of the
// first 14), in the order found, leaving out those in `conhecidos`; the numbers found are added to it.
// A window that is no number steps the search one character on; a number found steps it past the number.
QList<qint64> detectar(const QStringList& linhas, QSet<qint64>& conhecidos);

// Digits 9 to 14 of the number: the management number.
qint64 manejo(qint64 nroSisbov);

struct Leitura {
    QStringList linhas;
    QString erro;   // why the file gave nothing
};

// A PDF's pages in reading layout, each followed by kQuebraPagina, every line with its blanks collapsed and
// no blank at its start; `progresso` hears (pages, pages done).
Leitura lerPdf(const QString& caminho, const std::function<void(int maximo, int posicao)>& progresso = {});
// A PDF (told by its content) as lerPdf reads it; any other file as text (UTF-8, or Windows-1252 when it is
// not UTF-8), within the bounds the lists of numbers have.
Leitura lerArquivo(const QString& caminho, const std::function<void(int maximo, int posicao)>& progresso = {});

} // namespace NumerosSisbovTexto
