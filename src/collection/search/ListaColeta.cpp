/*
 * Turns lines of text, spreadsheet rows or an earlier collection's numbers into list entries. Each
 * entry gets a result and a verdict on whether it can be imported into the current collection.
 * Classificador holds one connection and one collection, with statements prepared once for lookups
 * by Sisbov number, management number and chip. It also builds, when first needed, an index of
 * number endings for partial numbers. lerTexto, planilha and lerColeta drive it line by line and
 * report progress through a callback that can stop them. Lista keeps its entries, an index from
 * number to first entry, and a count of refused lines, of which only the first kRecusadasListadas
 * are listed. The verdict kPronto marks a live, in-use tag of the collection's farm and producer.
 */
#include "ListaColeta.h"
#include "core/RotinasSisbov.h"
#include "core/SpreadsheetReader.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <vector>

namespace ListaColeta {

// Gives -1 when no entry carries the number.
int Lista::posicao(qint64 nro) const { return m_porNumero.value(nro, -1); }

void Lista::limpar()
{
    entradas.clear();
    m_porNumero.clear();
    recusadas = 0;
}

void Lista::adicionar(const Entrada& e)
{
    // Only the first entry with a given number is indexed; later entries with it are listed, but
    // posicao keeps pointing at the first.
    if (!e.nroSisbov.isNull() && !m_porNumero.contains(e.nroSisbov.toLongLong()))
        m_porNumero.insert(e.nroSisbov.toLongLong(), int(entradas.size()));
    entradas << e;
}

void Lista::substituir(int i, const Entrada& e)
{
    entradas[i] = e;
    // The new number is indexed at i only when no entry is indexed under it yet.
    if (!e.nroSisbov.isNull() && !m_porNumero.contains(e.nroSisbov.toLongLong()))
        m_porNumero.insert(e.nroSisbov.toLongLong(), i);
}

namespace {

// One row of kColunas: owner, farm, number, status, use state, management, latest active chip, and
// whether the current collection already holds the animal.
struct Animal {
    int proprietario = 0, propriedade = 0;
    qint64 nro = 0;
    int status = 0;
    QString utilizado, manejo, rfid;
    bool naColeta = false;
};

// The select shared by the number and management lookups. The :C parameter is the current
// collection. The last column counts that collection's rows for the animal, and naColeta is true
// when the count is above zero. The chip is the active one with the highest ID.
const char* const kColunas =
    "select a.COD_PROPRIETARIO, a.COD_PROPRIEDADE, a.NRO_SISBOV, a.STATUS, a.UTILIZADO, a.MANEJO,\n"
    "       (select first 1 r.RFID from RFID_SISBOV r where r.ATIVO = 'S' and r.NRO_SISBOV = a.NRO_SISBOV\n"
    "         order by r.ID desc),\n"
    "       (select count(*) from COLETA_ANIMAIS ca where ca.NRO_SISBOV = a.NRO_SISBOV and ca.ID_COLETA = :C)\n"
    "from ANIMAIS a\n";

Animal animalDe(const QVariantList& r)
{
    Animal a;
    a.proprietario = r.at(0).toInt();
    a.propriedade = r.at(1).toInt();
    a.nro = r.at(2).toLongLong();
    a.status = r.at(3).toInt();
    // The use state is trimmed and upper-cased, so comparisons with "USO", "CERT" and "CANC" do
    // not depend on padding or case.
    a.utilizado = r.at(4).toString().trimmed().toUpper();
    a.manejo = r.at(5).toString();
    a.rfid = r.at(6).toString();
    a.naColeta = r.at(7).toLongLong() > 0;
    return a;
}

// True only for 15 characters whose last one equals the check digit that
// RotinasSisbov::DigitoSisbov computes for the number.
bool digitoCerto(const QString& d) { return d.size() == 15 && d.mid(14, 1) == RotinasSisbov::DigitoSisbov(d); }

// Any other use state, empty included, gives an empty result.
QString resultadoDe(const QString& utilizado)
{
    if (utilizado == "CANC")
        return QStringLiteral("Brinco Cancelado");
    if (utilizado == "CERT")
        return QStringLiteral("Brinco no Estoque");
    if (utilizado == "USO")
        return QStringLiteral("Brinco Utilizado");
    return {};
}

const QString kNaoEncontrado = QStringLiteral("Não encontrado");
const QString kJaLido = QStringLiteral("Já foi lido!");
const QString kJaLancado = QStringLiteral("Já Lançado!");

// The number columns of a sheet by their headers in row 0 (upper-cased); -1 when absent. When several columns
// carry one header, the last counts.
struct Colunas {
    int numero = -1, chip = -1, manejo = -1, peso = -1;
    bool algumNumero() const { return numero >= 0 || chip >= 0 || manejo >= 0; }
};
Colunas colunasDa(const SpreadsheetTable& t)
{
    // Headers are compared after simplified and toUpper, so " nro  sisbov " matches "NRO SISBOV".
    static const QStringList numero{"SISBOV", "Nº SISBOV", "N° SISBOV", "NRO_SISBOV", "NRO SISBOV"};
    static const QStringList chip{"CHIP", "Nº CHIP", "N° CHIP", "RFID"};
    static const QStringList manejo{"MANEJO", "Nº MANEJO", "N° MANEJO"};
    Colunas k;
    for (int c = 0; c < t.columnCount(); ++c) {
        if (t.isEmpty(0, c))
            continue;
        const QString h = t.text(0, c).simplified().toUpper();
        // A header is matched against the lists in this order and counts for the first list that
        // holds it.
        if (numero.contains(h))
            k.numero = c;
        else if (chip.contains(h))
            k.chip = c;
        else if (manejo.contains(h))
            k.manejo = c;
        else if (h == "KG" || h == "PESO")
            k.peso = c;
    }
    return k;
}
const QString kNaoPertence = QStringLiteral("Não Pertence ao Produtor e(ou) Propriedade");
const QString kNaoSoNumero = QStringLiteral("Não é só um número Sisbov, chip ou manejo");

// Empty text is no number, and only ASCII digits count.
bool soDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar ch : t)
        if (ch < u'0' || ch > u'9')
            return false;
    return true;
}

