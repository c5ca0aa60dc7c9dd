/*
 * Writes and reads extract packages. A package is a ZIP holding two XML rowset tables under one
 * base name: the producer rows (.vtd) and their animals (-Animais.vtd). exportar rebuilds a saved
 * extract with doBanco and writes both tables to a folder and into a ZIP. ler and lerDados open a
 * ZIP from a file or from memory and pass it to lerPacote. lerPacote finds the entry pair and
 * reads each row through Valores, which checks every value against its field. On the first bad
 * value, repeated producer, stray animal or total its rows do not make, it refuses the whole
 * package with a DbError that names the package.
 */
#include "PacoteExtrato.h"
#include "core/ChaveCadastro.h"
#include "core/RotinasSisbov.h"
#include "data/FbConnection.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <new>

using ParserExtrato::AnimalExtrato;
using ParserExtrato::RelacaoExtrato;
using ParserExtrato::ResultadoExtrato;

namespace PacoteExtrato {

namespace {

// Builds a header column; tamanho is used only for text fields and stays 0 for the others.
RowsetXml::Column coluna(const char* nome, FieldType tipo, int tamanho = 0)
{
    RowsetXml::Column c;
    c.name = QString::fromLatin1(nome);
    c.type = tipo;
    c.size = tamanho;
    return c;
}

// The animals suffix itself ends in the producers' suffix. That is why baseDasEntradas looks for
// pairs starting from the animals entries.
const QString kSufixoRelacoes = QStringLiteral(".vtd");
const QString kSufixoAnimais = QStringLiteral("-Animais.vtd");

// Empty texts, invalid dates and absent totals are written as null. Valores reads a null back as
// the same empty value.
QVariant textoOuNulo(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
QVariant dataOuNula(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant opcional(const std::optional<qint32>& v) { return v ? QVariant(*v) : QVariant(); }

// Reads the values of one table of a package, each checked against the field it goes into.
class Valores {
public:
    // Keeps a reference to the rowset, which must outlive this reader.
    Valores(const RowsetXml::Rowset& r, const QString& pacote, const QString& entrada)
        : m_r(r), m_pacote(pacote), m_entrada(entrada)
    {
    }

    // Selects the row the next calls read. The same row is shown, counted from 1, in a refusal.
    void linha(int l) { m_linha = l; }

    // A null gives empty text. A date value is refused rather than turned into text. Text longer
    // than tamanho, or holding a character below 0x20 (tab and line breaks included), is refused.
    // With tamanho 2, a three-letter UF refuses the package.
    QString texto(const char* campo, int tamanho)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return {};
        QString s;
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            throw invalido(campo);
        s = v.toString();
        if (s.size() > tamanho)
            throw invalido(campo);
        for (const QChar ch : s)
            if (ch.unicode() < 0x20)
                throw invalido(campo);
        return s;
    }

    // Integer types are taken as they are. A double is accepted only when it is whole and in
    // range: 12.0 gives 12 and 12.5 is refused. The range is checked before the cast, since
    // converting an out-of-range double to qint64 is undefined. Text is trimmed and parsed, and
    // any other type is refused. A null gives none, so each caller decides what a missing value
    // means.
    std::optional<qint64> inteiro(const char* campo, qint64 minimo, qint64 maximo)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return std::nullopt;
        bool ok = false;
        qint64 n = 0;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Short:
            n = v.toLongLong(&ok);
            break;
        case QMetaType::Double: {
            const double d = v.toDouble();
            ok = d >= double(minimo) && d <= double(maximo) && d == double(qint64(d));
            n = ok ? qint64(d) : 0;
            break;
        }
        case QMetaType::QString:
            n = v.toString().trimmed().toLongLong(&ok);
            break;
        default:
            break;
        }
        if (!ok || n < minimo || n > maximo)
            throw invalido(campo);
        return n;
    }

