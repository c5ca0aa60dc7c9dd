/*
 * Dialog that creates or edits one ownership change. The header holds the origin producer and
 * farm, chosen together, and a destination producer that must be another producer of the same
 * farm. Two in-memory tables sit below it: `mtNumeros` lists the origin's available animals, and
 * `mtAnimais_` lists those placed in the change. Rows move from the first table to the second by
 * double-click, Enter or a typed range, and `btn_SalvarClick` hands the second list to
 * `AlteracaoPosse::gravar`. On first show `FormShow` clears everything and, in "Editar" mode,
 * loads the change under the search cursor. `m_id` holds that change's key, and 0 makes the next
 * save insert a new one.
 */
#include "Tfrm_AlteracaoPosse.h"
#include "AlteracaoPosse.h"
#include "core/TDM.h"
#include "reports/EscolhaEraProdutor.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/EditButton.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Title of the warning shown when the destination producer is refused.
const QString kTituloAplicacao = QStringLiteral("Telva");

// The fields of both animal tables, in order; the table of the change has no management number.
Dataset* tabelaAnimais(QObject* dono, const QString& nome, bool comManejo)
{
    // Rows are appended as positional lists, so this field order is a contract. `mtNumeros` has
    // nine fields, with MANEJO at index 4, and `mtAnimais_` has eight. `CarregarNumeros`,
    // `carregarAlteracao` and `semManejo` all build records in this order.
    auto* d = new Dataset(dono);
    d->name = nome;
    d->addFieldDef("CGC_PRODUTOR", FieldType::String, 20);
    d->addFieldDef("ID_ALTERACAOPOSSE", FieldType::Integer);
    d->addFieldDef("ID_ALTERACAOPOSSE_ANIMAL", FieldType::Integer);
    d->addFieldDef("NRO_SISBOV", FieldType::BigInt, 0, QStringLiteral("Nº Sisbov"));
    if (comManejo)
        d->addFieldDef("MANEJO", FieldType::String, 6, QStringLiteral("Manejo"));
    d->addFieldDef("RACA", FieldType::String, 50, QStringLiteral("Raça"));
    d->addFieldDef("SEXO", FieldType::String, 10, QStringLiteral("Sexo"));
    d->addFieldDef("DT_NASCIMENTO", FieldType::Date);
    d->addFieldDef("DT_IDENTIFICACAO", FieldType::Date);
    d->open();
    DM->QryPesquisaAfterOpen(*d);   // the numbers and dates shown as every grid shows them
    return d;
}

// Every row of a table as values in field order.
QList<QVariantList> linhasDe(const Dataset* d)
{
    QList<QVariantList> r;
    // Copies values by row and field index, for `adicionar` and `carregarAlteracao`, which rebuild
    // `mtNumeros` from a snapshot.
    r.reserve(d->recordCount());
    for (int row = 0; row < d->recordCount(); ++row) {
        QVariantList l;
        for (int f = 0; f < d->fieldCount(); ++f)
            l << d->valueAt(row, f);
        r << l;
    }
    return r;
}

// A row of the available animals as a row of the change (the same fields without MANEJO).
QVariantList semManejo(const Dataset* numeros, const QVariantList& l)
{
    QVariantList r = l;
    // Dropping MANEJO shifts RACA and the later fields down one place, which gives exactly the
    // layout of `mtAnimais_`.
    r.removeAt(numeros->fieldByName("MANEJO").index());
    return r;
}

} // namespace