// The line as a verdict quotes it: on one line, printable, and short enough for the verdict column.
QString citacao(const QString& linha)
{
    // At most 240 characters (4 × 60) are simplified, so a huge line costs little. Non-printable
    // characters become the replacement character. Anything still over 60 is cut to 60 plus an
    // ellipsis, and the result is quoted.
    constexpr qsizetype kCitada = 60;
    QString t = linha.left(4 * kCitada).simplified();
    for (QChar& ch : t)
        if (!ch.isPrint())
            ch = QChar::ReplacementCharacter;
    if (t.size() > kCitada)
        t = t.left(kCitada) + u'…';
    return u'"' + t + u'"';
}

Entrada recusada(const QString& veredito)
{
    Entrada e;
    e.resultado = kLinhaRecusada;
    // The verdict is cut to kTamanhoVeredito characters to fit its column.
    e.importado = veredito.left(kTamanhoVeredito);
    return e;
}

void recusar(const QString& veredito, Lista& lista)
{
    // Every refusal is counted, but only the first kRecusadasListadas become entries;
    // contarRecusadas later adds one entry for the rest.
    if (++lista.recusadas <= kRecusadasListadas)
        lista.adicionar(recusada(veredito));
}

// One entry for the refused lines that were not listed.
void contarRecusadas(Lista& lista)
{
    // A single unlisted refusal gets the singular message; more get their count in the plural one.
    const int alem = lista.recusadas - kRecusadasListadas;
    if (alem > 0)
        lista.adicionar(recusada(alem == 1 ? QStringLiteral("Mais 1 linha recusada, não listada")
                                           : QStringLiteral("Mais %1 linhas recusadas, não listadas uma a uma").arg(alem)));
}

} // namespace

const QString kLinhaRecusada = QStringLiteral("Linha recusada");