    // A missing value gives padrao (0 unless given). Callers that must tell missing from 0 use
    // inteiro32Opcional.
    qint32 inteiro32(const char* campo, qint32 padrao = 0)
    {
        const auto n = inteiro(campo, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        return n ? qint32(*n) : padrao;
    }

    std::optional<qint32> inteiro32Opcional(const char* campo)
    {
        const auto n = inteiro(campo, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        return n ? std::optional<qint32>(qint32(*n)) : std::nullopt;
    }

    // Accepts a date, the date part of a date-time, or text starting with yyyy-MM-dd; text is cut
    // to 10 characters, so a time after the date is ignored. Any other type leaves d invalid and
    // is refused. Years outside 1800 to 3000 are refused too, while the 3000 no-release date still
    // passes.
    QDate data(const char* campo)
    {
        const QVariant v = valor(campo);
        if (v.isNull())
            return {};
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString)
            d = QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid() || d.year() < 1800 || d.year() > 3000)
            throw invalido(campo);
        return d;
    }

    // Builds the refusal without throwing it, so lerPacote can also throw it for a field it checks
    // itself.
    DbError invalido(const char* campo) const
    {
        return DbError(QStringLiteral("O pacote \"%1\" foi recusado: em \"%2\", o valor da linha %3 no campo %4 não "
                                      "é válido.")
                           .arg(m_pacote, m_entrada)
                           .arg(m_linha + 1)
                           .arg(QString::fromLatin1(campo)));
    }

private:
    const RowsetXml::Rowset& m_r;
    QString m_pacote, m_entrada;
    int m_linha = 0;
    QHash<QString, int> m_colunas;

    // Each column's position is looked up once and cached. A column the table lacks has a negative
    // index and reads as null, so an absent optional field behaves like an empty one.
    QVariant valor(const char* campo)
    {
        const QString nome = QString::fromLatin1(campo);
        auto it = m_colunas.find(nome);
        if (it == m_colunas.end())
            it = m_colunas.insert(nome, m_r.columnIndex(nome));
        const int c = it.value();
        if (c < 0)
            return {};
        return m_r.rows.value(size_t(m_linha), c);
    }
};

// A parse error becomes a refusal that names the package and the entry; the parser's message is
// kept as the detail.
RowsetXml::Rowset tabela(const QByteArray& xml, const QString& pacote, const QString& entrada)
{
    try {
        return RowsetXml::parse(xml);
    } catch (const DbError& e) {
        throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: \"%2\" não é uma tabela legível.").arg(pacote, entrada),
                      e.message());
    }
}

// Which pair of entries holds the package: those named after the ZIP first, else the only pair there is.
QString baseDasEntradas(const ArquivoZip::Leitor& zip, const QString& nomeArquivo, const QString& pacote)
{
    // The first ".zip" in the file name is removed, in any case, so "Lote.ZIP" gives "Lote". When
    // both entries with that base exist, they win even if the ZIP holds other pairs.
    QString propria = QFileInfo(nomeArquivo).fileName();
    const qsizetype ponto = propria.indexOf(QLatin1String(".zip"), 0, Qt::CaseInsensitive);
    if (ponto >= 0)
        propria.remove(ponto, 4);
    if (zip.contem(propria + kSufixoRelacoes) && zip.contem(propria + kSufixoAnimais))
        return propria;
    // Otherwise every animals entry with a matching producers entry is a candidate. Exactly one is
    // taken; none or several refuse the file.
    QStringList bases;
    for (const QString& n : zip.nomes())
        if (n.endsWith(kSufixoAnimais)) {
            const QString base = n.chopped(kSufixoAnimais.size());
            if (zip.contem(base + kSufixoRelacoes))
                bases << base;
        }
    if (bases.size() == 1)
        return bases.first();
    if (bases.isEmpty())
        throw DbError(QStringLiteral("O arquivo \"%1\" não é um pacote de extrato do Telva: ele não contém a tabela "
                                     "do produtor (\"... .vtd\") e a dos animais (\"... -Animais.vtd\").")
                          .arg(pacote));
    throw DbError(QStringLiteral("O arquivo \"%1\" contém %2 extratos; um pacote de extrato do Telva contém um só.")
                      .arg(pacote)
                      .arg(bases.size()));
}

