/*
 * Reads an extract of slaughtered animals from a PDF, completes the animals from the database and
 * marks them as slaughtered. converterPdf turns the PDF into cleaned lines. lerLinhas finds in
 * each line a valid animal number and splits the text before it, from the right, into date, state,
 * city, code and slaughterhouse name, registering each slaughterhouse once. completar fills in
 * breed, sex, birth, age, age band and weight in batches of ListaNumeros::kLote numbers.
 * contarParaAbater and marcarAbatidos count or update the animals of a list of numbers.
 */
#include "ExtratoAbatidos.h"
#include "core/PdfText.h"
#include "core/RotinasSisbov.h"
#include "data/FbConnection.h"
#include "registers/ListaNumeros.h"

#include <QHash>

namespace ExtratoAbatidos {

namespace {

const QString kSeparador = QStringLiteral(" - ");

// Only the ASCII digits count; QChar::isDigit would also accept the digits of other scripts.
bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Why an animal line cannot be read, naming it.
QString erroLinha(qsizetype indice, const QString& linha, const QString& motivo)
{
    // The line number shown starts at 1, and the quoted line is cut to 200 characters.
    return QStringLiteral("A linha %1 do extrato não pôde ser lida: %2\r\n\r\n%3")
        .arg(indice + 1)
        .arg(motivo, linha.left(200));
}

} // namespace

Texto converterPdf(const QString& arquivo, const ParserComum::Progresso& progresso, const std::atomic<bool>* cancelar)
{
    Texto t;
    const PdfText::Document d =
        PdfText::read(arquivo, [&progresso](int maximo, int posicao) { progresso.definir(maximo, posicao); }, cancelar);
    // When the PDF cannot be read, the text comes back with only the error and no lines.
    if (!d.error.isEmpty()) {
        t.erro = d.error;
        return t;
    }
    bool cancelado = false;
    t.linhas = ParserComum::limparLinhas(d.lines, {}, progresso, cancelar, &cancelado);
    // The result counts as cancelled if either the PDF reading or the line cleanup stopped.
    t.cancelado = d.cancelled || cancelado;
    progresso.definir(100, 0);
    return t;
}

// Walks the runs of digits from the end of the line leftwards and takes the rightmost run that has
// exactly 15 digits, starts with "105" and ends in its own check digit. Runs of any other length
// are skipped whole, so a 16-digit run is never cut down to 15. The function returns the run's
// start, or -1 when no run qualifies.
qsizetype posicaoNumero(const QString& linha, qint64* numero)
{
    qsizetype fim = linha.size();
    while (fim > 0) {
        while (fim > 0 && !ehDigito(linha.at(fim - 1)))
            --fim;
        qsizetype inicio = fim;
        while (inicio > 0 && ehDigito(linha.at(inicio - 1)))
            --inicio;
        if (fim - inicio == 15) {
            const QString n = linha.mid(inicio, 15);
            if (n.startsWith(QLatin1String("105")) && n.right(1) == RotinasSisbov::DigitoSisbov(n)) {
                if (numero)
                    *numero = n.toLongLong();
                return inicio;
            }
        }
        fim = inicio;
    }
    return -1;
}

Leitura lerLinhas(const QStringList& linhas, const std::atomic<bool>* cancelar)
{
    Leitura r;
    // Slaughterhouses by code, so each line looks only at those of its own code.
    QHash<qint32, QList<int>> porCodigo;
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (ParserComum::cancelado(cancelar)) {
            r.cancelado = true;
            break;
        }
        const QString& linha = linhas.at(i);
        Animal a;
        const qsizetype p = posicaoNumero(linha, &a.nroSisbov);
        // Lines without a valid number, such as headers or totals, are skipped without an error.
        if (p < 0)
            continue;
        // falhar returns a fresh Leitura holding only the error, so one bad line discards
        // everything read so far.
        auto falhar = [&](const QString& motivo) {
            Leitura e;
            e.erro = erroLinha(i, linha, motivo);
            return e;
        };
        // From the right: the date, the city and state, the code, and the name before them.
        QString antes = linha.left(p).trimmed();
        a.dataAbate = QDate::fromString(antes.right(10), QStringLiteral("dd/MM/yyyy"));
        if (antes.size() < 10 || !a.dataAbate.isValid())
            return falhar(QStringLiteral("a data do abate \"%1\" não é uma data.").arg(antes.right(10)));
        antes = antes.left(antes.size() - 10).trimmed();
        const qsizetype barra = antes.lastIndexOf(QLatin1Char('/'));
        // The city separator is searched for only to the left of the slash. A separator at
        // position 0 leaves no room for the code before it, so it counts as missing.
        const qsizetype antesCidade = barra < 0 ? -1 : antes.lastIndexOf(kSeparador, barra);
        const qsizetype antesCodigo = antesCidade <= 0 ? -1 : antes.lastIndexOf(kSeparador, antesCidade - 1);
        if (barra < 0 || antesCidade < 0 || antesCodigo < 0)
            return falhar(QStringLiteral("o frigorífico, o código e a cidade/UF não estão separados por \" - \"."));
        // Only the first two characters after the slash are kept as the state.
        a.uf = antes.mid(barra + 1).trimmed().left(2);
        a.cidade = antes.mid(antesCidade + kSeparador.size(), barra - antesCidade - kSeparador.size()).trimmed();
        const QString codigo =
            antes.mid(antesCodigo + kSeparador.size(), antesCidade - antesCodigo - kSeparador.size()).trimmed();
        // The name is everything before the code separator, so it may itself contain " - ".
        a.frigorifico = antes.left(antesCodigo).trimmed();
        bool ok = false;
        a.codigo = codigo.toInt(&ok);
        if (!ok)
            return falhar(QStringLiteral("o código do frigorífico \"%1\" não é um número inteiro.").arg(codigo));

        int id = 0;
        // A slaughterhouse with the same code is reused when its stored name starts with this
        // line's name, ignoring case. A stored "FRIGORIFICO ABC LTDA" matches a line naming
        // "Frigorifico ABC", but a longer name than the stored one starts a new entry.
        for (int k : porCodigo.value(a.codigo))
            if (r.frigorificos[size_t(k)].nome.startsWith(a.frigorifico, Qt::CaseInsensitive)) {
                id = r.frigorificos[size_t(k)].id;
                break;
            }
        if (id == 0) {
            Frigorifico f;
            // Ids are 1-based positions, so an id is never 0, the value the search above uses for
            // "not found".
            f.id = int(r.frigorificos.size()) + 1;
            f.nome = a.frigorifico;
            f.codigo = a.codigo;
            f.cidade = a.cidade;
            f.uf = a.uf;
            porCodigo[a.codigo] << int(r.frigorificos.size());
            r.frigorificos.push_back(f);
            id = f.id;
        }
        a.idFrigorifico = id;
        r.animais.push_back(std::move(a));
    }
    return r;
}

