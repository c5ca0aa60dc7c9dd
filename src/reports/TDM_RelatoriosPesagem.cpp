// The weighings of one collection: the synthetic and analytic weighing reports, and the summaries by weight
// class and by month of age that are saved as spreadsheets.
#include "RelatoriosSql.h"
#include "TDM_Relatorios.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/DBGrid.h"

using namespace RelatoriosSql;

namespace {

// The collection with its farm, producer and inscription, and the figures of its weighed rows: every figure
// after QTD_PESADOS is 0 when nothing was weighed. The mean is in whole kilograms, the arrobas of 30 kg whole.
QString cabecalhoPesagem()
{
    const QString pesou = QStringLiteral("t.QTD > 0 and t.SOMA > 0");
    auto sePesou = [&](const QString& valor, const QString& nome) {
        return QStringLiteral("  case when %1 then %2 else 0 end as %3").arg(pesou, valor, nome);
    };
    const QString media = QStringLiteral("t.SOMA / t.QTD_PESADOS");
    QStringList l;
    l << colunasFazenda() + ", c.ID_COLETA, c.DATA, t.QTD, t.QTD_PESADOS,"
      << sePesou("t.SOMA", "PESOKG_ACUMULADO") + ","
      << sePesou("t.SOMA / 30", "PESOKG_ACUMULADO30") + ","
      << sePesou(media, "PESOKG_MEDIA") + ","
      << sePesou("(select count(*) from COLETA_ANIMAIS x where x.ID_COLETA = c.ID_COLETA and x.PESO + 0 > 0"
                 " and x.PESO < " + media + ")", "PESOKG_QTDABAIXOMEDIA") + ","
      << sePesou("(select count(*) from COLETA_ANIMAIS x where x.ID_COLETA = c.ID_COLETA and x.PESO + 0 > 0"
                 " and x.PESO >= " + media + ")", "PESOKG_QTDACIMAMEDIA") + ","
      << sePesou("t.MENOR", "PESOKG_MAISLEVE") + ","
      << sePesou("t.MAIOR", "PESOKG_MAISPESADO")
      << kFazendaDaColeta
      << "cross join (select count(*) as QTD, coalesce(sum(iif(ca.PESO > 0, 1, 0)), 0) as QTD_PESADOS,"
      << "    coalesce(sum(iif(ca.PESO > 0, ca.PESO, 0)), 0) as SOMA,"
      << "    min(iif(ca.PESO > 0, ca.PESO, null)) as MENOR, max(iif(ca.PESO > 0, ca.PESO, null)) as MAIOR"
      << "  from COLETA_ANIMAIS ca where ca.ID_COLETA = :ID_COLETA) t"
      << "where c.ID_COLETA = :ID_COLETA";
    return l.join('\n');
}

const QString kPesosDaColeta = QStringLiteral(
    "select ca.NRO_SISBOV, coalesce(ca.PESO, 0) as PESO from COLETA_ANIMAIS ca\n"
    "where ca.ID_COLETA = :ID_COLETA\n"
    "order by ca.NRO_SISBOV");

// Every weighing of the collection's animals in collections dated up to the collection's, whatever their
// state, farm or producer: newest first for each animal, the heavier first on one date. Read through the
// number's index from the collection's own numbers; the outer join reads each collection by its key rather than
// letting the collections of the period lead.
const QString kHistoricoPesagens = QStringLiteral(
    "select ca.NRO_SISBOV, ca.PESO, c.DATA, c.ID_COLETA\n"
    "from (select distinct NRO_SISBOV from COLETA_ANIMAIS where ID_COLETA = :ID_COLETA) n\n"
    "join COLETA_ANIMAIS ca on ca.NRO_SISBOV = n.NRO_SISBOV\n"
    "left join COLETA c on c.ID_COLETA = ca.ID_COLETA\n"
    "where ca.PESO + 0 > 0 and c.DATA <= (select DATA from COLETA where ID_COLETA = :ID_COLETA)\n"
    "order by ca.NRO_SISBOV, c.DATA desc, ca.PESO desc, ca.ID desc");

} // namespace

void TDM_Relatorios::AmostraPesagemSintetica(int ID_Coleta)
{
    executar([&] {
        if (abrirDocumento(cabecalhoPesagem(), kPesosDaColeta, {}, {{"ID_COLETA", ID_Coleta}}))
            mostrar(Report_AmostraPesagemSintetica, QStringLiteral("Pesagem Sintética da Coleta Nº %1").arg(ID_Coleta));
    });
}

