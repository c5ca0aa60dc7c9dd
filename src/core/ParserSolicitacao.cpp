/*
 * Turns a registry numbering-request document into one row per identification number, each with a
 * status drawn from the printed document and from the database. importarSolicitacoes reads the PDF
 * text through PdfText::read and cleans it with limparLinhas. The title on the fourth cleaned line
 * then selects lerResumo for a summary or lerListagem for a listing, each called inside
 * semEsgotarMemoria. A summary line gives a range of 14-digit bases, and each base becomes one
 * row; a listing prints each number with its own status word, and the per-status totals are copied
 * into every row. Names and database statuses come through the ConsultasSolicitacao callbacks, and
 * fixed caps on range and document size refuse a document before its rows pile up.
 */
#include "core/ParserSolicitacao.h"

#include "core/PdfText.h"

#include <QDir>
#include <QLocale>
#include <algorithm>

using namespace ParserComum;

namespace ParserSolicitacao {

namespace {

// ehResumo and ehListagem compare these titles exactly with the cleaned line at index 3, so any
// difference in accents or spacing makes the file unrecognised.
const QString kTituloResumo = QStringLiteral("Resumo Solicitação de Numeração");
const QString kTituloListagem = QStringLiteral("Listagem dos Números de Identificação por Solicitação");
// Fields of a summary line are split at this separator, and lerLinhaResumo skips its length after
// each one it finds.
const QString kSeparador = QStringLiteral(" - ");

// No request of the registry comes near these. A count printed in the document proves nothing (a misread or
// crafted line can print any), so a range beyond them refuses the document instead of holding millions of rows.
constexpr qint64 kMaxNumerosPorFaixa = 100000;
// lerResumo checks the running row count plus the next range against this before expanding the
// range. lerListagem checks its entry count before reading each entry.
constexpr qint64 kMaxNumerosPorDocumento = 200000;

// The summary marks numbers missing from the database as kNaoUtilizado. The listing marks them as
// kDisponivel.
const QString kDisponivel = QStringLiteral("Número Disponível");
const QString kNaoUtilizado = QStringLiteral("Não utilizado");
const QString kJaUtilizado = QStringLiteral("Já Utilizado");
const QString kCancelado = QStringLiteral("Número Cancelado");

// Returns empty when the end is not after the start, so a marker found before the start gives no
// text. For example, trecho("abcdef", 2, 4) is "cd".
QString trecho(const QString& texto, int de, int ate)
{
    return ate <= de ? QString() : texto.mid(de, ate - de);
}

// Strips leading spaces only. Tabs and trailing spaces are kept, unlike with trimmed().
QString semBrancosAEsquerda(const QString& texto)
{
    int i = 0;
    while (i < texto.size() && texto.at(i) == u' ')
        ++i;
    return texto.mid(i);
}

// The 14 digits before the check digit of a number printed as 15 digits.
qint64 lerBase(const QString& numero)
{
    // The text must be exactly 15 characters and unchanged by soNumeros. For example,
    // "105000000000012" gives the base 10500000000001.
    if (numero.size() != 15 || soNumeros(numero) != numero)
        throw ErroConversao(QStringLiteral("\"%1\" não é um número Sisbov de 15 dígitos.").arg(numero));
    return numero.left(14).toLongLong();
}

// True when the chosen farm and producer are the "any document" choice.
bool qualquerFazenda(const QString& pSisbov, const QString& pCgc)
{
    // Both values must be "0" after trimming; a single "0" still selects a particular farm or
    // producer.
    return pSisbov.trimmed() == QStringLiteral("0") && pCgc.trimmed() == QStringLiteral("0");
}

// When the choice parses as an integer, the comparison is numeric, so "007" matches id 7.
// Otherwise the trimmed text is compared with the decimal id.
bool mesmaFazenda(qint32 id, const QString& pSisbov)
{
    bool ok = false;
    const qint32 escolhida = pSisbov.trimmed().toInt(&ok);
    return ok ? escolhida == id : pSisbov.trimmed() == QString::number(id);
}

QString erroNaLinha(int i, const QString& linha, const QString& mensagem)
{
    // The index is zero-based, so the message shows i + 1.
    return QStringLiteral("Não foi possível ler a linha %1 do documento:\n%2\n%3").arg(i + 1).arg(linha, mensagem);
}

// Groups digits the Brazilian way, so 200000 prints as "200.000".
QString milhares(qint64 n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n); }

QString documentoGrandeDemais()
{
    return QStringLiteral("O documento traz mais de %1 números de solicitação, mais do que o registro emite em um "
                          "documento; nenhum número foi importado.")
        .arg(milhares(kMaxNumerosPorDocumento));
}

// Farm and producer names of the inscriptions already asked for.
class Nomes {
public:
    // Keeps a reference to the look-ups, so it must not outlive the ConsultasSolicitacao it was
    // given.
    explicit Nomes(const ConsultasSolicitacao& c) : m_c(c) {}
    // Each (id, CPF/CNPJ) pair reaches the callback at most once. A missing callback or an empty
    // answer is cached as an empty Nomes, so that pair is never asked about again.
    ConsultasSolicitacao::Nomes de(qint32 id, const QString& cpfCgc)
    {
        const auto chave = qMakePair(id, cpfCgc);
        auto it = m_cache.constFind(chave);
        if (it == m_cache.constEnd()) {
            std::optional<ConsultasSolicitacao::Nomes> n;
            if (m_c.nomesDaInscricao)
                n = m_c.nomesDaInscricao(id, cpfCgc);
            it = m_cache.insert(chave, n.value_or(ConsultasSolicitacao::Nomes{}));
        }
        return *it;
    }

private:
    const ConsultasSolicitacao& m_c;
    QHash<QPair<qint32, QString>, ConsultasSolicitacao::Nomes> m_cache;
};

// Without the callback this returns an empty hash, and every number is then treated as absent from
// the database.
QHash<qint64, QString> animais(const ConsultasSolicitacao& c, qint64 primeiro, qint64 ultimo)
{
    return c.animaisNoIntervalo ? c.animaisNoIntervalo(primeiro, ultimo) : QHash<qint64, QString>{};
}

// primeiraBase and ultimaBase are the first 14 digits of the printed 15-digit numbers, so they
// have no check digit.
struct LinhaResumo {
    qint32 solicitacao = 0;
    QDate data;
    QString nirf;
    QString id;
    QString produtor;
    qint64 primeiraBase = 0, ultimaBase = 0;
};

// "SOLICITACAO dd/mm/yyyy NIRF - ID - ...PRODUTOR - NOME 105...(15) - 105...(15) N N N N"
LinhaResumo lerLinhaResumo(const QString& linha)
{
    // Gives the index of the next " - " in the remaining text, or throws an error that names the
    // field left unread.
    auto proximo = [](const QString& resto, const QString& oque) {
        const int k = int(resto.indexOf(kSeparador));
        if (k < 0)
            throw ErroConversao(QStringLiteral("%1 não foi encontrado (falta o separador \" - \").").arg(oque));
        return k;
    };
    LinhaResumo r;
    QString resto = linha;
    // The request number is the first word, read from its digits only. A line with no space is
    // read entirely as that word and leaves nothing after it.
    const int espaco = int(resto.indexOf(u' '));
    const QString primeira = espaco < 0 ? resto : resto.left(espaco);
    r.solicitacao = lerInteiro(soNumeros(primeira));
    resto = semBrancosAEsquerda(espaco < 0 ? QString() : resto.mid(espaco));

    // The date is a fixed 10 characters. mid(11) skips the date and the one character after it.
    r.data = lerData(resto.left(10));
    resto = semBrancosAEsquerda(resto.mid(11));

    int k = proximo(resto, QStringLiteral("O NIRF"));
    r.nirf = resto.left(k).trimmed();
    resto = semBrancosAEsquerda(resto.mid(k + kSeparador.size()));

    k = proximo(resto, QStringLiteral("O código da propriedade"));
    r.id = resto.left(k).trimmed();
    // Skips the separator and one further character before the producer field.
    resto = semBrancosAEsquerda(resto.mid(k + kSeparador.size() + 1));

    k = proximo(resto, QStringLiteral("O CPF/CNPJ do produtor"));
    // Only the last word before the next separator is kept as the producer's CPF/CNPJ.
    r.produtor = ultimaPalavra(resto.left(k).trimmed());
    // The numbers are searched after the producer, so a CPF that begins with 105 is not taken for one.
    resto = resto.mid(k + kSeparador.size());
    // The leading space makes the match start at a word, so digits 105 inside another word are not
    // taken.
    const int n105 = int(resto.indexOf(QStringLiteral(" 105")));
    if (n105 < 0)
        throw ErroConversao(QStringLiteral("O primeiro número da faixa não foi encontrado."));
    resto = semBrancosAEsquerda(resto.mid(n105));

    // Both range ends are read as 15 characters. The last one follows the separator after the
    // first.
    r.primeiraBase = lerBase(resto.left(15));
    k = proximo(resto, QStringLiteral("O último número da faixa"));
    resto = semBrancosAEsquerda(resto.mid(k + kSeparador.size()));
    r.ultimaBase = lerBase(resto.left(15));
    resto = resto.mid(15);

    // Takes the largest of the first four counts after the range. Missing counts are passed to
    // lerInteiro as empty text.
    const QStringList contagens = resto.split(u' ', Qt::SkipEmptyParts);
    qint32 maior = 0;
    for (int i = 0; i < 4; ++i) {
        const qint32 v = lerInteiro(i < contagens.size() ? contagens.at(i) : QString());
        maior = std::max(maior, v);
    }
    // The counts printed beside the range must cover it, which catches a misread line; but they are printed
    // by the same document and bound nothing: what any request holds does.
    const qint64 tamanho = r.ultimaBase - r.primeiraBase + 1;
    if (tamanho < 1)
        throw ErroConversao(QStringLiteral("O último número da faixa é menor que o primeiro."));
    if (tamanho > maior)
        throw ErroConversao(QStringLiteral("A faixa de números tem %1 números, mais do que as quantidades "
                                           "impressas na linha (no máximo %2).")
                                .arg(tamanho)
                                .arg(maior));
    if (tamanho > kMaxNumerosPorFaixa)
        throw ErroConversao(QStringLiteral("A faixa de números tem %1 números; uma solicitação do registro não "
                                           "passa de %2.")
                                .arg(milhares(tamanho), milhares(kMaxNumerosPorFaixa)));
    return r;
}

// One printed listing entry: its 15-digit number and the status word printed after it.
struct Entrada {
    qint64 numero = 0;
    QString impresso;
};

// Numbers of one run of nearby entries are asked for in one range.
QHash<qint64, QString> animaisDasEntradas(const ConsultasSolicitacao& c, const std::vector<Entrada>& entradas)
{
    // The numbers are sorted and deduplicated, then grouped into runs where each gap is at most
    // 100. Each run is one look-up from its first to its last number. For example, 1, 50, 150 and
    // 400 give the runs 1..150 and 400..400.
    std::vector<qint64> numeros;
    numeros.reserve(entradas.size());
    for (const Entrada& e : entradas)
        numeros.push_back(e.numero);
    std::sort(numeros.begin(), numeros.end());
    numeros.erase(std::unique(numeros.begin(), numeros.end()), numeros.end());
    QHash<qint64, QString> todos;
    size_t i = 0;
    while (i < numeros.size()) {
        size_t j = i;
        while (j + 1 < numeros.size() && numeros[j + 1] - numeros[j] <= 100)
            ++j;
        // Merging with QHash::insert means a key returned by two runs keeps the later value.
        todos.insert(animais(c, numeros[i], numeros[j]));
        i = j + 1;
    }
    return todos;
}

} // namespace

