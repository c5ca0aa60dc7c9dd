#pragma once
// Double clicks on the grid of listed animals (registration, data changes, deaths), as the mouse gives them.
#include "data/Dataset.h"
#include "widgets/DBGrid.h"
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <initializer_list>

// Selects a cell of the grid with a click and double-clicks it.
inline void duploCliqueNaCelula(DBGrid* grade, int linha, const QString& campo)
{
    QApplication::processEvents();   // the grid lays its rows out again after each change
    const QModelIndex celula = grade->model()->index(linha, grade->datasetModel()->columnOfField(campo));
    grade->scrollTo(celula);
    const QPoint p = grade->visualRect(celula).center();
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, p);
}

// How many times the list's rows are written while `acao` runs.
template <class Acao>
int escritas(Dataset* lista, Acao acao)
{
    QSignalSpy spy(lista, &Dataset::rowChanged);
    acao();
    return int(spy.count());
}

// A double click on the cell of `campo` in the row of `numero`, which can be typed into or not, and the times it
// should apply the ticked values.
struct DuploClique {
    qint64 numero;
    const char* campo;
    bool digitavel;
    int aplicacoes = 1;
};

// Applies the ticked values to the row of `umaVez` by one call of the screen's handler, to learn how many writes
// one application makes; then double-clicks each cell and expects that many writes per application, and
// `conferir(numero)` to hold afterwards.
template <class Aplicar, class Conferir>
void conferirDuplosCliques(DBGrid* grade, Dataset* lista, qint64 umaVez, Aplicar aplicar,
                           std::initializer_list<DuploClique> casos, Conferir conferir)
{
    ASSERT_TRUE(lista->locate("NRO_SISBOV", qlonglong(umaVez)));
    const int porAplicacao = escritas(lista, aplicar);
    ASSERT_GT(porAplicacao, 0);
    auto* model = grade->datasetModel();
    for (const DuploClique& k : casos) {
        SCOPED_TRACE(k.campo);
        const int linha = lista->find("NRO_SISBOV", {qlonglong(k.numero)});
        ASSERT_GE(linha, 0);
        ASSERT_EQ(bool(model->flags(model->index(linha, model->columnOfField(k.campo))) & Qt::ItemIsEditable),
                  k.digitavel);
        EXPECT_EQ(escritas(lista, [&] { duploCliqueNaCelula(grade, linha, k.campo); }), k.aplicacoes * porAplicacao);
        conferir(k.numero);
    }
}
