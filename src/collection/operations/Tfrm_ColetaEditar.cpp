/*
 * Builds and runs the animal-edit dialog: two columns of the same fields, the new values editable
 * and the old ones disabled. Both columns are filled from the animal's row in the change batch or,
 * when it has none, from the collection grid's current row. The grid's values are also kept apart
 * as the before-values of the record. Saving validates the new column, asks whether to leave when
 * nothing differs, then writes the change and refreshes the collection row in one transaction.
 * Leaving through reject also closes the lookup the dialog was opened on.
 */
#include "Tfrm_ColetaEditar.h"
#include "collection/entry/CadastroColeta.h"
#include "collection/entry/CamposAnimalColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "widgets/Caixas.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Title of the window and of every prompt and error box the dialog shows.
const QString kTitulo = QStringLiteral("Editar Animal");

// Lays out one column: the optional number box at row 0, the five fields at rows 2, 4, 6, 8 and 10
// (i runs from 1 to 5 and ends at 6), and the picture at row 6 * 4 = 24.
QGroupBox* coluna(QWidget* pai, const QString& titulo, CamposAnimalColeta* c, QLineEdit* sisbov, QLabel* foto)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QGridLayout(g);
    int i = 1;   // both columns line up below the number
    if (sisbov)
        Caixas::rotular(l, "SISBOV", sisbov, 0, 0);
    Caixas::rotular(l, "Nascimento", c->edtNascimento, i++ * 2, 0);
    Caixas::rotular(l, "Idade", c->edtIdade, i++ * 2, 0);
    Caixas::rotular(l, "DT Brincagem", c->edtIdentificacao, i++ * 2, 0);
    Caixas::rotular(l, "Sexo", c->cbSexo, i++ * 2, 0);
    Caixas::rotular(l, "Raça", c->cbRaca, i++ * 2, 0);
    l->addWidget(foto, i * 4, 0, Qt::AlignLeft);   // below the breed (the label rows count twice)
    return g;
}

// Fills one column from raw values: a null age leaves its box empty, and any sex but "Macho" after
// trimming selects the second entry, so an empty sex shows as that entry too. The breed is matched
// without regard to case, and a breed not listed gives index -1, with no selection.
void preencher(CamposAnimalColeta* c, const QVariant& nasc, const QVariant& idade, const QVariant& ident,
               const QString& sexo, const QString& raca)
{
    c->definirNascimento(nasc.toDate());
    c->edtIdade->setText(idade.isNull() ? QString() : idade.toString());
    c->definirIdentificacao(ident.toDate());
    c->cbSexo->setCurrentIndex(sexo.trimmed() == QLatin1String("Macho") ? 0 : 1);
    c->cbRaca->setCurrentIndex(c->cbRaca->findText(raca.trimmed(), Qt::MatchFixedString));
}

} // namespace