// A producer of the package: its farm and CPF/CNPJ.
using Chave = QPair<qint32, QString>;
// Farm id and CPF/CNPJ, both read without blanks, tie each animal row to its producer row.
Chave chaveProdutor(const RelacaoExtrato& x) { return {x.PROPRIEDADE_IDSISBOV, x.PROPRIETARIO_CGC}; }
Chave chaveProdutor(const AnimalExtrato& a) { return {a.IDSISBOV, a.CGC}; }

// Singular for 1, plural otherwise, for the refusal messages.
QString animais(qint64 n) { return n == 1 ? QStringLiteral("1 animal") : QStringLiteral("%1 animais").arg(n); }

// Each producer's animals are counted from the rows the package holds. A stated total that differs from them
// means a package changed or cut short: saved, it would take every animal it lacks off the farm, so it is
// refused whole.
void conferirTotais(ResultadoExtrato& r, const std::vector<std::optional<qint32>>& totais, const QString& pacote)
{
    // Counts read from the package are zeroed and rebuilt from its animal rows. Two "Fêmea", one
    // "Macho" and one blank sex give TOTAL_ANIMAIS 4, TOTAL_FEMEAS 2 and TOTAL_MACHOS 1.
    QHash<Chave, size_t> produtores;
    for (size_t i = 0; i < r.relacoes.size(); ++i) {
        RelacaoExtrato& x = r.relacoes[i];
        x.TOTAL_ANIMAIS = x.TOTAL_FEMEAS = x.TOTAL_MACHOS = 0;
        produtores.insert(chaveProdutor(x), i);
    }
    for (const AnimalExtrato& a : r.animais) {
        RelacaoExtrato& x = r.relacoes[produtores.value(chaveProdutor(a))];   // every animal has its producer
        ++x.TOTAL_ANIMAIS;
        const QString sexo = a.SEXO.trimmed();
        // The sex is compared trimmed and in any case; any other word counts only toward the
        // total.
        if (sexo.compare(QStringLiteral("Fêmea"), Qt::CaseInsensitive) == 0)
            ++x.TOTAL_FEMEAS;
        else if (sexo.compare(QStringLiteral("Macho"), Qt::CaseInsensitive) == 0)
            ++x.TOTAL_MACHOS;
    }
    for (size_t i = 0; i < r.relacoes.size(); ++i) {
        const RelacaoExtrato& x = r.relacoes[i];
        const QString produtor = QStringLiteral("%1 (%2) na propriedade %3 (ID Sisbov %4)")
                                     .arg(x.PROPRIETARIO_NOME, x.PROPRIETARIO_CGC, x.PROPRIEDADE_NOME)
                                     .arg(x.PROPRIEDADE_IDSISBOV);
        // totais[i] holds the package's TOTAL_ANIMAIS, else its PDF_TOTAL. With neither there is
        // nothing to check the rows against.
        if (!totais[i])
            throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: ele não informa o total de animais do produtor "
                                         "%2, e sem ele não há como conferir se o pacote está completo.")
                              .arg(pacote, produtor));
        // The stated figure, and the printed total when present, must both equal the rows counted.
        // For example, stated 8, printed 10 and 8 rows gives declarado 10, and the message says
        // animals are missing.
        if (*totais[i] != x.TOTAL_ANIMAIS || (x.PDF_TOTAL && *x.PDF_TOTAL != x.TOTAL_ANIMAIS)) {
            const qint32 declarado = *totais[i] != x.TOTAL_ANIMAIS ? *totais[i] : *x.PDF_TOTAL;
            throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: para o produtor %2, o total do pacote é de %3, "
                                         "mas o pacote traz %4 desse produtor. %5\r\n\r\nExporte o extrato de novo "
                                         "na instalação de origem.")
                              .arg(pacote, produtor, animais(declarado), animais(x.TOTAL_ANIMAIS),
                                   declarado > x.TOTAL_ANIMAIS
                                       ? QStringLiteral("Faltam animais no pacote: gravado assim, ele tiraria da "
                                                        "propriedade os animais que faltam.")
                                       : QStringLiteral("O pacote foi alterado ou está danificado.")));
        }
    }
}