Tfrm_AlteracaoPosse::Tfrm_AlteracaoPosse(QWidget* parent) : QDialog(parent)
{
    setObjectName("frm_AlteracaoPosse");
    setWindowTitle(QStringLiteral("Alteração de Posse de Animais"));
    auto* lay = new QVBoxLayout(this);

    grp_Cabecalho = new QGroupBox(QStringLiteral("Dados Principais"), this);
    grp_Cabecalho->setObjectName("grp_Cabecalho");
    {
        auto* g = new QGridLayout(grp_Cabecalho);
        // Header boxes are filled only from producer choices, never typed.
        auto fixa = [&](const char* nome) {
            auto* e = Caixas::novaCaixa(grp_Cabecalho, nome);
            e->setReadOnly(true);
            return e;
        };
        edt_NProprietario = fixa("edt_NProprietario");
        edt_CGC = fixa("edt_CGC");
        // The producer boxes are read-only, so their text changes only through the button's
        // chooser.
        edt_Proprietario = new EditButton(grp_Cabecalho);
        edt_Proprietario->setObjectName("edt_Proprietario");
        edt_Proprietario->setReadOnly(true);
        edt_NPropriedade = fixa("edt_NPropriedade");
        edt_IDSisbov = fixa("edt_IDSisbov");
        edt_Propriedade = fixa("edt_Propriedade");
        edt_NProprietarioDestino = fixa("edt_NProprietarioDestino");
        edt_CGCDestino = fixa("edt_CGCDestino");
        edt_ProprietarioDestino = new EditButton(grp_Cabecalho);
        edt_ProprietarioDestino->setObjectName("edt_ProprietarioDestino");
        edt_ProprietarioDestino->setReadOnly(true);
        for (QLineEdit* e : {edt_NProprietario, edt_NPropriedade, edt_NProprietarioDestino})
            e->setMaximumWidth(70);
        Caixas::rotular(g, "#", edt_NProprietario, 0, 0);
        Caixas::rotular(g, "CPF/CNPJ", edt_CGC, 0, 1);
        Caixas::rotular(g, QStringLiteral("Proprietário"), edt_Proprietario, 0, 2);
        Caixas::rotular(g, "#", edt_NPropriedade, 1, 0);
        Caixas::rotular(g, "ID Sisbov", edt_IDSisbov, 1, 1);
        Caixas::rotular(g, "Propriedade Rural", edt_Propriedade, 1, 2);
        Caixas::rotular(g, "#", edt_NProprietarioDestino, 2, 0);
        Caixas::rotular(g, "CPF/CNPJ", edt_CGCDestino, 2, 1);
        Caixas::rotular(g, QStringLiteral("Proprietário"), edt_ProprietarioDestino, 2, 2);
        // Boxes that share a caption say which side they are.
        Caixas::nomear(edt_NProprietario, QStringLiteral("# Proprietário"));
        Caixas::nomear(edt_NPropriedade, QStringLiteral("# Propriedade"));
        Caixas::nomear(edt_NProprietarioDestino, QStringLiteral("# Proprietário de Destino"));
        Caixas::nomear(edt_CGCDestino, QStringLiteral("CPF/CNPJ de Destino"));
        Caixas::nomear(edt_ProprietarioDestino, QStringLiteral("Proprietário de Destino"));
        g->setColumnStretch(2, 1);
    }
    lay->addWidget(grp_Cabecalho);

    auto* meio = new QHBoxLayout;
    grp_FaixaDadosPrincipais = new QGroupBox(QStringLiteral("Lançar"), this);
    grp_FaixaDadosPrincipais->setObjectName("grp_FaixaDadosPrincipais");
    {
        auto* g = new QGridLayout(grp_FaixaDadosPrincipais);
        edt_SisbovInicial = Caixas::novaCaixa(grp_FaixaDadosPrincipais, "edt_SisbovInicial");
        edt_SisbovFinal = Caixas::novaCaixa(grp_FaixaDadosPrincipais, "edt_SisbovFinal");
        for (QLineEdit* e : {edt_SisbovInicial, edt_SisbovFinal})
            Caixas::permitidos(e, QStringLiteral("0123456789 "), 15);
        Caixas::rotular(g, "Sisbov/Manejo Inicial", edt_SisbovInicial, 0, 0);
        Caixas::rotular(g, "Sisbov/Manejo Final", edt_SisbovFinal, 0, 1);
        btn_Adicionar = Caixas::novoBotao(grp_FaixaDadosPrincipais, "btn_Adicionar", "Adicionar!");
        g->addWidget(btn_Adicionar, 1, 2);
        mtNumeros = tabelaAnimais(this, "mtNumeros", true);
        GridNumeros = new DBGrid(grp_FaixaDadosPrincipais);
        GridNumeros->setObjectName("GridNumeros");
        GridNumeros->setAccessibleName(QStringLiteral("Animais Disponíveis"));
        GridNumeros->setToolTip(QStringLiteral("Duplo clique adiciona o animal à alteração de posse"));
        GridNumeros->setDataset(mtNumeros);
        GridNumeros->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170}, {"MANEJO", "Manejo"}, {"SEXO", "Sexo"}});
        g->addWidget(GridNumeros, 2, 0, 1, 3);
        g->setRowStretch(2, 1);
    }
    meio->addWidget(grp_FaixaDadosPrincipais, 1);

    grp_Animais = new QGroupBox(QStringLiteral("Números"), this);
    grp_Animais->setObjectName("grp_Animais");
    {
        auto* g = new QVBoxLayout(grp_Animais);
        mtAnimais_ = tabelaAnimais(this, "mtAnimais_", false);
        GridAnimais = new DBGrid(grp_Animais);
        GridAnimais->setObjectName("GridAnimais");
        GridAnimais->setAccessibleName(QStringLiteral("Animais da Alteração de Posse"));
        GridAnimais->setDataset(mtAnimais_);
        GridAnimais->setColumns({{"NRO_SISBOV", QStringLiteral("Nº Sisbov"), 170}, {"RACA", QStringLiteral("Raça")}, {"SEXO", "Sexo"}});
        g->addWidget(GridAnimais);
    }
    meio->addWidget(grp_Animais, 1);
    lay->addLayout(meio, 1);

    auto* rodape = new QGridLayout;
    Box_Justificativa = Caixas::novaLista(this, "Box_Justificativa", {QStringLiteral("Herança"), QStringLiteral("Venda")});
    // With no item selected `currentText()` is empty, and an empty motive is what gets saved.
    Box_Justificativa->setCurrentIndex(-1);
    edt_Justificativa = Caixas::novaMaiuscula(this, "edt_Justificativa", 250);
    Caixas::rotular(rodape, "Motivo", Box_Justificativa, 0, 0);
    Caixas::rotular(rodape, "Justificativa", edt_Justificativa, 0, 1);
    rodape->setColumnStretch(1, 1);
    lay->addLayout(rodape);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btn_Salvar = Caixas::novoBotao(this, "btn_Salvar", "Salvar");
    btn_Novo = Caixas::novoBotao(this, "btn_Novo", "Novo!");
    btn_Cancelar = Caixas::novoBotao(this, "btn_Cancelar", "Cancelar");
    for (QPushButton* b : {btn_Salvar, btn_Novo, btn_Cancelar})
        botoes->addWidget(b);
    lay->addLayout(botoes);

    connect(btn_Novo, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse::btn_NovoClick);
    connect(btn_Cancelar, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse::btn_CancelarClick);
    connect(btn_Salvar, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse::btn_SalvarClick);
    connect(btn_Adicionar, &QPushButton::clicked, this, &Tfrm_AlteracaoPosse::btn_AdicionarClick);
    connect(edt_Proprietario, &EditButton::buttonClicked, this, &Tfrm_AlteracaoPosse::edt_ProprietarioClickBtn);
    connect(edt_ProprietarioDestino, &EditButton::buttonClicked, this,
            &Tfrm_AlteracaoPosse::edt_ProprietarioDestinoClickBtn);
    // Double-click and Enter both move the current available row into the change.
    connect(GridNumeros, &DBGrid::rowDoubleClicked, this, &Tfrm_AlteracaoPosse::GridNumerosDblClick);
    connect(GridNumeros, &DBGrid::enterPressed, this, &Tfrm_AlteracaoPosse::GridNumerosDblClick);
    resize(980, 640);
}