Tfrm_ColetaEditar::Tfrm_ColetaEditar(TDM_Coleta* modulo, QWidget* parent) : QDialog(parent), m_modulo(modulo)
{
    setObjectName("frm_ColetaEditar");
    setWindowTitle(kTitulo);
    const QDate dataColeta = modulo->QryColeta->value("DATA").toDate();
    edtSisbov = Caixas::novaCaixa(this, "edtSisbov");
    edtSisbov->setReadOnly(true);
    novos = new CamposAnimalColeta(this, dataColeta, modulo->ListaRacas, kTitulo);
    antigos = new CamposAnimalColeta(this, dataColeta, modulo->ListaRacas, kTitulo, "Antes");
    // Only the old column is switched off; its values are there to compare with and are read back
    // only by HouveAlteracao.
    for (QWidget* w : {static_cast<QWidget*>(antigos->edtNascimento), static_cast<QWidget*>(antigos->edtIdade),
                       static_cast<QWidget*>(antigos->edtIdentificacao), static_cast<QWidget*>(antigos->cbSexo),
                       static_cast<QWidget*>(antigos->cbRaca)})
        w->setEnabled(false);
    auto* lay = new QVBoxLayout(this);
    auto* colunas = new QHBoxLayout;
    auto foto = [this](const char* nome) {
        auto* l = new QLabel(this);
        l->setObjectName(nome);
        l->setFixedSize(128, 96);
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    imgRacaNovo = foto("imgRacaNovo");
    imgRacaAntigo = foto("imgRacaAntigo");
    colunas->addWidget(coluna(this, "Novos Dados", novos, edtSisbov, imgRacaNovo));
    colunas->addWidget(coluna(this, "Dados Antigos", antigos, nullptr, imgRacaAntigo));
    lay->addLayout(colunas);
    const ComponentesColeta::Botoes botoes = ComponentesColeta::botoesDialogo(this, lay, "btnSalvar", "Salvar");
    btnSalvar = botoes.confirmar;
    btnCancelar = botoes.cancelar;
    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ColetaEditar::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ColetaEditar::reject);

    // The number comes from the lookup opened before the dialog, not from the grid; it is the key
    // for the change-batch search and for the save.
    const qint64 nro = modulo->QryBuscaPorSisbov->value("NRO_SISBOV").toLongLong();
    m_numero = nro;
    edtSisbov->setText(QString::number(nro));
    {
        const Dataset& g = *modulo->QryAnimaisColetaGrid;
        // Before-values are taken only when the grid has a current row; otherwise they stay
        // invalid or empty and btnSalvarClick falls back to the new values.
        if (g.active() && !g.isEmpty() && g.row() >= 0) {
            m_nascimento = g.value("DATA_NASC").toDate();
            m_identificacao = g.value("DATA_IDENTIFICACAO").toDate();
            m_raca = g.value("RACA").toString().trimmed();
            m_sexo = g.value("SEXO").toString().trimmed();
        }
    }
    const Dataset& alt = *modulo->QryAlteracaoAnimaisGrid;
    // An animal already in the change batch opens with its recorded new and old values, so a
    // second edit starts from the first one's result.
    const int r = alt.active() ? alt.find("NRO_SISBOV", {nro}) : -1;
    if (r >= 0) {
        auto v = [&](const char* c) { return alt.valueAt(r, alt.fieldByName(c).index()); };
        preencher(novos, v("N_DATA_NASC"), v("IDADE_DEPOIS"), v("N_DATA_IDENTIFICACAO"), v("N_SEXO").toString(),
                  v("N_RACA_DESCRICAO").toString());
        preencher(antigos, v("DATA_NASC"), v("IDADE_ANTES"), v("DATA_IDENTIFICACAO"), v("SEXO").toString(),
                  v("RACA_DESCRICAO").toString());
    } else {
        // Not yet changed: both columns get the same grid row values, so HouveAlteracao stays
        // false until the user edits something.
        const Dataset& g = *modulo->QryAnimaisColetaGrid;
        for (CamposAnimalColeta* c : {novos, antigos})
            preencher(c, g.value("DATA_NASC"), g.value("IDADE"), g.value("DATA_IDENTIFICACAO"), g.value("SEXO").toString(),
                      g.value("RACA_NOME").toString());
    }
    // Each breed box shows its breed's picture, the new one following the choice.
    const Dataset& racas = *modulo->QryNovoRaca;
    // Each connection has its label as context, so it goes when the label does; the call after
    // connect shows the picture for the breed filled in above.
    for (const auto& [campos, imagem] : {std::pair{novos, imgRacaNovo}, std::pair{antigos, imgRacaAntigo}}) {
        QLabel* destino = imagem;
        connect(campos->cbRaca, &QComboBox::currentIndexChanged, destino,
                [destino, &racas](int i) { CamposAnimalColeta::mostrarFotoRaca(destino, racas, i); });
        CamposAnimalColeta::mostrarFotoRaca(destino, racas, campos->cbRaca->currentIndex());
    }
    novos->edtNascimento->setFocus();
}

