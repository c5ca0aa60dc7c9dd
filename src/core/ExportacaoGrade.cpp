#include "ExportacaoGrade.h"
#include "DatasetSpreadsheetSource.h"
#include "platform/SpecialFolders.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/Prompt.h"
#include <QHeaderView>
#include <QPointer>

namespace {

const QString kTelvaInforma = QStringLiteral("Telva Informa:");
const QString kFiltroExcel = QStringLiteral("Arquivo Excel (*.xlsx)");
const QString kExtensao = QStringLiteral("xlsx");

// Fields and titles of the grid's visible columns, in the order the user sees them (columns may have
// been dragged to other places).
void colunasDaGrade(DBGrid* grid, QStringList& campos, QStringList& titulos)
{
    DatasetModel* model = grid->datasetModel();
    if (!model)
        return;
    const QHeaderView* header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical < 0 || grid->isColumnHidden(logical))
            continue;
        if (Field* f = model->fieldOfColumn(logical)) {
            campos << f->fieldName();
            titulos << model->headerData(logical, Qt::Horizontal).toString();
        }
    }
}

// Disables the calling button while the file is written and gives it back its state afterwards.
class BotaoOcupado {
public:
    explicit BotaoOcupado(QWidget* b) : m_botao(b), m_estava(b && b->isEnabled())
    {
        if (m_botao)
            m_botao->setEnabled(false);
    }
    ~BotaoOcupado()
    {
        if (m_botao)
            m_botao->setEnabled(m_estava);
    }

private:
    QPointer<QWidget> m_botao;
    bool m_estava;
};

} // namespace

namespace ExportacaoGrade {

bool exportar(QWidget* Botao, const QString& nomeSugerido, const QString& Titulo, DBGrid* Grid, Dataset* Qry,
              bool normalizarNome, const Gravar& gravar)
{
    const QString escolhido = FileDialogs::saveFile(Titulo, SpecialFolders::desktop(), nomeSugerido, kFiltroExcel,
                                                    kExtensao, Botao ? Botao->window() : nullptr);
    if (escolhido.isEmpty())
        return false;
    // The file holds XLSX whatever the user typed, so its name ends in ".xlsx": a name such as "Lista.xls"
    // would make Excel refuse or question the file.
    QString arquivo = escolhido;
    if (normalizarNome)
        arquivo = SpreadsheetWriter::exportPath(escolhido);
    else if (!escolhido.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".xlsx");

    Dataset* dados = Grid && Grid->dataset() ? Grid->dataset() : Qry;
    QStringList campos, titulos;
    if (Grid && Grid->dataset())
        colunasDaGrade(Grid, campos, titulos);
    else if (dados)
        for (const Field* f : dados->fields())
            if (f->visible)
                campos << f->fieldName(), titulos << f->displayLabel();

    SpreadsheetWriteResult r;
    {
        BotaoOcupado ocupado(Botao);
        if (dados) {
            const DatasetSpreadsheetSource fonte(*dados, campos, titulos);
            r = gravar(fonte, arquivo);
        } else {
            const SpreadsheetMemorySource vazia;
            r = gravar(vazia, arquivo);
        }
    }
    if (!r.ok()) {
        Prompt::error(kTelvaInforma, r.error);
        return false;
    }
    Prompt::information(kTelvaInforma, QStringLiteral("Arquivo Exportado com Sucesso!"));
    return true;
}

} // namespace ExportacaoGrade
