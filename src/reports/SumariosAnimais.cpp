/*
 * Reads animals, weighings and movement communications from the database and shapes them for
 * reports. animaisPesados feeds the class summaries. criarTabelaPesagens defines the in-memory
 * table that historicoPesagens then fills row by row with the gains between weighings.
 * abrirMovimento builds a filtered query on a given dataset and opens it, and periodoComunicados
 * gives the date range of all communications. historicoPesagens looks its columns up by name, so
 * criarTabelaPesagens must have run on the same table first.
 */
#include "SumariosAnimais.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"

namespace SumariosAnimais {

// Returns one entry per animal of the farm and owner with status 1 and a positive latest weighing.
// The classed value is the age in months at hoje when porIdade is set, and that weight otherwise.
QList<SumarioFaixas::Animal> animaisPesados(FbConnection& c, qint64 codPropriedade, qint64 codProprietario,
                                            const QDate& hoje, bool porIdade)
{
    // Each animal's latest weighing is found among its own readings (the number's index), newest date first.
    const QList<QVariantList> linhas = c.rows(
        "select x.PESO, x.IDADE, x.SEXO from (\n"
        "  select a.SEXO, datediff(month from a.DATA_NASC to cast(:HOJE as date)) as IDADE,\n"
        "    (select first 1 ca.PESO from COLETA_ANIMAIS ca left join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
        "     where ca.NRO_SISBOV = a.NRO_SISBOV and ca.PESO + 0 > 0 and c.STATUS = 'A'\n"
        "     order by c.DATA desc, ca.ID desc) as PESO\n"
        "  from ANIMAIS a\n"
        "  where a.COD_PROPRIEDADE = :COD_PROPRIEDADE and a.COD_PROPRIETARIO = :COD_PROPRIETARIO and a.STATUS + 0 = 1) x\n"
        "where x.PESO > 0",
        {{"HOJE", hoje}, {"COD_PROPRIEDADE", codPropriedade}, {"COD_PROPRIETARIO", codProprietario}});
    QList<SumarioFaixas::Animal> animais;
    animais.reserve(linhas.size());
    for (const QVariantList& l : linhas) {
        // An animal without a birth date has no age and is in no class by age.
        if (porIdade && l[1].isNull())
            continue;
        // Values outside 0..kMaiorValor are dropped here, so a birth date after hoje (a negative
        // age) or a weight above 9999 kg leaves the animal out entirely.
        const int valor = porIdade ? l[1].toInt() : l[0].toInt();
        if (valor < 0 || valor > SumarioFaixas::kMaiorValor)
            continue;
        // The weight is kept even when classing by age, so the summary can sum it per class.
        animais.append({valor, l[0].toInt(), l[2].toString()});
    }
    return animais;
}

void criarTabelaPesagens(Dataset& tabela)
{
    struct Coluna {
        const char* nome;
        FieldType tipo;
        int tamanho;
        const char* titulo;
    };
    // Fields are created in this order with these sizes and titles. NRO_SISBOV_ATUAL repeats the
    // number but is filled only where historicoPesagens fills the animal's details, so it can show
    // the number once per animal.
    static const Coluna colunas[] = {
        {"sCor", FieldType::String, 20, "sCor"},
        {"NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov"},
        {"NRO_SISBOV_ATUAL", FieldType::BigInt, 0, "Nº Sisbov"},
        {"RACA", FieldType::String, 2, "Raça"},
        {"SEXO", FieldType::String, 10, "Sexo"},
        {"STATUS", FieldType::Integer, 0, "Status"},
        {"SITUACAO", FieldType::String, 50, "Situação"},
        {"DATA_NASC", FieldType::Date, 0, "Nascimento"},
        {"DATA_INCLUSAO", FieldType::Date, 0, "Inclusão"},
        {"DATA_IDENTIFICACAO", FieldType::Date, 0, "Identificação"},
        {"DATA_LIBERACAO", FieldType::Date, 0, "Liberação"},
        {"DATA_OCORRENCIA", FieldType::Date, 0, "Ocorrência"},
        {"DT_MORTE", FieldType::Date, 0, "Morte"},
        {"ULT_COMUNICADO", FieldType::Date, 0, "Últ. Comunicado"},
        {"IDADE_AGORA", FieldType::Integer, 0, "Idade Atual"},
        {"DATA", FieldType::Date, 0, "Data"},
        {"IDADE", FieldType::Integer, 0, "Idade"},
        {"ERA_ANIMAL", FieldType::String, 20, "Era"},
        {"PESO", FieldType::Integer, 0, "Peso"},
        {"C_DIF_DIAS", FieldType::Integer, 0, "Dif Dias"},
        {"C_GanhoDiario", FieldType::Double, 0, "Ganho Diário"},
        {"C_GanhoTotalEntreDias", FieldType::Double, 0, "Ganho"},
        {"C_GanhoInicioFim", FieldType::Double, 0, "Ganho Acumulado"},
    };
    tabela.close();
    tabela.clearFieldDefs();
    for (const Coluna& c : colunas)
        tabela.addFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho, QString::fromUtf8(c.titulo));
    tabela.open();
    // The daily gain is a fraction (gain over days), so it carries decimals; the other two gains
    // are whole kilograms held as doubles.
    tabela.fieldByName("C_GanhoDiario").displayFormat = QStringLiteral("#,###0.000");
    // "#,##0", not "#,###": a gain of 0 (the list's first row, or the same weight twice) reads 0, not blank.
    tabela.fieldByName("C_GanhoTotalEntreDias").displayFormat = QStringLiteral("#,##0");
    tabela.fieldByName("C_GanhoInicioFim").displayFormat = QStringLiteral("#,##0");
}