ResultadoExtrato lerPacote(ArquivoZip::Leitor& zip, const QString& nomeArquivo, const QString& pacote,
                           const Limites& limites)
{
    // Producers are read before animals, because each animal is checked against the producer keys;
    // totals are checked last, once every row is in.
    const QString base = baseDasEntradas(zip, nomeArquivo, pacote);
    const QString entradaRelacoes = base + kSufixoRelacoes, entradaAnimais = base + kSufixoAnimais;
    ResultadoExtrato r;

    const RowsetXml::Rowset rel = tabela(zip.ler(entradaRelacoes), pacote, entradaRelacoes);
    // An empty producer table is refused, and so is a table with more rows than
    // limites.produtores, before any value is read.
    if (rel.rows.empty())
        throw DbError(QStringLiteral("O pacote \"%1\" não traz o produtor do extrato.").arg(pacote));
    if (rel.rows.size() > size_t(limites.produtores))
        throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: ele traz %2 produtores.").arg(pacote).arg(rel.rows.size()));
    QSet<Chave> chaves;
    std::vector<std::optional<qint32>> totais;   // per producer row, the total the package states
    Valores vr(rel, pacote, entradaRelacoes);
    for (int i = 0; i < int(rel.rows.size()); ++i) {
        vr.linha(i);
        RelacaoExtrato x;
        x.PROPRIEDADE_NOME = vr.texto("PROPRIEDADE_NOME", 100);
        x.CERTIFICADORA = vr.texto("CERTIFICADORA", 255);
        x.PROPRIEDADE_NIRF = ChaveCadastro::semBrancos(vr.texto("PROPRIEDADE_NIRF", 30));
        // A missing farm id reads as 0, which the key check below refuses.
        x.PROPRIEDADE_IDSISBOV = vr.inteiro32("PROPRIEDADE_IDSISBOV");
        x.PROPRIETARIO_NOME = vr.texto("PROPRIETARIO_NOME", 100);
        // Blanks around a CPF/CNPJ are no part of it (the save finds the producer without them): the package's
        // producers and animals are matched, told apart and saved with one spelling of it.
        x.PROPRIETARIO_CGC = ChaveCadastro::semBrancos(vr.texto("PROPRIETARIO_CGC", 20));
        x.CIDADE = vr.texto("CIDADE", 255);
        x.UF = vr.texto("UF", 2);
        x.PDF_FEMEAS = vr.inteiro32Opcional("PDF_FEMEAS");
        x.PDF_MACHOS = vr.inteiro32Opcional("PDF_MACHOS");
        x.PDF_TOTAL = vr.inteiro32Opcional("PDF_TOTAL");
        // The package's own figure, checked against its animal rows below; the counts are made from the rows.
        const std::optional<qint32> total = vr.inteiro32Opcional("TOTAL_ANIMAIS");
        // When TOTAL_ANIMAIS is absent, the printed total stands in, so a package carrying only
        // PDF_TOTAL can still be checked.
        totais.push_back(total ? total : x.PDF_TOTAL);
        x.PROCESSADO = vr.texto("PROCESSADO", 1);
        x.IMPORTADO = vr.texto("IMPORTADO", 1);
        x.IMPORTAR = vr.texto("IMPORTAR", 1);
        x.INSCRICAO = ChaveCadastro::semBrancos(vr.texto("INSCRICAO", 20));
        // A producer without both keys could not be matched to its animals, so the package is
        // refused.
        if (x.PROPRIEDADE_IDSISBOV <= 0 || x.PROPRIETARIO_CGC.trimmed().isEmpty())
            throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: o produtor da linha %2 não tem a identificação "
                                         "da propriedade e o CPF/CNPJ.")
                              .arg(pacote)
                              .arg(i + 1));
        // Its animals are told apart by farm and producer: one row each.
        if (chaves.contains(chaveProdutor(x)))
            throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: o produtor %2 (%3) da propriedade %4 aparece nele "
                                         "mais de uma vez.")
                              .arg(pacote, x.PROPRIETARIO_NOME, x.PROPRIETARIO_CGC)
                              .arg(x.PROPRIEDADE_IDSISBOV));
        chaves.insert(chaveProdutor(x));
        r.relacoes.push_back(std::move(x));
    }

    const RowsetXml::Rowset ani = tabela(zip.ler(entradaAnimais), pacote, entradaAnimais);
    // The animal count is limited before reserve, so an oversized table is refused without
    // allocating room for it.
    if (ani.rows.size() > size_t(limites.animais))
        throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: ele traz %2 animais.").arg(pacote).arg(ani.rows.size()));
    r.animais.reserve(ani.rows.size());
    Valores va(ani, pacote, entradaAnimais);
    for (int i = 0; i < int(ani.rows.size()); ++i) {
        va.linha(i);
        AnimalExtrato a;
        a.IDSISBOV = va.inteiro32("IDSISBOV");
        a.CGC = ChaveCadastro::semBrancos(va.texto("CGC", 20));
        // NRO_SISBOV must be present, within 0 to 999999999999999, and pass SisbovValidoNumero;
        // otherwise the refusal names that field.
        const auto numero = va.inteiro("NRO_SISBOV", 0, 999999999999999LL);
        if (!numero || !RotinasSisbov::SisbovValidoNumero(*numero))
            throw va.invalido("NRO_SISBOV");
        a.NRO_SISBOV = *numero;
        // A missing NRO_MANEJO reads as 0.
        a.NRO_MANEJO = va.inteiro32("NRO_MANEJO");
        a.DT_NASCIMENTO = va.data("DT_NASCIMENTO");
        a.DT_INCLUSAO = va.data("DT_INCLUSAO");
        a.RACA = va.texto("RACA", 31);
        a.SEXO = va.texto("SEXO", 10);
        a.ON_DT_IDENTIFICACAO = va.data("ON_DT_IDENTIFICACAO");
        a.ON_DATA_LIBERACAO = va.data("ON_DATA_LIBERACAO");
        a.ONLINE = va.texto("ONLINE", 20);
        a.IMPORTOU = va.texto("IMPORTOU", 1);
        a.STATUS = va.texto("STATUS", 20);
        a.DIA = va.texto("DIA", 40);
        a.NUMERO = va.texto("NUMERO", 60);
        a.TIPO_IDENTIFICACAO = va.texto("TIPO_IDENTIFICACAO", 20);
        // Refusing a stray animal here lets conferirTotais find a producer row for every animal.
        if (!chaves.contains(chaveProdutor(a)))
            throw DbError(QStringLiteral("O pacote \"%1\" foi recusado: o animal da linha %2 não pertence ao produtor "
                                         "do pacote.")
                              .arg(pacote)
                              .arg(i + 1));
        r.animais.push_back(std::move(a));
    }
    conferirTotais(r, totais, pacote);
    return r;
}