// Classifies one text line with ListaNumeros and, for a refusal, builds a reason that quotes the
// line.
LinhaLida lerLinha(const QString& linha)
{
    using T = ListaNumeros::Tipo;
    const ListaNumeros::LinhaLida l = ListaNumeros::lerLinha(linha);
    auto recusa = [&](const QString& porque) { return LinhaLida{T::Recusada, {}, porque + QStringLiteral(": ") + citacao(linha)}; };
    // A partial number needs at least 5 digits. For example, 4 digits give "Número curto demais (4
    // dígitos; o menor aceito tem 5)" followed by the quoted line.
    if (l.tipo == T::Parte && l.digitos.size() < 5)
        return recusa(QStringLiteral("Número curto demais (%1 dígitos; o menor aceito tem 5)").arg(l.digitos.size()));
    // Every other kind the shared rule accepts passes through with its digits and no reason.
    if (l.tipo != T::Recusada)
        return {l.tipo, l.digitos, {}};
    // Digits alone that the shared rule refuses are a number of the wrong size; say so rather than "not a number".
    const QString t = ListaNumeros::primeiroCampo(linha);
    // A row whose first cell is empty, whatever separates its cells: its number is not read from another cell.
    if (t.isEmpty())
        return recusa(QStringLiteral("Primeira célula vazia (o número deve estar na primeira coluna)"));
    if (!soDigitos(t))
        return recusa(kNaoSoNumero);
    // A first field of digits alone gets a reason naming its length: 15 digits get the prefix
    // reason, and any other length, such as 17, gets "Número de 17 dígitos".
    if (t.size() == 15)
        return recusa(QStringLiteral("15 dígitos que não começam por 105 (Sisbov) nem por 9 (chip)"));
    return recusa(QStringLiteral("Número de %1 dígitos (Sisbov e chip têm 15)").arg(t.size()));
}

QString numeroDaCelula(const QString& texto)
{
    // If the shared reader finds a number in the cell, its digits are used. Otherwise a trimmed
    // cell of digits alone is taken as it stands, whatever its length, and anything else gives
    // empty text.
    const ListaNumeros::LinhaLida l = ListaNumeros::lerValor(texto);
    if (!l.digitos.isEmpty())
        return l.digitos;
    const QString t = texto.trimmed();
    return soDigitos(t) ? t : QString();
}

// The state of one classification: the collection's farm and producer, read once; three prepared
// statements reused for each lookup; and the cache for partial numbers.
struct Classificador::Privado {
    FbConnection& c;
    int idColeta;
    int propriedade = 0, proprietario = 0;
    FbStatement porNumero, porManejo, porChip;
    std::vector<qint64> todos;                        // every number, read once when a partial number comes
    bool todosLidos = false;
    QHash<int, QHash<QString, QList<qint64>>> finais;   // by length: number endings before the check digit

    Privado(FbConnection& conexao, int id)
        : c(conexao), idColeta(id), porNumero(conexao, QString::fromLatin1(kColunas) + "where a.NRO_SISBOV = :N"),
          porManejo(conexao, QString::fromLatin1(kColunas) + "where a.MANEJO = :M order by a.NRO_SISBOV"),
          porChip(conexao, "select first 1 r.NRO_SISBOV from RFID_SISBOV r where r.ATIVO = 'S' and r.RFID = :R "
                           "order by r.ID desc")
    {
        // A collection deleted in the meantime throws DbError here, so no Classificador is built
        // for it.
        const QList<QVariantList> l = c.rows("select COD_PROPRIEDADE, COD_PROPRIETARIO from COLETA where ID_COLETA = :ID",
                                             {{"ID", id}});
        if (l.isEmpty())
            throw DbError(QStringLiteral("A coleta %1 não existe mais: outro usuário pode tê-la excluído.").arg(id));
        propriedade = l.first().at(0).toInt();
        proprietario = l.first().at(1).toInt();
    }