// Requires at least four lines, so a short document is neither kind.
bool ehResumo(const QStringList& linhas)
{
    return linhas.size() > 3 && linhas.at(3) == kTituloResumo;
}

bool ehListagem(const QStringList& linhas)
{
    return linhas.size() > 3 && linhas.at(3) == kTituloListagem;
}

namespace {

ResultadoSolicitacao lerResumo(const QStringList& linhas, const QString& pSisbov, const QString& pCgc,
                               const ConsultasSolicitacao& consultas, const Progresso& progresso)
{
    ResultadoSolicitacao r;
    r.linhas = linhas;
    QString certificadora;
    if (linhas.size() > 5 && linhas.at(4).startsWith(QStringLiteral("Nome Certificadora - CNPJ"))) {
        const int k = int(linhas.at(5).indexOf(kSeparador));
        certificadora = k < 0 ? linhas.at(5) : linhas.at(5).left(k);
    }

    const bool todas = qualquerFazenda(pSisbov, pCgc);
    const QString cgcEscolhido = soNumeros(pCgc);
    Nomes nomes(consultas);
    int linhasDeSolicitacao = 0;
    progresso.definir(int(linhas.size()) - 1, 0);
    PassoProgresso passo(progresso, int(linhas.size()) - 1);
    // A line counts as a request when its first slash is the 9th or 10th character, as with a 5-
    // or 6-digit request number, a space and "dd/". At least one of its first six characters must
    // also be a digit.
    for (int i = 8; i < linhas.size(); ++i) {
        const QString& linha = linhas.at(i);
        const int barra = int(linha.indexOf(u'/')) + 1;
        if ((barra != 9 && barra != 10) || soNumeros(linha.left(6)).isEmpty())
            continue;
        // Counted before parsing and filtering, so the final message can separate "no ranges at
        // all" from "none of the chosen farm and producer".
        ++linhasDeSolicitacao;
        try {
            const LinhaResumo l = lerLinhaResumo(linha);
            const qint32 id = lerInteiro(l.id);
            // When a particular farm is chosen, both the property code and the producer's digits
            // must match it.
            if (!todas && (!mesmaFazenda(id, pSisbov) || soNumeros(l.produtor) != cgcEscolhido))
                continue;
            const QString cpfCgc = formatarCpfCnpj(soNumeros(l.produtor));
            const ConsultasSolicitacao::Nomes n = nomes.de(id, cpfCgc);
            // Checked before expanding the range. Going over the cap drops every row, including
            // those already read.
            if (qint64(r.numeros.size()) + (l.ultimaBase - l.primeiraBase + 1) > kMaxNumerosPorDocumento) {
                r.numeros = {};
                r.erro = documentoGrandeDemais();
                break;
            }
            // One query covers every 15-digit number whose first 14 digits lie in the range:
            // base×10 through base×10+9.
            const QHash<qint64, QString> noBanco =
                animais(consultas, l.primeiraBase * 10, l.ultimaBase * 10 + 9);
            for (qint64 base = l.primeiraBase; base <= l.ultimaBase; ++base) {
                NumeroSolicitacao s;
                s.Certificadora = certificadora;
                s.Solicitacao = l.solicitacao;
                s.Data = l.data;
                s.NIRF = l.nirf;
                s.ID_SISBOV = id;
                s.Propriedade = n.razaoSocial.toUpper();
                s.CPF = l.produtor;
                s.Proprietario = n.nomePro.toUpper();
                // The row's number is built by numSisbovNum from base×10 and is then looked up by
                // that value in noBanco.
                s.NRO_SISBOV = numSisbovNum(base * 10);
                const auto achado = noBanco.constFind(s.NRO_SISBOV);
                // Absent from the database means CERT. A database value of "CANC" means cancelled.
                // Any other database value means in use.
                if (achado == noBanco.constEnd()) {
                    s.STATUS = QStringLiteral("CERT");
                    s.LOCAL = kNaoUtilizado;
                } else if (*achado == QStringLiteral("CANC")) {
                    s.STATUS = QStringLiteral("CANC");
                    s.LOCAL = kCancelado;
                } else {
                    s.STATUS = QStringLiteral("USO");
                    s.LOCAL = kJaUtilizado;
                }
                r.numeros.push_back(std::move(s));
            }
        } catch (const ErroConversao& e) {
            // A line that cannot be read discards every row read so far, so the result holds
            // either all rows or none.
            r.numeros.clear();
            r.erro = erroNaLinha(i, linha, e.mensagem());
            break;
        }
        passo.em(i);
    }
    progresso.definir(100, 0);
    // An error is set only when no other error occurred and no rows were produced.
    if (r.erro.isEmpty() && r.numeros.empty()) {
        r.erro = linhasDeSolicitacao == 0
            ? QStringLiteral("Nenhuma faixa de números foi encontrada no resumo da solicitação.")
            : QStringLiteral("O resumo da solicitação não tem números da propriedade %1 e do produtor %2 "
                             "escolhidos.")
                  .arg(pSisbov.trimmed(), pCgc.trimmed());
    }
    return r;
}

ResultadoSolicitacao lerListagem(const QStringList& linhas, const QString& pSisbov, const QString& pCgc,
                                 const ConsultasSolicitacao& consultas, const Progresso& progresso)
{
    ResultadoSolicitacao r;
    r.linhas = linhas;
    // Indexes past the end give empty text, so a short document falls through the startsWith tests
    // instead of going out of range.
    auto linha = [&](int i) { return i < linhas.size() ? linhas.at(i) : QString(); };

    QString certificadora, nirf, cpf, proprietario;
    std::optional<qint32> solicitacao, id;
    QDate data;
    // atual holds the index of the header line being read, so that an error can report it.
    int atual = 0;
    try {
        atual = 5;
        if (linha(5).startsWith(QStringLiteral("Entidade Certificadora : ")))
            certificadora = linha(5).mid(25);
        atual = 4;
        const QString numero = QStringLiteral("Número Solicitação : ");
        const QString dataSol = QStringLiteral(" Data Solicitação : ");
        if (linha(4).startsWith(numero)) {
            const int k = int(linha(4).indexOf(dataSol));
            // The request number lies between the label and " Data Solicitação : ", or runs to the
            // end of the line when no date is printed.
            solicitacao = lerInteiro(trecho(linha(4), numero.size(), k < 0 ? int(linha(4).size()) : k));
            if (k >= 0)
                data = lerData(linha(4).mid(k + dataSol.size(), 10));
        }
        atual = 9;
        const QString produtor = QStringLiteral("CPF/CNPJ - Nome/Razão Social do Produtor :");
        if (linha(9).startsWith(produtor)) {
            // The number is the first word after the label, printed with or without its punctuation;
            // the name follows its separator.
            QString resto = semBrancosAEsquerda(linha(9).mid(produtor.size()));
            const int fim = int(resto.indexOf(u' '));
            // The CPF/CNPJ is reformatted from its digits. The name after it is upper-cased, with
            // a leading dash removed.
            cpf = formatarCpfCnpj(soNumeros(fim < 0 ? resto : resto.left(fim)));
            resto = fim < 0 ? QString() : resto.mid(fim).trimmed();
            if (resto.startsWith(u'-'))
                resto = resto.mid(1).trimmed();
            proprietario = resto.toUpper();
        }
        atual = 7;
        const QString codigo = QStringLiteral("Código da Propriedade : ");
        const QString rotuloNirf = QStringLiteral("NIRF/INCRA :");
        if (linha(7).startsWith(codigo)) {
            const int k = int(linha(7).indexOf(QStringLiteral(" NIRF/INCRA : ")));
            // The property code lies between its label and " NIRF/INCRA : ", or runs to the end of
            // the line.
            id = lerInteiro(trecho(linha(7), codigo.size(), k < 0 ? int(linha(7).size()) : k));
            const int n = int(linha(7).indexOf(rotuloNirf));
            if (n >= 0) {
                nirf = linha(7).mid(n + rotuloNirf.size()).trimmed();
                // A mark printed between the label and the number is not part of it.
                if (!nirf.isEmpty() && !nirf.at(0).isLetterOrNumber())
                    nirf = nirf.mid(1).trimmed();
            }
        }
    } catch (const ErroConversao& e) {
        r.erro = erroNaLinha(atual, linha(atual), e.mensagem());
        return r;
    }

    // The listing must be of the farm and producer chosen on the calling screen.
    if (!qualquerFazenda(pSisbov, pCgc)) {
        // When a particular farm is chosen, a listing without a property code or producer cannot
        // be checked, so it is refused.
        if (!id || cpf.isEmpty()) {
            r.erro = QStringLiteral("A listagem não informa o código da propriedade e o CPF/CNPJ do produtor; "
                                    "os números não foram importados.");
            return r;
        }
        if (!mesmaFazenda(*id, pSisbov) || soNumeros(cpf) != soNumeros(pCgc)) {
            r.erro = QStringLiteral("Esta listagem é da propriedade %1 e do produtor %2, e não da propriedade "
                                    "%3 e do produtor %4 escolhidos. Os números não foram importados.")
                         .arg(QString::number(*id), cpf, pSisbov.trimmed(), pCgc.trimmed());
            return r;
        }
    }

    std::vector<Entrada> entradas;
    progresso.definir(int(linhas.size()) - 1, 0);
    // Entry lines start at index 11. A line qualifies when it begins with "105" and contains CANC,
    // USO or CERT anywhere.
    for (int i = 11; i < linhas.size(); ++i) {
        const QString& l = linhas.at(i);
        if (l.left(3) == QStringLiteral("105")
            && (l.contains(QStringLiteral("CANC")) || l.contains(QStringLiteral("USO"))
                || l.contains(QStringLiteral("CERT")))) {
            QString resto = l;
            try {
                // One line can hold several entries. Each entry takes 15 digits, skips 3
                // characters, and then takes the status word up to the next space. Reading
                // continues while at least 20 characters remain.
                while (resto.size() >= 20) {
                    if (qint64(entradas.size()) >= kMaxNumerosPorDocumento) {
                        r.erro = documentoGrandeDemais();
                        progresso.definir(100, 0);
                        return r;
                    }
                    Entrada e;
                    const QString numero = resto.left(15);
                    if (soNumeros(numero) != numero)
                        throw ErroConversao(QStringLiteral("\"%1\" não é um número Sisbov de 15 dígitos.").arg(numero));
                    e.numero = numero.toLongLong();
                    resto = resto.mid(18);
                    // When four or fewer characters remain after the number, they are the status
                    // and end the line.
                    if (resto.size() <= 4) {
                        e.impresso = resto.left(4);
                        resto.clear();
                    } else {
                        const int b = int(resto.indexOf(u' '));
                        e.impresso = b < 0 ? resto : resto.left(b);
                        resto = b < 0 ? QString() : resto.mid(b + 1);
                    }
                    entradas.push_back(std::move(e));
                }
            } catch (const ErroConversao& e) {
                r.erro = erroNaLinha(i, l, e.mensagem());
                progresso.definir(100, 0);
                return r;
            }
        }
        // Progress moves for every line from index 11 on, whether or not it holds entries.
        progresso.mover(i);
    }
    progresso.definir(100, 0);
    if (entradas.empty()) {
        r.erro = QStringLiteral("Nenhum número foi encontrado na listagem da solicitação.");
        return r;
    }

    // A single grouped look-up serves all the entries.
    const QHash<qint64, QString> noBanco = animaisDasEntradas(consultas, entradas);
    qint32 uso = 0, cert = 0, canc = 0;
    r.numeros.reserve(entradas.size());
    for (const Entrada& e : entradas) {
        NumeroSolicitacao s;
        s.Certificadora = certificadora;
        s.Solicitacao = solicitacao;
        s.Data = data;
        s.NIRF = nirf;
        s.ID_SISBOV = id;
        s.CPF = cpf;
        s.Proprietario = proprietario;
        s.NRO_SISBOV = e.numero;
        const auto achado = noBanco.constFind(e.numero);
        // A printed CANC always wins. When the number is absent from the database, a printed USO
        // stays USO and anything else becomes CERT and available. When printed CERT meets a
        // database USO, the row becomes USO. Other combinations keep the printed status and may
        // leave LOCAL empty.
        if (e.impresso == QStringLiteral("CANC")) {
            s.STATUS = QStringLiteral("CANC");
            s.LOCAL = kCancelado;
        } else if (achado == noBanco.constEnd()) {
            if (e.impresso == QStringLiteral("USO")) {
                s.STATUS = QStringLiteral("USO");
                s.LOCAL = kJaUtilizado;
            } else {
                s.STATUS = QStringLiteral("CERT");
                s.LOCAL = kDisponivel;
            }
        } else if (e.impresso == QStringLiteral("CERT")) {
            s.STATUS = QStringLiteral("CERT");
            if (*achado == QStringLiteral("USO")) {
                s.STATUS = QStringLiteral("USO");
                s.LOCAL = kJaUtilizado;
            } else if (*achado == QStringLiteral("CERT")) {
                s.LOCAL = kDisponivel;
            }
        } else {
            s.STATUS = e.impresso;
        }
        // Only USO, CERT and CANC are counted, so the three totals need not add up to the number
        // of rows.
        if (s.STATUS == QStringLiteral("USO"))
            ++uso;
        else if (s.STATUS == QStringLiteral("CERT"))
            ++cert;
        else if (s.STATUS == QStringLiteral("CANC"))
            ++canc;
        r.numeros.push_back(std::move(s));
    }
    // The totals are known only after every row is built, so they are copied in a second pass.
    for (NumeroSolicitacao& s : r.numeros) {
        s.QTD_Uso = uso;
        s.QTD_Certificadora = cert;
        s.QTD_Cancelada = canc;
    }
    return r;
}

} // namespace

