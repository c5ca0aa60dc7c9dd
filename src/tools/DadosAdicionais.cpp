/*
 * Imports identification and release dates, and optionally a chip, for animals by SISBOV number.
 * lerTexto() reads pasted lines by fixed positions and lerPlanilha() reads a workbook by its
 * headings; both stop at the first unreadable date and set erro. julgar() then reads the stored
 * animals and writes a resultado on each line. gravar() updates, in one transaction, only the
 * lines Linha::aceita() accepts, re-reading the animals so each change is weighed against the
 * stored dates. modelo() supplies sample rows of live animals.
 */
#include "DadosAdicionais.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "registers/ListaNumeros.h"
#include "registers/VinculoChip.h"
#include <QHash>
#include <algorithm>

namespace DadosAdicionais {

namespace {

// Where the fields of a text line lie (0-based), as in the sample the window shows.
constexpr int kTamanhoNumero = 15;
// After limparLinha(), the number fills 0 to 14, the identification date 16 to 25 and the release
// date 27 to 36, so 37 characters hold both dates; a chip starts at 38.
constexpr int kInicioIdentificacao = 16;
constexpr int kInicioLiberacao = 27;
constexpr int kTamanhoData = 10;
constexpr int kMinimoComDatas = 37;
constexpr int kMinimoComChip = 40;
constexpr int kInicioChip = 38;

// The stored state of one animal; a null status reads as 0, so it counts as not live.
struct Armazenado {
    int status = 0;
    QString utilizado;
    QDate identificacao, liberacao;
};

QString erroData(int linha, const QString& texto)
{
    return QStringLiteral("Linha %1: \"%2\" não é uma data válida (dd/mm/aaaa). A leitura parou nesta linha.")
        .arg(linha)
        .arg(texto);
}

// A date of a text line or a workbook cell typed as text.
QDate dataDoTexto(const QString& texto)
{
    // Tried in turn: zero-padded day and month, then unpadded ones, then year first; an invalid
    // QDate when none fits.
    const QString t = texto.trimmed();
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(formato));
        if (d.isValid())
            return d;
    }
    return {};
}

void definirChip(Linha& l, const QString& texto)
{
    // chipLido keeps the text as read; chip stays empty when nothing was read or
    // VinculoChip::normalizar refuses it, and gravar() then links no chip.
    l.chipLido = texto.trimmed();
    l.chip = l.chipLido.isEmpty() ? QString() : VinculoChip::normalizar(l.chipLido).value_or(QString());
}

// An absent (invalid) new date never counts as a change, so a line may correct only one of the two
// dates.
bool mudaData(const QDate& nova, const QDate& guardada) { return nova.isValid() && nova != guardada; }

// Animals of the numbers, read a batch at a time through the primary key.
QHash<qint64, Armazenado> lerAnimais(FbConnection& c, const QList<qint64>& numeros, const QString& condicao = {})
{
    // condicao is appended after the IN list and so must begin with " and"; repeated numbers are
    // queried once.
    QHash<qint64, Armazenado> r;
    r.reserve(numeros.size());
    ListaNumeros::consultar(c,
                            "select a.nro_sisbov, a.status, a.utilizado, a.data_identificacao, a.data_liberacao "
                            "from animais a where a.nro_sisbov in (%NUMEROS%)" +
                                condicao,
                            ListaNumeros::semRepetidos(numeros), {}, [&](const QVariantList& l) {
                                r.insert(l[0].toLongLong(),
                                         {l[1].isNull() ? 0 : l[1].toInt(), l[2].toString().trimmed(), l[3].toDate(),
                                          l[4].toDate()});
                            });
    return r;
}

} // namespace

QString limparLinha(const QString& linha)
{
    // Trims the ends and collapses each run of blanks to one, so the fixed positions hold however
    // the text was spaced: "123  AB" becomes "123 AB".
    QString t = linha.trimmed();
    QString r;
    r.reserve(t.size());
    for (QChar ch : t)
        if (ch != u' ' || !r.endsWith(u' '))
            r.append(ch);
    return r;
}