    QList<Animal> ler(FbStatement& s, const QString& nome, const QVariant& valor)
    {
        // The statements are reused across lines, so their parameters are cleared each time, and
        // :C is set to this collection again.
        s.clearParams();
        s.setParam("C", idColeta);
        s.setParam(nome, valor);
        QList<Animal> l;
        s.query([&](QVariantList& r) {
            l << animalDe(r);
            return true;
        });
        return l;
    }
    std::optional<Animal> numero(qint64 n)
    {
        const QList<Animal> l = ler(porNumero, "N", n);
        // Only the first row counts if several match.
        if (l.isEmpty())
            return std::nullopt;
        return l.first();
    }
    QList<Animal> parcial(const QString& digitos)
    {
        const int n = int(digitos.size());
        // All numbers of ANIMAIS are read on the first partial number and kept for the rest of
        // this Classificador's life.
        if (!todosLidos) {
            FbStatement s(c, "select NRO_SISBOV from ANIMAIS");
            s.query([&](QVariantList& r) {
                todos.push_back(r.at(0).toLongLong());
                return true;
            });
            todosLidos = true;
        }
        auto it = finais.find(n);
        // For each length n, the index maps the n digits just before the check digit to the
        // 15-digit numbers that end so; numbers of other lengths are left out. For example, with n
        // = 5, 105123456789012 is filed under "78901". The index is built once per length.
        if (it == finais.end()) {
            QHash<QString, QList<qint64>> mapa;
            mapa.reserve(qsizetype(todos.size()));
            for (qint64 x : todos) {
                const QString t = QString::number(x);
                if (t.size() == 15)
                    mapa[t.mid(14 - n, n)] << x;
            }
            it = finais.insert(n, mapa);
        }
        QList<Animal> l;
        // Each matching number is looked up again with the full select, so its verdict has every
        // column.
        for (qint64 x : it->value(digitos))
            if (const auto a = numero(x))
                l << *a;
        return l;
    }
    // Both codes must equal the collection's.
    bool daColeta(const Animal& a) const { return a.propriedade == propriedade && a.proprietario == proprietario; }

    // The verdict of a tag that was found.
    void veredito(const Animal& a, Entrada& e) const
    {
        e.resultado = resultadoDe(a.utilizado);
        // Status 1 gives "Vivo" and any other status gives "Desligado". Only an animal with status
        // 1 that is in use is checked against the collection's farm and producer, which gives
        // kPronto or kNaoPertence.
        e.importado = a.status == 1 ? QStringLiteral("Vivo") : QStringLiteral("Desligado");
        if (a.status == 1 && a.utilizado == "USO")
            e.importado = daColeta(a) ? kPronto : kNaoPertence;
    }

    void porNumeroSisbov(const QString& d, Lista& lista, const QString& jaLido)
    {
        Entrada e;
        e.nroSisbov = d.toLongLong();
        // A wrong check digit is reported without any lookup, keeping the typed number.
        if (!digitoCerto(d)) {
            e.resultado = QStringLiteral("Número Incorreto");
        } else if (const auto a = numero(d.toLongLong())) {
            veredito(*a, e);
            // Management and chip are filled only for a tag in use.
            if (a->utilizado == "USO") {
                e.manejo = a->manejo;
                e.rfid = a->rfid;
            }
            // An animal already in the collection has any verdict, kPronto included, replaced by
            // the caller's text.
            if (a->naColeta)
                e.importado = jaLido;
        } else {
            e.resultado = kNaoEncontrado;
        }
        lista.adicionar(e);
    }

    // A chip: with `jaLido` null it only says what the tag is (a chip beside a number on a sheet), otherwise it
    // gets the whole verdict, `jaLido` when the animal is already in the collection.
    void porChipLido(const QString& d, Lista& lista, const QString& jaLido)
    {
        Entrada e;
        e.rfid = d;
        std::optional<Animal> a;
        // A chip longer than 15 characters is not looked up and ends as not found. The query stops
        // at its first row, the newest active link.
        if (d.size() <= 15) {
            porChip.clearParams();
            porChip.setParam("R", d);
            QVariant nro;
            porChip.query([&](QVariantList& r) {
                nro = r.at(0);
                return false;
            });
            if (!nro.isNull())
                a = numero(nro.toLongLong());
        }
        if (!a) {
            e.resultado = kNaoEncontrado;
        } else {
            e.nroSisbov = a->nro;
            e.manejo = a->manejo;
            if (!jaLido.isNull()) {
                veredito(*a, e);
                if (a->naColeta)
                    e.importado = jaLido;
            } else {
                e.resultado = resultadoDe(a->utilizado);
            }
        }
        lista.adicionar(e);
    }

