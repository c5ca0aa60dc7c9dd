#include "Tfrm_ColetaConsulta.h"
#include "core/TDM.h"
#include "data/DisplayFormat.h"
#include "widgets/Clock.h"
#include "widgets/DBGrid.h"
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kMascaraSisbov = QStringLiteral("00  00  0000  000000 - 0");
}

Tfrm_ColetaConsulta::Tfrm_ColetaConsulta(QWidget* parent) : PadraoConsulta(parent)
{
    setObjectName("frm_ColetaConsulta");
    setWindowTitle("Consulta de Coletas");
    Grid->setObjectName("GridColetas");
    Grid->setAccessibleName("Coletas");
    m_colunas = {{"ID_COLETA", "Coleta"},
                 {"COD_PROPRIEDADE", "#"},
                 {"RAZAO_SOCIAL", "Propriedade"},
                 {"ID_SISBOV", "ID Sisbov"},
                 {"COD_PROPRIETARIO", "#"},
                 {"NOME_PRO", "Proprietário"},
                 {"DATA", "Data"},
                 {"QTD_ANIMAIS", "QTD"}};

    auto* lay = qobject_cast<QVBoxLayout*>(layout());
    chkOcultarVazias = new QCheckBox("Ocultar Vazias", this);
    chkOcultarVazias->setObjectName("chkOcultarVazias");
    chkOcultarVazias->setAccessibleName("Ocultar Vazias");
    chkOcultarVazias->setChecked(true);
    lay->insertWidget(0, chkOcultarVazias);

    auto* titulo = new QLabel("Animais da coleta", this);
    GridAnimais = new DBGrid(this);
    GridAnimais->setObjectName("GridAnimais");
    GridAnimais->setAccessibleName("Animais da coleta");
    titulo->setBuddy(GridAnimais);
    GridAnimais->setCellStyle([](int row, const Field& f, int role) -> QVariant {
        if (role != Qt::DisplayRole || f.fieldName() != QLatin1String("NRO_SISBOV"))
            return {};
        const QVariant v = f.dataset()->valueAt(row, f.index());
        return v.isNull() ? QVariant(QString()) : QVariant(DisplayFormat::format(kMascaraSisbov, v));
    });
    lay->insertWidget(lay->count() - 1, titulo);
    lay->insertWidget(lay->count() - 1, GridAnimais, 1);
    btnSelecionar->setAccessibleName("Selecionar");

    // Ticking or unticking builds the list again (the box would otherwise do nothing once shown).
    connect(chkOcultarVazias, &QCheckBox::toggled, this, [this] {
        if (isVisible())
            FormShow();
    });
    resize(900, 620);
}

QStringList Tfrm_ColetaConsulta::montarSql(const QString& proprietario, const QString& propriedade,
                                           const QString& opcoes, bool ocultarVazias, QVariantMap& params)
{
    QStringList l;
    l << "SELECT c.ID_COLETA,"
      << "       c.COD_PROPRIEDADE,"
      << "       pr.RAZAO_SOCIAL,"
      << "       pr.ID_SISBOV,"
      << "       c.COD_PROPRIETARIO,"
      << "       pt.NOME_PRO,"
      << "       c.DATA,";
    if (opcoes.contains("Vivos;"))
        l << "       (select count(*) from COLETA_ANIMAIS ca, ANIMAIS a where a.STATUS = 1 and "
             "ca.NRO_SISBOV = a.NRO_SISBOV and ca.ID_COLETA = c.ID_COLETA) as QTD_ANIMAIS";
    else
        l << "       c.QTD as QTD_ANIMAIS";
    l << "from COLETA c"
      << "join PROPRIEDADES pr on pr.COD_PROPRIEDADE = c.COD_PROPRIEDADE"
      << "join PROPRIETARIOS pt on pt.COD_PROPRIETARIO = c.COD_PROPRIETARIO"
      << "where c.STATUS = 'A'";
    if (ocultarVazias)
        l << "      and c.QTD > 0";
    if (opcoes.contains(";SemComunicado;"))
        l << "      and not exists (select 1 from COMUNICADOS_ANIMAIS mc where mc.ID_COLETA = c.ID_COLETA)";
    if (opcoes.contains(";Vivos;"))
        l << "      and exists (select 1 from COLETA_ANIMAIS ca, ANIMAIS a where a.NRO_SISBOV = ca.NRO_SISBOV "
             "and a.STATUS = 1 and ca.ID_COLETA = c.ID_COLETA)";
    // The codes are handed over as text and bound as values; a text that is no code matches nothing.
    const std::pair<QString, const char*> filtros[] = {{proprietario, "pt.COD_PROPRIETARIO"},
                                                      {propriedade, "pr.COD_PROPRIEDADE"}};
    int n = 0;
    for (const auto& [texto, coluna] : filtros) {
        ++n;
        if (texto.trimmed().isEmpty())
            continue;
        bool ok = false;
        const int codigo = texto.trimmed().toInt(&ok);
        if (!ok) {
            l << "      and 1 = 0";
            continue;
        }
        const QString p = QString("FILTRO%1").arg(n);
        l << QString("      and %1 = :%2").arg(QLatin1String(coluna), p);
        params.insert(p, codigo);
    }
    l << "order by c.DATA desc,"
      << "         pr.RAZAO_SOCIAL asc,"
      << "         pt.NOME_PRO asc";
    return l;
}

