/*
 * Dialog that gathers the registration of the animal whose number QryBuscaPorSisbov holds,
 * prefilled from the current row of QryAnimaisColetaGrid. The constructor builds the fields and
 * the lot grids, then fills the lists, the weight, the number, the grid data, the lot and the
 * breed picture, in that order. On Salvar, a normal insertion keeps the Registro in m_registro for
 * the caller to write with the row. In correction mode it instead writes the registration and
 * refreshes the row's derived fields in one transaction. reject() clears the Registro and closes
 * the lookup.
 */
#include "Tfrm_ColetaCadastro.h"
#include "CadastroColeta.h"
#include "CamposAnimalColeta.h"
#include "collection/pages/ComponentesColeta.h"
#include "collection/pages/GrupoOpcoes.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "widgets/Caixas.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include "widgets/MaskEdit.h"
#include "widgets/Prompt.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kTitulo = QStringLiteral("Cadastro de Animal");
}

Tfrm_ColetaCadastro::Tfrm_ColetaCadastro(TDM_Coleta* modulo, int pesoAtual, QWidget* parent, bool correcao)
    : QDialog(parent), m_modulo(modulo), m_pesoAtual(pesoAtual), m_correcao(correcao)
{
    setObjectName("frm_ColetaCadastro");
    setWindowTitle(kTitulo);
    // Without the close button, the dialog is left only through its two buttons or reject(), which
    // this class overrides.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    edtSisbov = Caixas::novaCaixa(this, "edtSisbov");
    edtSisbov->setReadOnly(true);
    campos = new CamposAnimalColeta(this, modulo->QryColeta->value("DATA").toDate(), modulo->ListaRacas, kTitulo);
    imgRaca = new QLabel(this);
    imgRaca->setObjectName("imgRaca");
    imgRaca->setFixedSize(96, 72);
    edtPesoArroba = Caixas::novaCaixa(this, "edtPesoArroba");
    edtPesoArroba->setReadOnly(true);
    edtPesoArroba->setText("0");
    cbTipoEntrada = Caixas::novaLista(this, "cbTipoEntrada", modulo->ListaTiposEntrada);
    Caixas::rotular(g, "SISBOV", edtSisbov, 0, 0);
    Caixas::rotular(g, "Nascimento", campos->edtNascimento, 0, 1);
    Caixas::rotular(g, "Idade", campos->edtIdade, 0, 2);
    Caixas::rotular(g, "DT Brincagem", campos->edtIdentificacao, 2, 0);
    Caixas::rotular(g, "Sexo", campos->cbSexo, 2, 1);
    Caixas::rotular(g, "Raça", campos->cbRaca, 2, 2);
    g->addWidget(imgRaca, 0, 3, 4, 1);
    Caixas::rotular(g, "Peso @ Bruta", edtPesoArroba, 4, 0);
    Caixas::rotular(g, "Tipo da Entrada", cbTipoEntrada, 4, 1, 2);
    lay->addLayout(g);

    grpVincularLote = new GrupoOpcoes("Vincular Lote", {}, true, this);
    grpVincularLote->setObjectName("grpVincularLote");
    GridLotes = new DBGrid(grpVincularLote);
    GridLotes->setObjectName("GridLotes");
    GridLotes->setAccessibleName("Lotes");
    GridLotes->setDataset(modulo->QryNovoLote);
    GridLotes->setColumns({{"ID_LOTE", "#"}, {"NUMERO_LOTE", "Número"}, {"OBS", "Descrição"}, {"TIPO", "Tipo"}});
    GridFaixas = new DBGrid(grpVincularLote);
    GridFaixas->setObjectName("GridFaixas");
    GridFaixas->setAccessibleName("Faixas de Peso");
    GridFaixas->setDataset(modulo->QryNovoLoteFaixas);
    GridFaixas->setColumns({{"PESO_INICIAL", "Início"}, {"PESO_FINAL", "Fim"}});
    auto* lotes = new QHBoxLayout;
    lotes->addWidget(GridLotes, 2);
    lotes->addWidget(GridFaixas, 1);
    grpVincularLote->corpo()->addLayout(lotes);
    lay->addWidget(grpVincularLote, 1);

    const ComponentesColeta::Botoes botoes = ComponentesColeta::botoesDialogo(this, lay, "btnSalvar", "Salvar");
    btnSalvar = botoes.confirmar;
    btnCancelar = botoes.cancelar;
    resize(640, 480);

    connect(btnSalvar, &QPushButton::clicked, this, &Tfrm_ColetaCadastro::btnSalvarClick);
    connect(btnCancelar, &QPushButton::clicked, this, &Tfrm_ColetaCadastro::btnCancelarClick);
    connect(campos->cbRaca, &QComboBox::currentIndexChanged, this, &Tfrm_ColetaCadastro::mostrarRaca);

    // On showing, in this order: lists, weight, number, the data of the grid's row, the lot.
    campos->cbRaca->setCurrentIndex(modulo->ListaRacas.isEmpty() ? -1 : 0);
    cbTipoEntrada->setCurrentIndex(modulo->ListaTiposEntrada.isEmpty() ? -1 : 0);
    if (m_pesoAtual > 0)
        edtPesoArroba->setText(QString::number(m_pesoAtual / 30));
    const QString n = modulo->QryBuscaPorSisbov->value("NRO_SISBOV").toString();
    m_numero = n.toLongLong();
    // A 15-digit number is shown in groups of 2, 2, 4, 6 and 1 digits; any other length is shown
    // as it is.
    edtSisbov->setText(n.size() == 15 ? QStringLiteral("%1 %2 %3 %4 %5").arg(n.mid(0, 2), n.mid(2, 2), n.mid(4, 4),
                                                                         n.mid(8, 6), n.mid(14, 1))
                                      : n);
    // Grid data comes before mostrarRaca, because it may change the breed selection whose picture
    // is shown; escolherLote reads the weight text set above.
    CarregarDadosGrid();
    escolherLote();
    mostrarRaca();
    campos->edtNascimento->setFocus();
}