    void porManejoOuParcial(const QString& d, Lista& lista, const QString& jaLido)
    {
        // Six digits are a management number looked up directly; any other length goes through the
        // endings index.
        const QList<Animal> achados = d.size() == 6 ? ler(porManejo, "M", d) : parcial(d);
        if (achados.isEmpty()) {
            Entrada e;
            e.manejo = d;
            e.resultado = QStringLiteral("Nenhum SISBOV encontrado com esse MANEJO");
            lista.adicionar(e);
            return;
        }
        // Only when more than one animal matched, each match of the collection's farm and producer
        // is counted and recorded in duplicados as "digits|number".
        int daFazenda = 0;
        if (achados.size() > 1)
            for (const Animal& a : achados)
                if (daColeta(a)) {
                    lista.duplicados << d + "|" + QString::number(a.nro);
                    ++daFazenda;
                }
        // Each match becomes its own entry under the same typed digits. Here, unlike the number
        // and chip paths, only a kPronto verdict is turned into jaLido.
        for (const Animal& a : achados) {
            Entrada e;
            e.manejo = d;
            veredito(a, e);
            if (a.utilizado == "USO") {
                e.nroSisbov = a.nro;
                e.rfid = a.rfid;
            }
            // A number that names several animals of the farm cannot say which one was meant.
            if (daFazenda > 1 && daColeta(a))
                e.importado = QStringLiteral("Manejo Duplicado");
            else if (e.importado == kPronto && a.naColeta)
                e.importado = jaLido;
            lista.adicionar(e);
        }
    }
};

Classificador::Classificador(FbConnection& conexao, int idColeta) : d(std::make_unique<Privado>(conexao, idColeta)) {}
Classificador::~Classificador() = default;

// Empty lines add nothing. Refused lines are counted and listed up to the limit; the rest go to
// the lookup for their kind.
void Classificador::linhaDeTexto(const QString& linha, Lista& lista)
{
    using T = ListaNumeros::Tipo;
    const LinhaLida l = lerLinha(linha);
    switch (l.tipo) {
    case T::Vazia: break;
    case T::Recusada: recusar(l.recusa, lista); break;
    case T::Sisbov: d->porNumeroSisbov(l.digitos, lista, kJaLido); break;
    case T::Chip: d->porChipLido(l.digitos, lista, kJaLido); break;
    case T::Manejo:
    case T::Parte: d->porManejoOuParcial(l.digitos, lista, kJaLido); break;
    }
}

// Gives whole kilograms rounded to the nearest, 0 for an empty cell and -1 for a cell that holds
// no weight.
int pesoDaCelula(const QVariant& celula)
{
    if (celula.isNull())
        return 0;
    const int tipo = celula.typeId();
    if (tipo == QMetaType::Double || tipo == QMetaType::LongLong || tipo == QMetaType::Int) {
        const double v = celula.toDouble();
        // A numeric cell must lie in [0, 100000); for example, 450.6 gives 451, and a negative
        // value gives -1.
        return v >= 0 && v < 100000 ? int(std::lround(v)) : -1;
    }
    QString t = celula.toString().trimmed();
    if (t.isEmpty())
        return 0;
    static const QRegularExpression unidade(QStringLiteral("\\s*(kg|KG|Kg|kG)$"));
    // A trailing "kg" in any case is dropped, with the spaces before it, so "450 kg" reads as 450.
    t.remove(unidade);
    // A point before three digits groups thousands ("1.234,5"); otherwise one separator, comma or point, is the
    // decimal one: "450,5" and "450.5" are both 450.5 kg.
    static const QRegularExpression milhar(QStringLiteral("^([0-9]{1,2})\\.([0-9]{3})(?:,([0-9]+))?$"));
    static const QRegularExpression peso(QStringLiteral("^([0-9]{1,5})(?:[.,]([0-9]+))?$"));
    QString inteiro, fracao;
    // The thousands form needs one or two digits before the point. For example, "1.234,5" gives
    // 1234.5, which rounds to 1235, and "45.500" gives 45500.
    if (const QRegularExpressionMatch m = milhar.match(t); m.hasMatch()) {
        inteiro = m.captured(1) + m.captured(2);
        fracao = m.captured(3);
    } else if (const QRegularExpressionMatch k = peso.match(t); k.hasMatch()) {
        inteiro = k.captured(1);
        fracao = k.captured(2);
    } else {
        return -1;
    }
    // Only six fraction digits are kept, and an empty fraction reads as 0.
    const double v = (inteiro + "." + (fracao.isEmpty() ? QStringLiteral("0") : fracao.left(6))).toDouble();
    return int(std::lround(v));
}

