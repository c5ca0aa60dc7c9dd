/*
 * Builds the animal lookup's SQL text once and caches it, splices a search condition into its
 * marker, and turns typed digits into such a condition. The inner select joins the animal to its
 * farm, producer, status and entry type, and adds correlated subqueries for its newest
 * communication, newest other collection and treatment end. The outer select derives NOVENTENA and
 * TRATO_SANITARIO from DATA_BASE. prepararCalculadas attaches calculated fields to the opened
 * dataset, and their callback runs calcular on each row, using the Hilton limits the collection
 * row holds at that moment.
 */
#include "BuscaAnimal.h"
#include "core/RotinasSisbov.h"
#include "data/Dataset.h"
#include <QRegularExpression>
#include <cmath>

namespace BuscaAnimal {

namespace {

// One value of the newest movement communication of any collection that holds the animal.
QString doComunicado(const QString& expressao, const QString& nome)
{
    return QStringLiteral("       (select first 1 %1 from COLETA_ANIMAIS cx\n"
                          "          join COMUNICADOS_COLETAS cc on cc.ID_COLETA = cx.ID_COLETA\n"
                          "          join COMUNICADOS co on co.ID_COMUNICADO = cc.ID_COMUNICADO\n"
                          "          left join PROPRIETARIOS opt on opt.COD_PROPRIETARIO = co.ORIGEM_COD_PROPRIETARIO\n"
                          "          left join PROPRIEDADES opr on opr.COD_PROPRIEDADE = co.ORIGEM_COD_PROPRIEDADE\n"
                          "         where cx.NRO_SISBOV = a.NRO_SISBOV\n"
                          "         order by co.DATA_COMUNICADO desc, co.ID_COMUNICADO desc) as %2,\n")
        .arg(expressao, nome);
}

// One value of the newest other collection that holds the animal (only weighed rows when `pesado`).
QString daColeta(const QString& expressao, const QString& nome, bool pesado)
{
    // :COLETA appears in every one of these subqueries, so the lookup must bind it; rows of that
    // collection are skipped. With `pesado`, rows with zero or null weight are skipped. Example:
    // collections on day 1, weighed at 300, and on day 5, not weighed, give ULTIMA_COLETA day 5,
    // ULTIMA_PESAGEM day 1, ULTIMO_PESO 300 and ULTIMO_PESO_ARROBABRUTA 300 / 30 = 10.
    return QStringLiteral("       (select first 1 %1 from COLETA_ANIMAIS cx join COLETA c on c.ID_COLETA = cx.ID_COLETA\n"
                          "         where cx.NRO_SISBOV = a.NRO_SISBOV and cx.ID_COLETA + 0 <> :COLETA%3\n"
                          "         order by c.DATA desc, c.ID_COLETA desc) as %2,\n")
        .arg(expressao, nome, pesado ? QStringLiteral(" and cx.PESO + 0 > 0") : QString());
}

// FIM_TRATO is the latest treatment date plus its product's withdrawal days, with 0 days when the
// product or its days are missing. Example: a treatment on day 1 with 30 days and one on day 20
// with none give day 31. The inner joins to PROPRIEDADES and PROPRIETARIOS mean an animal missing
// either one is never found.
QString montar()
{
    // The columns are computed in an outer select over the derived table so they can refer to
    // DATA_BASE by name. A null release date gives IMPOSSÍVEL; a release on or after the base date
    // gives BLOQUEADA. Example: with base day 10, a release on day 10 is BLOQUEADA and one on day
    // 9 is LIBERADA. TRATO_SANITARIO is null with no treatment, ATIVO while FIM_TRATO is after the
    // base date, and CONCLUÍDO otherwise.
    return QStringLiteral("select B.*,\n"
                          "       cast(trim(case when B.DATA_LIBERACAO is null then 'IMPOSSÍVEL'\n"
                          "                      when B.DATA_LIBERACAO >= B.DATA_BASE then 'BLOQUEADA'\n"
                          "                      else 'LIBERADA' end) as varchar(10)) as NOVENTENA,\n"
                          "       cast(trim(case when B.FIM_TRATO is null then null\n"
                          "                      when B.FIM_TRATO > B.DATA_BASE then 'ATIVO'\n"
                          "                      else 'CONCLUÍDO' end) as varchar(9)) as TRATO_SANITARIO\n"
                          "from (\n"
                          "select cast(:DATA_BASE as date) as DATA_BASE, a.NRO_SISBOV, a.ORIGEM, a.SOLICITACAO,\n"
                          "       a.UTILIZADO, a.STATUS, a.ID_COLETA_ENTRADA, a.ID_TIPO_ENTRADA,\n"
                          "       te.DESCRICAO as TIPO_ENTRADA, a.ID_LOTE, a.MANEJO, a.REGISTRO, a.NRO_ANCA,\n"
                          "       a.COD_PROPRIETARIO, a.RACA, trim(a.SEXO) as SEXO, a.DATA_NASC, a.DATA_INCLUSAO,\n"
                          "       a.DATA_LIBERACAO,\n"
                          "       a.DATA_IDENTIFICACAO, a.COD_PROPRIEDADE, ls.DESCRICAO,\n"
                          "       (select l.NUMERO_LOTE || ' - ' || l.OBS from LOTE l where l.ID_LOTE = a.ID_LOTE) as LOTE,\n"
                          "       pt.NOME_PRO, trim(pt.CPF_CGC) as CPF_CGC, pr.RAZAO_SOCIAL, pr.ID_SISBOV, pr.NIRF,\n"
                          "       (select first 1 i.INSCRICAO from INSCRICOES i where i.COD_PROPRIEDADE = a.COD_PROPRIEDADE\n"
                          "           and i.COD_PROPRIETARIO = a.COD_PROPRIETARIO) as INSCR_ESTADUAL,\n") +
           doComunicado("opt.NOME_PRO", "ORIGEM_PRODUTOR") + doComunicado("opr.RAZAO_SOCIAL", "ORIGEM_PROPRIEDADE") +
           doComunicado("co.DATA_COMUNICADO", "DATA_COMUNICADO_ORIGEM") +
           doComunicado("co.DESTINO_DATA_CHEGADA", "ORIGEM_CHEGADA") + daColeta("c.DATA", "ULTIMA_COLETA", false) +
           daColeta("c.DATA", "ULTIMA_PESAGEM", true) + daColeta("cx.PESO", "ULTIMO_PESO", true) +
           daColeta("cx.PESO / 30", "ULTIMO_PESO_ARROBABRUTA", true) +
           QStringLiteral("       (select max(dateadd(coalesce(tp.DIAS_CARENCIA, 0) day to tl.DATA))\n"
                          "          from TRAT_LOTES_ANIMAIS tla\n"
                          "          join TRAT_LOTES tl on tl.ID = tla.ID_LOTE_TRATAMENTO\n"
                          "          left join TRAT_PRODUTO tp on tp.ID = tla.ID_PRODUTO\n"
                          "         where tla.NRO_SISBOV = a.NRO_SISBOV) as FIM_TRATO\n"
                          "from ANIMAIS a\n"
                          "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = a.COD_PROPRIEDADE\n"
                          "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = a.COD_PROPRIETARIO\n"
                          "left join LISTA_TIPO_ENTRADA te on te.ID = a.ID_TIPO_ENTRADA\n"
                          "left join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
                          "where 1 = 1\n"
                          "#BUSCA#\n"
                          ") B\n"
                          "order by B.RAZAO_SOCIAL, B.NOME_PRO, B.NRO_SISBOV");
}

// A missing date gives null instead of 0, so the box shows blank rather than a false age.
QVariant inteiroOuNulo(bool ok, int v) { return ok ? QVariant(v) : QVariant(); }

} // namespace

const QString& sql()
{
    // Built on the first call and kept afterwards; C++ makes this initialisation thread-safe.
    static const QString s = montar();
    return s;
}

QString comCondicao(const QString& condicao)
{
    // A copy is edited, so the cached text keeps its marker for the next caller.
    QString s = sql();
    static const QRegularExpression marca(QStringLiteral("#BUSCA#"), QRegularExpression::CaseInsensitiveOption);
    // An empty condition just removes the marker and leaves "where 1 = 1", which matches every
    // animal.
    s.replace(marca, condicao);
    return s;
}

Condicao porDigitos(const QString& digitos)
{
    // Written exactly as the index ANIMAIS_IDX2 is, or the engine does not use it.
    static const QString kFinal = QStringLiteral("mod(a.NRO_SISBOV, 10000000)");
    const qint64 d = digitos.toLongLong();
    // Seven digits are the number's last seven: "1234567" matches mod(NRO_SISBOV, 10000000) =
    // 1234567.
    if (digitos.size() == 7)
        return {QStringLiteral(" and ") + kFinal + QStringLiteral(" = :FINAL"), {{"FINAL", d}}};
    if (digitos.size() == 8) {
        // Digits 9 to 14 are the last six typed; the check digit, any of ten, closes the range.
        const qint64 de = (d % 1000000) * 10;
        return {QStringLiteral(" and ") + kFinal +
                    QStringLiteral(" between :FINAL_DE and :FINAL_ATE and mod(a.NRO_SISBOV / 10, 100000000) = :OITO"),
                {{"FINAL_DE", de}, {"FINAL_ATE", de + 9}, {"OITO", d}}};
    }
    // Every other length, six included, is compared as text with MANEJO.
    return {QStringLiteral(" and a.MANEJO = :MANEJO"), {{"MANEJO", digitos}}};
}

void prepararCalculadas(Dataset& busca, const Dataset& coleta)
{
    // Idade and Idade_Agora are filled with the same value below.
    busca.addCalculatedField("Idade_Agora", FieldType::Integer)->setDisplayLabel("Agora");
    busca.addCalculatedField("Idade", FieldType::Integer)->setDisplayLabel("Idade");
    busca.addCalculatedField("Idade_Identificado", FieldType::Integer)->setDisplayLabel("Identificado");
    busca.addCalculatedField("LimiteHilton", FieldType::Date)->setDisplayLabel("LimiteHilton");
    busca.addCalculatedField("Hilton", FieldType::String, 20)->setDisplayLabel("Hilton");
    busca.addCalculatedField("Eras", FieldType::String, 20)->setDisplayLabel("Eras");
    // The callback keeps a pointer, not a copy, so it sees whatever collection row is current at
    // each calculation; the collection dataset must therefore outlive the lookup's use of it.
    const Dataset* col = &coleta;
    busca.onCalcFields = [col](Dataset& d) {
        const QDate nasc = d.fieldByName("DATA_NASC").asDate();
        const QDate ident = d.fieldByName("DATA_IDENTIFICACAO").asDate();
        const QDate base = d.fieldByName("DATA_BASE").asDate();
        // The Hilton limits as the collection row holds them now (the table's defaults when it has none).
        const bool temColeta = col->active() && !col->isEmpty();
        const Field* fIdade = temColeta ? col->findField("P_HILTON_IDADE") : nullptr;
        const Field* fIdent = temColeta ? col->findField("P_HILTON_IDENTIFICADO") : nullptr;
        // The limits fall back to 24 months of age and 10 months at identification when there is
        // no collection row or the setting is null.
        const int maxIdade = fIdade && !fIdade->isNull() ? fIdade->asInteger() : 24;
        const int maxIdent = fIdent && !fIdent->isNull() ? fIdent->asInteger() : 10;

        // No release date is passed, so k.noventena is not used here; the lookup's NOVENTENA
        // column comes from the statement.
        const Calculo k = calcular(nasc, ident, QDate(), base, maxIdade, maxIdent);
        d.fieldByName("Idade").setValue(k.idade);
        d.fieldByName("Idade_Agora").setValue(k.idade);
        d.fieldByName("Idade_Identificado").setValue(k.identificado);
        // The birth date moved on by maxIdade months: with 24, the same day two years later.
        d.fieldByName("LimiteHilton").setValue(nasc.isValid() ? QVariant(nasc.addMonths(maxIdade)) : QVariant());
        d.fieldByName("Eras").setValue(k.eras);
        d.fieldByName("Hilton").setValue(k.hilton);
    };
}

Calculo calcular(const QDate& nasc, const QDate& ident, const QDate& liberacao, const QDate& base, int maxIdade,
                 int maxIdent)
{
    Calculo k;
    const bool temIdade = nasc.isValid() && base.isValid();
    // The current age is rounded, while the age at identification is truncated: a span of 23.6
    // months gives an idade of 24 but an identificado of 23.
    const int idade = temIdade ? int(std::lround(RotinasSisbov::telva_meses(base, nasc))) : 0;
    const bool temIdent = nasc.isValid() && ident.isValid();
    const int identificado = temIdent ? int(std::trunc(RotinasSisbov::telva_meses(ident, nasc))) : 0;
    k.idade = inteiroOuNulo(temIdade, idade);
    k.identificado = inteiroOuNulo(temIdent, identificado);
    // The age class is taken from the rounded age, so it matches the Idade shown.
    k.eras = temIdade ? QVariant(RotinasSisbov::telva_eraanimal(idade)) : QVariant();
    // Without both ages the quota cannot be granted.
    k.hilton = temIdade && temIdent ? RotinasSisbov::telva_hilton(idade, identificado, maxIdade, maxIdent)
                                    : QStringLiteral("NÃO");
    // As the lookup's statement states it.
    k.noventena = !liberacao.isValid() ? QStringLiteral("IMPOSSÍVEL")
                  : liberacao >= base  ? QStringLiteral("BLOQUEADA")
                                       : QStringLiteral("LIBERADA");
    return k;
}

} // namespace BuscaAnimal
