/*
 * Describes how each exported XML file maps onto a table and turns its rows into typed values.
 * arquivos() gives the fixed list of files with their columns, kinds and required flags. mapear()
 * matches one file's listed columns against a rowset that has been read, throwing DbError when a
 * required one is absent. For each column it gathers the position, the kind, whether the table
 * needs a value and, for unique keys, the rows that must keep their spelling. converter() then
 * takes each row with that same Mapa and yields values in the Mapa's column order, reading raw
 * values through inteiro(), texto() and momento(); both count rows from 1.
 */
#include "ArquivosAntigos.h"
#include "core/ChaveCadastro.h"
#include "core/RotinasSisbov.h"
#include "data/RowsetXml.h"
#include "registers/VinculoChip.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <cmath>
#include <limits>
#include <optional>

namespace ArquivosAntigos {

namespace {

// Shorthands for the required flag of each Coluna in the list below.
constexpr bool S = true;
constexpr bool N = false;

// Whole numbers a double holds exactly; beyond them a value may already have been rounded in the file.
constexpr double kExato = 9007199254740992.0;   // 2^53

// Whole numbers of any signed or small unsigned type pass as they are. A double passes only when
// finite, with no fraction and below 2^53 in size. A text is read as a whole number first, else as
// a double run back through the double rule, so "12.0" gives 12 while "12.5" and "abc" give no
// value. Other types give none.
std::optional<qint64> inteiro(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort: return qint64(v.toUInt());
    // An unsigned value above the largest qint64 would turn negative in the cast, so it gives no
    // value.
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // For example 3.0 passes, 3.5 fails the floor test and 1e16 fails the size test.
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) >= kExato)
            return std::nullopt;
        return qint64(d);
    }
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        bool ok = false;
        const qint64 n = t.toLongLong(&ok);
        if (ok)
            return n;
        const double d = t.toDouble(&ok);
        return ok ? inteiro(QVariant(d)) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

// Any type not listed here, a null QVariant among them, gives no value, which converter() refuses
// and chavesRepetidas() skips.
std::optional<QString> texto(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return v.toString();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Digits kept in a numeric column (a farm's NIRF, a phone) come back without an exponent.
        if (d == std::floor(d) && std::fabs(d) < kExato)
            return QString::number(qint64(d));
        // A fraction keeps 15 significant digits, so 0.1 reads "0.1" rather than the binary
        // expansion of the double.
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default: return std::nullopt;
    }
}

// Text is tried against the formats in turn and the first that parses wins; a date alone becomes
// that day at midnight.
std::optional<QDateTime> momento(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        for (const char* f : {"yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                              "dd/MM/yyyy"}) {
            const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid())
                return dt;
        }
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

} // namespace

