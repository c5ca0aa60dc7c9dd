/*
 * Reads a list of tag numbers into the import page's in-memory table, then feeds the ready entries
 * one by one through the collection page's number entry. btnArquivoTXTClick fills the list either
 * from an earlier collection or from a chosen file. Meanwhile it locks the other tabs and drives a
 * progress bar while ListaColeta classifies each line. The module's ProcessandoLista flag is both
 * the busy mark and the way a cancel stops a reading or an import. mostrar and listaAtual copy
 * between ListaColeta::Lista and the table by column position. btnImportarClick writes each
 * entry's outcome back into the table and reloads the grid and status once at the end.
 */
#include "ImportacaoColeta.h"
#include "collection/entry/EntradaColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/PaginaColeta.h"
#include "ListaColeta.h"
#include "collection/search/PaginaImportacao.h"
#include "collection/module/TDM_Coleta.h"
#include "collection/pages/JanelaColeta.h"
#include <QDialog>
#include "core/SpreadsheetReader.h"
#include "core/TDM.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/TextoLista.h"
#include "widgets/DBGrid.h"
#include "widgets/FileDialogs.h"
#include "widgets/FormRegistry.h"
#include "widgets/ModalForms.h"
#include "widgets/Prompt.h"
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <memory>

namespace {

// The tabs a reading keeps closed: every one but "Importação".
void travarAbas(JanelaColeta* w, bool travar)
{
    // Every tab except the import page is toggled; the import page stays usable so its progress
    // and cancel stay visible.
    for (int i = 0; i < w->Pages->count(); ++i)
        if (w->Pages->widget(i) != w->Page9Importacao)
            w->Pages->setTabEnabled(i, !travar);
    // The file button is disabled as well, so a second reading cannot start while one runs.
    w->Page9Importacao->btnArquivoTXT->setEnabled(!travar);
}

} // namespace

ImportacaoColeta::ImportacaoColeta(JanelaColeta& janela, EntradaColeta& entrada, QObject* parent)
    : QObject(parent), m_janela(&janela), m_entrada(&entrada)
{
}

void ImportacaoColeta::mostrar(const ListaColeta::Lista& lista)
{
    PaginaImportacao* p = m_janela->Page9Importacao;
    Dataset* t = p->MemTableLista;
    // Controls are off while the table is rebuilt, so the grid does not redraw for every appended
    // row.
    t->disableControls();
    t->emptyTable();
    for (const ListaColeta::Entrada& e : lista.entradas)
        t->appendRecord({e.nroSisbov, e.manejo, e.rfid, e.resultado, e.peso, e.importado});
    // Leaves the first row current once the table is filled.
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
        // adicionar also rebuilds the index by number, which numeroDeColeta relies on to replace
        // an already listed number instead of adding it again.
        l.adicionar(e);
    }
    return l;
}