// The result counts whole calendar months and ignores the days: born 31/01/2020 and slaughtered
// 01/02/2020 gives 1, while born 01/01/2020 and slaughtered 31/12/2020 gives 11. The result is
// negative when the slaughter date comes before the birth.
int mesesEntre(const QDate& nascimento, const QDate& abate)
{
    return (abate.year() - nascimento.year()) * 12 + (abate.month() - nascimento.month());
}

// The bounds are inclusive: 12 months falls in "0 a 12 Meses" and 13 in "13 a 24 Meses". A
// negative age gives an empty band.
QString era(int meses)
{
    if (meses < 0)
        return QString();
    if (meses <= 12)
        return QStringLiteral("0 a 12 Meses");
    if (meses <= 24)
        return QStringLiteral("13 a 24 Meses");
    if (meses <= 36)
        return QStringLiteral("25 a 36 Meses");
    return QStringLiteral("+36 Meses");
}

bool completar(FbConnection& conexao, std::vector<Animal>& animais,
               const std::function<void(int feitos, int total)>& progresso, const std::atomic<bool>* cancelar)
{
    // A number listed twice maps to both positions, so every copy of it gets filled.
    QHash<qint64, QList<int>> porNumero;
    for (size_t i = 0; i < animais.size(); ++i)
        porNumero[animais[i].nroSisbov] << int(i);
    const QList<qint64> lista = numeros(animais);
    const int total = int(lista.size());
    bool parou = false;
    // Cancellation is checked before each batch. A stop returns false, and the animals of the
    // remaining batches stay unfilled.
    for (qsizetype inicio = 0; inicio < lista.size(); inicio += ListaNumeros::kLote) {
        if (ParserComum::cancelado(cancelar)) {
            parou = true;
            break;
        }
        const QList<qint64> lote = lista.mid(inicio, ListaNumeros::kLote);
        // The animal's latest active collection: by its date, the later collection of one day first.
        struct Pesagem {
            QDate data;
            qint32 coleta = 0;
            qint32 peso = 0;
        };
        QHash<qint64, Pesagem> pesos;
        ListaNumeros::consultar(
            conexao,
            "select ca.NRO_SISBOV, c.DATA, c.ID_COLETA, ca.PESO from COLETA_ANIMAIS ca "
            "join COLETA c on c.ID_COLETA = ca.ID_COLETA "
            "where c.STATUS = 'A' and ca.NRO_SISBOV in (%NUMEROS%)",
            lote, {}, [&pesos](const QVariantList& l) {
                // The pesagem kept is the latest by date; on the same day, the one with the higher
                // ID_COLETA wins.
                const Pesagem p{l.value(1).toDate(), l.value(2).toInt(), l.value(3).toInt()};
                auto it = pesos.find(l.value(0).toLongLong());
                if (it == pesos.end())
                    pesos.insert(l.value(0).toLongLong(), p);
                else if (p.data > it->data || (p.data == it->data && p.coleta > it->coleta))
                    *it = p;
            });
        QSet<qint64> feitos;
        ListaNumeros::consultar(
            conexao,
            // The sex by its word, as it is counted: an older database may have stored blanks around it.
            "select a.NRO_SISBOV, a.RACA, lr.DESCRICAO, trim(a.SEXO), a.DATA_NASC from ANIMAIS a "
            "join LISTA_RACA lr on lr.CODIGO = a.RACA where a.NRO_SISBOV in (%NUMEROS%)",
            lote, {}, [&](const QVariantList& l) {
                const qint64 n = l.value(0).toLongLong();
                // A breed code listed twice gives the animal once.
                if (feitos.contains(n))
                    return;
                feitos.insert(n);
                const QDate nascimento = l.value(4).toDate();
                for (int i : porNumero.value(n)) {
                    Animal& a = animais[size_t(i)];
                    a.raca = l.value(1).toString();
                    a.racaDescricao = l.value(2).toString();
                    a.sexo = l.value(3).toString();
                    a.nascimento = nascimento.isValid() ? nascimento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
                    // Age and band are set only when both dates are valid; otherwise they keep
                    // their earlier values.
                    if (nascimento.isValid() && a.dataAbate.isValid()) {
                        const int meses = mesesEntre(nascimento, a.dataAbate);
                        a.idade = QString::number(meses);
                        a.era = era(meses);
                    }
                    // Without an active collection, pesos.value gives a default Pesagem, so the
                    // weight is "0".
                    a.peso = QString::number(pesos.value(n).peso);
                }
            });
        if (progresso)
            progresso(int(std::min<qsizetype>(inicio + ListaNumeros::kLote, total)), total);
    }
    return !parou;
}

