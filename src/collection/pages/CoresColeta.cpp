/*
 * Computes grid cell colours from the row's own columns: a background that alternates by row and a
 * text colour chosen per column from fixed values. It also marks in red the cells of the
 * changed-animals grid where old and new values differ. The menu map applies MenusColeta's rules
 * to the grid's current row.
 */
#include "CoresColeta.h"
#include "collection/pages/MenusColeta.h"
#include "data/Dataset.h"
#include <QColor>

namespace CoresColeta {

namespace {

// A missing column reads as empty text, so no rule that matches on it fires and the cell falls to
// white.
QString texto(const Dataset& g, int linha, const char* campo)
{
    const Field* f = g.findField(QString::fromLatin1(campo));
    return f ? g.valueAt(linha, f->index()).toString().trimmed() : QString();
}

QVariant corDoTexto(const Dataset& g, int linha, const QString& campo, double pesoMedio)
{
    // The checks run in order, so an animal both registered and re-identified shows blue.
    if (campo == QLatin1String("NRO_SISBOV")) {
        if (texto(g, linha, "CADASTRADO") == QLatin1String("S"))
            return QColor(Qt::blue);
        if (texto(g, linha, "REIDENTIFICADO") == QLatin1String("S"))
            return QColor(Qt::red);
        if (texto(g, linha, "ALTERADO") == QLatin1String("S"))
            return QColor(Qt::gray);
    } else if (campo == QLatin1String("PESO")) {
        // E.g. with an average of 350.5, a weight of 320 is red; 0 or text that does not parse
        // gives 0 and stays white.
        const int peso = texto(g, linha, "PESO").toInt();
        if (peso > 0 && peso < pesoMedio)
            return QColor(Qt::red);
    } else if (campo == QLatin1String("HILTON")) {
        const QString h = texto(g, linha, "HILTON");
        if (!h.isEmpty() && h != QLatin1String("HILTON"))
            return QColor(Qt::red);
    } else if (campo == QLatin1String("SEXO")) {
        const QString s = texto(g, linha, "SEXO").toUpper();
        if (s == QStringLiteral("FÊMEA"))
            return QColor(Qt::magenta);
        if (s == QLatin1String("MACHO"))
            return QColor(Qt::cyan);
    } else if (campo == QLatin1String("NOVENTENA")) {
        const QString n = texto(g, linha, "NOVENTENA");
        if (n == QLatin1String("BLOQUEADA") || n == QStringLiteral("IMPOSSÍVEL"))
            return QColor(Qt::red);
        if (n == QLatin1String("LIBERADA"))
            return QColor(Qt::yellow);
    } else if (campo == QLatin1String("TRATO_SANITARIO")) {
        const QString t = texto(g, linha, "TRATO_SANITARIO");
        if (t == QLatin1String("ATIVO"))
            return QColor(Qt::red);
        if (t == QStringLiteral("CONCLUÍDO"))
            return QColor(Qt::yellow);
    }
    return QColor(Qt::white);
}

} // namespace

QVariant celula(const Dataset& grade, int linha, const QString& campo, int papel, double pesoMedio)
{
    // Rows outside the dataset get null, which leaves the grid's own colours.
    if (linha < 0 || linha >= grade.recordCount())
        return {};
    if (papel == Qt::BackgroundRole) {
        // TRATO_SANITARIO keeps the grid's own background.
        if (campo == QLatin1String("TRATO_SANITARIO"))
            return {};
        // Record numbers count from 1: odd rows dark green, even rows green.
        return (linha + 1) % 2 == 1 ? QColor(0, 100, 0) : QColor(0, 128, 0);
    }
    if (papel == Qt::ForegroundRole)
        return corDoTexto(grade, linha, campo, pesoMedio);
    return {};
}

QVariant celulaAlterada(const Dataset& grade, int linha, const QString& campo, int papel)
{
    static const QList<QPair<QString, QString>> pares = {
        {"DATA_NASC", "N_DATA_NASC"}, {"IDADE_ANTES", "IDADE_DEPOIS"}, {"DATA_IDENTIFICACAO", "N_DATA_IDENTIFICACAO"},
        {"IDENTIFICADO_ANTES", "IDENTIFICADO_DEPOIS"}, {"RACA", "N_RACA"}, {"SEXO", "N_SEXO"}};
    if (papel != Qt::ForegroundRole || linha < 0 || linha >= grade.recordCount())
        return {};
    // E.g. SEXO "Macho" beside N_SEXO "Fêmea" turns both SEXO and N_SEXO red; equal values, or a
    // pair with a column missing, give null.
    for (const auto& [antes, depois] : pares) {
        if (campo != antes && campo != depois)
            continue;
        const Field* a = grade.findField(antes);
        const Field* d = grade.findField(depois);
        if (a && d && grade.valueAt(linha, a->index()) != grade.valueAt(linha, d->index()))
            return QColor(Qt::red);
    }
    return {};
}

QHash<QString, bool> menu(const Dataset& g)
{
    if (!MenusColeta::temLinha(&g))
        return {};
    MenusColeta::Selecao s;
    s.grade = &g;
    return MenusColeta::habilitadas(MenusColeta::grade(), s);
}

} // namespace CoresColeta