QString Tfrm_ColetaConsulta::sqlAnimais()
{
    return "select ac.ID_COLETA,\n"
           "       a.NRO_SISBOV,\n"
           "       a.RACA,\n"
           "       trim(a.SEXO) as SEXO,\n"
           "       ac.CADASTRADO,\n"
           "       a.DATA_NASC,\n"
           "       datediff(month, a.DATA_NASC, cast(:HOJE as date)) as IDADE,\n"
           "       ac.PESO\n"
           "from COLETA_ANIMAIS ac\n"
           "join ANIMAIS a on a.NRO_SISBOV = ac.NRO_SISBOV\n"
           "where ac.ID_COLETA = :ID_COLETA\n"
           "  and not exists (select 1 from COMUNICADOS_ANIMAIS ca\n"
           "                   where ca.NRO_SISBOV = ac.NRO_SISBOV and ca.ID_COLETA = ac.ID_COLETA)\n"
           "order by a.NRO_SISBOV asc";
}

void Tfrm_ColetaConsulta::montarSql(Dataset& q)
{
    QVariantMap params;
    const QStringList l =
        montarSql(DM->Repasse.FiltroProprietario, DM->Repasse.FiltroPropriedade, DM->Repasse.FiltroColetaOpcoes, chkOcultarVazias->isChecked(), params);
    for (const QString& s : l)
        q.addSql(s);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
}

void Tfrm_ColetaConsulta::FormShow()
{
    DM->QrySegunda->setMasterSource(nullptr);
    PadraoConsulta::FormShow();
    abrirAnimais();
    Grid->setFocus();
}

void Tfrm_ColetaConsulta::abrirAnimais()
{
    Dataset* d = DM->QrySegunda;
    d->close();
    d->setFiltered(false);
    d->clearSql();
    d->clearParams();
    d->setSql(sqlAnimais());
    d->setParam("HOJE", Clock::today());
    d->setMasterSource(DM->QryConsulta, "ID_COLETA", "ID_COLETA");
    d->open();
    GridAnimais->setDataset(d);
    GridAnimais->setColumns({{"ID_COLETA", "Coleta"},
                             {"NRO_SISBOV", "Nº Sisbov"},
                             {"RACA", "Raça"},
                             {"SEXO", "Sexo"},
                             {"CADASTRADO", "Cadastrado"},
                             {"DATA_NASC", "Nascimento"},
                             {"IDADE", "Idade"},
                             {"PESO", "Peso"}});
}

void Tfrm_ColetaConsulta::done(int r)
{
    // The animals of the collection that was current stay for the caller; they no longer follow the list.
    DM->QrySegunda->setMasterSource(nullptr);
    PadraoConsulta::done(r);
}