// Entry point for lines that have already been cleaned. A summary must be detected before this is
// called.
ResultadoSolicitacao importarSolicitacoesResumo(const QStringList& linhas, const QString& pSisbov,
                                                const QString& pCgc, const ConsultasSolicitacao& consultas,
                                                const Progresso& progresso)
{
    return semEsgotarMemoria<ResultadoSolicitacao>(
        [&] { return lerResumo(linhas, pSisbov, pCgc, consultas, progresso); });
}

ResultadoSolicitacao importarSolicitacoesListagem(const QStringList& linhas, const QString& pSisbov,
                                                  const QString& pCgc, const ConsultasSolicitacao& consultas,
                                                  const Progresso& progresso)
{
    return semEsgotarMemoria<ResultadoSolicitacao>(
        [&] { return lerListagem(linhas, pSisbov, pCgc, consultas, progresso); });
}

namespace {

// The cancel flag is cleared first, so an earlier cancellation does not stop this read.
ResultadoSolicitacao lerDocumento(const QString& arquivo, const QString& idSisbov, const QString& cgc,
                                  const ConsultasSolicitacao& consultas, const Progresso& progresso,
                                  std::atomic<bool>* cancelarConversao)
{
    if (cancelarConversao)
        cancelarConversao->store(false);
    ResultadoSolicitacao r;
    r.arquivo = arquivo;
    const PdfText::Document doc = PdfText::read(
        arquivo, [&](int maximo, int pos) { progresso.definir(maximo, pos); }, cancelarConversao);
    // When the PDF gives no text, the result carries only the error and the file name.
    if (!doc.error.isEmpty()) {
        r.erro = doc.error;
        progresso.definir(100, 0);
        return r;
    }
    bool canceladoLimpeza = false;
    const QStringList linhas = limparLinhas(doc.lines, {}, progresso, cancelarConversao, &canceladoLimpeza);
    progresso.definir(100, 0);
    // A cancelled read or cleaning returns the cleaned lines but no numbers and no error.
    if (doc.cancelled || canceladoLimpeza) {
        // A document cut short would give a partial request: nothing is parsed.
        r.linhas = linhas;
        r.cancelado = true;
        return r;
    }
    ResultadoSolicitacao p;
    // The kind of document is decided only by the title line. A file that is neither kind keeps
    // its lines with an error.
    if (ehResumo(linhas))
        p = importarSolicitacoesResumo(linhas, idSisbov, cgc, consultas, progresso);
    else if (ehListagem(linhas))
        p = importarSolicitacoesListagem(linhas, idSisbov, cgc, consultas, progresso);
    else {
        p.linhas = linhas;
        p.erro = QStringLiteral("O arquivo \"%1\" não é um resumo nem uma listagem de solicitação de numeração.")
                     .arg(QDir::toNativeSeparators(arquivo));
    }
    p.arquivo = arquivo;
    return p;
}

} // namespace

ResultadoSolicitacao importarSolicitacoes(const QString& arquivo, const QString& idSisbov, const QString& cgc,
                                          const ConsultasSolicitacao& consultas, const Progresso& progresso,
                                          std::atomic<bool>* cancelarConversao)
{
    ResultadoSolicitacao r = semEsgotarMemoria<ResultadoSolicitacao>(
        [&] { return lerDocumento(arquivo, idSisbov, cgc, consultas, progresso, cancelarConversao); });
    // Makes sure the file name is set even when the result came back without one.
    if (r.arquivo.isEmpty())
        r.arquivo = arquivo;
    return r;
}

} // namespace ParserSolicitacao