void TDM_Relatorios::AmostraPesagemAnalitica(int ID_Coleta)
{
    executar([&] {
        if (!abrirDocumento(cabecalhoPesagem(), kHistoricoPesagens, {}, {{"ID_COLETA", ID_Coleta}}))
            return;
        // Each older weighing shows what the animal gained from it to the newer one.
        MemTablePesos->emptyTable();
        const int nNumero = QrySegunda->fieldByName("NRO_SISBOV").index();
        const int nPeso = QrySegunda->fieldByName("PESO").index();
        const int nData = QrySegunda->fieldByName("DATA").index();
        const int nColeta = QrySegunda->fieldByName("ID_COLETA").index();
        QVariant anterior;
        QDate dataAnterior;
        int pesoAnterior = 0;
        for (int row = 0; row < QrySegunda->recordCount(); ++row) {
            const QVariant numero = QrySegunda->valueAt(row, nNumero);
            const int peso = QrySegunda->valueAt(row, nPeso).toInt();
            const QDate data = QrySegunda->valueAt(row, nData).toDate();
            const QVariant coleta = QrySegunda->valueAt(row, nColeta);
            if (numero != anterior) {
                MemTablePesos->appendRecord({numero, peso, QVariant(), data, QVariant(), QVariant(), coleta});
            } else {
                const int ganho = pesoAnterior - peso;
                const qint64 dias = data.daysTo(dataAnterior);
                const int divisor = dias > 0 ? int(dias) : 1;   // two weighings on one day: one day
                MemTablePesos->appendRecord({QVariant(), peso, QStringLiteral("+%1").arg(ganho), data, divisor,
                                             double(ganho) / divisor, coleta});
            }
            anterior = numero;
            dataAnterior = data;
            pesoAnterior = peso;
        }
        MemTablePesos->first();
        mostrar(Report_AmostraPesagemAnalitica, QStringLiteral("Pesagem Analítica da Coleta Nº %1").arg(ID_Coleta),
                MemTablePesos);
    });
}

bool TDM_Relatorios::lerSumario(int ID_Coleta, const QString& valor, QList<SumarioFaixas::Animal>& animais)
{
    // One read of the weighed animals; the classes are made from it in memory.
    const QString sql = QStringLiteral(
                            "select ca.%1 as VALOR, ca.PESO, a.SEXO from COLETA_ANIMAIS ca\n"
                            "join ANIMAIS a on a.NRO_SISBOV = ca.NRO_SISBOV\n"
                            "where ca.ID_COLETA = :ID_COLETA and ca.PESO + 0 > 0 and ca.%1 + 0 between 0 and %2")
                            .arg(valor)
                            .arg(SumarioFaixas::kMaiorValor);
    if (!abrirDocumento(colunasFazenda() + ", c.ID_COLETA\n" + kFazendaDaColeta + "\nwhere c.ID_COLETA = :ID_COLETA",
                        sql, {}, {{"ID_COLETA", ID_Coleta}}))
        return false;
    animais.clear();
    animais.reserve(QrySegunda->recordCount());
    for (int row = 0; row < QrySegunda->recordCount(); ++row)
        animais << SumarioFaixas::Animal{QrySegunda->valueAt(row, 0).toInt(), QrySegunda->valueAt(row, 1).toInt(),
                                         QrySegunda->valueAt(row, 2).toString()};
    return true;
}

void TDM_Relatorios::exportarSumario(int ID_Coleta, QWidget* Botao, Dataset* tabela)
{
    // A grid made for the export: every column of the table, titled with its field's name.
    DBGrid grade;
    grade.setDataset(tabela);
    DM->ExcelTable(Botao, QStringLiteral("Sumário da Coleta %1.xls").arg(ID_Coleta),
                   QStringLiteral("Sumário da Coleta %1").arg(ID_Coleta), QStringLiteral("Erro ao Exportar o Sumário!"),
                   &grade, tabela);
}

void TDM_Relatorios::SumarioColetaPeso(int ID_Coleta, QWidget* Botao, int Inicio, int Faixa)
{
    const QString invalida = SumarioFaixas::faixaInvalida(Faixa);
    if (!invalida.isEmpty()) {
        Prompt::warning(kTelvaInforma, invalida);
        return;
    }
    executar([&] {
        QList<SumarioFaixas::Animal> animais;
        if (!lerSumario(ID_Coleta, QStringLiteral("PESO"), animais))
            return;
        SumarioFaixas::preencher(*MemTableSumarioPesos, SumarioFaixas::porFaixa(animais, Inicio, Faixa));
        exportarSumario(ID_Coleta, Botao, MemTableSumarioPesos);
    });
}

void TDM_Relatorios::SumarioColetaIdade(int ID_Coleta, QWidget* Botao)
{
    executar([&] {
        QList<SumarioFaixas::Animal> animais;
        if (!lerSumario(ID_Coleta, QStringLiteral("IDADE"), animais))
            return;
        SumarioFaixas::preencher(*MemTableIdades, SumarioFaixas::porMes(animais));
        exportarSumario(ID_Coleta, Botao, MemTableIdades);
    });
}