void Tfrm_ColetaCadastro::CarregarDadosGrid()
{
    const Dataset& g = *m_modulo->QryAnimaisColetaGrid;
    // Without an active, non-empty grid positioned on a row, the fields fall back to no birth date
    // and to today's identification.
    const bool temLinha = g.active() && !g.isEmpty() && g.row() >= 0;
    campos->definirNascimento(temLinha ? g.value("DATA_NASC").toDate() : QDate());
    const QDate ident = temLinha ? g.value("DATA_IDENTIFICACAO").toDate() : QDate();
    campos->definirIdentificacao(ident.isValid() ? ident : Clock::today());
    campos->SincronizarIdade(QStringLiteral("Data"));
    if (!temLinha)
        return;
    // The age comes from the stored birth date; the row's rounded age only stands in when there is none, so
    // saving untouched never moves the birth date.
    if (!g.value("IDADE").isNull() && !campos->nascimento().isValid()) {
        campos->edtIdade->setText(g.value("IDADE").toString());
        campos->SincronizarIdade(QStringLiteral("Idade"));
    }
    const QString sexo = g.value("SEXO").toString().trimmed().left(1).toUpper();
    // Only the first letter counts: M selects index 0, F index 1, and anything else leaves no sex
    // selected.
    campos->cbSexo->setCurrentIndex(sexo == QLatin1String("M") ? 0 : sexo == QLatin1String("F") ? 1 : -1);
    // MatchFixedString matches the whole text without regard to case.
    const int raca = campos->cbRaca->findText(g.value("RACA_NOME").toString().trimmed(), Qt::MatchFixedString);
    if (raca >= 0)
        campos->cbRaca->setCurrentIndex(raca);
    const int tipo = cbTipoEntrada->findText(g.value("TIPOENTRADA").toString(), Qt::MatchFixedString);
    if (tipo >= 0)
        cbTipoEntrada->setCurrentIndex(tipo);
}