// Opening happens inside the try, so running out of memory while opening or reading becomes a
// DbError naming the package. Other DbErrors pass through unchanged.
template <typename Abrir>
ResultadoExtrato lerComLimites(Abrir abrir, const QString& nomeArquivo, const Limites& limites)
{
    // The native-separator path is the name every message uses.
    const QString pacote = QDir::toNativeSeparators(nomeArquivo);
    try {
        ArquivoZip::Leitor zip = abrir();
        return lerPacote(zip, nomeArquivo, pacote, limites);
    } catch (const std::bad_alloc&) {
        throw DbError(QStringLiteral("Memória insuficiente para ler o pacote \"%1\".").arg(pacote));
    }
}

} // namespace

// Column order must match the order of values in tabelaRelacoes. The list is built once, on the
// first call.
const QList<RowsetXml::Column>& colunasRelacoes()
{
    static const QList<RowsetXml::Column> c = {
        coluna("PROPRIEDADE_NOME", FieldType::String, 80),  coluna("CERTIFICADORA", FieldType::String, 255),
        coluna("PROPRIEDADE_NIRF", FieldType::String, 20),  coluna("PROPRIEDADE_IDSISBOV", FieldType::Integer),
        coluna("PROPRIETARIO_NOME", FieldType::String, 40), coluna("PROPRIETARIO_CGC", FieldType::String, 20),
        coluna("CIDADE", FieldType::String, 255),           coluna("UF", FieldType::String, 2),
        coluna("PDF_FEMEAS", FieldType::Integer),           coluna("PDF_MACHOS", FieldType::Integer),
        coluna("PDF_TOTAL", FieldType::Integer),            coluna("TOTAL_ANIMAIS", FieldType::Integer),
        coluna("TOTAL_FEMEAS", FieldType::Integer),         coluna("TOTAL_MACHOS", FieldType::Integer),
        coluna("PROCESSADO", FieldType::String, 1),         coluna("IMPORTADO", FieldType::String, 1),
        coluna("IMPORTAR", FieldType::String, 1),           coluna("INSCRICAO", FieldType::String, 20),
    };
    return c;
}