const QList<Arquivo>& arquivos()
{
    using T = Tipo;
    // Built once on the first call; each Coluna lists its name, its kind and whether the file must
    // carry it.
    static const QList<Arquivo> lista{
        {"Propriedades.xml", "PROPRIEDADES",
         {{"COD_PROPRIEDADE", T::Inteiro, S}, {"RAZAO_SOCIAL", T::Texto, N}, {"NIRF", T::Chave, N},
          {"ID_SISBOV", T::Inteiro, N}, {"CERTIFICADORA", T::Texto, N}, {"ENDE_FAZ", T::Texto, N},
          {"CIDADE_FAZ", T::Texto, N}, {"ESTADO_FAZ", T::Texto, N}, {"FONE_FAZ", T::Texto, N},
          {"E_EMAIL_FAZ", T::Texto, N}, {"LOCALIZADOR", T::Texto, N}}},
        {"Proprietarios.xml", "PROPRIETARIOS",
         {{"COD_PROPRIETARIO", T::Inteiro, S}, {"NOME_PRO", T::Texto, S}, {"CPF_CGC", T::Chave, S},
          {"ENDE_PRO", T::Texto, N}, {"BAIRRO_PRO", T::Texto, N}, {"CIDADE_PRO", T::Texto, N},
          {"ESTADO_PRO", T::Texto, N}, {"CEP_PRO", T::Texto, N}, {"FONE_PRO", T::Texto, N},
          {"CEL_PRO", T::Texto, N}, {"E_MAIL_PRO", T::Texto, N}}},
        {"Inscricoes.xml", "INSCRICOES",
         {{"COD_PROPRIEDADE", T::Inteiro, S}, {"COD_PROPRIETARIO", T::Inteiro, S}, {"INSCRICAO", T::Chave, N}}},
        {"Lotes.xml", "LOTE",
         {{"ID_LOTE", T::Inteiro, S}, {"COD_PROPRIEDADE", T::Inteiro, S}, {"COD_PROPRIETARIO", T::Inteiro, S},
          {"NUMERO_LOTE", T::Texto, S}, {"OBS", T::Texto, S}, {"TIPO", T::Texto, S}}},
        {"Coletas.xml", "COLETA",
         {{"ID_COLETA", T::Inteiro, S}, {"DATA", T::Data, S}, {"COD_PROPRIEDADE", T::Inteiro, S},
          {"COD_PROPRIETARIO", T::Inteiro, S}, {"STATUS", T::Texto, N}}},
        {"Animais.xml", "ANIMAIS",
         {{"NRO_SISBOV", T::Grande, S}, {"COD_PROPRIETARIO", T::Inteiro, S}, {"COD_PROPRIEDADE", T::Inteiro, S},
          {"DATA_NASC", T::Data, N}, {"DATA_INCLUSAO", T::Data, N}, {"DATA_IDENTIFICACAO", T::Data, N},
          {"DATA_LIBERACAO", T::Data, N}, {"DATA_OCORRENCIA", T::Data, N}, {"ID_LOTE", T::Inteiro, N},
          {"ID_MORTE", T::Inteiro, N}, {"RACA", T::Texto, N}, {"SEXO", T::Chave, N}, {"STATUS", T::Inteiro, N},
          {"REGISTRO", T::Texto, N}}},
        {"Chips.xml", "RFID_SISBOV",
         {{"NRO_SISBOV", T::Grande, S}, {"RFID", T::Chip, S}, {"DATAHORA", T::DataHora, N},
          {"ID_COLETA", T::Inteiro, N}}},
        {"ColetasAnimais.xml", "COLETA_ANIMAIS",
         {{"ID_COLETA", T::Inteiro, S}, {"NRO_SISBOV", T::Grande, S}, {"IDADE", T::Inteiro, N},
          {"PESO", T::Peso, N}, {"HILTON", T::Texto, N}, {"NOVENTENA", T::Texto, N}, {"ERA_ANIMAL", T::Texto, N}}},
        {"LotesAnimais.xml", "LOTE_ANIMAIS",
         {{"ID_LOTE_ORIGEM", T::Inteiro, N}, {"ID_LOTE_DESTINO", T::Inteiro, N}, {"DATA", T::Data, N},
          {"DATA_HORA", T::DataHora, N}, {"NRO_SISBOV", T::Grande, S}}},
    };
    return lista;
}

namespace {

// The rows (from 1) of a key column whose key, blanks around it set aside, another row of the file holds too.
QSet<qint64> chavesRepetidas(const RowsetXml::Rowset& rowset, int coluna)
{
    // Only the first row of each key is remembered. A later match adds both that first row and
    // itself, so rows 2 " 123" and 5 "123 " give {2, 5}, and a third match at row 9 adds 9 while 2
    // is already there. Values texto() cannot read are passed over.
    QHash<QString, qint64> primeira;   // key -> its first row
    QSet<qint64> repetidas;
    for (size_t r = 0; r < rowset.rows.size(); ++r) {
        const QVariantList& linha = rowset.rows[r];
        const std::optional<QString> t = coluna < linha.size() ? texto(linha[coluna]) : std::nullopt;
        if (!t)
            continue;
        // Counted from 1 to match the numeroLinha that converter() looks up in comoNoArquivo.
        const qint64 numero = qint64(r) + 1;
        const QString chave = ChaveCadastro::semBrancos(*t);
        const auto it = primeira.constFind(chave);
        if (it == primeira.cend()) {
            primeira.insert(chave, numero);
        } else {
            repetidas.insert(it.value());
            repetidas.insert(numero);
        }
    }
    return repetidas;
}

} // namespace

Mapa mapear(const Arquivo& arquivo, const RowsetXml::Rowset& rowset, const QSet<QString>& naoNulas,
            const QSet<QString>& unicas)
{
    Mapa m;
    for (const Coluna& c : arquivo.colunas) {
        const int i = rowset.columnIndex(QLatin1String(c.nome));
        // A missing optional column is left out of every list at once, so destino, origem, tipos,
        // exigeValor and comoNoArquivo stay parallel and share the index k used by converter().
        if (i < 0) {
            if (c.exigida)
                throw DbError(QStringLiteral("O arquivo \"%1\" não tem a coluna %2, sem a qual a tabela %3 não pode "
                                             "ser carregada.")
                                  .arg(QLatin1String(arquivo.nome), QLatin1String(c.nome), QLatin1String(arquivo.tabela)));
            continue;
        }
        m.destino << QLatin1String(c.nome);
        m.origem << i;
        m.tipos << c.tipo;
        m.exigeValor << naoNulas.contains(QLatin1String(c.nome));
        // The scan over all rows runs only for Chave columns named in unicas; every other column
        // gets an empty set.
        m.comoNoArquivo << (c.tipo == Tipo::Chave && unicas.contains(QLatin1String(c.nome)) ? chavesRepetidas(rowset, i)
                                                                                            : QSet<qint64>());
    }
    return m;
}

