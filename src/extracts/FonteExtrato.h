#pragma once
#include <QString>

class QWidget;

// The two boxes of the extract windows that name where an extract of living animals comes from: a file the
// user picked, or a farm identifier whose extract the registry's report server gives.
namespace FonteExtrato {

enum class Fonte { Nenhuma, Arquivo, Download };

// The source the boxes name. Both filled, neither filled, or a file that is not there is explained in a
// message titled `titulo` and gives Nenhuma; with neither, `focoSemFonte` gets the focus first.
Fonte escolher(QWidget* tela, const QString& titulo, const QString& arquivo, const QString& idSisbov,
               QWidget* focoSemFonte);

} // namespace FonteExtrato