// Column order must match the order of values in tabelaAnimais.
const QList<RowsetXml::Column>& colunasAnimais()
{
    static const QList<RowsetXml::Column> c = {
        coluna("IDSISBOV", FieldType::Integer),         coluna("CGC", FieldType::String, 20),
        coluna("NRO_SISBOV", FieldType::BigInt),        coluna("NRO_MANEJO", FieldType::Integer),
        coluna("DT_NASCIMENTO", FieldType::Date),       coluna("DT_INCLUSAO", FieldType::Date),
        coluna("RACA", FieldType::String, 31),          coluna("SEXO", FieldType::String, 10),
        coluna("ON_DT_IDENTIFICACAO", FieldType::Date), coluna("ON_DATA_LIBERACAO", FieldType::Date),
        coluna("ONLINE", FieldType::String, 20),        coluna("IMPORTOU", FieldType::String, 1),
        coluna("STATUS", FieldType::String, 20),        coluna("DIA", FieldType::String, 40),
        coluna("NUMERO", FieldType::String, 60),        coluna("TIPO_IDENTIFICACAO", FieldType::String, 20),
    };
    return c;
}

// Characters not allowed in file names, and control characters, become "_". Then runs of blanks
// are collapsed, the name is cut to 100 characters, and trailing points are removed. "A/B."
// becomes "A_B", and a name of only points becomes "_".
QString nomeSeguro(const QString& texto)
{
    static const QString proibidos = QStringLiteral("/\\:*?\"<>|");
    QString s;
    s.reserve(texto.size());
    for (const QChar ch : texto)
        s.append(proibidos.contains(ch) || ch.unicode() < 0x20 || ch.unicode() == 0x7f ? QChar('_') : ch);
    s = s.simplified().left(100).trimmed();
    // A name cannot end in a point on every system, nor be only points.
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s.isEmpty() ? QStringLiteral("_") : s;
}

// The base is made safe as a whole, so the 100-character cut shortens the producer's name first.
QString nomeBase(qint64 idSisbov, const QString& nomeProdutor)
{
    return nomeSeguro(QString::number(idSisbov) + QStringLiteral(" - Produtor - ") + nomeProdutor);
}

