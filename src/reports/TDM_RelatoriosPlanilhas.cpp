// The tag insertion sheets of the report module.
#include "PlanilhaInsercao.h"
#include "TDM_Relatorios.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "widgets/Prompt.h"

void TDM_Relatorios::PlanilhasIdentificacao(const Dataset* MemTablePlanilha, const QString& Fabricante)
{
    // A null or empty list returns before any question is asked.
    if (!MemTablePlanilha || MemTablePlanilha->isEmpty())
        return;
    const bool in51 = Prompt::yesNo(QStringLiteral("Seleção de Modelo"),
                                    QStringLiteral("Deseja usar a planilha de Identificação na I.N. 51?"));
    Report* relatorio = nullptr;
    // Only the I.N. 51 layout asks about cancelled tags, so the maker layouts keep cancelados
    // false and skip the note below.
    bool cancelados = false;
    if (in51) {
        const QString t = QStringLiteral("Planilha IN51");
        relatorio = &Report_Novo;
        relatorio->setVisible("txtPagina", Prompt::yesNo(t, QStringLiteral("Imprimir Número nas Páginas?")));
        relatorio->setVisible("txtDataRodape",
                              Prompt::yesNo(t, QStringLiteral("Imprimir Local para Data nos rodapés das Páginas?")));
        cancelados = Prompt::yesNo(t, QStringLiteral("Imprimir Mensagem para brincos cancelados?"));
        // The answer is also handed to the template as MSG_Cancelados, either "S" or "N".
        relatorio->setVariable("MSG_Cancelados", cancelados ? "S" : "N");
    } else {
        const QString modelo = PlanilhaInsercao::modeloFabricante(Fabricante);
        // The maker's layout is matched by template name against these five; Report_Novo is not
        // among them.
        Report* const modelos[] = {&Report_AllFlex, &Report_Tagmora, &Report_Fockink, &Report_Quimiplast, &Report_Outros};
        for (Report* r : modelos)
            if (r->templateName() == modelo)
                relatorio = r;
        // The Fockink question asks whether to hide the date, so Yes hides txtDataBrincagem and No
        // shows it.
        if (relatorio == &Report_Fockink)
            relatorio->setVisible("txtDataBrincagem",
                                  !Prompt::yesNo(QStringLiteral("Planilha Focking"),
                                                 QStringLiteral("Deseja ocultar a Data de Brincagem do Rodapé da Planilha?")));
    }
    // The print rows are rebuilt from the list before any cancelled-tag edits or numbering touch
    // them.
    PlanilhaInsercao::paraImprimir(*MemTablePlanilha, *MemTableImpressao);
    if (cancelados) {
        // A cancelled tag shows the note across its animal's columns instead of them.
        Dataset& p = *MemTableImpressao;
        // Rows match only when UTILIZADO is exactly "CANC"; each one is edited and posted in turn.
        for (p.first(); !p.eof(); p.next()) {
            if (p.value("UTILIZADO").toString() != QLatin1String("CANC"))
                continue;
            p.edit();
            for (const char* c : {"NASCIMENTO", "IDADE", "SEXO", "RACA", "TipoEntrada", "IDENTIFICACAO"})
                p.setValue(QLatin1String(c), QVariant());
            p.setValue("CANCELADO", QStringLiteral("ELEMENTO IDENTIFICADOR CANCELADO"));
            p.post();
        }
        // Returns to the first row so the preview starts there.
        p.first();
    }
    // Earlier bindings are dropped, so the template sees only the print rows, as "P".
    relatorio->clearDatasets();
    relatorio->setDataset("P", MemTableImpressao);
    // A request page the sheet cannot hold goes on over as many sheets as it needs, each numbered as printed.
    PlanilhaInsercao::numerarFolhas(*MemTableImpressao, relatorio->rowsPerPage(), !in51,
                                    PlanilhaInsercao::numerosPorPagina(*DM->Conexao, *MemTableImpressao));
    // The preview opens only after the rows are numbered against the chosen template's rows per
    // page, and it blocks until closed.
    PropriedadesRelatorioFiltros(QStringLiteral("Planilhas de Identificação"), *relatorio);
}
