#include "ImportacaoColeta.h"
#include "ComponentesColeta.h"
#include "ListaColeta.h"
#include "PaginaImportacao.h"
#include "TDM_Coleta.h"
#include "Tfrm_ColetaCompleta.h"
#include "core/SpreadsheetReader.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <memory>

namespace {

// The tabs a reading keeps closed: every one but "Importação".
void travarAbas(Tfrm_ColetaCompleta* w, bool travar)
{
    for (int i = 0; i < w->Pages->count(); ++i)
        if (w->Pages->widget(i) != w->Page9Importacao)
            w->Pages->setTabEnabled(i, !travar);
    w->Page9Importacao->btnArquivoTXT->setEnabled(!travar);
}

} // namespace

ImportacaoColeta::ImportacaoColeta(Tfrm_ColetaCompleta* janela) : QObject(janela), m_janela(janela) {}

void ImportacaoColeta::mostrar(const ListaColeta::Lista& lista)
{
    PaginaImportacao* p = m_janela->Page9Importacao;
    Dataset* t = p->MemTableLista;
    t->disableControls();
    t->emptyTable();
    for (const ListaColeta::Entrada& e : lista.entradas)
        t->appendRecord({e.nroSisbov, e.manejo, e.rfid, e.resultado, e.peso, e.importado});
    t->first();
    t->enableControls();
    // "Manejos Duplicados" keeps growing while the window is open.
    for (const QString& d : lista.duplicados)
        p->MemoManejosDuplicados->appendPlainText(d);
}

ListaColeta::Lista ImportacaoColeta::listaAtual() const
{
    ListaColeta::Lista l;
    Dataset* t = m_janela->Page9Importacao->MemTableLista;
    for (int i = 0; i < t->recordCount(); ++i) {
        ListaColeta::Entrada e;
        e.nroSisbov = t->valueAt(i, 0);
        e.manejo = t->valueAt(i, 1).toString();
        e.rfid = t->valueAt(i, 2).toString();
        e.resultado = t->valueAt(i, 3).toString();
        e.peso = t->valueAt(i, 4).toInt();
        e.importado = t->valueAt(i, 5).toString();
        l.adicionar(e);
    }
    return l;
}

void ImportacaoColeta::btnArquivoTXTClick()
{
    const int id = DM_Coleta ? DM_Coleta->idColeta() : 0;
    if (!id)
        return;
    PaginaImportacao* p = m_janela->Page9Importacao;
    const QString titulo = m_janela->windowTitle();
    QProgressBar* barra = p->ProgressoImportacao;
    bool parar = false;
    auto progresso = [&](int atual, int total) {
        barra->setMaximum(qMax(total, 1));
        barra->setValue(atual);
        QApplication::processEvents();
        // The window's cancel button clears the flag to stop a reading.
        parar = parar || !DM_Coleta->ProcessandoLista;
        return !parar;
    };
    auto comecar = [&] {
        travarAbas(m_janela, true);
        barra->show();
        DM_Coleta->ProcessandoLista = true;
    };
    auto terminar = [&] {
        DM_Coleta->ProcessandoLista = false;
        barra->setValue(0);
        barra->hide();
        travarAbas(m_janela, false);
    };

    if (Prompt::yesNo(titulo, "Deseja Aproveitar dados de uma coleta?", Prompt::No, m_janela)) {
        DM->FecharQrys();
        DM->Repasse.FiltroColetaOpcoes.clear();
        {
            std::unique_ptr<QDialog> consulta(FormRegistry::create("Tfrm_ColetaConsulta", QStringLiteral("Consulta de Coletas")));
            if (consulta)
                ModalForms::exec(consulta.get());
        }
        const Dataset& q = *DM->QryConsulta;
        if (!q.active() || q.isEmpty())
            return;
        const int anterior = q.fieldByName("ID_COLETA").asInteger();
        DM->FecharQrys();
        const bool comPeso = Prompt::yesNo(titulo, "Importar com o Peso?", Prompt::No, m_janela);
        ListaColeta::Lista lista = listaAtual();
        if (!lista.entradas.isEmpty() &&
            Prompt::yesNo("Lista de Importação",
                          "A Lista para Importação já tem dados.\r\n\r\nDeseja Limpar e importar os novos?", Prompt::No,
                          m_janela))
            lista.limpar();
        comecar();
        try {
            ListaColeta::lerColeta(*DM->Conexao, id, anterior, comPeso, lista, progresso);
        } catch (const DbError& e) {
            terminar();
            Prompt::error(titulo, e, m_janela);
            return;
        }
        lista.duplicados.clear();
        mostrar(lista);
        terminar();
        return;
    }

    travarAbas(m_janela, true);
    const QString arquivo = FileDialogs::openFile(
        "Importar Filtro por Arquivo de Texto", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        "Arquivo de Texto (*.txt);;Arquivo Excel (*.xls);;Arquivo Excel 2007 (*.xlsx)", m_janela);
    if (arquivo.isEmpty()) {
        travarAbas(m_janela, false);
        return;
    }
    comecar();
    ListaColeta::Lista lista;
    const QString ext = QFileInfo(arquivo).suffix().toUpper();
    try {
        if (ext == "TXT") {
            const QStringList linhas = ListaColeta::lerArquivoTexto(arquivo);
            p->MemoLista->setPlainText(linhas.join('\n'));
            ListaColeta::lerTexto(*DM->Conexao, id, linhas, lista, progresso);
        } else if (ext == "XLS" || ext == "XLSX") {
            const SpreadsheetReadResult r = SpreadsheetReader::read(arquivo);
            if (!r.ok)
                throw DbError(r.error);
            ListaColeta::Classificador k(*DM->Conexao, id);
            if (!k.planilha(r.table, lista, progresso))
                Prompt::warning(titulo,
                                "A planilha não tem uma coluna \"Sisbov\", \"Chip\" ou \"KG\" na primeira linha: nada foi lido.",
                                m_janela);
        }
    } catch (const DbError& e) {
        terminar();
        Prompt::error(titulo, e, m_janela);
        return;
    } catch (const std::bad_alloc&) {
        terminar();
        Prompt::error(titulo, "O arquivo é grande demais para ser lido.", m_janela);
        return;
    }
    mostrar(lista);
    terminar();
}

// The entries marked ready go into the collection through the number entry, which is not in this version yet.
void ImportacaoColeta::btnImportarClick() { ComponentesColeta::naoDisponivel(m_janela, "Importar Lista"); }

void ImportacaoColeta::btnExcelResultadoListaClick()
{
    PaginaImportacao* p = m_janela->Page9Importacao;
    DM->ExcelTable(p->btnExcelResultadoLista, "Importação de Filtros da Coleta.xls", m_janela->windowTitle(),
                   "Erro ao exportar lista de números!", p->GridLista, p->MemTableLista);
}
