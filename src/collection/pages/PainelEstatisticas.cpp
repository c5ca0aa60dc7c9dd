/*
 * Builds three boxes of bold, right-aligned figure labels: counts by age class and sex with
 * totals, a summary, and weighing statistics. Each label is registered in m_valores under its
 * status column. atualizar runs whenever the module emits statusAtualizado. It copies every
 * registered column of the status query into its label, or blanks them all through limpar when
 * that query is closed or empty. valor lets other code reach a label by column name and yields
 * null for a name that was never registered.
 */
#include "PainelEstatisticas.h"
#include "collection/module/TDM_Coleta.h"
#include "data/Dataset.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A caption and the status column its figure comes from; the caption is read as UTF-8 and the
// column as Latin-1.
struct Figura {
    const char* rotulo;
    const char* coluna;
};

} // namespace

PainelEstatisticas::PainelEstatisticas(TDM_Coleta* modulo, QWidget* pai) : QWidget(pai), m_modulo(modulo)
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // Creates one figure label named "lbl_" plus its column and records it under that column, so
    // atualizar knows which field fills it.
    auto valor = [this](QWidget* pai, const char* coluna) {
        auto* l = new QLabel(pai);
        l->setObjectName(QStringLiteral("lbl_%1").arg(QLatin1String(coluna)));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(48);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        m_valores.insert(QString::fromLatin1(coluna), l);
        return l;
    };

    // Ages by sex: one row per age class, the males' and females' counts, and the totals.
    auto* eras = new QGroupBox("Quantidades por Eras", this);
    eras->setObjectName("grpQuantidadesEras");
    {
        auto* g = new QGridLayout(eras);
        g->addWidget(new QLabel("M", eras), 0, 1, Qt::AlignRight);
        g->addWidget(new QLabel("F", eras), 0, 2, Qt::AlignRight);
        const char* const classes[] = {"0 a 12 Meses", "13 a 24 Meses", "25 a 36 Meses", "+36 Meses"};
        const char* const machos[] = {"QTDM_0A12", "QTDM_13A24", "QTDM_25A36", "QTDM_37"};
        const char* const femeas[] = {"QTDF_0A12", "QTDF_13A24", "QTDF_25A36", "QTDF_37"};
        // Row i+1 holds age class i, with the male column in grid column 1 and the female column
        // in grid column 2. Row 0 carries the M and F headers.
        for (int i = 0; i < 4; ++i) {
            g->addWidget(new QLabel(QString::fromLatin1(classes[i]), eras), i + 1, 0);
            g->addWidget(valor(eras, machos[i]), i + 1, 1);
            g->addWidget(valor(eras, femeas[i]), i + 1, 2);
        }
        g->addWidget(new QLabel("Total", eras), 5, 0);
        g->addWidget(valor(eras, "QTDM"), 5, 1);
        g->addWidget(valor(eras, "QTDF"), 5, 2);
        // Only the totals row has a fourth column, for the overall count.
        g->addWidget(valor(eras, "QTD"), 5, 3);
    }
    // Puts one caption and one figure per row in a new box, in the order given.
    auto grupo = [&](const QString& titulo, const QString& nome, std::initializer_list<Figura> figuras) {
        auto* box = new QGroupBox(titulo, this);
        box->setObjectName(nome);
        auto* g = new QGridLayout(box);
        int linha = 0;
        for (const Figura& f : figuras) {
            g->addWidget(new QLabel(QString::fromUtf8(f.rotulo), box), linha, 0);
            g->addWidget(valor(box, f.coluna), linha++, 1);
        }
        return box;
    };
    auto* resumo = grupo("Resumo", "grpResumo",
                         {{"Liberados:", "QTD_NOVEN_LIBERADA"},
                          {"Bloqueados:", "QTD_NOVEN_BLOQUEADOS"},
                          {"Impossível:", "QTD_NOVEN_IMPOSSIVEL"},
                          {"Sem Hilton:", "QTD_HILTON_NAO"},
                          {"Com Hilton:", "QTD_HILTON_SIM"}});
    auto* pesagem = grupo("Estatísticas da Pesagem", "grpEstatisticasPesagem",
                          {{"Último Peso:", "PESOKG_ULTIMOPESO"},
                           {"Maior Peso:", "PESOKG_MAISPESADO"},
                           {"Menor Peso:", "PESOKG_MAISLEVE"},
                           {"Peso Médio:", "PESOKG_MEDIA"},
                           {"Abaixo Média:", "PESOKG_QTDABAIXOMEDIA"},
                           {"Acima Média:", "PESOKG_QTDACIMAMEDIA"},
                           {"Acumulado", "PESOKG_ACUMULADO"}});
    lay->addWidget(eras);
    lay->addWidget(resumo);
    lay->addWidget(pesagem);
    lay->addStretch();
    // The figures follow the module's status updates without anyone calling atualizar directly.
    connect(m_modulo, &TDM_Coleta::statusAtualizado, this, &PainelEstatisticas::atualizar);
}

void PainelEstatisticas::atualizar()
{
    const Dataset& s = *m_modulo->QryStatusColeta;
    if (!s.active() || s.isEmpty()) {
        limpar();
        return;
    }
    // Each label is filled from the status column of the same name, the key it was registered
    // under.
    for (auto it = m_valores.cbegin(); it != m_valores.cend(); ++it)
        it.value()->setText(s.fieldByName(it.key()).displayText());
}

void PainelEstatisticas::limpar()
{
    for (QLabel* l : std::as_const(m_valores))
        l->clear();
}
