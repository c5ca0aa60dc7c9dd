#pragma once
// Small text routines shared by the parsers of the registry's PDF documents (the extract of living
// animals and the numbering requests), and the progress hooks they report through.
#include <QDate>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <new>
#include <stdexcept>

namespace ParserComum {

// A value read from a document that is not what its place in the line calls for (a date that is not a
// date, a count that is not a number...). The parsers stop at it and report the line.
class ErroConversao : public std::runtime_error {
public:
    explicit ErroConversao(const QString& mensagem);
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// How a long routine reports to the main window's status bar. Every member may be empty.
// The progress calls are also where the caller lets window messages through, so a cancel button
// can set the routine's cancel flag while it runs.
struct Progresso {
    std::function<void(int maximo, int posicao)> maximoPosicao;   // progress bar of panel 0
    std::function<void(int posicao)> posicao;                     // position only
    std::function<void(const QString& texto)> texto;              // text of panel 1

    void definir(int maximo, int pos) const;
    void mover(int pos) const;
    void mostrar(const QString& t) const;
};

// Calls `posicao` only when the bar would visibly move (at most a few hundred times per run),
// so a document of tens of thousands of lines does not spend its time repainting.
class PassoProgresso {
public:
    PassoProgresso(const Progresso& p, int maximo);
    void em(int pos);

private:
    const Progresso& m_progresso;
    int m_passo;
    int m_proximo = 0;
};

bool cancelado(const std::atomic<bool>* flag);

// Runs the reading of one document. Running out of memory ends that reading only: what it had read is let go
// and the result says why (the result types of the parsers have an `erro`).
template <typename Resultado, typename Leitura>
Resultado semEsgotarMemoria(Leitura&& ler)
{
    try {
        return ler();
    } catch (const std::bad_alloc&) {
        Resultado r;
        r.erro = QStringLiteral("Não há memória suficiente para ler este documento; nada foi importado.");
        return r;
    }
}

// The digits "0" to "9" of the text, in order.
QString soNumeros(const QString& texto);
// The text after the last blank; a text without blanks whole; a text ending in a blank gives "".
QString ultimaPalavra(const QString& texto);
// The part of the text after the first `inicio` (the whole text when it does not occur) and before
// the first `fim` that follows (the whole rest when it does not occur). Case-sensitive.
QString textoEntre(const QString& texto, const QString& inicio, const QString& fim);
// Accented letters replaced by their plain letters (every diacritic mark dropped; "ç" becomes "c").
QString removerAcentos(const QString& texto);
// Trimmed, every run of blanks collapsed to one blank.
QString limparLinha(const QString& linha);
// Page lines cleaned for the parsers: empty lines dropped, each line trimmed with its runs of blanks
// collapsed, and lines containing any of `descartar` dropped. Stops when `cancelar` is set.
QStringList limparLinhas(const QStringList& linhasPdf, const QStringList& descartar, const Progresso& progresso,
                         const std::atomic<bool>* cancelar, bool* cancelado);
// CPF (11 digits) as 000.000.000-00, CNPJ (14 digits) as 00.000.000/0000-00; other texts unchanged.
QString formatarCpfCnpj(const QString& digitos);

// Conversions that throw ErroConversao with a message naming the text.
QDate lerData(const QString& texto);              // dd/mm/yyyy
qint32 lerInteiro(const QString& texto);          // whole number that fits 32 bits
qint64 lerInteiro64(const QString& texto);        // whole number that fits 64 bits

// SISBOV check digit of the first 14 digits of the text (RotinasSisbov); ErroConversao with fewer.
QString digitoSisbov(const QString& texto);
// The 15-digit number: the first 14 digits of the number followed by their check digit.
qint64 numSisbovNum(qint64 numero);

} // namespace ParserComum