// With a weight, the group is ticked only when a lot is found, and the loop returns with
// QryNovoLote left on that lot, which btnSalvarClick reads. Without a weight, the grid row's lot
// is located instead.
void Tfrm_ColetaCadastro::escolherLote()
{
    Dataset& lotes = *m_modulo->QryNovoLote;
    Dataset& faixas = *m_modulo->QryNovoLoteFaixas;
    if (edtPesoArroba->text().toInt() != 0) {
        grpVincularLote->marcar(true);
        if (lotes.active()) {
            lotes.refresh();
            // The first lot whose lightest range holds the weight.
            for (lotes.first(); !lotes.eof(); lotes.next()) {
                if (faixas.active() && !faixas.isEmpty()) {
                    // Only the first range row, as QryNovoLoteFaixas stands at each lot, is
                    // compared with the weight in kilograms.
                    faixas.first();
                    if (faixas.value("PESO_INICIAL").toInt() <= m_pesoAtual &&
                        m_pesoAtual <= faixas.value("PESO_FINAL").toInt())
                        return;
                }
            }
        }
        // No lot fits the weight, so none is linked unless the operator ticks one.
        grpVincularLote->marcar(false);
        return;
    }
    const Dataset& g = *m_modulo->QryAnimaisColetaGrid;
    if (g.active() && !g.isEmpty() && g.row() >= 0 && !g.value("ID_LOTE").isNull() && lotes.active() &&
        lotes.locate("ID_LOTE", g.value("ID_LOTE")))
        grpVincularLote->marcar(true);
}

void Tfrm_ColetaCadastro::mostrarRaca()
{
    const Dataset& r = *m_modulo->QryNovoRaca;
    imgRaca->clear();
    const int i = campos->cbRaca->currentIndex();
    // The combo's index is used as the row number in QryNovoRaca.
    if (i < 0 || !r.active() || i >= r.recordCount())
        return;
    QPixmap p;
    // An empty or undecodable FOTO leaves the picture cleared.
    if (p.loadFromData(r.valueAt(i, r.fieldByName("FOTO").index()).toByteArray()))
        imgRaca->setPixmap(p.scaled(imgRaca->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tfrm_ColetaCadastro::btnSalvarClick()
{
    if (!campos->validar())
        return;
    if (cbTipoEntrada->currentIndex() < 0) {
        Prompt::error(kTitulo, QStringLiteral("Informe o Tipo da Entrada!"), this);
        cbTipoEntrada->setFocus();
        return;
    }
    TDM_Coleta* dm = m_modulo;
    const Dataset& racas = *dm->QryNovoRaca;
    CadastroColeta::Registro r;
    r.nroSisbov = m_numero;
    r.nascimento = campos->nascimento();
    r.identificacao = campos->identificacao();
    r.sexo = campos->cbSexo->currentText();
    r.raca = racas.valueAt(campos->cbRaca->currentIndex(), racas.fieldByName("CODIGO").index()).toString();
    // Stored as the position in the list plus one: the first type is 1.
    r.tipoEntrada = cbTipoEntrada->currentIndex() + 1;
    const Dataset& lotes = *dm->QryNovoLote;
    // The lot is the current row of QryNovoLote: where escolherLote left it, or where the operator
    // clicked.
    if (grpVincularLote->marcado() && lotes.active() && !lotes.isEmpty())
        r.lote = lotes.value("ID_LOTE");
    if (!m_correcao) {
        // The insertion writes it with the row, after the questions still to come: nothing waits on the
        // operator with a transaction open.
        m_registro = r;
        accept();
        return;
    }
    try {
        // The registration and the row update commit together at 763; a DbError skips the commit,
        // is shown, and keeps the dialog open.
        Transaction tx(*dm->Conexao);
        CadastroColeta::registrar(*dm->Conexao, dm->idColeta(), r);
        // The lookup is rerun for this number so the row's Hilton, NOVENTENA, age and age class
        // are read after the registration.
        dm->AbrirBusca(QStringLiteral(" and a.NRO_SISBOV = :NUMERO"), {{"NUMERO", r.nroSisbov}});
        const Dataset& b = *dm->QryBuscaPorSisbov;
        CadastroColeta::atualizarLinha(*dm->Conexao, dm->idColeta(), r.nroSisbov, b.value("Hilton").toString(),
                                       b.value("NOVENTENA").toString(), b.value("Idade"), b.value("Eras").toString());
        tx.commit();
    } catch (const DbError& e) {
        Prompt::error(kTitulo, e, this);
        return;
    }
    Prompt::information(kTitulo, QStringLiteral("Dados Salvos/Atualizados Com Sucesso!"), this);
    accept();
}

void Tfrm_ColetaCadastro::btnCancelarClick() { reject(); }

void Tfrm_ColetaCadastro::reject()
{
    // Clears the Registro, so a cancelled dialog never hands a registration to the insertion.
    m_registro.reset();
    m_modulo->QryBuscaPorSisbov->close();
    QDialog::reject();
}