void historicoPesagens(FbConnection& c, const FiltroPesagens& f, const QDate& hoje, Dataset& tabela, QString& cor)
{
    const QString situacao =
        f.situacao.isEmpty() || f.situacao == QLatin1String("TODOS") ? QStringLiteral("%") : f.situacao;
    // The animals weighed more than once at the farm since the date; the last death and the arrival of the
    // newest communication are read per animal through the number's indexes; the sex by its word, without the blanks
    // an older database may have left around it.
    const QList<QVariantList> linhas = c.rows(
        "select a.NRO_SISBOV, a.RACA, trim(a.SEXO), a.STATUS, ls.DESCRICAO, a.DATA_NASC, a.DATA_INCLUSAO,\n"
        "  a.DATA_IDENTIFICACAO, a.DATA_LIBERACAO, a.DATA_OCORRENCIA,\n"
        "  (select first 1 m.DATA_MORTE from MORTES_ANIMAIS m where m.NRO_SISBOV = a.NRO_SISBOV) as DT_MORTE,\n"
        "  (select first 1 co.DESTINO_DATA_CHEGADA from COMUNICADOS_ANIMAIS cm\n"
        "   join COMUNICADOS co on co.ID_COMUNICADO = cm.ID_COMUNICADO\n"
        "   where cm.NRO_SISBOV = a.NRO_SISBOV order by co.ID_COMUNICADO desc) as ULT_COMUNICADO,\n"
        "  iif(a.STATUS = 1, datediff(month from a.DATA_NASC to cast(:HOJE as date)), 0) as IDADE_AGORA,\n"
        "  c.DATA, ca.IDADE, ca.ERA_ANIMAL, ca.PESO\n"
        "from COLETA c\n"
        "join COLETA_ANIMAIS ca on ca.ID_COLETA = c.ID_COLETA\n"
        "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
        "join LISTA_STATUS ls on ls.ID_STATUS = a.STATUS\n"
        "where c.COD_PROPRIEDADE = :COD_PROPRIEDADE and c.COD_PROPRIETARIO = :COD_PROPRIETARIO\n"
        "  and c.DATA >= :DATA_COLETA and a.STATUS = 1 and ca.PESO + 0 > 0 and ls.DESCRICAO like :SITUACAO\n"
        "  and (select count(*) from COLETA_ANIMAIS x left join COLETA y on y.ID_COLETA = x.ID_COLETA\n"
        "       where x.NRO_SISBOV = a.NRO_SISBOV and y.COD_PROPRIEDADE = c.COD_PROPRIEDADE\n"
        "         and y.COD_PROPRIETARIO = c.COD_PROPRIETARIO and y.DATA >= :DATA_COLETA) > 1\n"
        "order by a.NRO_SISBOV, c.DATA, ca.ID",
        {{"HOJE", hoje},
         {"COD_PROPRIEDADE", f.codPropriedade},
         {"COD_PROPRIETARIO", f.codProprietario},
         {"DATA_COLETA", f.aPartirDe},
         {"SITUACAO", situacao}});

    tabela.disableControls();
    tabela.emptyTable();
    enum { Nro, Raca, Sexo, Status, Situacao, Nasc, Inclusao, Ident, Liberacao, Ocorrencia, Morte, Comunicado,
           IdadeAgora, Data, Idade, Era, Peso };
    QVariant anterior;   // the number of the previous row
    QDate dataAnterior;
    // This state is carried from one kept row to the next: the previous date and weight give each
    // gain, and acumulado sums an animal's gains since its first row.
    int pesoAnterior = 0, acumulado = 0;
    const int colunas = tabela.fieldCount();
    for (const QVariantList& l : linhas) {
        // A row starts all null, with one value per table field, and the columns that por does not
        // set stay empty.
        QVariantList v(colunas);
        // por places a value by field name, so the order of the table's columns does not matter
        // here, but each name must exist in the table.
        auto por = [&](const char* nome, const QVariant& valor) { v[tabela.fieldByName(nome).index()] = valor; };
        const QDate data = l[Data].toDate();
        // The query orders by number, date and ID, so an animal's weighings arrive together and
        // oldest first, and a change of number marks its first row.
        const bool primeira = l[Nro] != anterior;
        if (!primeira && data == dataAnterior)
            continue;   // a second weighing on one date: the first is kept
        if (primeira)
            cor = cor == QLatin1String("clMoneyGreen") ? QStringLiteral("clSkyBlue") : QStringLiteral("clMoneyGreen");
        por("sCor", cor);
        por("NRO_SISBOV", l[Nro]);
        // Identity columns appear only on an animal's first row, unless linhasCompletas asks for
        // them on every row. The release, occurrence, death, communication and current-age columns
        // stay on the first row either way.
        if (primeira || f.linhasCompletas) {
            por("NRO_SISBOV_ATUAL", l[Nro]);
            por("RACA", l[Raca]);
            por("SEXO", l[Sexo]);
            por("STATUS", l[Status]);
            por("SITUACAO", l[Situacao]);
            por("DATA_NASC", l[Nasc]);
            por("DATA_INCLUSAO", l[Inclusao]);
            por("DATA_IDENTIFICACAO", l[Ident]);
        }
        if (primeira) {
            por("DATA_LIBERACAO", l[Liberacao]);
            por("DATA_OCORRENCIA", l[Ocorrencia]);
            por("DT_MORTE", l[Morte]);
            por("ULT_COMUNICADO", l[Comunicado]);
            por("IDADE_AGORA", l[IdadeAgora]);
        }
        por("DATA", l[Data]);
        por("IDADE", l[Idade]);
        por("ERA_ANIMAL", l[Era]);
        por("PESO", l[Peso]);
        const int peso = l[Peso].toInt();
        if (primeira) {
            // A new animal restarts the running gain.
            acumulado = 0;
            // The list's very first row reads 0 in its gains; the first rows of later animals stay empty.
            if (tabela.isEmpty()) {
                por("C_DIF_DIAS", 0);
                por("C_GanhoTotalEntreDias", 0.0);
                por("C_GanhoDiario", 0.0);
                por("C_GanhoInicioFim", 0.0);
            }
        } else {
            // For weighings of 300 kg, then 330 kg 30 days later, then 360 kg 30 days after that,
            // the gains are 30 and 30, the daily gains 1.0 and 1.0, and the accumulated gain 30
            // then 60.
            const int dias = int(dataAnterior.daysTo(data));
            const int ganho = peso - pesoAnterior;
            acumulado += ganho;
            por("C_DIF_DIAS", dias);
            por("C_GanhoTotalEntreDias", double(ganho));
            // The dias > 0 test keeps a division by zero out. With rows ordered by date and
            // repeats on the same date skipped, dias is normally positive.
            por("C_GanhoDiario", dias > 0 ? double(ganho) / dias : 0.0);
            por("C_GanhoInicioFim", double(acumulado));
        }
        tabela.appendRecord(v);
        // These are updated only for kept rows, so a skipped row on the same date leaves the
        // previous weight as the base of the next gain.
        anterior = l[Nro];
        dataAnterior = data;
        pesoAnterior = peso;
    }
    tabela.first();
    tabela.enableControls();
}