// Rebuilds one saved extract as a single producer row with its animals. The producer comes from
// EXTRATOS with its farm, its producer and the inscription with the lowest ID; the animals come in
// ID order.
ResultadoExtrato doBanco(FbConnection& conexao, int idExtrato)
{
    const QList<QVariantList> cab = conexao.rows(
        // The keys go without the blanks an older database may have left around them.
        "select pr.ID_SISBOV, pr.RAZAO_SOCIAL, pr.CERTIFICADORA, trim(pr.NIRF), pr.CIDADE_FAZ, pr.ESTADO_FAZ,\n"
        "       pt.NOME_PRO, trim(pt.CPF_CGC), e.TOTAL, e.MACHOS, e.FEMEAS,\n"
        "       (select first 1 trim(i.INSCRICAO) from INSCRICOES i\n"
        "         where i.COD_PROPRIEDADE = e.COD_PROPRIEDADE and i.COD_PROPRIETARIO = e.COD_PROPRIETARIO\n"
        "         order by i.ID) as INSCRICAO\n"
        "from EXTRATOS e\n"
        "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = e.COD_PROPRIEDADE\n"
        "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = e.COD_PROPRIETARIO\n"
        "where e.ID = :ID",
        {{"ID", idExtrato}});
    if (cab.isEmpty())
        throw DbError(QStringLiteral("O extrato %1 não está no banco de dados.").arg(idExtrato));
    const QVariantList& c = cab.first();
    RelacaoExtrato x;
    x.PROPRIEDADE_IDSISBOV = c[0].toInt();
    x.PROPRIEDADE_NOME = c[1].toString();
    x.CERTIFICADORA = c[2].toString();
    x.PROPRIEDADE_NIRF = c[3].toString();
    x.CIDADE = c[4].toString();
    x.UF = c[5].toString();
    x.PROPRIETARIO_NOME = c[6].toString();
    x.PROPRIETARIO_CGC = c[7].toString();
    // The saved totals serve as both the printed and the counted figures. An import accepts the
    // package only if the animal rows still add up to them.
    x.PDF_TOTAL = x.TOTAL_ANIMAIS = c[8].toInt();
    x.PDF_MACHOS = x.TOTAL_MACHOS = c[9].toInt();
    x.PDF_FEMEAS = x.TOTAL_FEMEAS = c[10].toInt();
    // Marked for import and not yet imported, as the receiving side expects of a new row.
    x.IMPORTAR = x.PROCESSADO = QStringLiteral("S");
    x.IMPORTADO = QStringLiteral("N");
    x.INSCRICAO = c[11].toString();

    ResultadoExtrato r;
    // The sex goes by its word, without the blanks an older database may have left around it.
    for (const QVariantList& l : conexao.rows("select ea.NRO_SISBOV, ea.MANEJO, ea.DATA_NASCIMENTO, ea.DATA_INCLUSAO,\n"
                                              "       ea.RACA, trim(ea.SEXO), ea.DATA_IDENTIFICACAO, ea.DATA_LIBERACAO\n"
                                              "from EXTRATOS_ANIMAIS ea\n"
                                              "where ea.ID_EXTRATO = :ID\n"
                                              "order by ea.ID",
                                              {{"ID", idExtrato}})) {
        AnimalExtrato a;
        // Each animal takes its producer's keys so the import ties it to that row.
        a.IDSISBOV = x.PROPRIEDADE_IDSISBOV;
        a.CGC = x.PROPRIETARIO_CGC;
        a.NRO_SISBOV = l[0].toLongLong();
        // MANEJO is read as text; a non-numeric value gives 0.
        a.NRO_MANEJO = l[1].toString().toInt();
        a.DT_NASCIMENTO = l[2].toDate();
        a.DT_INCLUSAO = l[3].toDate();
        a.RACA = l[4].toString();
        a.SEXO = l[5].toString();
        a.ON_DT_IDENTIFICACAO = l[6].toDate();
        a.ON_DATA_LIBERACAO = l[7].toDate();
        // "S" marks package rows, which aConsultar leaves out of the release-date query.
        a.ONLINE = QStringLiteral("S");
        a.IMPORTOU = QStringLiteral("N");
        r.animais.push_back(std::move(a));
    }
    r.relacoes.push_back(std::move(x));
    return r;
}

