// The weight-gain reports: a collection against each animal's first or last earlier weighing, and the living
// animals of a farm from their first to their last weighing.
#include "GanhoPeso.h"
#include "RelatoriosSql.h"
#include "TDM_Relatorios.h"
#include "data/DisplayFormat.h"

using namespace RelatoriosSql;

// The totals are read from QrySegunda through the columns named by atual and anterior, so this
// must run after abrirDocumento has opened that query.
void TDM_Relatorios::mostrarGanho(Report& relatorio, const QString& nome, const QString& atual,
                                  const QString& anterior)
{
    const GanhoPeso::Totais t = GanhoPeso::totais(*QrySegunda, atual, anterior);
    // All three totals use this one pattern: two decimals with thousands grouping.
    const QString formato = QStringLiteral("#,##0.00");
    relatorio.setVariable("TotalAnterior", DisplayFormat::formatInteger(formato, t.anterior));
    relatorio.setVariable("TotalAtual", DisplayFormat::formatInteger(formato, t.atual));
    relatorio.setVariable("TotalGanho", DisplayFormat::formatInteger(formato, t.ganho()));
    mostrar(relatorio, nome);
}

void TDM_Relatorios::imprimirGanhoColeta(int ID_Coleta, bool primeira)
{
    executar([&] {
        // Primeira compares each reading with the animal's first earlier weighing; Ultima compares
        // it with the last one before the collection.
        const auto anterior = primeira ? GanhoPeso::Anterior::Primeira : GanhoPeso::Anterior::Ultima;
        // Both reports share the collection header and its ID_COLETA parameter, and only the
        // animals' SQL differs; nothing is shown when abrirDocumento finds nothing to print.
        if (!abrirDocumento(GanhoPeso::sqlColeta(), GanhoPeso::sqlAnimaisColeta(anterior), {},
                            {{"ID_COLETA", ID_Coleta}}))
            return;
        // Both variants total PESO against PESO_COLETAANTERIOR; only the template and the title
        // change.
        if (primeira)
            mostrarGanho(Report_ColetaGanhoGeral, QStringLiteral("Ganho Geral por Coleta"), "PESO",
                         "PESO_COLETAANTERIOR");
        else
            mostrarGanho(Report_ColetaUltimasPesagens, QStringLiteral("Ganho Geral pelas ultimas coletas"), "PESO",
                         "PESO_COLETAANTERIOR");
    });
}

void TDM_Relatorios::ColetaGanhoGeral(int ID_Coleta) { imprimirGanhoColeta(ID_Coleta, true); }

void TDM_Relatorios::ColetaUltimasPesagens(int ID_Coleta) { imprimirGanhoColeta(ID_Coleta, false); }

void TDM_Relatorios::GanhoVivos(int Cod_Propriedade, int Cod_Proprietario)
{
    executar([&] {
        // Here the gain runs from each animal's first weighing (PESO_PRIMEIRO) to its last
        // (PESO_ULTIMO).
        if (abrirDocumento(GanhoPeso::sqlVivos(), GanhoPeso::sqlVivosAnimais(), {},
                           {{"COD_PROPRIEDADE", Cod_Propriedade}, {"COD_PROPRIETARIO", Cod_Proprietario}}))
            mostrarGanho(Report_GanhoVivos, QStringLiteral("Ganho dos animais Vivos"), "PESO_ULTIMO", "PESO_PRIMEIRO");
    });
}