QVariantList converter(const Arquivo& arquivo, const Mapa& mapa, const QVariantList& linha, qint64 numeroLinha)
{
    QVariantList out;
    out.reserve(mapa.origem.size());
    for (int k = 0; k < mapa.origem.size(); ++k) {
        const int i = mapa.origem[k];
        // A row too short to reach the column's position yields no value for it, just as a null
        // does.
        const QVariant v = i < linha.size() ? linha[i] : QVariant();
        if (v.isNull()) {
            out << QVariant();
            continue;
        }
        const bool vazio = (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()) ||
                           (v.typeId() == QMetaType::QByteArray && v.toByteArray().isEmpty());
        if (vazio) {
            // Only a Texto or Chave column whose table needs a value keeps a blank. A Chave column
            // gets '' and a Texto column keeps the blanks as read, so "  " stays "  ". In every
            // other column, or without NOT NULL, it becomes no value.
            const bool ehTexto = mapa.tipos[k] == Tipo::Texto || mapa.tipos[k] == Tipo::Chave;
            const bool exigida = ehTexto && k < mapa.exigeValor.size() && mapa.exigeValor[k];
            const QString valor = mapa.tipos[k] == Tipo::Chave ? QStringLiteral("") : v.toString();
            out << (exigida ? QVariant(valor) : QVariant());
            continue;
        }
        // Builds rather than throws the error, so each case below throws it; the value is cut to
        // 80 characters in the message.
        auto recusar = [&](const QString& porque) {
            return DbError(QStringLiteral("Arquivo \"%1\", registro %2, coluna %3: o valor \"%4\" %5")
                               .arg(QLatin1String(arquivo.nome))
                               .arg(numeroLinha)
                               .arg(mapa.destino[k], v.toString().left(80), porque));
        };
        switch (mapa.tipos[k]) {
        case Tipo::Peso: {
            const std::optional<qint64> n = inteiro(v);
            // A negative weight, one above RotinasSisbov::kPesoMaximo or one that is not whole is
            // refused.
            if (!n || *n < 0 || *n > RotinasSisbov::kPesoMaximo)
                throw recusar(QStringLiteral("não é um peso: nenhum animal pesa mais de %1 kg.")
                                  .arg(RotinasSisbov::kPesoMaximo));
            out << QVariant(int(*n));
            break;
        }
        case Tipo::Inteiro:
        case Tipo::Grande: {
            const std::optional<qint64> n = inteiro(v);
            if (!n)
                throw recusar(QStringLiteral("não é um número inteiro."));
            // Only Inteiro is bound to 32 bits; Grande keeps the full qint64, stored as qlonglong.
            if (mapa.tipos[k] == Tipo::Inteiro &&
                (*n < std::numeric_limits<qint32>::min() || *n > std::numeric_limits<qint32>::max()))
                throw recusar(QStringLiteral("é grande demais para a coluna."));
            out << (mapa.tipos[k] == Tipo::Inteiro ? QVariant(int(*n)) : QVariant(qlonglong(*n)));
            break;
        }
        case Tipo::Texto:
        case Tipo::Chave: {
            const std::optional<QString> t = texto(v);
            if (!t)
                throw recusar(QStringLiteral("não é um texto."));
            // Texto is stored as read. A Chave is stored through ChaveCadastro::semBrancos unless
            // this row is among the column's clashing rows, so rows 2 and 5 above keep " 123" and
            // "123 " apart.
            const bool comoEsta = mapa.tipos[k] == Tipo::Texto ||
                                  (k < mapa.comoNoArquivo.size() && mapa.comoNoArquivo[k].contains(numeroLinha));
            out << (comoEsta ? *t : ChaveCadastro::semBrancos(*t));
            break;
        }
        case Tipo::Chip: {
            const std::optional<QString> t = texto(v);
            // A value texto() cannot read and a text VinculoChip::normalizar refuses are both
            // refused here.
            const std::optional<QString> chip = t ? VinculoChip::normalizar(*t) : std::nullopt;
            if (!chip)
                throw recusar(QStringLiteral("não é um número de chip (até 15 dígitos)."));
            out << *chip;
            break;
        }
        case Tipo::Data:
        case Tipo::DataHora: {
            const std::optional<QDateTime> dt = momento(v);
            if (!dt || !dt->isValid())
                throw recusar(QStringLiteral("não é uma data."));
            // A Data column keeps only the date part, dropping any time the file gave.
            out << (mapa.tipos[k] == Tipo::Data ? QVariant(dt->date()) : QVariant(*dt));
            break;
        }
        }
    }
    return out;
}

} // namespace ArquivosAntigos