void ImportacaoColeta::btnArquivoTXTClick()
{
    // Nothing happens without the collection module or an open collection. The collection's id
    // decides which farm and producer the entries are checked against.
    if (!DM_Coleta || !DM_Coleta->coletaAberta())
        return;
    const int id = DM_Coleta->idColeta();
    PaginaImportacao* p = m_janela->Page9Importacao;
    const QString titulo = m_janela->titulo();
    QProgressBar* barra = p->ProgressoImportacao;
    bool parar = false;
    // The readers call this after each line or row, and a false result stops them. processEvents
    // lets the bar repaint and a cancel click run. Once the flag is seen cleared, parar stays true
    // for the rest of the reading.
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
        // The flag is set before any line is read. The empty-list warnings below check it to tell
        // a cancelled reading from one that found nothing.
        DM_Coleta->ProcessandoLista = true;
    };
    auto terminar = [&] {
        DM_Coleta->ProcessandoLista = false;
        barra->setValue(0);
        barra->hide();
        travarAbas(m_janela, false);
    };

    // Yes reads an earlier collection chosen in a consultation dialog; No falls through to reading
    // a file.
    if (Prompt::yesNo(titulo, "Deseja Aproveitar dados de uma coleta?", Prompt::No, m_janela->widget())) {
        DM->FecharQrys();
        DM->Repasse.FiltroColetaOpcoes.clear();
        {
            std::unique_ptr<QDialog> consulta(FormRegistry::create("Tfrm_ColetaConsulta", QStringLiteral("Consulta de Coletas")));
            if (consulta)
                ModalForms::exec(consulta.get());
        }
        const Dataset& q = *DM->QryConsulta;
        // A consultation closed without a choice leaves no row, and nothing is read.
        if (!q.active() || q.isEmpty())
            return;
        // The chosen collection's id is taken from the consultation query before the queries are
        // closed again.
        const int anterior = q.fieldByName("ID_COLETA").asInteger();
        DM->FecharQrys();
        const bool comPeso = Prompt::yesNo(titulo, "Importar com o Peso?", Prompt::No, m_janela->widget());
        // The earlier collection's numbers are merged into the list already shown unless the user
        // chooses to clear it. lerColeta replaces an entry whose number is already listed and
        // appends the rest.
        ListaColeta::Lista lista = listaAtual();
        if (!lista.entradas.isEmpty() &&
            Prompt::yesNo("Lista de Importação",
                          "A Lista para Importação já tem dados.\r\n\r\nDeseja Limpar e importar os novos?", Prompt::No,
                          m_janela->widget()))
            lista.limpar();
        comecar();
        try {
            ListaColeta::lerColeta(*DM->Conexao, id, anterior, comPeso, lista, progresso);
        } catch (const DbError& e) {
            // terminar runs before the message, so the tabs unlock and the flag clears on a failed
            // reading too.
            terminar();
            Prompt::error(titulo, e, m_janela->widget());
            return;
        }
        // Duplicates were already appended to the memo when the list was first shown; clearing
        // them keeps mostrar from appending them a second time.
        lista.duplicados.clear();
        mostrar(lista);
        terminar();
        return;
    }

    // The tabs lock while the file dialog is open and unlock again on a cancel. comecar only
    // starts the reading once a file is chosen.
    travarAbas(m_janela, true);
    const QString arquivo = FileDialogs::openFile(
        "Importar Filtro por Arquivo de Texto", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        "Arquivo de Texto (*.txt);;Arquivo Excel (*.xls);;Arquivo Excel 2007 (*.xlsx);;Arquivo CSV (*.csv)",
        m_janela->widget());
    if (arquivo.isEmpty()) {
        travarAbas(m_janela, false);
        return;
    }
    comecar();
    ListaColeta::Lista lista;
    QString aviso;   // why nothing was read
    // The extension is compared upper-cased, so "planilha.Xlsx" takes the spreadsheet path.
    const QString ext = QFileInfo(arquivo).suffix().toUpper();
    // planilha returns false only when row 0 names no number column, and then the warning lists
    // what the header holds. An empty list after a full reading gets its own warning. After a
    // cancel, which clears ProcessandoLista, there is no warning.
    const auto lerPlanilha = [&](const SpreadsheetTable& tabela) {
        ListaColeta::Classificador k(*DM->Conexao, id);
        if (!k.planilha(tabela, lista, progresso))
            aviso = ListaColeta::semColunas(tabela);
        else if (lista.entradas.isEmpty() && DM_Coleta->ProcessandoLista)
            aviso = QStringLiteral("Nenhuma linha abaixo dos cabeçalhos da planilha traz um número nas colunas "
                                   "\"Sisbov\", \"Manejo\" ou \"Chip\": nada foi lido.");
    };
    try {
        if (ext == "XLS" || ext == "XLSX") {
            const SpreadsheetReadResult r = SpreadsheetReader::read(arquivo);
            // A failed spreadsheet read goes through the same DbError path as a database failure,
            // so one handler reports both.
            if (!r.ok)
                throw DbError(r.error);
            lerPlanilha(r.table);
        } else {
            const QStringList linhas = TextoLista::lerArquivo(arquivo);
            // The raw lines are shown as read, whether or not they become entries.
            p->MemoLista->setPlainText(linhas.join('\n'));
            // tabelaCsv is only tried for a ".csv" name. It yields nothing when no header names a
            // number column, and then the lines are read as a text list.
            if (const std::optional<SpreadsheetTable> csv =
                    ext == "CSV" ? ListaColeta::tabelaCsv(linhas) : std::nullopt) {
                // A sheet saved as CSV with its headers: read as the sheet, with its weights.
                lerPlanilha(*csv);
            } else {
                // A text list, whatever its name says: its lines tell what they are.
                ListaColeta::lerTexto(*DM->Conexao, id, linhas, lista, progresso);
                if (lista.entradas.isEmpty() && DM_Coleta->ProcessandoLista)
                    aviso = QStringLiteral("Nenhuma linha do arquivo traz um número Sisbov (15 dígitos começando por "
                                           "105), um chip (15 dígitos começando por 9) ou um número de manejo (6 "
                                           "dígitos) ou parte do número (5 a 14 dígitos): nada foi lido.");
            }
        }
    } catch (const DbError& e) {
        terminar();
        Prompt::error(titulo, e, m_janela->widget());
        return;
    } catch (const std::bad_alloc&) {
        // A file too large to hold in memory is reported instead of ending the program, and the
        // page is unlocked first.
        terminar();
        Prompt::error(titulo, "O arquivo é grande demais para ser lido.", m_janela->widget());
        return;
    }
    // The list is shown even after a cancel, with whatever was read up to that point.
    mostrar(lista);
    terminar();
    if (!aviso.isEmpty())
        Prompt::warning(titulo, aviso, m_janela->widget());
}