void Tfrm_AlteracaoPosse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // `m_mostrado` makes `FormShow` run on the first show only, so showing the dialog again does
    // not wipe what is on screen.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void Tfrm_AlteracaoPosse::FormShow()
{
    // Starts from a cleared screen in every mode; "Editar" mode then loads a change on top of it.
    btn_CancelarClick();
    if (DM->PesquisaModo != QLatin1String("Editar"))
        return;
    const Dataset* pesquisa = DM->QryPesquisa;
    // The search cursor must be open, positioned and carry an ID_ALTERACAOPOSSE column, otherwise
    // the dialog stays blank.
    if (!pesquisa->active() || pesquisa->isEmpty() || !pesquisa->findField("ID_ALTERACAOPOSSE"))
        return;
    // In "Editar" mode this only enables the header and does not open the producer chooser;
    // `carregarAlteracao` disables the header again.
    btn_NovoClick();
    carregarAlteracao(pesquisa->value("ID_ALTERACAOPOSSE").toInt());
}

bool Tfrm_AlteracaoPosse::carregarAlteracao(int id)
{
    QList<QVariantList> cabecalho, animais;
    // Both reads finish before the screen is touched, so a database error leaves the cleared
    // screen as it was.
    try {
        cabecalho = DM->Conexao->rows(
            "select ap.COD_PROPRIETARIO, trim(pto.CPF_CGC), pto.NOME_PRO, ap.COD_PROPRIEDADE, pr.ID_SISBOV,\n"
            "  pr.RAZAO_SOCIAL,\n"
            "  ap.JUSTIFICATIVA, ap.MOTIVO, ptd.NOME_PRO, trim(ptd.CPF_CGC), ap.COD_PROPRIETARIO_DESTINO\n"
            "from ALTERACAOPOSSE ap\n"
            "left join PROPRIEDADES pr on pr.COD_PROPRIEDADE = ap.COD_PROPRIEDADE\n"
            "left join PROPRIETARIOS pto on pto.COD_PROPRIETARIO = ap.COD_PROPRIETARIO\n"
            "left join PROPRIETARIOS ptd on ptd.COD_PROPRIETARIO = ap.COD_PROPRIETARIO_DESTINO\n"
            "where ap.ID_ALTERACAOPOSSE = :ID",
            {{"ID", id}});
        animais = DM->Conexao->rows("select a.ID_ALTERACAOPOSSE, a.NRO_SISBOV, a.RACA, trim(a.SEXO), a.DT_NASCIMENTO, "
                                    "a.DT_IDENTIFICACAO from ALTERACAOPOSSE_ANIMAIS a "
                                    "where a.ID_ALTERACAOPOSSE = :ID order by a.NRO_SISBOV asc",
                                    {{"ID", id}});
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return false;
    }
    // A change that no longer exists leaves the screen cleared and `m_id` at 0.
    if (cabecalho.isEmpty())
        return false;
    const QVariantList& c = cabecalho.first();
    // The seven boxes take columns 0–6 of the header query in order: origin code, CPF/CNPJ, name,
    // farm code, ID Sisbov, farm name, justification.
    QLineEdit* caixas[] = {edt_NProprietario, edt_CGC,           edt_Proprietario,       edt_NPropriedade,
                           edt_IDSisbov,      edt_Propriedade,   edt_Justificativa};
    for (int i = 0; i < 7; ++i)
        caixas[i]->setText(c.value(i).toString());
    // `findText` gives -1 for an empty or unknown motive, which leaves no item selected.
    Box_Justificativa->setCurrentIndex(Box_Justificativa->findText(c.value(7).toString()));
    edt_ProprietarioDestino->setText(c.value(8).toString());
    edt_CGCDestino->setText(c.value(9).toString());
    edt_NProprietarioDestino->setText(c.value(10).toString());
    // The header stays locked, so an edit from this screen keeps the stored farm and origin, which
    // is the branch of `gravar` that keeps stored rows.
    grp_Cabecalho->setEnabled(false);
    grp_FaixaDadosPrincipais->setEnabled(true);
    Box_Justificativa->setEnabled(true);
    edt_Justificativa->setEnabled(true);
    // Uses the origin and farm codes just written into the boxes.
    CarregarNumeros();

    // The stored animals are the change's; those still available leave the other list.
    QSet<qint64> daAlteracao;
    for (const QVariantList& a : animais) {
        // Record in `mtAnimais_` order: no CGC, the change key, no row key, then number, breed,
        // sex and the two dates.
        mtAnimais_->appendRecord({QVariant(), a.value(0), QVariant(), a.value(1), a.value(2), a.value(3), a.value(4),
                                  a.value(5)});
        daAlteracao.insert(a.value(1).toLongLong());
    }
    // Available animals already in the change are taken out of the left list. Stored animals that
    // are no longer available were never in it, and they stay only on the right.
    QList<int> linhas;
    const int nro = mtNumeros->fieldByName("NRO_SISBOV").index();
    for (int row = 0; row < mtNumeros->recordCount(); ++row)
        if (daAlteracao.contains(mtNumeros->valueAt(row, nro).toLongLong()))
            linhas << row;
    if (!linhas.isEmpty()) {
        const QList<QVariantList> todas = linhasDe(mtNumeros);
        mtNumeros->emptyTable();
        const QSet<int> fora(linhas.begin(), linhas.end());
        for (int i = 0; i < todas.size(); ++i)
            if (!fora.contains(i))
                mtNumeros->appendRecord(todas[i]);
        mtNumeros->first();
    }
    mtAnimais_->first();
    mtAnimais_AfterPost();
    // Set last, so a failed load keeps 0 and the next save inserts instead of updating.
    m_id = id;
    return true;
}

