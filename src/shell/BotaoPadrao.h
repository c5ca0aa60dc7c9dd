#pragma once
#include <QPushButton>

// A push button of the shell's windows: found by its object name, read out by its caption, and never
// pressed by Enter in a box next to it.
inline QPushButton* botaoPadrao(QWidget* pai, const QString& texto, const char* nome)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setAccessibleName(texto);
    b->setAutoDefault(false);
    return b;
}