// Each entry marked ready goes through the number entry as if typed, with its weight; the grid and the status
// row are read once at the end, not after every animal.
void ImportacaoColeta::btnImportarClick()
{
    PaginaImportacao* p = m_janela->Page9Importacao;
    PaginaColeta* c = m_janela->Page0Coleta;
    Dataset* t = p->MemTableLista;
    TDM_Coleta* dm = m_janela->modulo();
    // An empty list or a window without an open collection imports nothing.
    if (t->recordCount() == 0 || !dm->coletaAberta())
        return;
    p->btnImportar->setEnabled(false);
    c->GridAnimaisColeta->setEnabled(false);
    // The collection page is shown and every other tab locked, because each entry is entered
    // through that page's boxes.
    m_janela->Pages->setCurrentIndex(0);
    for (int i = 1; i < m_janela->Pages->count(); ++i)
        m_janela->Pages->setTabEnabled(i, false);
    QProgressBar* barra = p->ProgressoImportacaoAnimais;
    barra->setMaximum(t->recordCount());
    barra->show();
    dm->ProcessandoLista = true;
    const int colImportado = t->fieldByName("Importado").index();
    // Clearing ProcessandoLista from elsewhere stops the loop before the next entry.
    for (int i = 0; i < t->recordCount() && dm->ProcessandoLista; ++i) {
        // Only entries whose verdict is kPronto are entered; the others keep their verdict and
        // only advance the bar.
        if (t->valueAt(i, colImportado).toString() == ListaColeta::kPronto) {
            const int peso = t->valueAt(i, t->fieldByName("Peso").index()).toInt();
            c->edtNumeroSisbov->setText(t->valueAt(i, t->fieldByName("NRO_SISBOV").index()).toString());
            c->edtPeso->setText(peso > 0 ? QString::number(peso) : QString());
            // The weight box is enabled only for an entry that carries a positive weight, and is
            // left empty otherwise.
            c->edtPeso->setEnabled(peso > 0);
            c->edtRFID->setText(t->valueAt(i, t->fieldByName("RFID").index()).toString());
            EntradaColeta::Insercao r;
            try {
                // A database failure on one entry becomes that entry's reason, and the loop goes
                // on with the next.
                r = m_entrada->ProcurarNumero();
            } catch (const DbError& e) {
                r.motivo = e.message();
            }
            // "Importado!" only for an animal that really went in; otherwise why it did not.
            t->setRow(i);
            t->edit();
            t->setValue("Importado", r ? ListaColeta::kImportado : ListaColeta::naoImportado(r.motivo));
            t->post();
        }
        barra->setValue(i + 1);
        // processEvents repaints the bar and lets a cancel click clear the flag between entries.
        QApplication::processEvents();
    }
    barra->setValue(0);
    barra->hide();
    p->btnImportar->setEnabled(true);
    c->GridAnimaisColeta->setEnabled(true);
    dm->ProcessandoLista = false;
    // The signal is emitted before the reload, so listeners run even if reloading fails.
    Q_EMIT importada();
    try {
        // A reload failure is shown, but the boxes are still cleared and the tabs unlocked
        // afterwards.
        dm->RecarregarGrade();
        dm->AtualizarStatus();
    } catch (const DbError& e) {
        Prompt::error(m_janela->titulo(), e, m_janela->widget());
    }
    c->edtNumeroSisbov->clear();
    c->edtPeso->clear();
    // The weight box is typed into only while manual weighing is on, as its button shows.
    c->edtPeso->setEnabled(ComponentesColeta::ligado(c->btnBalanca));
    c->edtRFID->clear();
    // Tab 0, the collection page, was never locked; only the others are re-enabled.
    for (int i = 1; i < m_janela->Pages->count(); ++i)
        m_janela->Pages->setTabEnabled(i, true);
    c->edtNumeroSisbov->setFocus();
}

void ImportacaoColeta::btnExcelResultadoListaClick()
{
    PaginaImportacao* p = m_janela->Page9Importacao;
    // Exports the import grid with the in-memory table's rows under the given file name, with its
    // own error message.
    DM->ExcelTable(p->btnExcelResultadoLista, "Importação de Filtros da Coleta.xls", m_janela->titulo(),
                   "Erro ao exportar lista de números!", p->GridLista, p->MemTableLista);
}
