/*
 * Builds a dialog that turns pasted text lines into rows of an in-memory table shown in a grid.
 * The constructor defines the eight fields of MemTableAptas and opens it before the grid is bound
 * to it. btnAjustarClick joins the pasted lines with AptasColadas::juntarLinhas, writes the joined
 * lines back into the memo, parses them with AptasColadas::produtores and appends one record per
 * parsed line. When parsing reports an error, nothing is appended.
 */
#include "Tfrm_AtualizacaoAptas.h"
#include "AptasColadas.h"
#include "Tfrm_ListaAptasConsulta.h"
#include "data/Dataset.h"
#include "widgets/Caixas.h"
#include "widgets/DBGrid.h"
#include "widgets/Prompt.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_AtualizacaoAptas::Tfrm_AtualizacaoAptas(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AtualizacaoAptas");
    setWindowTitle(QStringLiteral("Gerar Atualização da Lista de Aptas"));

    // The order of these field definitions is the order of the values appendRecord receives in
    // btnAjustarClick, so adding, removing or moving a field must be matched there.
    MemTableAptas = new Dataset(this);
    MemTableAptas->name = "MemTableAptas";
    MemTableAptas->addFieldDef("ID_SISBOV", FieldType::Integer, 0, "ID");
    MemTableAptas->addFieldDef("RAZAO_SOCIAL", FieldType::String, 100, "Propriedade Rural");
    MemTableAptas->addFieldDef("CPF_CGC", FieldType::String, 20, "CPF/CNPJ");
    MemTableAptas->addFieldDef("NOME_PRO", FieldType::String, 100, "Produtor");
    MemTableAptas->addFieldDef("UF", FieldType::String, 2, "UF");
    MemTableAptas->addFieldDef("CIDADE", FieldType::String, 100, "Cidade");
    MemTableAptas->addFieldDef("INSCRICAO", FieldType::String, 20, QStringLiteral("Inscrição Estadual"));
    MemTableAptas->addFieldDef("ESTADO", FieldType::String, 30, "Estado");
    MemTableAptas->open();
    // Rows are ordered by ID_SISBOV from highest to lowest.
    MemTableAptas->setIndexFieldNames("ID_SISBOV DESC");

    auto* rotulo = new QLabel(QStringLiteral("Linhas da Lista de Aptas (cole aqui)"), this);
    MemoLinhas = new QPlainTextEdit(this);
    MemoLinhas->setObjectName("MemoLinhas");
    MemoLinhas->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoLinhas->setTabChangesFocus(true);
    rotulo->setBuddy(MemoLinhas);
    Caixas::nomear(MemoLinhas, rotulo->text());

    btnAjustar = Caixas::novoBotao(this, "btnAjustar", "Ajustar");

    GridListaAptas = new DBGrid(this);
    GridListaAptas->setObjectName("GridListaAptas");
    GridListaAptas->setAccessibleName(QStringLiteral("Lista de Aptas"));
    GridListaAptas->setSortOnTitleClick(true);
    GridListaAptas->setDataset(MemTableAptas);
    GridListaAptas->setColumns(Tfrm_ListaAptasConsulta::colunas());

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnAjustar);
    botoes->addStretch(1);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(rotulo);
    lay->addWidget(MemoLinhas, 2);
    lay->addLayout(botoes);
    lay->addWidget(GridListaAptas, 3);

    connect(btnAjustar, &QPushButton::clicked, this, &Tfrm_AtualizacaoAptas::btnAjustarClick);
    resize(1100, 640);
}

void Tfrm_AtualizacaoAptas::btnAjustarClick()
{
    const QStringList juntas = AptasColadas::juntarLinhas(MemoLinhas->toPlainText().split(QLatin1Char('\n')));
    // The memo is rewritten with the joined lines before parsing, so the user sees the lines as
    // they were read even when parsing fails and nothing is added.
    MemoLinhas->setPlainText(juntas.join(QLatin1Char('\n')));
    const AptasColadas::Resultado r = AptasColadas::produtores(juntas);
    if (!r.erro.isEmpty()) {
        Prompt::error(windowTitle(), r.erro, this);
        return;
    }
    // The guard lives until the method returns, so it covers every append and the move to the
    // first record.
    const ControlsDisabled suspenso(MemTableAptas);
    // A line without an ID_SISBOV goes in as a null value rather than 0.
    for (const AptasColadas::LinhaApta& l : r.linhas)
        MemTableAptas->appendRecord({l.ID_SISBOV ? QVariant(*l.ID_SISBOV) : QVariant(), l.RAZAO_SOCIAL, l.CPF_CGC,
                                     l.NOME_PRO, l.UF, l.CIDADE, l.INSCRICAO, l.ESTADO});
    // After appending, the first record in index order is current, which is the one with the
    // highest ID.
    MemTableAptas->first();
}