void Tfrm_AlteracaoPosse::btn_NovoClick()
{
    grp_Cabecalho->setEnabled(true);
    btn_Novo->setEnabled(false);
    btn_Cancelar->setEnabled(true);
    // In "Adicionar" mode "Novo!" goes straight to choosing the origin.
    if (DM->PesquisaModo == QLatin1String("Adicionar"))
        edt_ProprietarioClickBtn();
}

void Tfrm_AlteracaoPosse::edt_ProprietarioClickBtn()
{
    // Nothing on the screen changes unless the chooser reports a choice.
    if (!escolherEraProdutor())
        return;
    // Fills the six origin boxes from the chooser's current row in `DM->QryConsulta`.
    CaixasEraProdutor{edt_NProprietario, edt_CGC, edt_Proprietario, edt_NPropriedade, edt_IDSisbov, edt_Propriedade}
        .preencher(*DM->QryConsulta);
    grp_Cabecalho->setEnabled(false);
    grp_FaixaDadosPrincipais->setEnabled(true);
    CarregarNumeros();
    // The destination is asked for right after the origin; a refused destination clears the whole
    // screen through `btn_CancelarClick`.
    edt_ProprietarioDestinoClickBtn();
    Box_Justificativa->setEnabled(true);
    edt_Justificativa->setEnabled(true);
}