// One row per producer, with values in colunasRelacoes order.
QByteArray tabelaRelacoes(const std::vector<RelacaoExtrato>& relacoes)
{
    RowsetXml::Rowset t;
    t.columns = colunasRelacoes();
    for (const RelacaoExtrato& x : relacoes)
        t.rows.push_back({x.PROPRIEDADE_NOME, x.CERTIFICADORA, textoOuNulo(x.PROPRIEDADE_NIRF), x.PROPRIEDADE_IDSISBOV,
                          x.PROPRIETARIO_NOME, x.PROPRIETARIO_CGC, textoOuNulo(x.CIDADE), textoOuNulo(x.UF),
                          opcional(x.PDF_FEMEAS), opcional(x.PDF_MACHOS), opcional(x.PDF_TOTAL), x.TOTAL_ANIMAIS,
                          x.TOTAL_FEMEAS, x.TOTAL_MACHOS, x.PROCESSADO, x.IMPORTADO, x.IMPORTAR,
                          textoOuNulo(x.INSCRICAO)});
    return RowsetXml::write(t);
}

// One row per animal, with values in colunasAnimais order; the number goes as a 64-bit value to
// fit the BigInt column.
QByteArray tabelaAnimais(const std::vector<AnimalExtrato>& animais)
{
    RowsetXml::Rowset t;
    t.columns = colunasAnimais();
    t.rows.reserve(animais.size());
    for (const AnimalExtrato& a : animais)
        t.rows.push_back({a.IDSISBOV, a.CGC, qlonglong(a.NRO_SISBOV), a.NRO_MANEJO, dataOuNula(a.DT_NASCIMENTO),
                          dataOuNula(a.DT_INCLUSAO), a.RACA, a.SEXO, dataOuNula(a.ON_DT_IDENTIFICACAO),
                          dataOuNula(a.ON_DATA_LIBERACAO), a.ONLINE, a.IMPORTOU, textoOuNulo(a.STATUS),
                          textoOuNulo(a.DIA), textoOuNulo(a.NUMERO), textoOuNulo(a.TIPO_IDENTIFICACAO)});
    return RowsetXml::write(t);
}

// Both tables are built in memory before anything is written, so a database error leaves no files
// behind. Returns the base name of the entries.
QString exportar(FbConnection& conexao, int idExtrato, const QString& pastaExp, const QString& arquivoZip)
{
    const ResultadoExtrato r = doBanco(conexao, idExtrato);
    const RelacaoExtrato& x = r.relacoes.front();
    const QString base = nomeBase(x.PROPRIEDADE_IDSISBOV, x.PROPRIETARIO_NOME);
    const QByteArray relacoes = tabelaRelacoes(r.relacoes), animais = tabelaAnimais(r.animais);

    if (!QDir().mkpath(pastaExp))
        throw DbError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir::toNativeSeparators(pastaExp)));
    // Each loose file goes through QSaveFile, so a failed write leaves no partial file. The first
    // failure stops before the ZIP is written.
    for (const auto& [nome, dados] : {std::pair{base + kSufixoRelacoes, relacoes}, std::pair{base + kSufixoAnimais, animais}}) {
        QSaveFile f(QDir(pastaExp).filePath(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
            throw DbError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".")
                              .arg(QDir::toNativeSeparators(f.fileName())),
                          f.errorString());
    }
    // The ZIP gets the same bytes and names as the loose files.
    ArquivoZip::gravar(arquivoZip, {{base + kSufixoRelacoes, relacoes}, {base + kSufixoAnimais, animais}});
    return base;
}

// Opens the ZIP from its path under limites.zip; the path also serves to find the entry pair.
ResultadoExtrato ler(const QString& arquivoZip, const Limites& limites)
{
    return lerComLimites([&] { return ArquivoZip::Leitor(arquivoZip, limites.zip); }, arquivoZip, limites);
}

// Opens a ZIP held in memory; nomeArquivo only names the package and helps find the entry pair.
ResultadoExtrato lerDados(const QByteArray& zip, const QString& nomeArquivo, const Limites& limites)
{
    return lerComLimites([&] { return ArquivoZip::Leitor(zip, QDir::toNativeSeparators(nomeArquivo), limites.zip); },
                         nomeArquivo, limites);
}

} // namespace PacoteExtrato