// Compares the two columns as shown (masked text for dates, current text for the boxes), not the
// before-values kept from the grid. An animal opened from the change batch therefore counts as
// changed while its recorded new values differ from its old ones.
bool Tfrm_ColetaEditar::HouveAlteracao() const
{
    return novos->edtNascimento->maskedText() != antigos->edtNascimento->maskedText() ||
           novos->edtIdade->text() != antigos->edtIdade->text() ||
           novos->edtIdentificacao->maskedText() != antigos->edtIdentificacao->maskedText() ||
           novos->cbSexo->currentText() != antigos->cbSexo->currentText() ||
           novos->cbRaca->currentText() != antigos->cbRaca->currentText();
}

// Looks the breed code up by its description in QryNovoRaca; a description not listed gives an
// empty code.
QString Tfrm_ColetaEditar::codigoRaca(const QString& descricao) const
{
    const Dataset& r = *m_modulo->QryNovoRaca;
    const int i = r.find("DESCRICAO", {descricao});
    return i < 0 ? QString() : r.valueAt(i, r.fieldByName("CODIGO").index()).toString();
}

void Tfrm_ColetaEditar::btnSalvarClick()
{
    // Nothing is written or asked while the new column fails validar.
    if (!novos->validar())
        return;
    // With nothing changed, Yes closes the dialog through reject (closing the lookup) and No
    // leaves it open for editing.
    if (!HouveAlteracao()) {
        Prompt::Request q;
        q.kind = Prompt::Kind::Error;
        q.title = kTitulo;
        q.text = QStringLiteral("Não Há Alterações!\r\nDeseja continuar?");
        q.buttons = Prompt::Yes | Prompt::No;
        q.defaultButton = Prompt::Yes;
        if (Prompt::show(q, this) == Prompt::Yes)
            reject();
        return;
    }
    TDM_Coleta* dm = m_modulo;
    CadastroColeta::Alteracao a;
    a.nroSisbov = m_numero;
    a.nNascimento = novos->nascimento();
    a.nIdentificacao = novos->identificacao();
    a.nRaca = codigoRaca(novos->cbRaca->currentText());
    a.nSexo = novos->cbSexo->currentText();
    // The change record needs every old value: one the animal never had stands as unchanged.
    a.nascimento = m_nascimento.isValid() ? m_nascimento : a.nNascimento;
    a.identificacao = m_identificacao.isValid() ? m_identificacao : a.nIdentificacao;
    a.raca = m_raca.isEmpty() ? a.nRaca : m_raca;
    a.sexo = m_sexo.isEmpty() ? a.nSexo : m_sexo;
    try {
        // The change, the reread of the lookup and the row update share one transaction. The
        // commit is reached only when all three succeed; a DbError skips it, shows the error and
        // keeps the dialog open.
        Transaction tx(*dm->Conexao);
        CadastroColeta::alterar(*dm->Conexao, dm->idColeta(), a);
        // The lookup is reopened on this animal after alterar, so the Hilton, NOVENTENA, Idade and
        // Eras values handed to atualizarLinha are read after the change.
        dm->AbrirBusca(QStringLiteral(" and a.NRO_SISBOV = :NUMERO"), {{"NUMERO", a.nroSisbov}});
        const Dataset& b = *dm->QryBuscaPorSisbov;
        CadastroColeta::atualizarLinha(*dm->Conexao, dm->idColeta(), a.nroSisbov, b.value("Hilton").toString(),
                                       b.value("NOVENTENA").toString(), b.value("Idade"), b.value("Eras").toString());
        tx.commit();
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, this);
        return;
    }
    // accept leaves QryBuscaPorSisbov open; only reject closes it.
    Prompt::information(kTitulo, QStringLiteral("Dados Atualizados Com Sucesso!"), this);
    accept();
}

void Tfrm_ColetaEditar::reject()
{
    // Every way out but a save ends here: the Cancelar button, the Yes of the no-changes question,
    // and Escape or the window's close, which QDialog routes to reject.
    m_modulo->QryBuscaPorSisbov->close();
    QDialog::reject();
}