void Tfrm_AlteracaoPosse::edt_ProprietarioDestinoClickBtn()
{
    if (!escolherEraProdutor())
        return;
    const Dataset* q = DM->QryConsulta;
    // Compared as text with the boxes. The destination is accepted only on the same farm and with
    // a different producer code.
    if (q->value("COD_PROPRIEDADE").toString() == edt_NPropriedade->text() &&
        q->value("COD_PROPRIETARIO").toString() != edt_NProprietario->text()) {
        CaixasEraProdutor{edt_NProprietarioDestino, edt_CGCDestino, edt_ProprietarioDestino}.preencher(*q);
        return;
    }
    Prompt::warning(kTituloAplicacao,
                    QStringLiteral("Você deve selecionar uma PROPRIEDADE IGUAL a da origem, \rmas um PRODUTOR "
                                   "DIFERENTE de destino!"),
                    this);
    btn_CancelarClick();
}

void Tfrm_AlteracaoPosse::CarregarNumeros()
{
    QList<QVariantList> linhas;
    try {
        // Same conditions as the insert in `gravar` (origin producer, farm, STATUS 1), so an
        // animal listed here is normally accepted on save.
        linhas = DM->Conexao->rows(
            "SELECT A.NRO_SISBOV,\n"
            "       A.manejo AS NRO_MANEJO,\n"
            "       a.RAca,\n"
            "       trim(A.SEXO),\n"
            "       A.data_nasc,\n"
            "       A.data_identificacao,\n"
            "       A.registro\n"
            "FROM ANIMAIS a\n"
            "WHERE 0 = 0\n"
            "      AND a.COD_PROPRIETARIO = :Cod_Proprietario\n"
            "      AND a.COD_PROPRIEDADE = :Cod_Propriedade\n"
            "      AND a.STATUS = 1\n"
            "ORDER BY A.NRO_SISBOV ASC",
            {{"Cod_Proprietario", edt_NProprietario->text().toInt()}, {"Cod_Propriedade", edt_NPropriedade->text().toInt()}});
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    mtNumeros->emptyTable();
    for (const QVariantList& l : linhas)
        mtNumeros->appendRecord({QVariant(), QVariant(), QVariant(), l.value(0), l.value(1), l.value(2), l.value(3),
                                 l.value(4), l.value(5)});
    mtNumeros->first();
}

void Tfrm_AlteracaoPosse::adicionar(const QList<int>& linhas)
{
    if (linhas.isEmpty())
        return;
    // The rows move in one pass each way, so a range of thousands of animals costs one rebuild.
    const QList<QVariantList> todas = linhasDe(mtNumeros);
    // The set gives constant-time membership while `mtNumeros` is rebuilt without the moved rows.
    const QSet<int> fora(linhas.begin(), linhas.end());
    // Rows join the change in the order of `linhas`, which is ascending for a range.
    for (int i : linhas)
        mtAnimais_->appendRecord(semManejo(mtNumeros, todas[i]));
    mtNumeros->emptyTable();
    for (int i = 0; i < todas.size(); ++i)
        if (!fora.contains(i))
            mtNumeros->appendRecord(todas[i]);
    mtNumeros->first();
    // The cursor lands on the last row added. `mtAnimais_AfterPost` then enables the list and
    // Save.
    mtAnimais_->last();
    mtAnimais_AfterPost();
}

void Tfrm_AlteracaoPosse::GridNumerosDblClick()
{
    // Ignores the call when there is no current row.
    if (!mtNumeros->active() || mtNumeros->isEmpty() || mtNumeros->row() < 0)
        return;
    adicionar({mtNumeros->row()});
}

void Tfrm_AlteracaoPosse::btn_AdicionarClick() { LancarFaixa(); }

void Tfrm_AlteracaoPosse::LancarFaixa()
{
    // The available animals inside the range are taken in one pass over the list, however wide the range.
    const AlteracaoPosse::Faixa faixa = AlteracaoPosse::faixa(edt_SisbovInicial->text(), edt_SisbovFinal->text());
    const int nro = mtNumeros->fieldByName("NRO_SISBOV").index();
    const int manejo = mtNumeros->fieldByName("MANEJO").index();
    QList<int> linhas;
    for (int row = 0; row < mtNumeros->recordCount(); ++row)
        if (faixa.contem(mtNumeros->valueAt(row, nro).toLongLong(), mtNumeros->valueAt(row, manejo).toString()))
            linhas << row;
    adicionar(linhas);
    // Refreshes the enabled state even when the range matched nothing.
    mtAnimais_AfterPost();
}

void Tfrm_AlteracaoPosse::mtAnimais_AfterPost()
{
    // Saving is offered only while the change holds at least one animal.
    const bool tem = mtAnimais_->recordCount() > 0;
    grp_Animais->setEnabled(tem);
    btn_Salvar->setEnabled(tem);
}

void Tfrm_AlteracaoPosse::btn_SalvarClick()
{
    // Returns silently when there is no animal, origin or destination.
    if (mtAnimais_->isEmpty() || edt_NProprietario->text().isEmpty() || edt_NProprietarioDestino->text().isEmpty())
        return;
    // The confirmation defaults to No and shows how many animals are listed.
    if (!Prompt::yesNo(windowTitle(),
                       QStringLiteral("Há %1 Registro(s) apto(s) para Transferir, deseja continuar?")
                           .arg(mtAnimais_->recordCount()),
                       Prompt::No, this))
        return;
    AlteracaoPosse::Cabecalho c;
    // A `m_id` of 0 makes `gravar` insert, and a loaded key makes it update that change.
    c.idAlteracaoPosse = m_id;
    c.codPropriedade = edt_NPropriedade->text().toInt();
    c.codProprietario = edt_NProprietario->text().toInt();
    c.codProprietarioDestino = edt_NProprietarioDestino->text().toInt();
    c.motivo = Box_Justificativa->currentText();
    c.justificativa = edt_Justificativa->text();
    QList<qint64> numeros;
    const int nro = mtAnimais_->fieldByName("NRO_SISBOV").index();
    // Numbers are read in grid order. Rows only move between the tables, so none repeats, and
    // `gravar` drops duplicates anyway.
    for (int row = 0; row < mtAnimais_->recordCount(); ++row)
        numeros << mtAnimais_->valueAt(row, nro).toLongLong();
    AlteracaoPosse::ResultadoGravacao r;
    try {
        r = AlteracaoPosse::gravar(*DM->Conexao, c, numeros, Clock::now());
    } catch (const DbError& e) {
        Prompt::error(windowTitle(), e, this);
        return;
    }
    Prompt::information(windowTitle(),
                        QStringLiteral("Animais Salvos com Sucesso!\r\n\r\nNº do Lote de Alteração de Posse de Animais = %1")
                            .arg(r.idAlteracaoPosse),
                        this);
    // `btn_CancelarClick` resets `m_id` to 0 through `LimpaTudo`, so the saved key is stored
    // afterwards, where it remains after `accept()`.
    btn_CancelarClick();
    m_id = r.idAlteracaoPosse;
    accept();
}

void Tfrm_AlteracaoPosse::btn_CancelarClick()
{
    // Locks every input group; only "Novo!" stays active, and it takes the focus.
    grp_Cabecalho->setEnabled(false);
    grp_FaixaDadosPrincipais->setEnabled(false);
    grp_Animais->setEnabled(false);
    Box_Justificativa->setEnabled(false);
    edt_Justificativa->setEnabled(false);
    LimpaTudo();
    btn_Novo->setEnabled(true);
    btn_Novo->setFocus();
    btn_Cancelar->setEnabled(false);
    btn_Salvar->setEnabled(false);
}

void Tfrm_AlteracaoPosse::LimpaTudo()
{
    // Forgetting the key means the next save creates a new change.
    m_id = 0;
    for (QLineEdit* e : {edt_NProprietario, edt_CGC, static_cast<QLineEdit*>(edt_Proprietario), edt_NPropriedade,
                         edt_IDSisbov, edt_Propriedade, edt_NProprietarioDestino, edt_CGCDestino,
                         static_cast<QLineEdit*>(edt_ProprietarioDestino), edt_SisbovInicial, edt_SisbovFinal,
                         edt_Justificativa})
        e->clear();
    Box_Justificativa->setCurrentIndex(-1);
    mtNumeros->emptyTable();
    mtAnimais_->emptyTable();
}