bool Classificador::planilha(const SpreadsheetTable& t, Lista& lista, const Progresso& progresso)
{
    // Row 0 holds the headers, and data rows are read from 1. Without a number column nothing is
    // read and false is returned.
    const Colunas k = colunasDa(t);
    if (!k.algumNumero())
        return false;
    for (int linha = 1; linha < t.rowCount(); ++linha) {
        const qsizetype antes = lista.entradas.size();
        QString recusa;   // the row's first cell that holds no number alone
        // Reads one cell's number. The first cell of the row that yields none is kept in recusa
        // for the refusal message.
        auto numeroDe = [&](int coluna) {
            const QString texto = t.text(linha, coluna);
            const QString dg = numeroDaCelula(texto);
            if (dg.isEmpty() && recusa.isEmpty())
                recusa = texto;
            return dg;
        };
        if (k.numero >= 0 && !t.isEmpty(linha, k.numero)) {
            const QString dg = numeroDe(k.numero);
            // Exactly 15 digits are looked up. Other digit strings are listed as incorrect, and
            // their number is kept only under 19 digits, so it fits in a 64-bit integer.
            if (dg.size() == 15) {
                d->porNumeroSisbov(dg, lista, kJaLancado);
            } else if (!dg.isEmpty()) {
                Entrada e;
                e.nroSisbov = dg.size() < 19 ? QVariant(dg.toLongLong()) : QVariant();
                e.resultado = QStringLiteral("Número Incorreto");
                lista.adicionar(e);
            }
        }
        // A chip beside a number cell that is no number would only inform, and hide that the cell was refused.
        if (k.chip >= 0 && !t.isEmpty(linha, k.chip) && (k.numero < 0 || recusa.isEmpty())) {
            // With a number column present, the chip only says what the tag is (null jaLido);
            // alone it gets the full verdict.
            const QString dg = numeroDe(k.chip);
            if (!dg.isEmpty())
                d->porChipLido(dg, lista, k.numero >= 0 ? QString() : kJaLancado);
        }
        // The management number speaks for a row that names its animal no other way.
        if (k.manejo >= 0 && lista.entradas.size() == antes && !t.isEmpty(linha, k.manejo)) {
            QString dg = numeroDe(k.manejo);
            // A management number kept as a number loses its leading zeros ("001234" becomes 1234).
            if (!dg.isEmpty() && dg.size() < 6)
                dg = dg.rightJustified(6, QLatin1Char('0'));
            // After padding, 15 digits starting with 105 are a Sisbov number, and 6 to 14 digits
            // go to the management or partial lookup. Anything else is incorrect. For example,
            // "1234" is padded to "001234" and looked up as a management number.
            if (dg.size() == 15 && dg.startsWith("105")) {
                d->porNumeroSisbov(dg, lista, kJaLancado);
            } else if (dg.size() >= 6 && dg.size() < 15) {
                d->porManejoOuParcial(dg, lista, kJaLancado);
            } else if (!dg.isEmpty()) {
                Entrada e;
                e.manejo = dg.left(14);
                e.resultado = QStringLiteral("Número Incorreto");
                lista.adicionar(e);
            }
        }
        // A row is refused only when it named no animal, and then takes no weight: beside a number, a chip cell
        // that is no number says nothing, and a refused chip still leaves the management number to speak.
        if (lista.entradas.size() == antes && !recusa.isEmpty())
            recusar(kNaoSoNumero + QStringLiteral(": ") + citacao(recusa), lista);
        else
            for (qsizetype i = antes; i < lista.entradas.size(); ++i) {
                Entrada& e = lista.entradas[i];
                // Sheet rows report a retired animal as "Animais Desligado".
                if (e.importado == "Desligado")
                    e.importado = QStringLiteral("Animais Desligado");
                // The weight belongs to the entries of its own row; a row without one has nothing to weigh.
                if (k.peso < 0)
                    continue;
                // Every entry of the row gets the same weight check. An unreadable or too heavy
                // weight replaces its verdict and quotes up to 20 characters of the cell.
                const int peso = pesoDaCelula(t.value(linha, k.peso));
                if (peso < 0)
                    e.importado = QStringLiteral("Peso inválido: ") + t.text(linha, k.peso).left(20);
                else if (peso > RotinasSisbov::kPesoMaximo)
                    e.importado = pesoAcima(t.text(linha, k.peso).left(20));
                else
                    e.peso = peso;
            }
        // Progress counts data rows: row linha out of rowCount() - 1.
        if (progresso && !progresso(linha, t.rowCount() - 1))
            break;
    }
    // Runs after a cancel too, so the unlisted refusals are still reported.
    contarRecusadas(lista);
    return true;
}