void abrirMovimento(Dataset& q, const FiltroMovimento& f)
{
    // Index 0 is %, which matches every type through LIKE. f.tipo is clamped to 0..4, so a value
    // out of range picks the first or last entry.
    static const char* const tipos[] = {"%", "Entrada por Nascimentos", "Entrada por Compras",
                                        "Saída para Produtor/Propriedade", "Saída para Frigorífico"};
    // The first five conditions join the tables listed in FROM, and the filters are appended after
    // them.
    QStringList onde = {"pro.COD_PROPRIEDADE = c.ORIGEM_COD_PROPRIEDADE",
                        "pto.COD_PROPRIETARIO = c.ORIGEM_COD_PROPRIETARIO",
                        "prd.COD_PROPRIEDADE = c.DESTINO_COD_PROPRIEDADE",
                        "ptd.COD_PROPRIETARIO = c.DESTINO_COD_PROPRIETARIO", "ca.ID_COMUNICADO = c.ID_COMUNICADO"};
    QVariantMap params;
    // A blank filter adds nothing. Otherwise its text is trimmed and bound as a number, and text
    // that toLongLong cannot read binds 0.
    auto filtrar = [&](const QString& valor, const char* coluna, const char* param) {
        if (valor.trimmed().isEmpty())
            return;
        onde << QStringLiteral("%1 = :%2").arg(QLatin1String(coluna), QLatin1String(param));
        params.insert(QLatin1String(param), valor.trimmed().toLongLong());
    };
    filtrar(f.origemPropriedade, "pro.COD_PROPRIEDADE", "ORIGEM_PROPRIEDADE");
    filtrar(f.origemProprietario, "pto.COD_PROPRIETARIO", "ORIGEM_PROPRIETARIO");
    filtrar(f.destinoPropriedade, "prd.COD_PROPRIEDADE", "DESTINO_PROPRIEDADE");
    filtrar(f.destinoProprietario, "ptd.COD_PROPRIETARIO", "DESTINO_PROPRIETARIO");
    // Only column and parameter names fixed in this function enter the SQL text; the filter values
    // go in as parameters.
    onde << "c.DATA_COMUNICADO between :INICIO and :FIM" << "c.TIPO like :TIPO";
    params.insert("INICIO", f.inicio);
    params.insert("FIM", f.fim);
    params.insert("TIPO", QString::fromUtf8(tipos[qBound(0, f.tipo, 4)]));

    q.close();
    q.clearSql();
    // For the slaughterhouse type the destination producer reads Abate instead of a name.
    q.setSql("select c.ID_COMUNICADO, c.TIPO, c.ORIGEM_DATA_SAIDA, c.DESTINO_DATA_CHEGADA, c.DATA_COMUNICADO,\n"
             "  pro.RAZAO_SOCIAL as FAZENDA_ORIGEM, pto.NOME_PRO as PRODUTOR_ORIGEM,\n"
             "  prd.RAZAO_SOCIAL as FAZENDA_DESTINO,\n"
             "  iif(c.TIPO = 'Saída para Frigorífico', 'Abate', ptd.NOME_PRO) as PRODUTOR_DESTINO,\n"
             "  ca.NRO_SISBOV, ca.RACA, trim(ca.SEXO) as SEXO, ca.DATA_NASC\n"
             "from COMUNICADOS_ANIMAIS ca, COMUNICADOS c, PROPRIEDADES pro, PROPRIETARIOS pto,\n"
             "  PROPRIEDADES prd, PROPRIETARIOS ptd\n"
             "where " + onde.join("\n  and ") + "\norder by c.DATA_COMUNICADO, c.ID_COMUNICADO, ca.ID");
    for (auto it = params.begin(); it != params.end(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
}

std::pair<QDate, QDate> periodoComunicados(FbConnection& c)
{
    // min and max run over the whole table. With no communications they are null and toDate gives
    // invalid dates, as the empty-result guard below also does.
    const QList<QVariantList> r = c.rows("select min(c.DATA_COMUNICADO), max(c.DATA_COMUNICADO) from COMUNICADOS c");
    if (r.isEmpty())
        return {};
    return {r[0][0].toDate(), r[0][1].toDate()};
}

} // namespace SumariosAnimais