Leitura lerTexto(const QStringList& linhas)
{
    Leitura r;
    for (int i = 0; i < linhas.size(); ++i) {
        const QString t = limparLinha(linhas[i]);
        // Lines shorter than a number or not opening with 15 digits, such as titles and empty
        // lines, are passed over without error.
        if (t.size() < kTamanhoNumero)
            continue;
        const QString numero = t.left(kTamanhoNumero);
        if (!std::all_of(numero.begin(), numero.end(), [](QChar ch) { return ch >= u'0' && ch <= u'9'; }))
            continue;
        Linha l;
        l.nroSisbov = numero.toLongLong();
        // Both dates must be valid: the first bad one stops the reading, keeping in linhas the
        // lines read before it.
        if (t.size() >= kMinimoComDatas) {
            for (auto [inicio, data] : {std::pair{kInicioIdentificacao, &l.identificacao},
                                        std::pair{kInicioLiberacao, &l.liberacao}}) {
                const QString texto = t.mid(inicio, kTamanhoData);
                *data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
                if (!data->isValid()) {
                    r.erro = erroData(i + 1, texto);
                    return r;
                }
            }
            if (t.size() >= kMinimoComChip)
                definirChip(l, t.mid(kInicioChip, VinculoChip::kDigitosChip));
        } else {
            // A numbered line too short for its dates is kept but marked, so julgar() leaves its
            // result as it is.
            l.insuficiente = true;
            l.resultado = kInsuficiente;
        }
        r.linhas << l;
    }
    return r;
}

Leitura lerPlanilha(const SpreadsheetTable& planilha)
{
    Leitura r;
    // Row 0 holds the headings, so a sheet with one row or none yields no lines and no error.
    if (planilha.rowCount() <= 1)
        return r;
    int colNumero = -1, colIdentificacao = -1, colLiberacao = -1, colChip = -1;
    for (int c = 0; c < planilha.columnCount(); ++c) {
        // Headings are compared in upper case, so "Nº Sisbov" and "Nº SISBOV" both match; the chip
        // column is optional.
        const QString titulo = planilha.text(0, c).toUpper();
        if (titulo == QStringLiteral("Nº SISBOV"))
            colNumero = c;
        else if (titulo == QStringLiteral("IDENTIFICAÇÃO"))
            colIdentificacao = c;
        else if (titulo == QStringLiteral("LIBERAÇÃO"))
            colLiberacao = c;
        else if (titulo == QStringLiteral("CHIP"))
            colChip = c;
    }
    if (colNumero < 0 || colIdentificacao < 0 || colLiberacao < 0) {
        r.semColunas = true;
        r.erro = QStringLiteral("Não foram detectadas as colunas mínimas para a importação:\r\n\r\nNº Sisbov\r\n"
                                "Identificação\r\nLiberação\r\n\r\nConfira também se o nome das colunas não está "
                                "diferente!");
        return r;
    }
    for (int row = 1; row < planilha.rowCount(); ++row) {
        bool ok = false;
        const qint64 numero = RotinasSisbov::TextoParaInt64(planilha.text(row, colNumero), &ok);
        if (!ok)
            continue;
        Linha l;
        l.nroSisbov = numero;
        for (auto [col, data] : {std::pair{colIdentificacao, &l.identificacao}, std::pair{colLiberacao, &l.liberacao}}) {
            const QVariant v = planilha.value(row, col);
            // An empty cell leaves that date invalid, which later counts as no change.
            if (v.isNull() || planilha.text(row, col).trimmed().isEmpty())
                continue;
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                *data = v.toDate().isValid() ? v.toDate() : v.toDateTime().date();
            else
                *data = dataDoTexto(planilha.text(row, col));
            if (!data->isValid()) {
                // row + 1 gives the sheet row as the user sees it, the heading being row 1.
                r.erro = erroData(row + 1, planilha.text(row, col));
                return r;
            }
        }
        if (colChip >= 0)
            definirChip(l, planilha.text(row, colChip));
        r.linhas << l;
    }
    return r;
}

// Reads every numbered line's animal in one pass. It writes kAceita only when the animal is live
// (status 1), marked "USO", its chip is not invalid and at least one date differs from the stored
// one. Otherwise each failed reason is appended after "NÃO!".
void julgar(FbConnection& c, QList<Linha>& linhas)
{
    QList<qint64> numeros;
    for (const Linha& l : linhas)
        if (!l.insuficiente)
            numeros << l.nroSisbov;
    const QHash<qint64, Armazenado> animais = lerAnimais(c, numeros);
    for (Linha& l : linhas) {
        if (l.insuficiente)
            continue;
        const auto a = animais.constFind(l.nroSisbov);
        if (a == animais.constEnd()) {
            l.resultado = QStringLiteral("NÃO! Número Sisbov não Cadastrado!");
            continue;
        }
        QString motivo;
        if (a->status != 1)
            motivo = QStringLiteral("Animal Não Vivo!");
        if (a->utilizado != QLatin1String("USO"))
            motivo += QStringLiteral(" Animal Não Cadastrado!");
        if (l.chipInvalido())
            motivo += QStringLiteral(" Chip Inválido");
        // One changed date is enough: a release date corrected on its own is a real correction.
        if (!mudaData(l.identificacao, a->identificacao) && !mudaData(l.liberacao, a->liberacao))
            motivo += QStringLiteral(" Identificação Não Atualizada Liberação Não Atualizada");
        l.resultado = motivo.isEmpty() ? kAceita : QStringLiteral("NÃO! ") + motivo;
    }
}

