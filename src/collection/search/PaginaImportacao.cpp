/*
 * Builds the page where a list of animal numbers is read and imported into a collection. An
 * in-memory table, with one row per number read and a verdict per row, feeds the grid. Read-only
 * text boxes beside it show the list as read, duplicated manejo numbers, and help on the accepted
 * file formats. Two progress bars sit under the grid. The constructor ends by calling `limpar`, so
 * the page opens with an empty table and hidden bars.
 */
#include "PaginaImportacao.h"
#include "collection/search/ListaColeta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Help text for the user: TXT or Excel 97–2003 files holding one kind of number (Sisbov, manejo or
// chip), with headers naming the columns, and in Excel a second column of weight in kg.
QString PaginaImportacao::textoObservacao()
{
    return QStringLiteral("São Aceitos Arquivos em .txt com:\n"
                          "Número Sisbov Completo com 15 Dígitos\n"
                          "Número de Manejo sem Dígito Verificador\n"
                          "Número RFID ou CHIP com 15 Dígitos\n"
                          "\n"
                          "Excel em Formato 97 - 2003 (xls):\n"
                          "Número Sisbov Completo com 15 Dígitos\n"
                          "Número de Manejo sem Dígito Verificador\n"
                          "Número RFID ou CHIP com 15 Dígitos\n"
                          "Segunda coluna é de Peso em KG\n"
                          "\n"
                          "Deve também conter cabeçalhos:\n"
                          "Sisbov\n"
                          "Manejo\n"
                          "Chip\n"
                          "KG\n"
                          "\n"
                          "Exemplo 1:\n"
                          "Sisbov | KG\n"
                          "\n"
                          "Exemplo 2:\n"
                          "Chip   | KG");
}

PaginaImportacao::PaginaImportacao(QWidget* pai) : QWidget(pai)
{
    // The table is owned by the page. NRO_SISBOV is numeric while MANEJO and RFID are strings, so
    // each kind of number read lands in its own column.
    MemTableLista = new Dataset(this);
    MemTableLista->name = "MemTableLista";
    MemTableLista->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, "Nº Sisbov");
    MemTableLista->addFieldDef("MANEJO", FieldType::String, 14, "Manejo");   // a partial number has up to 14 digits
    MemTableLista->addFieldDef("RFID", FieldType::String, 20, "Nº Chip");
    MemTableLista->addFieldDef("RESULTADO", FieldType::String, 50, "Resultado");
    MemTableLista->addFieldDef("Peso", FieldType::Integer, 0, "Peso", 0);
    // Its width comes from `ListaColeta::kTamanhoVeredito`, so the column follows that constant
    // when it changes.
    MemTableLista->addFieldDef("Importado", FieldType::String, ListaColeta::kTamanhoVeredito, "Importado");
    MemTableLista->open();
    // The mask splits the 15 digits 2-2-4-6-1, e.g. 123456789012345 is shown as "12  34  5678
    // 901234 - 5".
    MemTableLista->fieldByName("NRO_SISBOV").displayFormat = QStringLiteral("00  00  0000  000000 - 0");

    GridLista = new DBGrid(this);
    GridLista->setObjectName("GridLista");
    GridLista->setAccessibleName("Resultado da Lista");
    GridLista->setDataset(MemTableLista);
    // The accessible name is converted from UTF-8 because names such as "Observação" carry
    // accented letters.
    auto memo = [this](const char* nome, const char* nomeLido) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(nome);
        m->setAccessibleName(QString::fromUtf8(nomeLido));
        m->setReadOnly(true);
        return m;
    };
    MemoLista = memo("MemoLista", "Lista Lida");
    MemoManejosDuplicados = memo("MemoManejosDuplicados", "Manejos Duplicados");
    MemoObservacao = memo("MemoObservacao", "Observação");
    MemoObservacao->setPlainText(textoObservacao());
    ProgressoImportacao = new QProgressBar(this);
    ProgressoImportacao->setObjectName("ProgressoImportacao");
    ProgressoImportacaoAnimais = new QProgressBar(this);
    ProgressoImportacaoAnimais->setObjectName("ProgressoImportacaoAnimais");
    btnArquivoTXT = Caixas::novoBotao(this, "btnArquivoTXT", "Arquivo TXT, Excel ou Coleta Já Realizada");
    btnImportar = Caixas::novoBotao(this, "btnImportar", "Importar");
    btnLimparFiltros = Caixas::novoBotao(this, "btnLimparFiltros", "Limpar");
    btnExcelResultadoLista = Caixas::novoBotao(this, "btnExcelResultadoLista", "Exportar para Excel");

    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnArquivoTXT, btnImportar, btnLimparFiltros, btnExcelResultadoLista})
        botoes->addWidget(b);
    botoes->addStretch();
    auto* esquerda = new QVBoxLayout;
    esquerda->addLayout(botoes);
    esquerda->addWidget(new QLabel("Resultado da Lista", this));
    esquerda->addWidget(GridLista, 1);
    esquerda->addWidget(ProgressoImportacao);
    esquerda->addWidget(ProgressoImportacaoAnimais);
    auto* direita = new QVBoxLayout;
    direita->addWidget(MemoObservacao, 2);
    direita->addWidget(new QLabel("Manejos Duplicados", this));
    direita->addWidget(MemoManejosDuplicados, 1);
    direita->addWidget(MemoLista, 1);
    // Stretch factors 3 and 1 give the grid column three quarters of the width.
    auto* lay = new QHBoxLayout(this);
    lay->addLayout(esquerda, 3);
    lay->addLayout(direita, 1);
    connect(btnLimparFiltros, &QPushButton::clicked, this, &PaginaImportacao::btnLimparFiltrosClick);
    // Runs last because it touches the table and both progress bars, which must already exist.
    limpar();
}

// Empties the read list and the table only. The duplicated-manejo box and the progress bars keep
// their contents.
void PaginaImportacao::btnLimparFiltrosClick()
{
    MemoLista->clear();
    MemTableLista->emptyTable();
}

// Clears the list as the button does, then sets both bars back to 0 and hides them until an import
// shows them.
void PaginaImportacao::limpar()
{
    btnLimparFiltrosClick();
    for (QProgressBar* p : {ProgressoImportacao, ProgressoImportacaoAnimais}) {
        p->setValue(0);
        p->setVisible(false);
    }
}