QList<qint64> numeros(const std::vector<Animal>& animais)
{
    QList<qint64> todos;
    todos.reserve(qsizetype(animais.size()));
    for (const Animal& a : animais)
        todos << a.nroSisbov;
    return ListaNumeros::semRepetidos(todos);
}

int contarParaAbater(FbConnection& conexao, const QList<qint64>& lista)
{
    qint64 n = 0;
    // The callback adds up the count of each row it receives, so the counts of several batches are
    // summed.
    ListaNumeros::consultar(conexao, "select count(*) from ANIMAIS where NRO_SISBOV in (%NUMEROS%) and STATUS <> 2",
                            ListaNumeros::semRepetidos(lista), {},
                            [&n](const QVariantList& l) { n += l.value(0).toLongLong(); });
    return int(n);
}

int marcarAbatidos(FbConnection& conexao, const QList<qint64>& lista)
{
    // The commit runs only after every batch of the update, so an exception thrown by executar
    // skips it.
    Transaction t(conexao);
    const qint64 n = ListaNumeros::executar(
        conexao, "update ANIMAIS set STATUS = 2 where NRO_SISBOV in (%NUMEROS%) and STATUS <> 2",
        ListaNumeros::semRepetidos(lista));
    t.commit();
    return int(n);
}

} // namespace ExtratoAbatidos