Gravacao gravar(FbConnection& c, const QList<Linha>& linhas, const std::function<void(int, int)>& progresso,
                const std::function<bool()>& parar)
{
    Gravacao g;
    QList<const Linha*> aceitas;
    QList<qint64> numeros;
    for (const Linha& l : linhas)
        if (l.aceita()) {
            aceitas << &l;
            numeros << l.nroSisbov;
        }
    if (aceitas.isEmpty())
        return g;

    Transaction tx(c);
    // Read again inside the transaction with the same live and in-use filter, so an animal that
    // changed since julgar() counts as ignored instead of being written.
    QHash<qint64, Armazenado> animais =
        lerAnimais(c, numeros, QStringLiteral(" and a.status = 1 and a.utilizado = 'USO'"));
    // A null parameter keeps the stored date through coalesce, so only the date that changed is
    // written.
    const auto atualiza = c.cachedStatement(
        "update animais set data_identificacao = coalesce(:identificacao, data_identificacao), "
        "data_liberacao = coalesce(:liberacao, data_liberacao) where nro_sisbov = :n");
    QHash<qint64, bool> mudados;
    for (int i = 0; i < aceitas.size(); ++i) {
        // Checked before each line; returning without commit leaves nothing written.
        if (parar && parar()) {
            g.cancelada = true;
            return g;   // the transaction rolls back
        }
        if (progresso)
            progresso(int(aceitas.size()), i);
        const Linha& l = *aceitas[i];
        const auto a = animais.find(l.nroSisbov);
        if (a == animais.end()) {
            ++g.ignoradas;
            continue;
        }
        const bool identificacao = mudaData(l.identificacao, a->identificacao);
        const bool liberacao = mudaData(l.liberacao, a->liberacao);
        if (identificacao || liberacao) {
            atualiza->setParams({{"identificacao", identificacao ? QVariant(l.identificacao) : QVariant()},
                                 {"liberacao", liberacao ? QVariant(l.liberacao) : QVariant()},
                                 {"n", l.nroSisbov}});
            atualiza->execute();
            g.identificacoes += identificacao ? 1 : 0;
            g.liberacoes += liberacao ? 1 : 0;
            // The cached dates follow the update, so the same number appearing again with the same
            // dates counts under semMudanca, not twice.
            if (identificacao)
                a->identificacao = l.identificacao;
            if (liberacao)
                a->liberacao = l.liberacao;
            // The result's animais counts distinct animals with a date written, this hash serving
            // as the set.
            mudados.insert(l.nroSisbov, true);
        }
        // A chip counts only when VinculoChip::vincular reports it written.
        const bool chip = !l.chip.isEmpty() && VinculoChip::vincular(c, l.chip, l.nroSisbov).gravado;
        g.chips += chip ? 1 : 0;
        if (!identificacao && !liberacao && !chip)
            ++g.semMudanca;
    }
    tx.commit();
    g.animais = int(mudados.size());
    if (progresso)
        progresso(int(aceitas.size()), int(aceitas.size()));
    return g;
}

QList<Modelo> modelo(FbConnection& c, int quantos)
{
    QList<Modelo> r;
    // A negative count is taken as 0; the animals are the first live, in-use ones by number, each
    // with one active chip or an empty text.
    const auto linhas = c.rows("select first " + QString::number(std::max(0, quantos)) +
                               " a.nro_sisbov, a.data_identificacao, a.data_liberacao, "
                               "(select first 1 rf.rfid from rfid_sisbov rf where rf.ativo = 'S' and "
                               "rf.nro_sisbov = a.nro_sisbov) from animais a where a.status = 1 and "
                               "a.utilizado = 'USO' order by a.nro_sisbov");
    for (const QVariantList& l : linhas)
        r << Modelo{l[0].toLongLong(), l[1].toDate(), l[2].toDate(), l[3].toString()};
    return r;
}

} // namespace DadosAdicionais