QString pesoAcima(const QString& peso)
{
    return QStringLiteral("Peso acima de %1 kg: %2").arg(RotinasSisbov::kPesoMaximo).arg(peso);
}

QString naoImportado(const QString& motivo)
{
    const QString m = motivo.simplified();   // the message's line breaks would break the grid's row
    // An empty reason gives "Não importado" alone; the whole text is cut to the verdict column's
    // size.
    return (QStringLiteral("Não importado") + (m.isEmpty() ? QString() : QStringLiteral(": ") + m)).left(kTamanhoVeredito);
}

QString semColunas(const SpreadsheetTable& t)
{
    // A sheet whose header names a number column gets no message.
    if (colunasDa(t).algumNumero())
        return {};
    QStringList achados;
    // At most 8 non-empty headers are quoted, each cut to 30 characters.
    for (int c = 0; c < t.columnCount() && achados.size() < 8; ++c)
        if (!t.isEmpty(0, c))
            achados << QStringLiteral("\"%1\"").arg(t.text(0, c).simplified().left(30));
    QString texto = QStringLiteral("A primeira linha da planilha deve ter os cabeçalhos das colunas: \"Sisbov\", \"Manejo\" "
                                   "ou \"Chip\" para os números dos animais e, se houver, \"KG\" para o peso "
                                   "(exemplo: Sisbov | KG, ou Chip | KG).\r\n\r\n");
    if (t.rowCount() == 0)
        texto += QStringLiteral("A planilha está vazia.");
    else if (achados.isEmpty())
        texto += QStringLiteral("A primeira linha desta planilha está vazia.");
    else
        texto += QStringLiteral("A primeira linha desta planilha traz: %1.").arg(achados.join(", "));
    return texto + QStringLiteral("\r\n\r\nNada foi lido.");
}

// A number from an earlier collection is judged as a typed number would be. A weight over the
// maximum replaces a verdict that is not already "Já foi lido!", and a number already listed has
// its entry replaced rather than added.
void Classificador::numeroDeColeta(qint64 nro, int peso, Lista& lista)
{
    Entrada e;
    e.nroSisbov = nro;
    e.peso = peso;
    if (const auto a = d->numero(nro)) {
        d->veredito(*a, e);
        if (a->utilizado == "USO") {
            e.manejo = a->manejo;
            e.rfid = a->rfid;
        }
        if (a->naColeta)
            e.importado = QStringLiteral("Já foi lido!");
        else if (peso > RotinasSisbov::kPesoMaximo)
            e.importado = pesoAcima(QString::number(peso));
    } else {
        e.resultado = kNaoEncontrado;
    }
    // posicao finds the first entry carrying the number, which is the one replaced.
    const int i = lista.posicao(nro);
    if (i >= 0)
        lista.substituir(i, e);
    else
        lista.adicionar(e);
}

namespace {

// The cells of a CSV line split at `separador` outside quotes.
QStringList camposCsv(const QString& linha, QChar separador)
{
    QStringList campos;
    QString campo;
    bool aspas = false;
    // At most kColunasCsv cells are read, and the rest of the line is dropped. A cell grows to at
    // most one character past kTamanhoCelulaCsv before it is trimmed and cut.
    for (qsizetype i = 0; i < linha.size() && campos.size() < kColunasCsv; ++i) {
        const QChar ch = linha.at(i);
        if (ch == u'"') {
            // Inside quotes, a doubled quote is one literal quote; any other quote opens or closes
            // quoting.
            if (aspas && i + 1 < linha.size() && linha.at(i + 1) == u'"') {
                campo += u'"';
                ++i;
            } else {
                aspas = !aspas;
            }
        } else if (ch == separador && !aspas) {
            campos << campo.trimmed().left(kTamanhoCelulaCsv);
            campo.clear();
        } else if (campo.size() <= kTamanhoCelulaCsv) {
            campo += ch;
        }
    }
    // The last cell has no separator after it and is added here, unless the limit was already
    // reached.
    if (campos.size() < kColunasCsv)
        campos << campo.trimmed().left(kTamanhoCelulaCsv);
    return campos;
}

} // namespace

std::optional<SpreadsheetTable> tabelaCsv(const QStringList& linhas)
{
    // The header is the first line that is not blank; a file of blank lines is no sheet.
    qsizetype inicio = 0;
    while (inicio < linhas.size() && linhas.at(inicio).trimmed().isEmpty())
        ++inicio;
    if (inicio == linhas.size())
        return std::nullopt;
    // The separator: the first of these the header holds outside quotes.
    QChar separador;
    bool aspas = false;
    for (const QChar ch : linhas.at(inicio)) {
        if (ch == u'"')
            aspas = !aspas;
        else if (!aspas && (ch == u';' || ch == u'\t' || ch == u','))
            separador = ch;
        if (!separador.isNull())
            break;
    }
    if (separador.isNull())
        return std::nullopt;
    SpreadsheetTable t;
    // Rows are numbered from 0 at the header line, so blank lines further down stay as empty rows.
    for (qsizetype i = inicio; i < linhas.size(); ++i) {
        const QStringList campos = camposCsv(linhas.at(i), separador);
        for (int c = 0; c < campos.size(); ++c)
            t.setValue(int(i - inicio), c, campos.at(c));
    }
    // A CSV without a number header yields nothing, and the caller then reads its lines as a text
    // list.
    if (!colunasDa(t).algumNumero())
        return std::nullopt;
    return t;
}

void lerTexto(FbConnection& c, int idColeta, const QStringList& linhas, Lista& lista, const Progresso& progresso)
{
    Classificador k(c, idColeta);
    // lerTexto starts from an empty list, whereas lerColeta adds to the list it is given.
    lista.limpar();
    for (int i = 0; i < linhas.size(); ++i) {
        k.linhaDeTexto(linhas.at(i), lista);
        // Progress counts line i out of size - 1.
        if (progresso && !progresso(i, int(linhas.size()) - 1))
            break;
    }
    contarRecusadas(lista);
}

void lerColeta(FbConnection& c, int idColeta, int idColetaAnterior, bool comPeso, Lista& lista, const Progresso& progresso)
{
    Classificador k(c, idColeta);
    // Numbers come in the order they were recorded, and a null weight reads as 0.
    const QList<QVariantList> l = c.rows(
        "select NRO_SISBOV, coalesce(PESO, 0) from COLETA_ANIMAIS where ID_COLETA = :ID order by ID", {{"ID", idColetaAnterior}});
    for (int i = 0; i < l.size(); ++i) {
        // Without comPeso every weight is 0, so no weight check is triggered.
        k.numeroDeColeta(l.at(i).at(0).toLongLong(), comPeso ? l.at(i).at(1).toInt() : 0, lista);
        if (progresso && !progresso(i + 1, int(l.size())))
            break;
    }
}

} // namespace ListaColeta
